// Whole walks through the default scenario with the real screens, as a newcomer takes them in
// scripts/run: the main menu, the order submenu, the new orders, accepting one on its card, finding it
// among the orders in progress, its detail, arrival, recording and completion, and the completed list;
// and a repair record that the check before completion refuses until it is mended.
#include <gtest/gtest.h>

#include <QPointer>

#include "MainStoryboard.h"
#include "ReverseGeocoder.h"
#include "acquisition/AcquisitionTexts.h"
#include "acquisition/DAQMainViewController.h"
#include "acquisition/DAQSumViewController.h"
#include "app/AppTexts.h"
#include "app/CommonTexts.h"
#include "app/LocationHelper.h"
#include "app/PhotoFiles.h"
#include "app/StoryboardIds.h"
#include "orders/CompletItemViewController.h"
#include "orders/ItemInstallViewController.h"
#include "orders/ItemsViewController.h"
#include "orders/MainViewController.h"
#include "orders/NewPendingItemsViewController.h"
#include "orders/OrderTexts.h"
#include "orders/RepairViewController.h"
#include "orders/SubItemsViewController.h"
#include "platform/media/CaptureView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Switch.h"
#include "platform/ui/Toolbar.h"
#include "support/Attachments.h"
#include "support/ScriptedCamera.h"
#include "support/ScriptedPositionSource.h"
#include "support/Vocabulary.h"

namespace {

using acquisition::DAQMainViewController;
using acquisition::DAQSumViewController;
using app::CommonTexts;
using orders::ItemInstallViewController;
using orders::NewPendingItemsViewController;
using orders::SubItemsViewController;
using Actions = orders::OrderTexts::Actions;
using RepairTexts = orders::OrderTexts::Repair;
using EntryTexts = acquisition::AcquisitionTexts::Entry;
using namespace testsupport;

// Submenu rows: new orders, orders in progress, completed orders.
constexpr int kNewRow = 0;
constexpr int kInProgressRow = 1;
constexpr int kCompletedRow = 2;

// The start every walk shares: the new order accepted on its card, found in the in-progress list and
// opened there. Null screens when a step failed (the step's own check says which).
struct Walk {
    SubItemsViewController* inProgress = nullptr;
    ItemInstallViewController* detail = nullptr;
    QImage cardButtonImage;  // the accept button's background on the order's card
};

class OrderWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadMainStoryboard();
        app::LocationHelper::ResetForTesting();
        // The reverse geocoding the test service offers in scripts/run.
        geocoder_ = new testservice::ReverseGeocoder(&harness.Service());
        ASSERT_TRUE(harness.SignIn(harness.Scenario().UserId(), harness.Scenario().Password()));
    }
    void TearDown() override {
        while (VisibleAlert()) TapAlertButton(0);
    }

    testservice::TestService& Service() { return harness.Service(); }

    // The main menu with its counts, then the order submenu from its work-orders row.
    orders::ItemsViewController* OpenSubmenu() {
        auto* menu = ui::Storyboard::Main().Instantiate<orders::MainViewController>(app::StoryboardIds::MainMenu());
        harness.Show(menu);
        EXPECT_TRUE(PumpUntil([&] { return menu->Summary().has_value(); }, QStringLiteral("the menu's counts")));
        EXPECT_TRUE(WaitForRequests(Service(), QStringLiteral("GetAppVersion")));
        EXPECT_TRUE(WaitForAnswers());
        // The scenario's newer version is announced once; the technician reads it and goes on.
        if (VisibleAlert()) TapAlertButton(0);
        EXPECT_EQ(RowText(menu->Table(), 1), orders::OrderTexts::MainMenu::WorkOrdersTitle());
        TapRow(menu->Table(), 1);
        auto* submenu = harness.TopAs<orders::ItemsViewController>();
        EXPECT_TRUE(submenu);
        return submenu;
    }

    template <typename List>
    List* OpenList(orders::ItemsViewController* submenu, int row) {
        const int before = int(Service().Requests().size());
        TapRow(submenu->TableView(), row);
        auto* list = harness.TopAs<List>();
        EXPECT_TRUE(list);
        if (!list) return nullptr;
        PumpUntil([&] { return list->ItemList().has_value() && int(Service().Requests().size()) > before; },
                  QStringLiteral("the list loaded"));
        PumpEvents();
        return list;
    }

    static int RowOf(const orders::OrderListViewController* list, const QString& orderId) {
        if (!list->ItemList()) return -1;
        const auto& rows = *list->ItemList();
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].OrderId == orderId) return i;
        return -1;
    }

    // Accepts `orderId` on its card in the new orders; true once it has left the list.
    bool AcceptOnCard(NewPendingItemsViewController* list, const QString& orderId, QImage* buttonImage) {
        PumpUntil([&] { return RowOf(list, orderId) >= 0; }, QStringLiteral("the order among the new orders"));
        const int row = RowOf(list, orderId);
        EXPECT_GE(row, 0) << orderId.toStdString() << " among the new orders";
        if (row < 0) return false;
        auto* card = qobject_cast<orders::MyPendingCell*>(ShowRow(list->TableView(), {0, row}));
        EXPECT_TRUE(card);
        if (!card) return false;
        *buttonImage = card->AcceptButton()->BackgroundImage(ui::Button::State::Normal);
        Tap(card->AcceptButton());
        EXPECT_TRUE(WaitForAlert());
        EXPECT_EQ(AlertMessage(), Actions::AcceptQuestion());
        TapAlertButton(1);
        const bool gone = PumpUntil([&] { return RowOf(list, orderId) < 0; }, QStringLiteral("accepted"));
        EXPECT_EQ(LastSent(Service(), QStringLiteral("AcceptOrder")).Arg(QStringLiteral("orderId")), orderId);
        EXPECT_EQ(VisibleAlert(), nullptr) << AlertText().toStdString();
        return gone;
    }

    // The row of `orderId` in a grouped list, or section -1.
    static ui::IndexPath PathOf(const SubItemsViewController* list, const QString& orderId) {
        for (int section = 0; section < list->SectionKeys().size(); ++section) {
            const auto rows = list->Groups().value(list->SectionKeys()[section]);
            for (int row = 0; row < rows.size(); ++row)
                if (rows[row].OrderId == orderId) return {section, row};
        }
        return {-1, -1};
    }

    // The detail of `orderId` opened from its row in the orders in progress.
    ItemInstallViewController* OpenFromGroupedList(SubItemsViewController* list, const QString& orderId) {
        PumpUntil([&] { return PathOf(list, orderId).section >= 0; }, QStringLiteral("the order in the list"));
        const ui::IndexPath path = PathOf(list, orderId);
        EXPECT_GE(path.section, 0) << orderId.toStdString() << " among the orders in progress";
        if (path.section < 0) return nullptr;
        TapRow(list->TableView(), path);
        auto* detail = harness.TopAs<ItemInstallViewController>();
        EXPECT_TRUE(detail);
        if (detail) PumpUntil([&] { return detail->Item() != nullptr; }, QStringLiteral("the order loaded"));
        PumpEvents();
        return detail;
    }

    // Arrival on site with a fix from the scripted receiver; ends with the record button enabled.
    void Arrive(ItemInstallViewController* detail, const QString& orderId) {
        ASSERT_TRUE(detail->ArriveButton()->IsEnabled());
        EXPECT_FALSE(detail->RecordButton()->IsEnabled());
        Tap(detail->ArriveButton());
        ASSERT_TRUE(WaitForAlert());
        EXPECT_EQ(VisibleAlert()->Title(), app::AppTexts::Location::ConfirmTitle());
        ScriptedPositionSource* source = ScriptedPositionSource::Current();
        ASSERT_TRUE(source);
        source->Report(30.2592, 120.1375);
        ASSERT_TRUE(PumpUntil([&] { return VisibleAlert() && VisibleAlert()->Message() == geocoder_->Address(); },
                              QStringLiteral("the address in the confirmation")));
        TapAlertButton(1);
        ASSERT_TRUE(PumpUntil([&] { return VisibleAlert() && VisibleAlert()->Message() == Actions::ArrivalDone(); },
                              QStringLiteral("arrival reported")));
        const SentRequest report = LastSent(Service(), QStringLiteral("ReportArrival"));
        EXPECT_EQ(report.Arg("orderId"), orderId);
        EXPECT_EQ(report.Arg("location/Address"), geocoder_->Address());
        EXPECT_TRUE(report.IsValid());
        TapAlertButton(0);
        ASSERT_TRUE(PumpUntil([&] { return detail->RecordButton()->IsEnabled(); }, QStringLiteral("record enabled")));
        EXPECT_FALSE(detail->ArriveButton()->IsEnabled());
    }

    // The completed orders hold `orderId`.
    void ExpectCompleted(const QString& orderId) {
        while (harness.Navigation()->ViewControllers().size() > 2) {
            TapBarButton(harness.Navigation(), BarButton::Back);
        }
        auto* submenu = harness.TopAs<orders::ItemsViewController>();
        ASSERT_TRUE(submenu);
        auto* completed = OpenList<SubItemsViewController>(submenu, kCompletedRow);
        ASSERT_TRUE(completed);
        PumpUntil([&] { return RowOf(completed, orderId) >= 0; }, QStringLiteral("the order completed"));
        EXPECT_GE(RowOf(completed, orderId), 0) << orderId.toStdString() << " among the completed orders";
    }

    // The completion question confirmed: back on the list, the order leaves it for the completed orders.
    void ConfirmCompletion(SubItemsViewController* inProgress, const QString& orderId) {
        ASSERT_TRUE(WaitForAlert());
        EXPECT_EQ(VisibleAlert()->Message(), Actions::CompleteQuestion());
        TapAlertButton(0);
        ASSERT_TRUE(PumpUntil([&] { return harness.Top() == inProgress; }, QStringLiteral("back to the list")));
        ASSERT_TRUE(WaitForAlert());
        EXPECT_EQ(VisibleAlert()->Message(), Actions::CompletionDone());
        EXPECT_EQ(LastSent(Service(), QStringLiteral("CompleteOrder")).Arg("orderId"), orderId);
        TapAlertButton(0);
        EXPECT_LT(RowOf(inProgress, orderId), 0);
        ExpectCompleted(orderId);
    }

    Walk AcceptAndOpen(const QString& id) {
        Walk walk;
        orders::ItemsViewController* submenu = OpenSubmenu();
        if (!submenu) return walk;
        auto* pending = OpenList<NewPendingItemsViewController>(submenu, kNewRow);
        if (!pending || !AcceptOnCard(pending, id, &walk.cardButtonImage)) return walk;
        TapBarButton(harness.Navigation(), BarButton::Back);
        walk.inProgress = OpenList<SubItemsViewController>(submenu, kInProgressRow);
        if (walk.inProgress) walk.detail = OpenFromGroupedList(walk.inProgress, id);
        return walk;
    }

    AppHarness harness;
    ScriptedCamera camera;
    ScriptedPositionSource::Scope scriptedLocation;
    testservice::ReverseGeocoder* geocoder_ = nullptr;
};

// Taps into a picker field, picks one row per column and taps Done on its bar.
void Choose(ui::TextField* field, ui::PickerView* picker, ui::BarButtonItem* done, const QList<int>& rows) {
    Tap(field);
    ASSERT_TRUE(field->IsFirstResponder());
    for (int column = 0; column < rows.size(); ++column) PickRow(picker, rows[column], column);
    auto* toolbar = qobject_cast<ui::Toolbar*>(field->InputAccessoryView());
    ASSERT_TRUE(toolbar);
    QAbstractButton* button = toolbar->ButtonFor(done);
    ASSERT_TRUE(button);
    TapAt(button, button->rect().center());
}

// Waits for the repair screen's two code lists, then chooses a fault and a repaired item.
void ChooseFaultAndItem(orders::RepairViewController* repair) {
    ASSERT_TRUE(PumpUntil([&] { return repair->TroublePicker()->NumberOfComponents() == 3 &&
                                       repair->ItemPicker()->NumberOfComponents() == 3; },
                          QStringLiteral("both pickers with their lists")));
    Choose(repair->TroubleField(), repair->TroublePicker(), repair->TroubleDone(), {1, 1, 0});
    Choose(repair->ItemField(), repair->ItemPicker(), repair->ItemDone(), {1, 0, 1});
}

// Scrolls the entry form so that `view` is in sight, as the technician would, and taps it.
void TapInForm(DAQMainViewController* form, ui::View* view) {
    ui::ScrollView* scroll = form->ScrollView();
    if (scroll->ContentView()->isAncestorOf(view)) {  // the post button stands outside
        const double y = view->mapTo(scroll->ContentView(), QPoint(0, 0)).y();
        const double most = std::max(0.0, scroll->ContentSize().height() - scroll->Frame().height());
        scroll->SetContentOffset(QPointF(0, std::clamp(y - 60, 0.0, most)));
        PumpEvents();
    }
    Tap(view);
}

TEST_F(OrderWalkTest, RepairOrderFromAcceptToCompleted) {
    const QString id = QStringLiteral("WO-1004");
    Walk walk = AcceptAndOpen(id);
    ItemInstallViewController* detail = walk.detail;
    SubItemsViewController* inProgress = walk.inProgress;
    ASSERT_TRUE(detail && inProgress);
    EXPECT_EQ(detail->Item()->OrderType, QStringLiteral("Repair"));
    // The card's buttons wear the background of the detail's buttons.
    EXPECT_FALSE(walk.cardButtonImage.isNull());
    EXPECT_EQ(walk.cardButtonImage, detail->ArriveButton()->BackgroundImage(ui::Button::State::Normal));
    Arrive(detail, id);

    // Record: the summary, whose record button opens a new repair record.
    Tap(detail->RecordButton());
    auto* summary = harness.TopAs<DAQSumViewController>();
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->RecordedLabel()->Text(), QStringLiteral("0"));
    Tap(summary->RecordButton());
    auto* repair = harness.TopAs<orders::RepairViewController>();
    ASSERT_TRUE(repair);
    ChooseFaultAndItem(repair);
    EXPECT_FALSE(repair->TroubleField()->Text().isEmpty());
    EXPECT_FALSE(repair->ItemField()->Text().isEmpty());
    ReplaceText(repair->InnerBarcodeField(), QStringLiteral("KFR26GW0001"));
    SaveScreenshot(&harness.Window(), QStringLiteral("walk-repair-record"));
    Tap(repair->PostButton());
    ASSERT_TRUE(WaitForRequests(Service(), QStringLiteral("SubmitUnitRecord")));
    const SentRequest posted = LastSent(Service(), QStringLiteral("SubmitUnitRecord"));
    EXPECT_EQ(posted.Arg("orderId"), id);
    EXPECT_EQ(posted.Arg("unit/InnerCode"), QStringLiteral("KFR26GW0001"));
    EXPECT_FALSE(posted.Arg("unit/TroubleText").value_or(QString()).isEmpty());
    EXPECT_TRUE(posted.IsValid());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Title(), orders::OrderTexts::Repair::SavedTitle());
    TapAlertButton(0);

    // Back on the detail: complete after one confirmation.
    while (harness.Top() != detail && harness.Navigation()->ViewControllers().contains(detail))
        TapBarButton(harness.Navigation(), BarButton::Back);
    ASSERT_EQ(harness.Top(), detail);
    ASSERT_TRUE(PumpUntil([&] { return detail->CompleteButton()->IsEnabled(); }, QStringLiteral("complete enabled")));
    Tap(detail->CompleteButton());
    ConfirmCompletion(inProgress, id);
}

TEST_F(OrderWalkTest, ExpressInstallationFromAcceptToCompletedWithTheSatisfactionCode) {
    const QString id = QStringLiteral("WO-1002");
    Walk walk = AcceptAndOpen(id);
    ItemInstallViewController* detail = walk.detail;
    SubItemsViewController* inProgress = walk.inProgress;
    ASSERT_TRUE(detail && inProgress);
    EXPECT_EQ(detail->Item()->OrderType, QStringLiteral("Express installation"));
    Arrive(detail, id);

    // Record: the summary counts two units to record; the entry form takes them one after the other.
    Tap(detail->RecordButton());
    auto* summary = harness.TopAs<DAQSumViewController>();
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->ItemCountLabel()->Text(), QStringLiteral("2"));
    EXPECT_EQ(summary->RecordingLabel()->Text(), QStringLiteral("2"));
    Tap(summary->RecordButton());
    ASSERT_TRUE(PumpUntil([&] { return harness.TopAs<DAQMainViewController>() != nullptr; }, QStringLiteral("the form")));
    auto* form = harness.TopAs<DAQMainViewController>();
    ASSERT_TRUE(PumpUntil([&] { return form->IsVisible() && form->ScrollView(); }, QStringLiteral("the form in sight")));
    PumpEvents();
    const QStringList indoor{QStringLiteral("MS35GA0800101"), QStringLiteral("MS35GA0800102")};
    const QStringList outdoor{QStringLiteral("MS72WA0800201"), QStringLiteral("MS72WA0800202")};
    for (int unit = 0; unit < 2; ++unit) {
        SCOPED_TRACE(unit);
        EXPECT_EQ(form->HeaderLabel()->Text(), EntryTexts::HeaderFormat().arg(unit + 1).arg(2));
        // The indoor code typed, the outdoor code scanned from its label.
        TapInForm(form, form->CodeField(3));
        ReplaceText(form->CodeField(3), indoor[unit]);
        form->CodeField(3)->ResignFirstResponder();
        camera.AddCode128(outdoor[unit]);
        TapInForm(form, form->ScanButton(5));
        ASSERT_TRUE(PumpUntil([&] { return form->CodeField(5)->Text() == outdoor[unit]; }, QStringLiteral("the code read")));
        // The unit's photograph and the outdoor unit's.
        for (int slot : {0, 2}) {
            if (form->PhotoButton(slot)->isHidden() && !form->PhotosSwitch()->IsOn()) {
                TapInForm(form, form->PhotosSwitch());
                Toggle(form->PhotosSwitch());
            }
            camera.AddJpeg(QSize(1200, 1600));
            TapInForm(form, form->PhotoButton(slot));
            ASSERT_TRUE(WaitForCaptureView(media::CaptureView::Kind::Photo));
            TapTake();
            ASSERT_TRUE(PumpUntil([&] { return harness.Top() == form && !(slot == 0 ? form->Unit().PhotoPath1
                                                                                       : form->Unit().PhotoPath3).isEmpty(); },
                                  QStringLiteral("the photograph stored")));
        }
        if (unit == 0) SaveScreenshot(&harness.Window(), QStringLiteral("walk-express-entry-form"));
        const int before = int(Sent(Service(), QStringLiteral("SubmitUnitRecord")).size());
        TapInForm(form, form->PostButton());
        ASSERT_TRUE(WaitForRequests(Service(), QStringLiteral("SubmitUnitRecord"), before + 1));
        const SentRequest posted = LastSent(Service(), QStringLiteral("SubmitUnitRecord"));
        EXPECT_EQ(posted.Arg("orderId"), id);
        EXPECT_EQ(posted.Arg("unit/InnerCode"), indoor[unit]);
        EXPECT_EQ(posted.Arg("unit/OuterCode"), outdoor[unit]);
        EXPECT_TRUE(posted.IsValid());
        ASSERT_TRUE(WaitForAlert());
        if (unit == 0) {
            EXPECT_EQ(VisibleAlert()->Title(), EntryTexts::MoreUnitsTitlePrefix() + "1" + EntryTexts::MoreUnitsTitleSuffix());
            TapAlertButton(1);  // the next unit
        } else {
            EXPECT_EQ(VisibleAlert()->Title(), EntryTexts::DoneTitle()) << AlertText().toStdString();
            TapAlertButton(0);
        }
        PumpEvents();
    }

    // Back on the detail: complete with the code the customer was sent.
    ASSERT_TRUE(PumpUntil([&] { return harness.Top() == detail; }, QStringLiteral("back on the detail")));
    ASSERT_TRUE(PumpUntil([&] { return detail->CompleteButton()->IsEnabled(); }, QStringLiteral("complete enabled")));
    EXPECT_EQ(detail->Item()->Units.size(), 2);
    Tap(detail->CompleteButton());
    ASSERT_TRUE(WaitForAlert());
    ASSERT_EQ(VisibleAlert()->Title(), Actions::ChoiceTitle()) << AlertText().toStdString();
    TapAlertButton(0);  // with the satisfaction code
    ASSERT_TRUE(PumpUntil([&] { return harness.TopAs<orders::CompletItemViewController>() != nullptr; },
                          QStringLiteral("the completion screen")));
    EXPECT_EQ(LastSent(Service(), QStringLiteral("StartCompletion")).Arg("orderId"), id);
    auto* completion = harness.TopAs<orders::CompletItemViewController>();
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Title(), orders::OrderTexts::Complete::HintTitle());
    TapAlertButton(0);
    // A wrong code is refused and kept; the customer's code completes.
    ReplaceText(completion->textSatisCode(), QStringLiteral("1111"));
    Tap(completion->btPost());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Message(), QStringLiteral("The satisfaction code is wrong. Please ask the customer again."));
    TapAlertButton(0);
    EXPECT_EQ(completion->textSatisCode()->Text(), QStringLiteral("1111"));
    ReplaceText(completion->textSatisCode(), QStringLiteral("2468"));
    Tap(completion->btPost());
    ASSERT_TRUE(PumpUntil([&] { return harness.Top() == inProgress; }, QStringLiteral("back to the list")));
    const SentRequest sent = LastSent(Service(), QStringLiteral("CompleteOrderWithCode"));
    EXPECT_EQ(sent.Arg("orderId"), id);
    EXPECT_EQ(sent.Arg("satisfactionCode"), QStringLiteral("2468"));
    EXPECT_TRUE(sent.IsValid());
    PumpUntil([&] { return RowOf(inProgress, id) < 0; }, QStringLiteral("gone from the orders in progress"));
    ExpectCompleted(id);
}

// Complete, then "with the satisfaction code", on `detail`.
void CompleteWithCode(ItemInstallViewController* detail) {
    ASSERT_TRUE(PumpUntil([&] { return detail->CompleteButton()->IsEnabled(); }, QStringLiteral("complete enabled")));
    Tap(detail->CompleteButton());
    ASSERT_TRUE(WaitForAlert());
    ASSERT_EQ(VisibleAlert()->Title(), Actions::ChoiceTitle()) << AlertText().toStdString();
    TapAlertButton(0);  // with the satisfaction code
}

// A coded completion of the reopened order, whose first start the service answers when the test lets it go.
class CodedCompletionWalkTest : public OrderWalkTest {
protected:
    void SetUp() override {
        OrderWalkTest::SetUp();
        harness.Scenario().Reply(QStringLiteral("StartCompletion"),
                                 RecordReply(QStringLiteral("StartCompletion"), QStringLiteral("CompletionPrompt.xml"),
                                             {{"Success", true},
                                              {"Message", "A satisfaction code was sent to the customer."},
                                              {"HintText", "Ask the customer for the code."},
                                              {"ExtraText", "Enter the code"}}));
        Service().Hold(QStringLiteral("StartCompletion"));
        orders::ItemsViewController* submenu = OpenSubmenu();
        ASSERT_TRUE(submenu);
        inProgress = OpenList<SubItemsViewController>(submenu, kInProgressRow);
        ASSERT_TRUE(inProgress);
    }

    int Starts() { return int(Sent(Service(), QStringLiteral("StartCompletion")).size()); }

    // With code on the order, and the order left before its start lands: the notice says how to go on.
    void LeaveWhileTheStartRuns() {
        QPointer<ItemInstallViewController> detail = OpenFromGroupedList(inProgress, id);
        ASSERT_TRUE(detail);
        const int before = Starts();
        CompleteWithCode(detail);
        ASSERT_TRUE(WaitForRequests(Service(), QStringLiteral("StartCompletion"), before + 1));
        TapBarButton(harness.Navigation(), BarButton::Back);
        ASSERT_TRUE(PumpUntil([&] { return detail.isNull(); }, QStringLiteral("the detail released")));
        Service().LetGo(QStringLiteral("StartCompletion"));
        ASSERT_TRUE(WaitForAlert());
        // It names the way back to the code entry in the words of its buttons.
        EXPECT_TRUE(VisibleAlert()->Message().contains(QStringLiteral("With code"))) << AlertText().toStdString();
        TapAlertButton(0);
    }

    // With code on the order opened again: the code entry, after its hint, once the start (if one is sent)
    // has landed.
    orders::CompletItemViewController* CodeEntryFromTheOrder() {
        ItemInstallViewController* detail = OpenFromGroupedList(inProgress, id);
        if (!detail) return nullptr;
        CompleteWithCode(detail);
        return CodeEntry();
    }

    orders::CompletItemViewController* CodeEntry() {
        PumpUntil([&] { return harness.TopAs<orders::CompletItemViewController>() != nullptr; },
                  QStringLiteral("the completion screen"));
        auto* completion = harness.TopAs<orders::CompletItemViewController>();
        EXPECT_TRUE(WaitForAlert());
        EXPECT_EQ(AlertTitle(), orders::OrderTexts::Complete::HintTitle()) << AlertText().toStdString();
        EXPECT_TRUE(AlertMessage().contains(QStringLiteral("Ask the customer for the code.")));
        TapAlertButton(0);
        return completion;
    }

    const QString id = QStringLiteral("WO-2006");
    SubItemsViewController* inProgress = nullptr;
};

// The technician leaves the order while its coded completion starts: the notice says how to go on, and
// the code entry is reached from the order again without sending the customer a second code.
TEST_F(CodedCompletionWalkTest, ACodedCompletionStartedAfterTheOrderWasLeftIsFinishedWithTheCodeAlreadySent) {
    LeaveWhileTheStartRuns();
    auto* completion = CodeEntryFromTheOrder();
    ASSERT_TRUE(completion);
    ReplaceText(completion->textSatisCode(), QStringLiteral("2468"));
    Tap(completion->btPost());
    ASSERT_TRUE(PumpUntil([&] { return harness.Top() == inProgress; }, QStringLiteral("back to the list")));
    EXPECT_EQ(LastSent(Service(), QStringLiteral("CompleteOrderWithCode")).Arg("satisfactionCode"), QStringLiteral("2468"));
    EXPECT_EQ(Starts(), 1) << "one code for the customer";
    ExpectCompleted(id);
}

// Back on the order while its start still runs: the complete button says so, and the code entry opens on
// the order once the start lands, with no notice to open the order again.
TEST_F(CodedCompletionWalkTest, AStartLandingWhileTheOrderIsOpenAgainOpensItsCodeEntryThere) {
    QPointer<ItemInstallViewController> detail = OpenFromGroupedList(inProgress, id);
    ASSERT_TRUE(detail);
    CompleteWithCode(detail);
    ASSERT_TRUE(WaitForRequests(Service(), QStringLiteral("StartCompletion")));
    TapBarButton(harness.Navigation(), BarButton::Back);
    ASSERT_TRUE(PumpUntil([&] { return detail.isNull(); }, QStringLiteral("the detail released")));
    detail = OpenFromGroupedList(inProgress, id);
    ASSERT_TRUE(detail);
    EXPECT_EQ(VisibleAlert(), nullptr) << AlertText().toStdString();

    Tap(detail->CompleteButton());
    ASSERT_TRUE(VisibleAlert());
    EXPECT_EQ(AlertText(), AlertTextOf(CommonTexts::NoticeTitle(), CommonTexts::StillSending()));
    TapAlertButton(0);
    Service().LetGo(QStringLiteral("StartCompletion"));

    auto* completion = CodeEntry();
    ASSERT_TRUE(completion);
    EXPECT_EQ(VisibleAlert(), nullptr) << AlertText().toStdString();
    EXPECT_EQ(harness.Navigation()->ViewControllers().at(harness.Navigation()->ViewControllers().size() - 2),
              detail.data())
        << "opened on the order";
    EXPECT_EQ(Starts(), 1);
}

// A kept start is used once, by the technician it was started for: another technician on this phone gets
// a start of their own, and after the code entry was left, With code starts again.
TEST_F(CodedCompletionWalkTest, AKeptStartIsUsedOnceAndOnlyByItsTechnician) {
    LeaveWhileTheStartRuns();
    ASSERT_EQ(Starts(), 1);

    const QString colleague = harness.Scenario().UserId(QStringLiteral("usePassword"));
    ASSERT_TRUE(harness.SignIn(colleague, harness.Scenario().Password()));
    ASSERT_TRUE(CodeEntryFromTheOrder());
    EXPECT_EQ(Starts(), 2) << "a start of the colleague's own";
    TapBarButton(harness.Navigation(), BarButton::Back);
    TapBarButton(harness.Navigation(), BarButton::Back);

    ASSERT_TRUE(harness.SignIn(harness.Scenario().UserId(), harness.Scenario().Password()));
    auto* completion = CodeEntryFromTheOrder();
    ASSERT_TRUE(completion);
    EXPECT_EQ(Starts(), 2) << "the kept start";
    Tap(completion->btCancel());
    ASSERT_TRUE(PumpUntil([&] { return harness.TopAs<ItemInstallViewController>() != nullptr; },
                          QStringLiteral("back on the order")));
    CompleteWithCode(harness.TopAs<ItemInstallViewController>());
    ASSERT_TRUE(CodeEntry());
    EXPECT_EQ(Starts(), 3) << "used once";
}

// An order completed directly after a start was kept: the start is no longer true, and a coded
// completion of the order reopened later starts afresh.
TEST_F(CodedCompletionWalkTest, ACompletionByAnotherPathDropsTheKeptStart) {
    LeaveWhileTheStartRuns();
    // The service completes it and, for this test, keeps it open.
    harness.Scenario().Replace(QStringLiteral("CompleteOrder"), TextReply(QStringLiteral("CompleteOrder"), QStringLiteral("ok")));
    ItemInstallViewController* detail = OpenFromGroupedList(inProgress, id);
    ASSERT_TRUE(detail);
    Tap(detail->CompleteButton());
    TapAlertButton(Actions::DirectCompletion());
    TapAlertButton(CommonTexts::Confirm());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(AlertText(), AlertTextOf(CommonTexts::SuccessTitle(), Actions::CompletionDone()));
    TapAlertButton(0);
    ASSERT_TRUE(PumpUntil([&] { return harness.Top() == inProgress; }, QStringLiteral("back to the list")));

    ASSERT_TRUE(CodeEntryFromTheOrder());
    EXPECT_EQ(Starts(), 2) << "a new code for this completion";
}

// A repair record saved without its "Repair 1" photograph: completion is refused, naming that slot; the
// refusal opens the record on the repair screen, the photograph is added, and the order completes.
TEST_F(OrderWalkTest, RepairRecordRefusedForAMissingPhotographIsMendedFromTheRefusal) {
    const QString id = QStringLiteral("WO-2005");
    const QString indoor = QStringLiteral("KFR50LW0005");
    orders::ItemsViewController* submenu = OpenSubmenu();
    ASSERT_TRUE(submenu);
    auto* inProgress = OpenList<SubItemsViewController>(submenu, kInProgressRow);
    ASSERT_TRUE(inProgress);
    ItemInstallViewController* detail = OpenFromGroupedList(inProgress, id);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->Item()->OrderType, QStringLiteral("Repair record"));
    ASSERT_TRUE(detail->RecordButton()->IsEnabled());  // arrived already
    EXPECT_FALSE(detail->CompleteButton()->IsEnabled());
    // On site: the photographs' captions have a place.
    ScriptedPositionSource::Current()->Report(30.2592, 120.1375);
    ASSERT_TRUE(PumpUntil([] { return app::LocationHelper::Instance().HasLocation(); }, QStringLiteral("a fix")));

    // Takes slot `slot`'s photograph on the repair screen, scrolled to the photographs.
    const auto takePhoto = [&](orders::RepairViewController* repair, int slot) {
        repair->ScrollView()->SetContentOffset(QPointF(0, 300));
        camera.AddJpeg(QSize(1200, 1600));
        Tap(repair->PhotoButton(slot));
        ASSERT_TRUE(WaitForCaptureView(media::CaptureView::Kind::Photo));
        TapTake();
        const QString& path = slot == 0 ? repair->Unit().PhotoPath1 : repair->Unit().PhotoPath3;
        ASSERT_TRUE(PumpUntil([&] { return harness.Top() == repair && app::PhotoFiles::IsStoredPhoto(path); },
                              QStringLiteral("the photograph stored")));
    };
    // Saves the repair screen and comes back to the detail with the order loaded again.
    const auto save = [&](orders::RepairViewController* repair, int posts) {
        Tap(repair->PostButton());
        ASSERT_TRUE(WaitForRequests(Service(), QStringLiteral("SubmitUnitRecord"), posts));
        ASSERT_TRUE(WaitForAlert());
        EXPECT_EQ(VisibleAlert()->Title(), RepairTexts::SavedTitle()) << AlertText().toStdString();
        TapAlertButton(0);
        ASSERT_EQ(harness.Top(), detail);
        ASSERT_TRUE(PumpUntil([&] { return detail->Item()->Units.size() == 1 && detail->CompleteButton()->IsEnabled(); },
                              QStringLiteral("the order loaded with its record")));
    };

    // The record: fault, item, both codes and the indoor unit's photograph, but not "Repair 1".
    Tap(detail->RecordButton());
    auto* repair = harness.TopAs<orders::RepairViewController>();
    ASSERT_TRUE(repair);
    ChooseFaultAndItem(repair);
    const QString fault = repair->TroubleField()->Text();
    ReplaceText(repair->InnerBarcodeField(), indoor);
    ReplaceText(repair->OuterBarcodeField(), QStringLiteral("KFR50WW0005"));
    repair->OuterBarcodeField()->ResignFirstResponder();
    takePhoto(repair, 0);
    save(repair, 1);
    const QString key = detail->Item()->Units[0].ServerKey;
    EXPECT_FALSE(key.isEmpty());

    // Refused, naming the slot as the repair screen captions it; the record can be opened from here.
    Tap(detail->CompleteButton());
    ASSERT_TRUE(WaitForAlert());
    const QString label =
        app::AppTexts::UnitCaptions::FirstCodeCaption() + Actions::OpenBracket() + indoor + Actions::CloseBracket();
    EXPECT_EQ(AlertText(),
              AlertTextOf(CommonTexts::AlertTitle(), Actions::PhotoMissing().arg(label, RepairTexts::PhotoCaptions()[2])));
    EXPECT_TRUE(VisibleAlert()->Message().contains(QStringLiteral("Repair 1")));
    EXPECT_EQ(AlertButtonTitles(), QStringList({CommonTexts::Dismiss(), Actions::OpenRepairRecord()}));
    SaveScreenshot(&harness.Window(), QStringLiteral("walk-repair-record-refusal"));
    TapAlertButton(0);
    EXPECT_EQ(harness.Top(), detail);
    Tap(detail->CompleteButton());
    ASSERT_TRUE(WaitForAlert());
    TapAlertButton(Actions::OpenRepairRecord());

    // The recorded unit, as saved: codes, choices and the photograph taken.
    repair = harness.TopAs<orders::RepairViewController>();
    ASSERT_TRUE(repair);
    EXPECT_FALSE(repair->IsNewUnit());
    ASSERT_TRUE(PumpUntil([&] { return repair->TroubleField()->Text() == fault; }, QStringLiteral("the fault shown")));
    EXPECT_EQ(repair->InnerBarcodeField()->Text(), indoor);
    EXPECT_EQ(repair->OuterBarcodeField()->Text(), QStringLiteral("KFR50WW0005"));
    EXPECT_FALSE(repair->PhotoButton(0)->BackgroundImage(ui::Button::State::Normal).isNull());
    takePhoto(repair, 2);
    SaveScreenshot(&harness.Window(), QStringLiteral("walk-repair-record-mended"));
    save(repair, 2);
    const SentRequest mended = LastSent(Service(), QStringLiteral("SubmitUnitRecord"));
    EXPECT_EQ(mended.Arg("orderId"), id);
    EXPECT_EQ(mended.Arg("unit/ServerKey"), key);  // the same record again, not a second one
    EXPECT_EQ(mended.Arg("unit/InnerCode"), indoor);
    EXPECT_TRUE(mended.IsValid());
    QList<int> slots;
    for (const RecordedAttachment& photo : RequestAttachments(mended.Raw())) slots.append(photo.slotIndex);
    EXPECT_EQ(slots, QList<int>({0, 2}));

    // The check passes: the choice, then directly after the confirmation.
    Tap(detail->CompleteButton());
    ASSERT_TRUE(WaitForAlert());
    ASSERT_EQ(VisibleAlert()->Title(), Actions::ChoiceTitle()) << AlertText().toStdString();
    TapAlertButton(1);  // directly
    ConfirmCompletion(inProgress, id);
}

}  // namespace
