// The order detail driven as a technician would against the local test service (default scenario, with
// scripted replies where it lacks a case): the page, telephone buttons, refresh, the action bar's actions
// and the way back to the list.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <algorithm>
#include <iostream>

#include "MainStoryboard.h"
#include "ReverseGeocoder.h"
#include "app/AppTexts.h"
#include "app/CommonTexts.h"
#include "app/LocationHelper.h"
#include "app/Navigation.h"
#include "app/ScreenRoles.h"
#include "app/StoryboardIds.h"
#include "orders/ItemInstallViewController.h"
#include "orders/OrderTexts.h"
#include "platform/device/Application.h"
#include "platform/ui/Storyboard.h"
#include "service/ServiceManager.h"
#include "support/ScriptedPositionSource.h"
#include "support/Vocabulary.h"

namespace {

using orders::ItemInstallViewController;
using app::CommonTexts;
using app::StoryboardIds;
using Detail = orders::OrderTexts::Detail;
using Actions = orders::OrderTexts::Actions;
using HandOff = app::AppTexts::HandOff;
using namespace testsupport;

// The list screens and the screens opened with the order, stood in for by what the detail needs of them.
class ListStandIn : public ui::ViewController, public app::ListRefreshScreen {
    Q_OBJECT
public:
    // Each refresh the detail asks for is recorded, so a test can tell whether the list was
    // refreshed and for which order.
    void RefreshList(const QString& orderId) override { refreshed.append(orderId); }
    QStringList refreshed;
};
// A separate type for each list so TopAs can tell the pending list from the grouped one.
class PendingStandIn : public ListStandIn {
    Q_OBJECT
};
class GroupedStandIn : public ListStandIn {
    Q_OBJECT
};

// Keeps the very shared_ptr it is handed, so a test can compare it by identity with the detail's
// record.
class OrderStandIn : public ui::ViewController, public app::OrderScreen {
    Q_OBJECT
public:
    void SetItem(std::shared_ptr<service::ItemRecord> order) override { item = std::move(order); }
    std::shared_ptr<service::ItemRecord> item;
};
// Registered for both the refuse and the change id, so either action lands on this type.
class RefuseStandIn : public OrderStandIn {
    Q_OBJECT
};
class ExchangeStandIn : public OrderStandIn {
    Q_OBJECT
};
class RepairStandIn : public OrderStandIn {
    Q_OBJECT
};
class SumStandIn : public OrderStandIn {
    Q_OBJECT
};

// Keeps all four arguments the detail passes when it opens completion, so the hint, button text
// and message flag can be checked.
class CompletionStandIn : public ui::ViewController, public app::CompletionScreen {
    Q_OBJECT
public:
    void SetItem(std::shared_ptr<service::ItemRecord> order, const QString& hint, const QString& button,
                 bool messagePresent) override {
        item = std::move(order);
        this->hint = hint;
        this->button = button;
        this->messagePresent = messagePresent;
    }
    std::shared_ptr<service::ItemRecord> item;
    QString hint, button;
    bool messagePresent = false;
};

// An order of the scenario's defaults with these fields and lines (description, count).
QJsonObject Order(QJsonObject fields, const QList<QPair<QString, QString>>& lines = {}) {
    QJsonArray array;
    // Pre-increment makes the first key L1.
    int n = 0;
    for (const auto& line : lines) {
        array.append(QJsonObject{{"LineKey", QStringLiteral("L%1").arg(++n)}, {"LineKind", "Installation"}, {"Quantity", 1},
                                 {"ProductName", line.first}, {"ProductCount", line.second}});
    }
    // An empty list still sets "lines", so an order built without lines has an empty array.
    fields.insert("lines", array);
    return fields;
}

class ItemInstallScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness.Scenario();
        // The geocoder serves addresses from the test service; the arrival test compares the
        // confirmation text with its Address().
        geocoder_ = new testservice::ReverseGeocoder(&harness.Service());
        auto& storyboard = ui::Storyboard::Main();
        storyboard.Register<PendingStandIn>(StoryboardIds::NewPendingItems());
        storyboard.Register<GroupedStandIn>(StoryboardIds::SubItems());
        storyboard.Register<RefuseStandIn>(StoryboardIds::RefuseItem());
        storyboard.Register<RefuseStandIn>(StoryboardIds::ChangeItem());
        storyboard.Register<ExchangeStandIn>(StoryboardIds::ExchangeDAQRecord());
        storyboard.Register<RepairStandIn>(StoryboardIds::Repair());
        storyboard.Register<SumStandIn>(StoryboardIds::DAQSum());
        storyboard.Register<CompletionStandIn>(StoryboardIds::CompletItem());
        SignIn();
    }

    void TearDown() override {
        for (const QString& id : {StoryboardIds::NewPendingItems(), StoryboardIds::SubItems(), StoryboardIds::RefuseItem(),
                                  StoryboardIds::ChangeItem(), StoryboardIds::ExchangeDAQRecord(), StoryboardIds::Repair(),
                                  StoryboardIds::DAQSum(), StoryboardIds::CompletItem()})
            ui::Storyboard::Main().Unregister(id);
        LoadMainStoryboard();
    }

    testservice::TestService& Service() { return harness.Service(); }
    // How many requests of an operation the test service has received so far in this test.
    int Requests(const QString& operation) { return int(Service().RequestsFor(operation).size()); }

    void SignIn() {
        ASSERT_TRUE(harness.SignIn(QStringLiteral("li.na@hz-west"), QStringLiteral("demo1234")));
    }

    // The detail of `orderId` pushed above the lists named (bottom first), as a list would open it; waits
    // for the first load unless told not to.
    ItemInstallViewController* Open(const QString& orderId, const QStringList& lists = {StoryboardIds::NewPendingItems()},
                                    bool wait = true) {
        // value with a default also covers an empty list argument, where the pending list becomes
        // the bottom screen.
        harness.Show(ui::Storyboard::Main().Instantiate(lists.value(0, StoryboardIds::NewPendingItems())));
        for (int i = 1; i < lists.size(); ++i) app::PushFromStoryboard(harness.Top(), lists[i]);
        // The id is set in the push callback, so the detail has it by the time it first loads.
        auto* detail = app::PushRole<app::OrderIdScreen>(harness.Top(), StoryboardIds::ItemInstall(),
                                                         [&](app::OrderIdScreen& screen) { screen.SetItemId(orderId); });
        testsupport::PumpEvents();
        // The push returns the screen under its role; the cast reaches the controller's own
        // accessors.
        auto* screen = dynamic_cast<ItemInstallViewController*>(detail);
        EXPECT_TRUE(screen);
        // Item() stays null until the first successful load, so waiting on it means the page has
        // been built.
        if (screen && wait) PumpUntil([&] { return screen->Item() != nullptr; }, QStringLiteral("order loaded"));
        return screen;
    }

    // Shows a screen above the detail and goes back to it, so that it appears again.
    void LeaveAndComeBack() {
        // Covering the detail and popping back without animation makes it appear again. The tests
        // show that appearing starts another load.
        harness.Navigation()->PushViewController(new ui::ViewController, false);
        testsupport::PumpEvents();
        harness.Navigation()->PopViewController(false);
        testsupport::PumpEvents();
    }

    // Only direct subviews of the content view are searched; labels inside other views are not
    // found.
    static QList<ui::Label*> Labels(ItemInstallViewController* detail) {
        QList<ui::Label*> labels;
        for (ui::View* view : detail->Content()->Subviews())
            if (auto* label = qobject_cast<ui::Label*>(view)) labels.append(label);
        return labels;
    }
    // Every direct button child of the content; on this page those are the telephone buttons, top
    // first, as the title checks confirm.
    static QList<ui::Button*> PhoneButtons(ItemInstallViewController* detail) {
        QList<ui::Button*> buttons;
        for (ui::View* view : detail->Content()->Subviews())
            if (auto* button = qobject_cast<ui::Button*>(view)) buttons.append(button);
        return buttons;
    }
    static ui::Label* LabelWithText(ItemInstallViewController* detail, const QString& text) {
        for (ui::Label* label : Labels(detail))
            if (label->Text() == text) return label;
        return nullptr;
    }
    // The value shown in the row of `caption`.
    static ui::Label* ValueOf(ItemInstallViewController* detail, const QString& caption) {
        // A value is found through its caption label, whose text carries the caption suffix.
        ui::Label* captionLabel = LabelWithText(detail, caption + Detail::CaptionSuffix());
        if (!captionLabel) return nullptr;
        for (ui::Label* label : Labels(detail))
            if (label->Frame().x() == 90 && label->Frame().y() == captionLabel->Frame().y()) return label;
        return nullptr;
    }
    static QString ValueText(ItemInstallViewController* detail, const QString& caption) {
        ui::Label* label = ValueOf(detail, caption);
        // A missing row reads as a fixed text, so a failing comparison shows why instead of
        // crashing.
        return label ? label->Text() : QStringLiteral("<no row>");
    }
    // The cards, top first.
    static QList<ui::View*> Cards(ItemInstallViewController* detail) {
        QList<ui::View*> cards;
        for (ui::View* view : detail->Content()->Subviews())
            if (view->metaObject() == &ui::View::staticMetaObject && view->layer().cornerRadius == 8) cards.append(view);
        return cards;
    }

    // Records the URLs opened for `scheme`; with `taken` false, the opener takes none of them, as where
    // nothing on the computer handles the scheme.
    QStringList* HandleUrls(const QString& scheme, bool taken = true) {
        schemes_.append(scheme);
        auto* opened = &opened_[scheme];
        // The handler says whether the URL was taken; returning false acts as a computer where
        // nothing opens the scheme.
        device::Application::Instance().SetUrlHandler(scheme, [opened, taken](const QString& url) {
            opened->append(url);
            return taken;
        });
        return opened;
    }

    testsupport::AppHarness harness;
    testservice::ReverseGeocoder* geocoder_ = nullptr;
    QStringList schemes_;
    QHash<QString, QStringList> opened_;

public:
    // Removes each handler installed, so no later test appends to this fixture's lists after it is
    // gone.
    ~ItemInstallScreenTest() override {
        for (const QString& scheme : schemes_) device::Application::Instance().SetUrlHandler(scheme, nullptr);
    }
};

// One load builds the page. A refresh, and then appearing again, must rebuild it with the same
// number of views and telephone buttons rather than add a second set.
TEST_F(ItemInstallScreenTest, FullPageOneSetOfViewsThroughAppearRefreshAndAppear) {
    ItemInstallViewController* detail = Open(QStringLiteral("WO-2001"));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->Item()->OrderId, "WO-2001");
    // The first load sends one GetOrder for the pushed id and fetches each code list once.
    EXPECT_EQ(Requests("GetOrder"), 1);
    EXPECT_EQ(testsupport::LastSent(Service(), "GetOrder").Arg("orderId"), "WO-2001");
    EXPECT_EQ(Requests("GetItemCodes"), 1);
    EXPECT_EQ(Requests("GetTroubleCodes"), 1);
    EXPECT_EQ(VisibleAlert(), nullptr) << AlertText().toStdString();

    // Field 1 cut out, plain values, dates in the page's pattern, the order number without a suffix.
    EXPECT_EQ(ValueText(detail, Detail::WorkCaption()), "New installation, two units");
    EXPECT_EQ(ValueText(detail, Detail::OrderCaption()), "WO-2001");
    EXPECT_EQ(ValueText(detail, Detail::NameCaption()), QString::fromUtf8("王芳"));
    // The scenario's purchase time, six days before today at 13:00, shown in the page's date
    // pattern and the device locale.
    const QDateTime purchase = QDateTime(QDate::currentDate().addDays(-6), QTime(13, 0));
    EXPECT_EQ(ValueText(detail, Detail::PurchaseCaption()), QLocale().toString(purchase, Detail::DatePattern()));
    // The loading label is cleared once the page is shown.
    EXPECT_EQ(detail->LoadingLabel()->Text(), QString());
    // The two lines under field 15, the second wrapped over two lines.
    EXPECT_TRUE(LabelWithText(detail, Detail::NumberedLineCaption() + "1" + Detail::CaptionSuffix()));
    EXPECT_TRUE(LabelWithText(detail, Detail::NumberedLineCaption() + "2" + Detail::CaptionSuffix()));
    const QList<ui::View*> cards = Cards(detail);
    ASSERT_EQ(cards.size(), 5);
    // Rows are 29 points high: four rows, two line rows and 10 of padding give 184. A taller card
    // means the second line wrapped.
    EXPECT_GT(cards[3]->Frame().height(), 29 * (4 + 2) + 10);  // the wrapped line grew its card
    // The page ends below the last card.
    EXPECT_GE(detail->Content()->ContentSize().height(), cards.last()->Frame().bottom());

    const int views = int(detail->Content()->Subviews().size());
    const int buttons = int(PhoneButtons(detail).size());
    // A refresh asked for by hand reports success in a notice, which must be dismissed before the
    // page goes on.
    detail->RefreshItem();
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(AlertText(), CommonTexts::NoticeTitle() + "\n" + Detail::RefreshedMessage());
    TapAlertButton(0);
    // A successful load clears the refresh request, so appearing again loads without a second
    // notice.
    EXPECT_FALSE(detail->RefreshRequested());
    LeaveAndComeBack();
    // The third GetOrder is the one appearing again starts.
    PumpUntil([&] { return Requests("GetOrder") == 3; }, QStringLiteral("third load"));
    PumpUntil([&] { return detail->LoadingLabel()->Text().isEmpty(); }, QStringLiteral("third load shown"));
    testsupport::PumpEvents();
    EXPECT_EQ(detail->Content()->Subviews().size(), views);
    EXPECT_EQ(PhoneButtons(detail).size(), buttons);
    EXPECT_EQ(VisibleAlert(), nullptr) << AlertText().toStdString();
    // The code lists came from the cache the second time.
    EXPECT_EQ(Requests("GetItemCodes"), 1);

    // Scrolls to the end for the first screenshot and back to the top for the second.
    detail->Content()->SetContentOffset(QPointF(0, 1e6));
    testsupport::PumpEvents();
    testsupport::SaveScreenshot(&harness.Window(), QStringLiteral("order-detail-end"));
    detail->Content()->SetContentOffset(QPointF(0, 0));
    testsupport::SaveScreenshot(&harness.Window(), QStringLiteral("order-detail-top"));
}

// Each telephone button opens a choice alert: Cancel at 0, call at 1, message at 2. The chosen
// option opens a tel: or sms: URL with that button's number.
TEST_F(ItemInstallScreenTest, TelephoneButtonsOpenTheChosenUrl) {
    QStringList* calls = HandleUrls(QStringLiteral("tel"));
    QStringList* messages = HandleUrls(QStringLiteral("sms"));
    ItemInstallViewController* detail = Open(QStringLiteral("WO-1001"));
    ASSERT_TRUE(detail);
    // Contact phone with two numbers, other phone with one.
    QStringList titles;
    for (ui::Button* button : PhoneButtons(detail)) titles << button->Title(ui::Button::State::Normal);
    // WO-1001's contact phone holds two numbers and its other phone one, giving three buttons in
    // that order.
    EXPECT_EQ(titles, QStringList({"13812345678", "0571-88123456", "13900001111"}));

    Tap(PhoneButtons(detail)[1]);
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Title(), app::AppTexts::Phone::Title());
    EXPECT_EQ(VisibleAlert()->ButtonTitle(0), CommonTexts::Cancel());
    TapAlertButton(1);
    // Only the call was opened, with the second button's number.
    EXPECT_EQ(*calls, QStringList({"tel:0571-88123456"}));
    Tap(PhoneButtons(detail)[2]);
    ASSERT_TRUE(WaitForAlert());
    TapAlertButton(2);
    EXPECT_EQ(*messages, QStringList({"sms:13900001111"}));
    Tap(PhoneButtons(detail)[0]);
    ASSERT_TRUE(WaitForAlert());
    TapAlertButton(0);
    // Cancelling on the first button opened nothing more, so the total stays at the two opened
    // above.
    EXPECT_EQ(calls->size() + messages->size(), 2);
}

// When the handler refuses a URL, the detail must say so with the URL it tried. One dismiss button
// closes it and leaves the detail on top.
TEST_F(ItemInstallScreenTest, ACallOrMessageNothingOpensIsSaidWithItsAddress) {
    QStringList* calls = HandleUrls(QStringLiteral("tel"), false);
    QStringList* messages = HandleUrls(QStringLiteral("sms"), false);
    ItemInstallViewController* detail = Open(QStringLiteral("WO-1001"));
    ASSERT_TRUE(detail);
    const struct {
        int option;
        QString address;
    } cases[] = {{1, QStringLiteral("tel:0571-88123456")}, {2, QStringLiteral("sms:0571-88123456")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        Tap(PhoneButtons(detail)[1]);
        ASSERT_TRUE(WaitForAlert());
        TapAlertButton(c.option);
        // A refused URL must end in an alert, not in silence.
        ASSERT_TRUE(VisibleAlert()) << "the tap ended in silence";
        EXPECT_EQ(AlertText(), AlertTextOf(HandOff::CannotOpenTitle(), HandOff::CannotOpenMessage(c.address)));
        EXPECT_EQ(AlertButtonTitles(), QStringList({CommonTexts::Dismiss()}));
        // Only the call case is captured in a screenshot.
        if (c.option == 1) SaveScreenshot(&harness.Window(), QStringLiteral("order-detail-call-not-opened"));
        TapAlertButton(0);
        EXPECT_EQ(VisibleAlert(), nullptr);
        EXPECT_EQ(harness.Top(), detail);
    }
    // Each option was tried once, with the second button's number.
    EXPECT_EQ(*calls, QStringList({"tel:0571-88123456"}));
    EXPECT_EQ(*messages, QStringList({"sms:0571-88123456"}));
}

// Scripted orders cover what the default scenario lacks. Field 1 has no markers, there is a single
// line, the installation section is blank, and one telephone text splits into four parts while
// another is blank.
TEST_F(ItemInstallScreenTest, ScriptedOrdersMarkersLinesBlankSectionsAndTelephones) {
    // No markers in field 1, one line, a blank installation section, a number split in four, a blank phone.
    harness.Scenario().AddOrder(Order({{"OrderId", "X-1"},
                                       {"OrderType", "Installation"},
                                       {"status", "dispatched"},
                                       {"OrderCaption", "plain caption"},
                                       {"ContactPhone", "Tel 12345 654321 x9"},
                                       {"OtherPhone", "  "},
                                       {"AirSwitch", " "},
                                       {"Remark", ""}},
                                      {{"Only line", "1 set"}}));
    ItemInstallViewController* detail = Open(QStringLiteral("X-1"));
    ASSERT_TRUE(detail);
    // Without markers field 1 shows whole.
    EXPECT_EQ(ValueText(detail, Detail::WorkCaption()), "plain caption");
    // One line gets the single-line caption instead of a numbered one.
    EXPECT_TRUE(LabelWithText(detail, Detail::SingleLineCaption()));
    // AirSwitch of one space and an empty Remark leave the last section empty, so its heading is
    // not shown.
    EXPECT_FALSE(LabelWithText(detail, Detail::InstallationSection()));
    QList<ui::View*> cards = Cards(detail);
    // With no field left in the last section, its card is gone as well, leaving four.
    ASSERT_EQ(cards.size(), 4);
    // Four rows, 10 of padding and one line row: 29 × 4 + 10 + 29 = 155.
    EXPECT_EQ(cards[3]->Frame().height(), 29 * 4 + 10 + 29);
    QStringList titles;
    for (ui::Button* button : PhoneButtons(detail)) titles << button->Title(ui::Button::State::Normal);
    // The blank other phone still gets a button, with an empty title.
    EXPECT_EQ(titles, QStringList({"12345", "654321", ""}));
    // Tapping a blank number opens no alert.
    Tap(PhoneButtons(detail)[2]);  // a blank number does nothing
    EXPECT_EQ(VisibleAlert(), nullptr);

    // Three lines, a long remark that wraps, and field 1 with reversed markers.
    const QString remark = QStringLiteral("A remark long enough to need two or three lines in its two hundred points.");
    // Adding an order under the same id gives the next load this content instead.
    harness.Scenario().AddOrder(Order({{"OrderId", "X-1"},
                                       {"OrderType", "Installation"},
                                       {"status", "dispatched"},
                                       {"OrderCaption", "rev[x]y"},
                                       {"Remark", remark}},
                                      {{"A", "1"}, {"B", "2"}, {"C", "3"}}));
    detail->RefreshItem();
    ASSERT_TRUE(WaitForAlert());
    TapAlertButton(0);
    // Only the refresh sent a second GetOrder.
    EXPECT_EQ(Requests("GetOrder"), 2);
    // The '[' comes before the ']', so field 1 shows whole.
    EXPECT_EQ(ValueText(detail, Detail::WorkCaption()), "rev[x]y");
    for (const char* k : {"1", "2", "3"})
        EXPECT_TRUE(LabelWithText(detail, Detail::NumberedLineCaption() + k + Detail::CaptionSuffix())) << k;
    cards = Cards(detail);
    ASSERT_EQ(cards.size(), 5);
    // Three line rows: 29 × 4 + 10 + 3 × 29 = 213.
    EXPECT_EQ(cards[3]->Frame().height(), 29 * 4 + 10 + 3 * 29);
    ui::Label* remarkLabel = ValueOf(detail, Detail::RemarkCaption());
    ASSERT_TRUE(remarkLabel);
    // Zero lines lets the remark wrap as far as it needs.
    EXPECT_EQ(remarkLabel->Lines(), 0);
    // The growth over a 22-point single line, which the last card must add to its one row and
    // padding.
    const double grown = remarkLabel->Frame().height() - 22;
    EXPECT_GT(grown, 0);
    EXPECT_EQ(cards[4]->Frame().height(), 29 * 1 + 10 + int(grown));
    EXPECT_GE(detail->Content()->ContentSize().height(), cards[4]->Frame().bottom());
}

// A failed refresh keeps the record, page and buttons already shown, and leaves the refresh
// requested. The next successful load, on appearing again, then says refreshed.
TEST_F(ItemInstallScreenTest, FailedLoadsKeepThePageAndTheNextSuccessSaysRefreshed) {
    ItemInstallViewController* detail = Open(QStringLiteral("WO-1001"));
    ASSERT_TRUE(detail);
    const auto first = detail->Item();
    // The fault text carries markup, to show how the alert renders it.
    harness.Scenario().Fault("GetOrder", QStringLiteral("Service <b>busy</b>"));
    detail->RefreshItem();
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Title(), CommonTexts::FailureTitle());
    EXPECT_TRUE(VisibleAlert()->Message().contains("<b>busy</b>"));
    // Shown as the text it is, never as markup.
    bool shownPlain = false;
    for (QLabel* label : VisibleAlert()->Overlay()->findChildren<QLabel*>())
        if (label->text().contains("<b>busy</b>")) shownPlain = label->textFormat() == Qt::PlainText;
    EXPECT_TRUE(shownPlain);
    TapAlertButton(0);
    // The same record pointer: a failure does not replace or clear it.
    EXPECT_EQ(detail->Item(), first);
    EXPECT_EQ(ValueText(detail, Detail::OrderCaption()), "WO-1001");
    // The request stays open, so appearing again retries the load.
    EXPECT_TRUE(detail->RefreshRequested());
    EXPECT_FALSE(detail->AcceptButton()->IsHidden());

    Service().ClearScript();
    LeaveAndComeBack();
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Message(), Detail::RefreshedMessage());
    TapAlertButton(0);
    // Each load hands out a new shared record.
    EXPECT_NE(detail->Item(), first);
    EXPECT_EQ(detail->Item()->OrderId, "WO-1001");
}

// A blank id never sends a request, and an action on it says the order is not loaded. An unknown
// id sends one request and leaves no record and no buttons.
TEST_F(ItemInstallScreenTest, BlankOrUnknownOrderIds) {
    // Not waiting, since a blank id never yields a record.
    ItemInstallViewController* detail = Open(QStringLiteral("  "), {StoryboardIds::NewPendingItems()}, false);
    ASSERT_TRUE(detail);
    testsupport::PumpEvents();
    detail->RefreshItem();
    testsupport::PumpEvents();
    EXPECT_EQ(Requests("GetOrder"), 0);
    // The initial loading text stays, with no cards built.
    EXPECT_EQ(detail->LoadingLabel()->Text(), Detail::InitialLoading());
    EXPECT_TRUE(Cards(detail).isEmpty());
    // Arriving is refused before any segue and explained in an alert.
    EXPECT_FALSE(detail->ShouldPerformSegue(QString(), detail->ArriveButton()));
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Message(), Actions::NotLoaded());
    TapAlertButton(0);

    detail->SetItemId(QStringLiteral("WO-9999"));
    detail->RefreshItem();
    ASSERT_TRUE(WaitForAlert());
    // The service's error for an unknown order names the id asked for.
    EXPECT_TRUE(VisibleAlert()->Message().contains("WO-9999")) << AlertText().toStdString();
    TapAlertButton(0);
    EXPECT_EQ(detail->Item(), nullptr);
    EXPECT_EQ(Requests("GetOrder"), 1);
    EXPECT_TRUE(detail->AcceptButton()->IsHidden());
}

// Accept asks first: button 0 cancels without a request. A failed accept disables the button only
// while its request runs. A successful one goes back to the pending list without refreshing it.
TEST_F(ItemInstallScreenTest, AcceptCancelFailureAndSuccessBackToThePendingList) {
    ItemInstallViewController* detail = Open(QStringLiteral("WO-1001"));
    ASSERT_TRUE(detail);
    EXPECT_FALSE(detail->AcceptButton()->IsHidden());
    EXPECT_FALSE(detail->RefuseButton()->IsHidden());
    EXPECT_TRUE(detail->ArriveButton()->IsHidden());
    testsupport::SaveScreenshot(&harness.Window(), QStringLiteral("order-detail-accept"));

    Tap(detail->AcceptButton());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Message(), Actions::AcceptQuestion());
    TapAlertButton(0);
    EXPECT_EQ(Requests("AcceptOrder"), 0);

    harness.Scenario().Failed("AcceptOrder", QStringLiteral("Order WO-1001 is locked"));
    Tap(detail->AcceptButton());
    TapAlertButton(1);
    // The button is off while the request is out, so a second tap cannot send it again.
    EXPECT_FALSE(detail->AcceptButton()->IsEnabled());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Title(), CommonTexts::FailureTitle());
    TapAlertButton(0);
    // After a failure the button is on again for another try.
    EXPECT_TRUE(detail->AcceptButton()->IsEnabled());

    Service().ClearScript();
    QPointer<ItemInstallViewController> guard(detail);
    Tap(detail->AcceptButton());
    TapAlertButton(1);
    // Only the pending list is left on the stack once the accept succeeds.
    ASSERT_TRUE(PumpUntil([&] { return harness.Navigation()->ViewControllers().size() == 1; }, "back to the list"));
    auto* pending = harness.TopAs<PendingStandIn>();
    ASSERT_TRUE(pending);
    EXPECT_TRUE(pending->refreshed.isEmpty());  // only a grouped list is refreshed
    EXPECT_EQ(testsupport::LastSent(Service(), "AcceptOrder").Arg("orderId"), "WO-1001");
}

// On a repair, complete asks once, with confirm at 0 and cancel at 1, then sends CompleteOrder. It
// returns to the grouped list, refreshes it with this order's id and tells the outcome there.
TEST_F(ItemInstallScreenTest, RepairCompletesAfterOneConfirmationAndGoesToTheGroupedList) {
    ItemInstallViewController* detail =
        Open(QStringLiteral("WO-2004"), {StoryboardIds::NewPendingItems(), StoryboardIds::SubItems()});
    ASSERT_TRUE(detail);
    EXPECT_FALSE(detail->CompleteButton()->IsHidden());
    EXPECT_TRUE(detail->CompleteButton()->IsEnabled());
    EXPECT_FALSE(detail->ArriveButton()->IsEnabled());
    // WO-2004 has arrived, so the arrive button is off and carries DonePrefix, while record is on.
    EXPECT_EQ(detail->ArriveButton()->Title(ui::Button::State::Normal), Actions::DonePrefix() + app::AppTexts::Location::ArriveTitle());
    EXPECT_TRUE(detail->RecordButton()->IsEnabled());
    testsupport::SaveScreenshot(&harness.Window(), QStringLiteral("order-detail-actions"));

    Tap(detail->CompleteButton());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Message(), Actions::CompleteQuestion());
    EXPECT_EQ(VisibleAlert()->ButtonTitle(0), CommonTexts::Confirm());
    TapAlertButton(1);  // cancel
    // Cancelling sends nothing.
    EXPECT_EQ(Requests("CompleteOrder"), 0);
    Tap(detail->CompleteButton());
    TapAlertButton(0);
    // The detail is popped, leaving the pending and grouped lists.
    ASSERT_TRUE(PumpUntil([&] { return harness.Navigation()->ViewControllers().size() == 2; }, "back to the list"));
    auto* grouped = harness.TopAs<GroupedStandIn>();
    ASSERT_TRUE(grouped);
    EXPECT_EQ(grouped->refreshed, QStringList({"WO-2004"}));
    ASSERT_TRUE(WaitForAlert());
    // The outcome alert shows over the grouped list after the pop.
    EXPECT_EQ(VisibleAlert()->Message(), Actions::CompletionDone());
}

// With the StartCompletion reply held, a second tap on complete must not send a second start. The
// completion screen then gets the record the detail showed when the start was tapped.
TEST_F(ItemInstallScreenTest, CodedCompletionOpensOneCompletionScreenWithTheSharedOrder) {
    ItemInstallViewController* detail = Open(QStringLiteral("WO-2006"));
    ASSERT_TRUE(detail);
    ASSERT_TRUE(detail->CompleteButton()->IsEnabled());
    // The prompt comes late: a second start meanwhile is ignored.
    harness.Scenario().Reply("StartCompletion",
                             testsupport::RecordReply("StartCompletion", "CompletionPrompt.xml",
                                                      {{"ExtraText", "Enter the code"},
                                                       {"Message", "Code sent"},
                                                       {"HintText", "Ask for the four-digit code"},
                                                       {"Success", true}}));
    // Hold keeps the reply back until LetGo, so the second tap lands while the first start is
    // pending.
    Service().Hold("StartCompletion");
    // The record the detail shows when the start is tapped; a reload after it may replace the detail's.
    const std::shared_ptr<service::ItemRecord> shown = detail->Item();
    Tap(detail->CompleteButton());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Title(), Actions::ChoiceTitle());
    // Button 0 of the choice is completing with a code.
    TapAlertButton(0);
    Tap(detail->CompleteButton());
    // The second tap may or may not raise the choice again; either way at most one start may go
    // out.
    if (VisibleAlert()) TapAlertButton(0);
    ASSERT_TRUE(WaitForRequests(Service(), "StartCompletion"));
    Service().LetGo("StartCompletion");
    ASSERT_TRUE(PumpUntil([&] { return harness.TopAs<CompletionStandIn>() != nullptr; }, "completion screen"));
    EXPECT_EQ(Requests("StartCompletion"), 1);
    // The list, the detail and the completion screen, so completion opened once.
    EXPECT_EQ(harness.Navigation()->ViewControllers().size(), 3);
    auto* completion = harness.TopAs<CompletionStandIn>();
    // The same shared record, by identity.
    EXPECT_EQ(completion->item, shown);
    EXPECT_TRUE(completion->hint.contains("four-digit code"));
    EXPECT_EQ(completion->button, "Enter the code");
    EXPECT_TRUE(completion->messagePresent);
}

// The unit check runs before any request, even with complete forced on. A count refusal stops the
// action, and a start the service refuses is shown with its message.
TEST_F(ItemInstallScreenTest, UnitCheckRefusesAndTheStartFailureIsShown) {
    ItemInstallViewController* detail = Open(QStringLiteral("WO-2002"));
    ASSERT_TRUE(detail);
    detail->CompleteButton()->SetEnabled(true);  // the service says no; the check runs first
    Tap(detail->CompleteButton());
    ASSERT_TRUE(WaitForAlert());
    // WO-2002 has too few units for its lines, so the refusal is UnitsMissing under the alert
    // title.
    EXPECT_EQ(AlertText(), CommonTexts::AlertTitle() + "\n" + Actions::UnitsMissing());
    TapAlertButton(0);
    EXPECT_EQ(Requests("StartCompletion") + Requests("CompleteOrder"), 0);

    // The same order without lines passes the check; the service then refuses to start.
    harness.Scenario()
        .AddOrder(Order({{"OrderId", "WO-2002"}, {"OrderType", "Installation"}, {"status", "accepted"}, {"ArrivalText", "here"}}))
        .Reply("StartCompletion", testsupport::RecordReply("StartCompletion", "CompletionPrompt.xml",
                                                           {{"Success", false}, {"Message", "Not <now>"}}));
    // The refresh brings in the new order, and its notice is dismissed.
    detail->RefreshItem();
    ASSERT_TRUE(WaitForAlert());
    TapAlertButton(0);
    Tap(detail->CompleteButton());
    ASSERT_TRUE(WaitForAlert());
    TapAlertButton(0);  // with the code
    ASSERT_TRUE(PumpUntil([&] { return VisibleAlert() && VisibleAlert()->Title() == Actions::CompletionStartFailed(); },
                          "start failure"));
    // The service's message is shown as sent, with the angle brackets kept.
    EXPECT_EQ(VisibleAlert()->Message(), "Not <now>");
    TapAlertButton(0);
    // A refused start leaves the technician on the detail.
    EXPECT_EQ(harness.Top(), detail);
}

// Record opens the exchange, repair or sum screen according to the order, and each gets the
// detail's record by identity. Popping back then loads a new record while the opened screen keeps
// the old one.
TEST_F(ItemInstallScreenTest, OpenedScreensShareTheRecordAndRecordIsRoutedByType) {
    const struct {
        QString order;
        bool (*isTop)(ui::ViewController*);
    } cases[] = {
        {"WO-2003", [](ui::ViewController* top) { return qobject_cast<ExchangeStandIn*>(top) != nullptr; }},
        {"WO-2005", [](ui::ViewController* top) { return qobject_cast<RepairStandIn*>(top) != nullptr; }},
        {"WO-2002", [](ui::ViewController* top) { return qobject_cast<SumStandIn*>(top) != nullptr; }},
    };
    for (const auto& c : cases) {
        ItemInstallViewController* detail = Open(c.order);
        ASSERT_TRUE(detail);
        Tap(detail->RecordButton());
        EXPECT_TRUE(c.isTop(harness.Top())) << c.order.toStdString();
        auto* opened = dynamic_cast<OrderStandIn*>(harness.Top());
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->item, detail->Item());
        // Back on the detail, the order loads again into a new record; the screen opened keeps its own.
        const auto shared = opened->item;
        harness.Navigation()->PopViewController(false);
        // Waits for the detail's reload after the pop, which hands it a different record.
        PumpUntil([&] { return detail->Item() != shared; }, "reload");
    }

    // Refuse on a dispatched order; change on a worked one.
    ItemInstallViewController* detail = Open(QStringLiteral("WO-1002"));
    Tap(detail->RefuseButton());
    ASSERT_TRUE(qobject_cast<RefuseStandIn*>(harness.Top()));
    EXPECT_EQ(dynamic_cast<OrderStandIn*>(harness.Top())->item, detail->Item());
}

// An order with another station's match code disables complete and change and marks its order
// number with a suffix.
TEST_F(ItemInstallScreenTest, OtherStationsOrderDisablesCompleteAndChange) {
    ItemInstallViewController* detail = Open(QStringLiteral("WO-2008"));
    ASSERT_TRUE(detail);
    EXPECT_TRUE(detail->MatchDiffers());
    EXPECT_FALSE(detail->CompleteButton()->IsEnabled());
    EXPECT_FALSE(detail->ChangeButton()->IsEnabled());
    EXPECT_EQ(ValueText(detail, Detail::OrderCaption()), "WO-2008" + Detail::OtherStationSuffix());
}

// Across seven orders that cover the status table, at two screen heights, every visible bar button
// must sit on screen with its whole title. It must read at a contrast of at least 4.5. Enabled
// buttons are saturated and disabled ones grey. Telephone numbers must show whole, clear of their
// card's edge.
TEST_F(ItemInstallScreenTest, EveryBarTitleReadsWholeAndDisabledButtonsReadableButGreyInBothHeights) {
    // Dispatched (two numbers in one telephone field), accepted, arrived, change requested, reopened,
    // another station's, completed.
    const QStringList orders = {"WO-1001", "WO-2001", "WO-2002", "WO-2007", "WO-2006", "WO-2008", "WO-3001"};
    // 21 is the highest contrast ratio possible, so the first enabled button always replaces it.
    Contrast least{QColor(), QColor(), 21};
    for (const int height : {568, 480}) {
        harness.SetScreenHeight(height);
        int enabled = 0;
        int disabled = 0;
        for (const QString& id : orders) {
            SCOPED_TRACE(QStringLiteral("%1 at %2 points").arg(id).arg(height).toStdString());
            ItemInstallViewController* detail = Open(id);
            ASSERT_TRUE(detail);
            const QImage shot = Screenshot(&harness.Window());
            SaveScreenshot(&harness.Window(), QStringLiteral("order-detail-bar-%1-%2").arg(id).arg(height));
            for (ui::Button* button : {detail->AcceptButton(), detail->RefuseButton(), detail->ArriveButton(),
                                       detail->RecordButton(), detail->CompleteButton(), detail->ChangeButton()}) {
                if (button->IsHidden()) continue;
                SCOPED_TRACE(button->CurrentTitle().toStdString());
                const QRect area = AreaOf(button->Control());
                // The button must end above the bottom of the screen at this height.
                EXPECT_LT(area.bottom(), height) << "on the screen";
                // The shown title equals the full title, so nothing is cut short.
                EXPECT_EQ(button->ShownTitle(), button->CurrentTitle());
                EXPECT_GE(button->ShownTitle().size(), 1);
                // Measured over the button's area on the captured window.
                EXPECT_GE(ContrastRatio(shot, area), 4.5);
                // Enabled blue, disabled grey.
                const QColor background = BackgroundColor(shot, area);
                if (button->IsEnabled()) {
                    ++enabled;
                    // Saturation above 0.5 for an enabled button, below 0.1 for a disabled one,
                    // tells a coloured background from a grey one.
                    EXPECT_GT(background.hsvSaturationF(), 0.5) << background.name().toStdString();
                    // The title reads over the whole of its background, its lightest part included.
                    const Contrast contrast = LeastContrast(shot, area);
                    EXPECT_GE(contrast.ratio, 4.5) << contrast.ink.name().toStdString() << " over "
                                                   << contrast.background.name().toStdString();
                    if (contrast.ratio < least.ratio) least = contrast;
                } else {
                    ++disabled;
                    EXPECT_LT(background.hsvSaturationF(), 0.1) << background.name().toStdString();
                }
            }
            // Both numbers of a telephone row whole, clear of the customer card's edge.
            const QList<ui::View*> cards = Cards(detail);
            for (ui::Button* phone : PhoneButtons(detail)) {
                // Blank numbers have no title to check.
                if (phone->CurrentTitle().isEmpty()) continue;
                EXPECT_EQ(phone->ShownTitle(), phone->CurrentTitle());
                // The card holding the button is the one containing its centre.
                const auto card = std::find_if(cards.begin(), cards.end(), [&](ui::View* view) {
                    return view->Frame().contains(phone->Frame().center());
                });
                ASSERT_NE(card, cards.end());
                const QRect ink = InkBounds(shot, AreaOf(phone->Control()));
                // The drawn ink must end at least 6 pixels inside the card's right edge.
                EXPECT_GE(AreaOf(*card).right() - ink.right(), 6) << phone->CurrentTitle().toStdString();
            }
        }
        // Each height must have shown both kinds, so neither branch of the check goes untested.
        EXPECT_GT(enabled, 0);
        EXPECT_GT(disabled, 0);
    }
    // Reports the weakest enabled title found, for the log.
    std::cout << "[contrast] enabled bar titles, over the lightest background: " << least.ratio << " : 1 ("
              << least.ink.name().toStdString() << " over " << least.background.name().toStdString() << ")" << std::endl;
}

// Arriving needs a position. Sending before one exists asks again and sends nothing, and locating
// again restarts the updates. The resolved address then fills the open confirmation, and sending
// reports it with the order. A repeated tap says it has already arrived.
TEST_F(ItemInstallScreenTest, ArrivalWithoutLocationRelocateAndReported) {
    // The scripted source is used for this scope, and the helper is reset so no earlier position
    // carries over.
    testsupport::ScriptedPositionSource::Scope scripted;
    app::LocationHelper::ResetForTesting();
    ItemInstallViewController* detail = Open(QStringLiteral("WO-2001"));
    ASSERT_TRUE(detail);
    ASSERT_TRUE(detail->ArriveButton()->IsEnabled());
    EXPECT_FALSE(detail->RecordButton()->IsEnabled());
    Tap(detail->ArriveButton());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Title(), app::AppTexts::Location::ConfirmTitle());
    // Going ahead says what the arrive button says.
    EXPECT_EQ(VisibleAlert()->ButtonTitle(1), detail->ArriveButton()->Title(ui::Button::State::Normal));
    EXPECT_EQ(VisibleAlert()->ButtonTitle(2), app::AppTexts::Location::LocateAgainButton());
    auto* source = testsupport::ScriptedPositionSource::Current();
    ASSERT_TRUE(source);
    // The starts are counted before locating again, to compare after.
    const int starts = source->StartCount();

    // No location yet: sending asks again and sends nothing; locating again restarts the updates.
    TapAlertButton(1);
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Title(), app::AppTexts::Location::ConfirmTitle());
    EXPECT_EQ(Requests("ReportArrival"), 0);
    TapAlertButton(2);
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Title(), app::AppTexts::Location::ConfirmTitle());
    EXPECT_TRUE(source->IsRunning());
    // The count of starts must not drop; restarting may reuse a source already running.
    EXPECT_GE(source->StartCount(), starts);
    source->Report(30.2592, 120.1375);

    // The resolved address reaches the open confirmation.
    ASSERT_TRUE(PumpUntil([&] { return app::LocationHelper::Instance().HasLocation() && VisibleAlert() &&
                                       VisibleAlert()->Message() == geocoder_->Address(); },
                          "address in the confirmation"));
    testsupport::SaveScreenshot(&harness.Window(), QStringLiteral("order-detail-arrival"));
    // Waits for updating to stop before sending, so the report carries the resolved position.
    PumpUntil([&] { return !app::LocationHelper::Instance().Updating(); }, "fix");
    TapAlertButton(1);
    ASSERT_TRUE(PumpUntil([&] { return VisibleAlert() && VisibleAlert()->Message() == Actions::ArrivalDone(); }, "reported"));
    const testsupport::SentRequest report = testsupport::LastSent(Service(), "ReportArrival");
    EXPECT_EQ(report.Arg("orderId"), "WO-2001");
    EXPECT_EQ(report.Arg("location/Address"), geocoder_->Address());
    EXPECT_TRUE(report.Has("location/Longitude"));
    TapAlertButton(0);
    // The reload after the report turns record on and arrive off, with DonePrefix on its title.
    ASSERT_TRUE(PumpUntil([&] { return detail->RecordButton()->IsEnabled(); }, "reloaded"));
    EXPECT_FALSE(detail->ArriveButton()->IsEnabled());
    EXPECT_EQ(detail->ArriveButton()->Title(ui::Button::State::Normal), Actions::DonePrefix() + app::AppTexts::Location::ArriveTitle());
    // A second tap says it is done.
    detail->ArriveButton()->SetEnabled(true);
    Tap(detail->ArriveButton());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Message(), Actions::AlreadyArrived());
    TapAlertButton(0);
    // A fix resolved after every confirmation closed reaches none of them.
    app::LocationHelper::Instance().StartUpdating();
    source->Report(30.2600, 120.1400);
    ASSERT_TRUE(PumpUntil([&] { return !app::LocationHelper::Instance().Updating(); }, "the later fix resolved"));
    EXPECT_EQ(detail->ArrivalAlert(), nullptr);
    EXPECT_EQ(VisibleAlert(), nullptr);
}

// A memory warning while the detail is covered unloads its view and content. Returning loads the
// order again and rebuilds the page and the bar.
TEST_F(ItemInstallScreenTest, AMemoryWarningBelowAnotherScreenRebuildsThePageOnReturn) {
    QPointer<ItemInstallViewController> detail = Open(QStringLiteral("WO-2002"));
    ASSERT_TRUE(detail);
    harness.Navigation()->PushViewController(new ui::ViewController, false);
    testsupport::PumpEvents();
    detail->DidReceiveMemoryWarning();
    testsupport::PumpEvents();
    EXPECT_FALSE(detail->IsViewLoaded());
    EXPECT_EQ(detail->Content(), nullptr);
    harness.Navigation()->PopViewController(false);
    // The second GetOrder and the rebuilt cards both come from the return.
    ASSERT_TRUE(PumpUntil([&] { return Requests("GetOrder") == 2 && !Cards(detail).isEmpty(); }, "page again"));
    EXPECT_EQ(ValueText(detail, Detail::OrderCaption()), "WO-2002");
    // WO-2002 is arrived, so arrive is shown and record is on.
    EXPECT_FALSE(detail->ArriveButton()->IsHidden());
    EXPECT_TRUE(detail->RecordButton()->IsEnabled());
}

// Two spellings of one instant, one with a +08:00 offset and one in UTC eight hours earlier, must
// show the same text in the phone's time zone.
TEST_F(ItemInstallScreenTest, ADateSentWithAnOffsetShowsInThePhonesTimeZone) {
    // One instant, sent with an offset of its own and in UTC: the same text on both pages.
    QStringList shown;
    for (const QString& time : {QStringLiteral("2024-05-02T01:30:00+08:00"), QStringLiteral("2024-05-01T17:30:00Z")}) {
        harness.Scenario().AddOrder(Order({{"OrderId", "TZ-1"},
                                           {"OrderType", "Installation"},
                                           {"status", "dispatched"},
                                           {"DispatchTime", time}}));
        // Each pass opens a new detail on the order as just added.
        ItemInstallViewController* detail = Open(QStringLiteral("TZ-1"));
        ASSERT_TRUE(detail);
        shown << ValueText(detail, Detail::DispatchCaption());
    }
    // Same instant, same text; the next check makes sure that text is not blank.
    EXPECT_EQ(shown[0], shown[1]);
    EXPECT_FALSE(shown[1].trimmed().isEmpty());
}

// The technician goes back while an action runs: the reply still tells its outcome over the list, which
// is neither refreshed nor left, and nothing opens on its own.
TEST_F(ItemInstallScreenTest, AnActionsOutcomeIsToldAfterTheTechnicianWentBack) {
    // The scripted position source lets the arrival case get a position on demand.
    testsupport::ScriptedPositionSource::Scope scripted;
    app::LocationHelper::ResetForTesting();
    const QString locked = QStringLiteral("Order is locked");
    const auto prompt = [](bool ok, const QString& message) {
        return testsupport::RecordReply("StartCompletion", "CompletionPrompt.xml",
                                        {{"Success", ok}, {"Message", message}, {"HintText", "Ask for the code"}});
    };
    // Each case names the action, its scripted reply, and the alert that must tell its outcome
    // after the detail is gone.
    struct Case {
        const char* why;
        QString orderId, operation;
        QByteArray reply;
        QString title, message;  // of the outcome's alert
    };
    const Case cases[] = {
        {"accepted", "WO-1001", "AcceptOrder", testsupport::TextReply("AcceptOrder", "ok"), CommonTexts::SuccessTitle(),
         Actions::AcceptDone()},
        {"accept failed", "WO-1001", "AcceptOrder", testsupport::FailedReply("AcceptOrder", locked),
         CommonTexts::FailureTitle(), locked},
        {"arrival reported", "WO-2001", "ReportArrival", testsupport::TextReply("ReportArrival", "ok"),
         CommonTexts::SuccessTitle(), Actions::ArrivalDone()},
        {"arrival failed", "WO-2001", "ReportArrival", testsupport::FailedReply("ReportArrival", locked),
         CommonTexts::FailureTitle(), locked},
        {"completed", "WO-2004", "CompleteOrder", testsupport::TextReply("CompleteOrder", "ok"), CommonTexts::SuccessTitle(),
         Actions::CompletionDone()},
        {"completion failed", "WO-2004", "CompleteOrder", testsupport::FailedReply("CompleteOrder", locked),
         CommonTexts::FailureTitle(), locked},
        {"completion start failed", "WO-2006", "StartCompletion", prompt(false, locked), Actions::CompletionStartFailed(),
         locked},
        // The code screen would follow, and it needs the detail: the notice sends the technician back to it.
        {"completion started", "WO-2006", "StartCompletion", prompt(true, "Code sent"), CommonTexts::NoticeTitle(),
         Actions::CompletionStartedLeft()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The reply is delayed, so the technician can go back before it arrives.
        harness.Scenario().Replace(c.operation, c.reply, 600);
        const int sent = Requests(c.operation);
        // The grouped list is the only screen below the detail, so it is first on the stack.
        QPointer<ItemInstallViewController> detail = Open(c.orderId, {StoryboardIds::SubItems()});
        ASSERT_TRUE(detail);
        auto* list = dynamic_cast<GroupedStandIn*>(harness.Navigation()->ViewControllers().first());
        if (c.operation == "AcceptOrder") {
            Tap(detail->AcceptButton());
            TapAlertButton(1);
        } else if (c.operation == "ReportArrival") {
            Tap(detail->ArriveButton());
            // A position is reported and resolved first, so the confirmation can send.
            testsupport::ScriptedPositionSource::Current()->Report(30.2592, 120.1375);
            ASSERT_TRUE(PumpUntil([] { return app::LocationHelper::Instance().HasLocation() &&
                                              !app::LocationHelper::Instance().Updating(); }, "a fix"));
            TapAlertButton(1);
        } else {
            Tap(detail->CompleteButton());
            // Button 0 completes on a repair and starts completion with the code on a coded order.
            TapAlertButton(0);  // completing (repair), or with the code
        }
        // The request must be out before going back, so the reply arrives only after the pop.
        ASSERT_TRUE(WaitForRequests(Service(), c.operation, sent + 1));
        TapBarButton(harness.Navigation(), BarButton::Back);
        // The detail is destroyed before its reply comes.
        ASSERT_TRUE(PumpUntil([&] { return detail.isNull(); }, "detail released"));
        EXPECT_EQ(VisibleAlert(), nullptr) << "the reply came before the detail was left";
        // The outcome still appears, over the list.
        ASSERT_TRUE(WaitForAlert());
        EXPECT_EQ(AlertText(), AlertTextOf(c.title, c.message));
        TapAlertButton(0);
        // Nothing was sent again.
        EXPECT_EQ(Requests(c.operation), sent + 1);
        EXPECT_EQ(harness.Top(), list);
        ASSERT_TRUE(list);
        // Unlike completing on the detail, an outcome told after leaving does not refresh the
        // list.
        EXPECT_TRUE(list->refreshed.isEmpty());
    }
}

// A GetOrder reply that arrives after the detail has been popped and released must show nothing.
TEST_F(ItemInstallScreenTest, AReplyAfterThePopIsDropped) {
    // The reply is delayed by 300, long enough for the pop and the release to come first.
    harness.Scenario().Reply("GetOrder", testsupport::RecordReply("GetOrder", "ItemRecord.xml", {{"OrderId", "WO-1001"}}),
                             300);
    QPointer<ItemInstallViewController> detail = Open(QStringLiteral("WO-1001"), {StoryboardIds::NewPendingItems()}, false);
    ASSERT_TRUE(detail);
    harness.Navigation()->PopViewController(false);
    testsupport::PumpEvents();
    PumpUntil([&] { return detail.isNull(); }, "detail released", 3000);
    // Waits until every pending answer has been delivered, so a late alert would be seen.
    ASSERT_TRUE(testsupport::WaitForAnswers());
    EXPECT_EQ(VisibleAlert(), nullptr);
}

}  // namespace

#include "ItemInstallScreenTest.moc"
