// The refusal, change and completion screens driven as a technician would against the local test
// service: their checks, their buttons while the request runs, where they return and what they refresh,
// and the input they keep on failure.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include "app/CommonTexts.h"
#include "app/ScreenRoles.h"
#include "app/StoryboardIds.h"
#include "orders/ChangeItemViewController.h"
#include "orders/CompletItemViewController.h"
#include "orders/NewPendingItemsViewController.h"
#include "orders/OrderTexts.h"
#include "orders/RefuseItemViewController.h"
#include "orders/SubItemsViewController.h"
#include "platform/device/Bundle.h"
#include "platform/ui/Storyboard.h"
#include "service/ServiceValues.h"
#include "support/Vocabulary.h"

namespace {

using app::CommonTexts;
using app::StoryboardIds;
using orders::ChangeItemViewController;
using orders::CompletItemViewController;
using orders::RefuseItemViewController;
using testsupport::AlertText;
using testsupport::Fields;
using testsupport::PumpUntil;
using testsupport::Tap;
using testsupport::TapAlertButton;
using testsupport::VisibleAlert;

class DetailStandIn : public ui::ViewController, public app::OrderIdScreen {
    Q_OBJECT
public:
    void SetItemId(const QString& orderId) override { itemId = orderId; }
    QString itemId;
};

std::shared_ptr<service::ItemRecord> Record(const QString& id) {
    auto record = std::make_shared<service::ItemRecord>();
    record->OrderId = id;
    record->OrderType = service::OrderTypeA;
    return record;
}

const QList<Fields> kOrders = {
    {{"OrderType", service::OrderTypeA}, {"OrderId", "R-1"}, {"CustomerName", "A"}, {"Phone", "1"}, {"Address", "x"},
     {"Mode2Date", "2024-05-02T09:00:00"}},
    {{"OrderType", service::OrderTypeB}, {"OrderId", "R-2"}, {"CustomerName", "B"}, {"Phone", "2"}, {"Address", "y"},
     {"Mode2Date", "2024-05-02T09:00:00"}},
};

class OrderActionScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::Storyboard::Main().Register<DetailStandIn>(StoryboardIds::ItemInstall());
        scenario.Replace("ListNewOrders", testsupport::OrderListReply("ListNewOrders", kOrders));
        scenario.Replace("ListOrdersMode2", testsupport::OrderListReply("ListOrdersMode2", kOrders));
        harness.Show();
    }

    testservice::TestService& Service() { return harness.Service(); }
    int Requests(const QString& operation) { return int(Service().RequestsFor(operation).size()); }

    // Pushes the screen registered under `identifier` (a list with `mode`, or any other screen).
    template <typename T>
    T* Push(const QString& identifier, int mode = 0) {
        auto* screen = ui::Storyboard::Main().Instantiate<T>(identifier);
        EXPECT_TRUE(screen);
        if (auto* list = dynamic_cast<app::ListModeScreen*>(static_cast<ui::ViewController*>(screen))) list->SetListMode(mode);
        harness.Navigation()->PushViewController(screen, false);
        testsupport::PumpEvents();
        return screen;
    }

    template <typename List>
    List* PushLoadedList(const QString& identifier, int mode) {
        auto* list = Push<List>(identifier, mode);
        PumpUntil([&] { return list->ItemList() && list->ItemList()->size() == 2; }, "list loaded");
        return list;
    }

    RefuseItemViewController* PushRefusal(const QString& orderId) {
        auto* screen = ui::Storyboard::Main().Instantiate<RefuseItemViewController>(StoryboardIds::RefuseItem());
        screen->SetItem(Record(orderId));
        harness.Navigation()->PushViewController(screen, false);
        testsupport::PumpEvents();
        return screen;
    }

    void Answer(const QString& title, const QString& message) {
        ASSERT_TRUE(testsupport::WaitForAlert());
        EXPECT_EQ(VisibleAlert()->Title(), title);
        EXPECT_EQ(VisibleAlert()->Message(), message);
        TapAlertButton(0);
    }

    testsupport::AppHarness harness;
    testsupport::ScenarioOverlay& scenario = harness.Scenario();
};

TEST_F(OrderActionScreensTest, RefusalChecksReasonsAndMovesButtons) {
    using Texts = orders::OrderTexts::Refuse;
    RefuseItemViewController* screen = PushRefusal("R-1");
    EXPECT_EQ(screen->ReasonIndex(), -1);
    EXPECT_TRUE(screen->myText()->IsHidden());
    EXPECT_EQ(screen->btRefuse()->Frame().top(), 260);

    Tap(screen->btRefuse());  // nothing chosen
    Answer(CommonTexts::NoticeTitle(), Texts::NoReason());
    EXPECT_TRUE(screen->btRefuse()->IsEnabled());

    // The fourth reason: the typed text, the buttons below it.
    Tap(screen->reason(3));
    EXPECT_FALSE(screen->myText()->IsHidden());
    EXPECT_EQ(screen->btRefuse()->Frame().top(), 350);
    EXPECT_EQ(screen->btCancel()->Frame().top(), 350);
    EXPECT_EQ(screen->btCancel()->Frame().left(), 170);
    screen->myText()->SetText(QStringLiteral("   "));
    Tap(screen->btRefuse());
    Answer(CommonTexts::NoticeTitle(), Texts::NoReason());
    EXPECT_EQ(Requests("RefuseOrder"), 0);
    testsupport::SaveScreenshot(&harness.Window(), "refusal-typed");

    // A newline typed ends editing and goes nowhere.
    screen->myText()->SetText(QStringLiteral("Customer moved"));
    screen->myText()->BecomeFirstResponder();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(screen->myText()->Text(), "Customer moved");
    EXPECT_FALSE(screen->myText()->IsFirstResponder());

    // Another reason afterwards sends its title, without the padding, and ignores the typed text.
    Tap(screen->reason(1));
    EXPECT_TRUE(screen->myText()->IsHidden());
    EXPECT_EQ(screen->btRefuse()->Frame().top(), 260);
    EXPECT_EQ(screen->ReasonMark(1)->Image(), device::Bundle::Image(Texts::CheckedImage()));
    EXPECT_EQ(screen->ReasonMark(3)->Image(), device::Bundle::Image(Texts::UncheckedImage()));
    scenario.Replace("RefuseOrder", testsupport::FailedReply("RefuseOrder", "Order R-1 is already closed."), 300);
    Tap(screen->btRefuse());
    EXPECT_FALSE(screen->btRefuse()->IsEnabled());
    Answer(CommonTexts::NoticeTitle(), "Order R-1 is already closed.");
    EXPECT_TRUE(screen->btRefuse()->IsEnabled());
    EXPECT_EQ(testsupport::LastSent(Service(), "RefuseOrder").Arg("reason").value_or("<absent>"), "Outside my service area");
    EXPECT_EQ(testsupport::LastSent(Service(), "RefuseOrder").Arg("orderId").value_or("<absent>"), "R-1");
    EXPECT_EQ(harness.Top(), screen);  // stays, with its choice
    EXPECT_EQ(screen->ReasonIndex(), 1);

    // The typed reason goes out as typed.
    Tap(screen->reason(3));
    screen->myText()->SetText(QStringLiteral(" Customer moved away "));
    scenario.Replace("RefuseOrder", testsupport::TextReply("RefuseOrder", "ok"));
    Tap(screen->btRefuse());
    Answer(CommonTexts::NoticeTitle(), Texts::Done());
    EXPECT_EQ(testsupport::LastSent(Service(), "RefuseOrder").Arg("reason").value_or("<absent>"), " Customer moved away ");
    EXPECT_EQ(harness.Top(), screen);  // no list on the stack: it stays
    EXPECT_TRUE(testsupport::LastSent(Service(), "RefuseOrder").IsValid());
}

TEST_F(OrderActionScreensTest, RefusalFromPendingListRefreshesIt) {
    auto* list = PushLoadedList<orders::NewPendingItemsViewController>(StoryboardIds::NewPendingItems(), 1);
    Tap(qobject_cast<orders::MyPendingCell*>(list->TableView()->CellAt({0, 0}))->RefuseButton());
    auto* screen = harness.TopAs<RefuseItemViewController>();
    ASSERT_TRUE(screen);
    Tap(screen->reason(0));
    testsupport::SaveScreenshot(&harness.Window(), "refusal");
    // The list fetched on its return still has the order: the refresh took it away before.
    scenario.Replace("RefuseOrder", testsupport::TextReply("RefuseOrder", "ok"));
    scenario.Replace("ListNewOrders", testsupport::OrderListReply("ListNewOrders", kOrders.mid(1)), 300);
    Tap(screen->btRefuse());
    Answer(CommonTexts::NoticeTitle(), orders::OrderTexts::Refuse::Done());
    ASSERT_TRUE(PumpUntil([&] { return harness.Top() == list; }, "back at the list"));
    EXPECT_EQ(list->ItemList()->size(), 1);
    EXPECT_EQ(list->ItemList()->first().OrderId, "R-2");

    // Cancel from a refusal opened on the list goes back to the list.
    Tap(qobject_cast<orders::MyPendingCell*>(list->TableView()->CellAt({0, 0}))->RefuseButton());
    Tap(harness.TopAs<RefuseItemViewController>()->btCancel());
    EXPECT_TRUE(PumpUntil([&] { return harness.Top() == list; }, "cancel"));
}

TEST_F(OrderActionScreensTest, RefusalFromGroupedListReturnsWithoutRefresh) {
    auto* grouped = PushLoadedList<orders::SubItemsViewController>(StoryboardIds::SubItems(), 2);
    auto* detail = Push<DetailStandIn>(StoryboardIds::ItemInstall());
    RefuseItemViewController* screen = PushRefusal("R-1");
    Tap(screen->btCancel());
    ASSERT_TRUE(PumpUntil([&] { return harness.Top() == detail; }, "back to the detail"));

    screen = PushRefusal("R-1");
    Tap(screen->reason(2));
    scenario.Replace("RefuseOrder", testsupport::TextReply("RefuseOrder", "ok"));
    scenario.Replace("ListOrdersMode2", testsupport::OrderListReply("ListOrdersMode2", kOrders), 400);
    Tap(screen->btRefuse());
    Answer(CommonTexts::NoticeTitle(), orders::OrderTexts::Refuse::Done());
    ASSERT_TRUE(PumpUntil([&] { return harness.Top() == grouped; }, "back to the grouped list"));
    EXPECT_EQ(grouped->ItemList()->size(), 2);  // not refreshed
}

TEST_F(OrderActionScreensTest, ChangeRequest) {
    using Texts = orders::OrderTexts::Change;
    auto* grouped = PushLoadedList<orders::SubItemsViewController>(StoryboardIds::SubItems(), 2);
    auto* detail = Push<DetailStandIn>(StoryboardIds::ItemInstall());
    auto* screen = Push<ChangeItemViewController>(StoryboardIds::ChangeItem());
    screen->SetItem(Record("R-2"));
    testsupport::SaveScreenshot(&harness.Window(), "change");

    Tap(screen->btRefuse());
    Answer(CommonTexts::NoticeTitle(), Texts::EmptyRequest());
    EXPECT_EQ(Requests("ChangeOrder"), 0);

    Tap(screen->btTip());
    EXPECT_TRUE(screen->btTip()->IsHidden());
    EXPECT_TRUE(screen->text()->IsFirstResponder());
    screen->text()->SetText(QStringLiteral("Please move to Friday "));
    scenario.Replace("ChangeOrder", testsupport::FailedReply("ChangeOrder", "Dispatcher unavailable."), 300);
    Tap(screen->btRefuse());
    EXPECT_FALSE(screen->btRefuse()->IsEnabled());
    EXPECT_EQ(screen->btRefuse()->CurrentTitle(), orders::OrderTexts::SendingCaption());
    EXPECT_TRUE(screen->btCancel()->IsEnabled());
    Answer(CommonTexts::NoticeTitle(), "Dispatcher unavailable.");
    EXPECT_TRUE(screen->btRefuse()->IsEnabled());
    EXPECT_EQ(screen->text()->Text(), "Please move to Friday ");
    EXPECT_EQ(testsupport::LastSent(Service(), "ChangeOrder").Arg("requestText").value_or("<absent>"), "Please move to Friday ");

    scenario.Replace("ChangeOrder", testsupport::TextReply("ChangeOrder", "ok"));
    scenario.Replace("ListOrdersMode2", testsupport::OrderListReply("ListOrdersMode2", kOrders), 400);
    Tap(screen->btRefuse());
    Answer(CommonTexts::NoticeTitle(), Texts::Done());
    ASSERT_TRUE(PumpUntil([&] { return harness.Top() == grouped; }, "back to the grouped list"));
    ASSERT_EQ(grouped->ItemList()->size(), 1);  // refreshed for the order
    EXPECT_EQ(grouped->ItemList()->first().OrderId, "R-1");
    EXPECT_TRUE(testsupport::LastSent(Service(), "ChangeOrder").IsValid());
    Q_UNUSED(detail);
}

TEST_F(OrderActionScreensTest, ChangeWithoutGroupedListStaysAndCancelReturnsToDetail) {
    auto* detail = Push<DetailStandIn>(StoryboardIds::ItemInstall());
    auto* screen = Push<ChangeItemViewController>(StoryboardIds::ChangeItem());
    screen->SetItem(Record("R-1"));
    screen->text()->SetText(QStringLiteral("Another day"));
    scenario.Replace("ChangeOrder", testsupport::TextReply("ChangeOrder", "ok"));
    Tap(screen->btRefuse());
    Answer(CommonTexts::NoticeTitle(), orders::OrderTexts::Change::Done());
    testsupport::PumpEvents();
    EXPECT_EQ(harness.Top(), screen);
    Tap(screen->btCancel());
    EXPECT_TRUE(PumpUntil([&] { return harness.Top() == detail; }, "back to the detail"));
}

TEST_F(OrderActionScreensTest, CompletionHintSendAndReturn) {
    using Texts = orders::OrderTexts::Complete;
    EXPECT_EQ(CompletItemViewController::HintMessage("Code: 4 digits", true),
              Texts::LeadWithMessage() + Texts::HintSeparator() + "Code: 4 digits" + Texts::HintClosing());
    EXPECT_EQ(CompletItemViewController::HintMessage("", false),
              Texts::LeadWithoutMessage() + Texts::HintSeparator() + Texts::HintClosing());

    auto* grouped = PushLoadedList<orders::SubItemsViewController>(StoryboardIds::SubItems(), 2);
    Push<DetailStandIn>(StoryboardIds::ItemInstall());
    auto* screen = ui::Storyboard::Main().Instantiate<CompletItemViewController>(StoryboardIds::CompletItem());
    screen->SetItem(Record("R-1"), QStringLiteral("<i>The code was sent by SMS</i>"), QStringLiteral("Got it"), false);
    ASSERT_TRUE(VisibleAlert());
    EXPECT_EQ(VisibleAlert()->Title(), Texts::HintTitle());
    EXPECT_EQ(VisibleAlert()->ButtonCount(), 1);
    EXPECT_EQ(VisibleAlert()->ButtonTitle(0), "Got it");
    EXPECT_EQ(VisibleAlert()->Message(), CompletItemViewController::HintMessage("<i>The code was sent by SMS</i>", false));
    harness.Navigation()->PushViewController(screen, false);
    testsupport::PumpEvents();
    testsupport::SaveScreenshot(&harness.Window(), "completion-hint");
    TapAlertButton(0);

    // Spaces only: sent as the empty code. A failure re-enables and shows its own title.
    screen->textSatisCode()->SetText(QStringLiteral("   "));
    scenario.Replace("CompleteOrderWithCode", testsupport::FailedReply("CompleteOrderWithCode", "Wrong code."), 300);
    Tap(screen->btPost());
    EXPECT_FALSE(screen->btPost()->IsEnabled());
    EXPECT_FALSE(screen->btCancel()->IsEnabled());
    EXPECT_TRUE(screen->NavigationItem()->HidesBackButton());
    EXPECT_EQ(screen->btPost()->CurrentTitle(), orders::OrderTexts::SendingCaption());
    testsupport::SaveScreenshot(&harness.Window(), "completion-sending");
    Answer(Texts::FailureTitle(), "Wrong code.");
    EXPECT_EQ(testsupport::LastSent(Service(), "CompleteOrderWithCode").Arg("satisfactionCode").value_or("<absent>"), "");
    EXPECT_TRUE(screen->btPost()->IsEnabled());
    EXPECT_TRUE(screen->btCancel()->IsEnabled());
    EXPECT_FALSE(screen->NavigationItem()->HidesBackButton());
    EXPECT_EQ(screen->textSatisCode()->Text(), "   ");

    screen->textSatisCode()->SetText(QStringLiteral(" 4711 "));
    scenario.Replace("CompleteOrderWithCode", testsupport::TextReply("CompleteOrderWithCode", "ok"));
    scenario.Replace("ListOrdersMode2", testsupport::OrderListReply("ListOrdersMode2", kOrders), 400);
    Tap(screen->btPost());
    ASSERT_TRUE(PumpUntil([&] { return harness.Top() == grouped; }, "back to the grouped list"));
    EXPECT_EQ(testsupport::LastSent(Service(), "CompleteOrderWithCode").Arg("satisfactionCode").value_or("<absent>"), "4711");
    EXPECT_EQ(testsupport::LastSent(Service(), "CompleteOrderWithCode").Arg("orderId").value_or("<absent>"), "R-1");
    EXPECT_EQ(grouped->ItemList()->size(), 1);
    EXPECT_EQ(VisibleAlert(), nullptr) << AlertText().toStdString();  // no alert on success
    EXPECT_TRUE(testsupport::LastSent(Service(), "CompleteOrderWithCode").IsValid());
}

// The technician leaves the screen while its request runs: the reply still tells its outcome, over the
// screen they went back to, and moves nothing (no return to the list, no refresh of it). Each case acts
// on an order of its own: one that succeeded is not sent again until it is loaded.
TEST_F(OrderActionScreensTest, TheOutcomeIsToldAfterTheScreenWasLeft) {
    const QString locked = QStringLiteral("Order R-1 is locked.");
    struct Case {
        const char* why;
        QString operation;
        bool ok;
        QString title, message;
    };
    const Case cases[] = {
        {"refused", "RefuseOrder", true, CommonTexts::NoticeTitle(), orders::OrderTexts::Refuse::Done()},
        {"refusal failed", "RefuseOrder", false, CommonTexts::NoticeTitle(), locked},
        {"change sent", "ChangeOrder", true, CommonTexts::NoticeTitle(), orders::OrderTexts::Change::Done()},
        {"change failed", "ChangeOrder", false, CommonTexts::NoticeTitle(), locked},
        // The completion screen has no alert of its own for a success: it returns to the list.
        {"completed", "CompleteOrderWithCode", true, CommonTexts::SuccessTitle(),
         orders::OrderTexts::Actions::CompletionDone()},
        {"completion failed", "CompleteOrderWithCode", false, orders::OrderTexts::Complete::FailureTitle(), locked},
    };
    PushLoadedList<orders::SubItemsViewController>(StoryboardIds::SubItems(), 2);
    const int listLoads = Requests("ListOrdersMode2");
    auto* detail = Push<DetailStandIn>(StoryboardIds::ItemInstall());
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const QString order = QStringLiteral("R-%1").arg(++number);
        scenario.Replace(c.operation,
                         c.ok ? testsupport::TextReply(c.operation, "ok") : testsupport::FailedReply(c.operation, locked), 600);
        const int sent = Requests(c.operation);
        QPointer<ui::ViewController> screen;
        if (c.operation == "RefuseOrder") {
            RefuseItemViewController* refusal = PushRefusal(order);
            screen = refusal;
            Tap(refusal->reason(0));
            Tap(refusal->btRefuse());
            Tap(refusal->btCancel());
        } else if (c.operation == "ChangeOrder") {
            auto* change = Push<ChangeItemViewController>(StoryboardIds::ChangeItem());
            screen = change;
            change->SetItem(Record(order));
            change->text()->SetText(QStringLiteral("Another day"));
            Tap(change->btRefuse());
            Tap(change->btCancel());
        } else {
            auto* completion = ui::Storyboard::Main().Instantiate<CompletItemViewController>(StoryboardIds::CompletItem());
            screen = completion;
            completion->SetItem(Record(order), "Ask for the code", "OK", false);
            TapAlertButton(0);
            harness.Navigation()->PushViewController(completion, false);
            testsupport::PumpEvents();
            completion->textSatisCode()->SetText(QStringLiteral("4711"));
            Tap(completion->btPost());
            // Its own way back is locked while it sends: the stack is popped under it.
            harness.Navigation()->PopViewController(false);
        }
        ASSERT_TRUE(PumpUntil([&] { return screen.isNull(); }, "screen released"));
        EXPECT_EQ(VisibleAlert(), nullptr) << "the reply came before the screen was left";
        ASSERT_TRUE(testsupport::WaitForAlert());
        testsupport::SaveScreenshot(&harness.Window(), QStringLiteral("left-") + c.operation + (c.ok ? "-ok" : "-failed"));
        Answer(c.title, c.message);
        testsupport::PumpEvents();
        EXPECT_EQ(VisibleAlert(), nullptr) << AlertText().toStdString();
        EXPECT_EQ(Requests(c.operation), sent + 1);
        EXPECT_EQ(harness.Top(), detail);
        EXPECT_EQ(Requests("ListOrdersMode2"), listLoads);
    }
}

}  // namespace

#include "OrderActionScreensTest.moc"
