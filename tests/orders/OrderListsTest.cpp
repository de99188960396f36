// The pending and grouped order lists: their summaries and day groups from a table of cases, then the
// screens driven as a technician would against the local test service (loading on every appearance,
// the cards' buttons, accepting while the list reloads, replies after the list is gone).
#include <gtest/gtest.h>

#include <QPointer>
#include <algorithm>

#include "app/CommonTexts.h"
#include "app/GlobalData.h"
#include "app/ScreenRoles.h"
#include "app/StoryboardIds.h"
#include "orders/NewPendingItemsViewController.h"
#include "orders/OrderTexts.h"
#include "orders/RefuseItemViewController.h"
#include "orders/SubItemsViewController.h"
#include "platform/device/Application.h"
#include "platform/device/Config.h"
#include "platform/ui/Storyboard.h"
#include "service/ServiceManager.h"
#include "service/ServiceValues.h"
#include "support/Vocabulary.h"

namespace {

using app::CommonTexts;
using app::StoryboardIds;
using orders::NewPendingItemsViewController;
using orders::OrderListViewController;
using orders::SubItemsViewController;
using testsupport::AlertText;
using testsupport::Fields;
using testsupport::PumpUntil;
using testsupport::TapAlertButton;
using testsupport::VisibleAlert;
using Texts = orders::OrderTexts::Lists;

const QString kTypeA = service::OrderTypeA;
const QString kTypeB = service::OrderTypeB;
const QString kExchange = service::OrderTypeExchange;
const QString kRepair = service::OrderTypeRepair;

class DetailStandIn : public ui::ViewController, public app::OrderIdScreen {
    Q_OBJECT
public:
    void SetItemId(const QString& orderId) override { itemId = orderId; }
    QString itemId;
};

service::ItemRecord Row(const QString& type, const QString& id = QString(), const QDateTime& mode2 = {},
                        const QDateTime& mode4 = {}) {
    service::ItemRecord row;
    row.OrderType = type;
    row.OrderId = id;
    row.Mode2Date = mode2;
    row.Mode4Date = mode4;
    return row;
}

// ---- Pure rules ----

TEST(OrderListRules, SummaryCountsTypesInTheirOrder) {
    const QString sep = QStringLiteral(",");
    struct Case {
        const char* what;
        QList<QString> types;
        bool countRepair;
        QString total;
        QString detail;
    };
    const QString b = Texts::TypeBPrefix(), a = Texts::TypeAPrefix(), x = Texts::ExchangePrefix(),
                  r = Texts::RepairPrefix(), s = Texts::CountSuffix();
    const Case cases[] = {
        {"empty", {}, false, "0", ""},
        {"B first, then A", {kTypeA, kTypeB, kTypeA}, false, "3", b + "1" + s + sep + a + "2" + s},
        {"no leading separator without B", {kExchange, kTypeA}, false, "2", a + "1" + s + sep + x + "1" + s},
        {"unknown types in the total only", {QStringLiteral("Survey"), QStringLiteral(""), kTypeA}, false, "3",
         a + "1" + s},
        {"repair not counted in the pending list", {kRepair, kRepair}, false, "2", ""},
        {"repair counted in the grouped list", {kRepair, kTypeB}, true, "2", b + "1" + s + sep + r + "1" + s},
        {"exact and case-sensitive", {kTypeA.toLower(), kTypeA + " "}, true, "2", ""},
    };
    for (const Case& c : cases) {
        QList<service::ItemRecord> rows;
        for (const QString& type : c.types) rows.append(Row(type));
        const auto summary = OrderListViewController::SummaryOf(rows, c.countRepair);
        EXPECT_EQ(summary.Total, Texts::TotalPrefix() + c.total + Texts::TotalSuffix()) << c.what;
        EXPECT_EQ(summary.Detail, c.detail) << c.what;
        EXPECT_FALSE(summary.Detail.isNull()) << c.what;
    }
}

TEST(OrderListRules, DayGroupsInOrderOfFirstAppearance) {
    const QDateTime may2(QDate(2024, 5, 2), QTime(9, 30));
    const QDateTime may2b(QDate(2024, 5, 2), QTime(9, 30, 40));  // same minute: same title
    const QDateTime may2c(QDate(2024, 5, 2), QTime(14, 0));
    const QDateTime may1(QDate(2024, 5, 1), QTime(8, 0));
    const QList<service::ItemRecord> rows = {
        Row(kTypeA, "1", may2, may1), Row(kTypeB, "2", {}, may1), Row(kTypeA, "3", may1),
        Row(kTypeA, "4", may2b), Row(kTypeA, "5", may2c), Row(kTypeA, "6", {}),
    };
    const QString k2 = OrderListViewController::FormatDate(may2), k1 = OrderListViewController::FormatDate(may1),
                  k2c = OrderListViewController::FormatDate(may2c);
    EXPECT_EQ(k2.size(), 11);

    const auto mode2 = SubItemsViewController::GroupItems(rows, 2);
    EXPECT_EQ(mode2.SectionKeys, (QStringList{k2, QString(""), k1, k2c}));
    const auto ids = [](const QList<service::ItemRecord>& group) {
        QStringList list;
        for (const auto& row : group) list.append(row.OrderId);
        return list;
    };
    EXPECT_EQ(ids(mode2.Groups.value(k2)), (QStringList{"1", "4"}));
    EXPECT_EQ(ids(mode2.Groups.value(QString(""))), (QStringList{"2", "6"}));

    const auto mode4 = SubItemsViewController::GroupItems(rows, 4);
    EXPECT_EQ(mode4.SectionKeys, (QStringList{k1, QString("")}));
    EXPECT_EQ(ids(mode4.Groups.value(k1)), (QStringList{"1", "2"}));

    // Another mode groups everything under the empty title.
    EXPECT_EQ(SubItemsViewController::GroupItems(rows, 1).SectionKeys, QStringList{QString("")});
    EXPECT_TRUE(SubItemsViewController::GroupItems({}, 2).SectionKeys.isEmpty());
}

TEST(OrderListRules, IconsTitlesAndSelectionByType) {
    EXPECT_EQ(NewPendingItemsViewController::IconFor(kTypeB), Texts::Icon1());
    EXPECT_EQ(NewPendingItemsViewController::IconFor(kTypeA), Texts::Icon2());
    EXPECT_EQ(NewPendingItemsViewController::IconFor(kRepair), Texts::Icon4());
    EXPECT_EQ(NewPendingItemsViewController::IconFor(kExchange), Texts::Icon4());
    EXPECT_EQ(SubItemsViewController::IconFor(kRepair), Texts::Icon3());
    EXPECT_EQ(SubItemsViewController::IconFor(QStringLiteral("Survey")), Texts::Icon4());

    for (const QString& type : {kTypeB, kTypeA, kExchange}) EXPECT_TRUE(NewPendingItemsViewController::OpensOnSelection(type));
    for (const QString& type : {kRepair, QStringLiteral("Survey"), QString()})
        EXPECT_FALSE(NewPendingItemsViewController::OpensOnSelection(type));

    service::ItemRecord row;
    row.ListTitle = QStringLiteral("Order 77");
    row.CustomerName = QStringLiteral("  ");
    EXPECT_EQ(SubItemsViewController::RowTitle(row), "Order 77");
    row.Phone = QStringLiteral("138");
    EXPECT_EQ(SubItemsViewController::RowTitle(row), "  " + Texts::NamePhoneSeparator() + "138");
    row.CustomerName = QStringLiteral("Zhang");
    row.Phone = QString();
    EXPECT_EQ(SubItemsViewController::RowTitle(row), "Zhang" + Texts::NamePhoneSeparator());
}

// ---- Screens ----

const QDateTime kDay1(QDate(2024, 5, 2), QTime(9, 30));
const QDateTime kDay2(QDate(2024, 5, 3), QTime(15, 0));
const QString kDay1Text = kDay1.toString(Qt::ISODate);
const QString kDay2Text = kDay2.toString(Qt::ISODate);

QList<Fields> PendingOrders() {
    return {
        {{"OrderType", kTypeB}, {"OrderId", "N-1"}, {"CustomerName", "王芳"}, {"Phone", "13800000001"},
         {"Address", "杭州市西湖区文三路 100 号 3 单元 502 室"}, {"Mode2Date", kDay1Text}},
        {{"OrderType", kTypeA}, {"OrderId", "N-2"}, {"CustomerName", "Tom Becker"}, {"Phone", "13800000002"},
         {"Address", "Hangzhou, Binjiang, Jiangnan Avenue 3688"}, {"Mode2Date", kDay2Text}},
        {{"OrderType", kExchange}, {"OrderId", "N-3"}, {"CustomerName", "李雷"}, {"Phone", "  "},
         {"Address", "杭州市拱墅区"}},
        {{"OrderType", "Survey"}, {"OrderId", "N-4"}, {"CustomerName", "Survey customer"}, {"Phone", "13800000004"},
         {"Address", "Somewhere"}, {"Mode2Date", kDay1Text}},
        {{"OrderType", kRepair}, {"OrderId", "N-5"}, {"CustomerName", "Repair customer"}, {"Phone", "13800000005"},
         {"Address", "Elsewhere"}, {"Mode2Date", kDay1Text}},
    };
}

class OrderListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::Storyboard::Main().Register<DetailStandIn>(StoryboardIds::ItemInstall());
        harness.Show();
    }
    void TearDown() override {
        device::Application::Instance().SetUrlHandler(QStringLiteral("tel"), nullptr);
        device::Application::Instance().SetUrlHandler(QStringLiteral("sms"), nullptr);
    }

    testservice::TestService& Service() { return harness.Service(); }
    int Requests(const QString& operation) { return int(harness.Service().RequestsFor(operation).size()); }

    template <typename List>
    List* PushList(const QString& identifier, int mode) {
        auto* list = ui::Storyboard::Main().Instantiate<List>(identifier);
        EXPECT_TRUE(list);
        list->SetListMode(mode);
        harness.Navigation()->PushViewController(list, false);
        testsupport::PumpEvents();
        return list;
    }

    NewPendingItemsViewController* ShowPending(const QList<Fields>& orders) {
        scenario.Replace("ListNewOrders", testsupport::OrderListReply("ListNewOrders", orders));
        const int before = Requests("ListNewOrders");
        auto* list = PushList<NewPendingItemsViewController>(StoryboardIds::NewPendingItems(), 1);
        PumpUntil([&] { return list->ItemList() && list->ItemList()->size() == orders.size() && Requests("ListNewOrders") > before; },
                  "pending list");
        testsupport::PumpEvents();
        return list;
    }

    orders::MyPendingCell* Card(NewPendingItemsViewController* list, int row) {
        return qobject_cast<orders::MyPendingCell*>(testsupport::ShowRow(list->TableView(), {0, row}));
    }

    testsupport::AppHarness harness;
    testsupport::ScenarioOverlay& scenario = harness.Scenario();
};

TEST_F(OrderListsTest, PendingListShowsCardsAndSummary) {
    NewPendingItemsViewController* list = ShowPending(PendingOrders());
    EXPECT_EQ(list->Title(), Texts::PendingMode1Title());
    EXPECT_EQ(list->lbSum()->Text(), Texts::TotalPrefix() + "5" + Texts::TotalSuffix());
    EXPECT_EQ(list->lbDetail()->Text(), Texts::TypeBPrefix() + "1," + Texts::TypeAPrefix() + "1," +
                                            Texts::ExchangePrefix() + "1");
    ASSERT_EQ(list->TableView()->NumberOfRowsInSection(0), 5);
    orders::MyPendingCell* first = Card(list, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->NameLabel()->Text(), Texts::NamePrefix() + "王芳");
    EXPECT_EQ(first->PhoneButton()->Title(ui::Button::State::Normal), Texts::PhonePrefix() + "13800000001");
    EXPECT_EQ(first->TimeLabel()->Text(), Texts::TimePrefix() + OrderListViewController::FormatDate(kDay1));
    EXPECT_FALSE(first->StatusIcon()->Image().isNull());
    EXPECT_EQ(Card(list, 2)->TimeLabel()->Text(), Texts::TimePrefix());  // no date
    EXPECT_EQ(list->TableView()->RectForRow({0, 1}).height(), 175);
    testsupport::SaveScreenshot(&harness.Window(), "pending-list");
}

TEST_F(OrderListsTest, PendingSelectionOpensKnownTypesOnlyWhileOpenButtonOpensAny) {
    NewPendingItemsViewController* list = ShowPending(PendingOrders());
    testsupport::TapRow(list->TableView(), {0, 3});  // another type: nothing
    EXPECT_EQ(harness.Top(), list);
    testsupport::TapRow(list->TableView(), {0, 4});  // repair: nothing either
    EXPECT_EQ(harness.Top(), list);

    testsupport::Tap(Card(list, 3)->OpenButton());
    auto* detail = harness.TopAs<DetailStandIn>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->itemId, "N-4");
    harness.Navigation()->PopViewController(false);
    testsupport::PumpEvents();

    testsupport::TapRow(list->TableView(), {0, 1});
    ASSERT_TRUE(harness.TopAs<DetailStandIn>());
    EXPECT_EQ(harness.TopAs<DetailStandIn>()->itemId, "N-2");
}

TEST_F(OrderListsTest, ListsLoadOnEveryAppearanceAndKeepRowsOnFailure) {
    NewPendingItemsViewController* list = ShowPending(PendingOrders());
    EXPECT_EQ(Requests("ListNewOrders"), 1);
    scenario.Forget("ListNewOrders").Fault("ListNewOrders", "<b>Service busy</b>");
    testsupport::TapRow(list->TableView(), {0, 0});
    harness.Navigation()->PopViewController(false);
    ASSERT_TRUE(testsupport::WaitForAlert());
    EXPECT_EQ(Requests("ListNewOrders"), 2);
    EXPECT_EQ(VisibleAlert()->Title(), CommonTexts::FailureTitle());
    EXPECT_TRUE(VisibleAlert()->Message().contains("<b>Service busy</b>")) << AlertText().toStdString();
    EXPECT_EQ(list->ItemList()->size(), 5);
    EXPECT_EQ(list->TableView()->NumberOfRowsInSection(0), 5);
    TapAlertButton(0);

    // An empty reply empties the list and its summary.
    scenario.Replace("ListNewOrders", testsupport::OrderListReply("ListNewOrders", {}));
    list->LoadItems(1);
    ASSERT_TRUE(PumpUntil([&] { return list->ItemList()->isEmpty(); }, "empty list"));
    EXPECT_EQ(list->lbSum()->Text(), Texts::TotalPrefix() + "0" + Texts::TotalSuffix());
    EXPECT_EQ(list->lbDetail()->Text(), "");
    EXPECT_EQ(list->TableView()->NumberOfRowsInSection(0), 0);
}

TEST_F(OrderListsTest, AcceptFromCard) {
    NewPendingItemsViewController* list = ShowPending(PendingOrders());
    orders::MyPendingCell* card = Card(list, 1);

    // Cancel sends nothing.
    testsupport::Tap(card->AcceptButton());
    ASSERT_TRUE(VisibleAlert());
    EXPECT_EQ(VisibleAlert()->Title(), CommonTexts::AlertTitle());
    EXPECT_EQ(VisibleAlert()->Message(), orders::OrderTexts::Actions::AcceptQuestion());
    TapAlertButton(0);
    EXPECT_EQ(Requests("AcceptOrder"), 0);

    // A failure enables the buttons again and keeps the row.
    scenario.Replace("AcceptOrder", testsupport::FailedReply("AcceptOrder", "Order N-2 was taken by someone else."), 200);
    testsupport::Tap(card->AcceptButton());
    TapAlertButton(1);
    EXPECT_FALSE(card->AcceptButton()->IsEnabled());
    EXPECT_FALSE(card->RefuseButton()->IsEnabled());
    ASSERT_TRUE(testsupport::WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Message(), "Order N-2 was taken by someone else.");
    EXPECT_EQ(testsupport::LastSent(Service(), "AcceptOrder").Arg("orderId").value_or("<absent>"), "N-2");
    TapAlertButton(0);
    EXPECT_TRUE(Card(list, 1)->AcceptButton()->IsEnabled());
    EXPECT_EQ(list->ItemList()->size(), 5);

    // Success takes the row away at once and lowers the counts.
    scenario.Replace("AcceptOrder", testsupport::TextReply("AcceptOrder", "Order N-2 accepted."));
    testsupport::Tap(Card(list, 1)->AcceptButton());
    TapAlertButton(1);
    ASSERT_TRUE(PumpUntil([&] { return list->ItemList()->size() == 4; }, "row removed"));
    EXPECT_EQ(list->lbSum()->Text(), Texts::TotalPrefix() + "4" + Texts::TotalSuffix());
    EXPECT_EQ(list->lbDetail()->Text(), Texts::TypeBPrefix() + "1," + Texts::ExchangePrefix() + "1");
    EXPECT_EQ(Card(list, 1)->Item().OrderId, "N-3");
    EXPECT_TRUE(Card(list, 1)->AcceptButton()->IsEnabled());
    EXPECT_EQ(VisibleAlert(), nullptr);
}

// The technician goes back while an accept from a card runs: its outcome is still told, over the screen
// below, which stays on top.
TEST_F(OrderListsTest, AnAcceptsOutcomeIsToldAfterTheListWasLeft) {
    const QString taken = QStringLiteral("Order N-2 was taken by someone else.");
    const struct {
        const char* why;
        QByteArray reply;
        QString title, message;
    } cases[] = {
        {"accepted", testsupport::TextReply("AcceptOrder", "Order N-2 accepted."), CommonTexts::SuccessTitle(),
         orders::OrderTexts::Actions::AcceptDone()},
        {"refused", testsupport::FailedReply("AcceptOrder", taken), CommonTexts::FailureTitle(), taken},
    };
    ui::ViewController* below = harness.Top();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        scenario.Replace("AcceptOrder", c.reply, 600);
        const int sent = Requests("AcceptOrder");
        QPointer<NewPendingItemsViewController> list = ShowPending(PendingOrders());
        testsupport::Tap(Card(list, 1)->AcceptButton());
        TapAlertButton(1);
        ASSERT_TRUE(testsupport::WaitForRequests(Service(), "AcceptOrder", sent + 1));
        testsupport::TapBarButton(harness.Navigation(), testsupport::BarButton::Back);
        ASSERT_TRUE(PumpUntil([&] { return list.isNull(); }, "list released"));
        EXPECT_EQ(VisibleAlert(), nullptr) << "the reply came before the list was left";
        ASSERT_TRUE(testsupport::WaitForAlert());
        EXPECT_EQ(AlertText(), testsupport::AlertTextOf(c.title, c.message));
        TapAlertButton(0);
        EXPECT_EQ(Requests("AcceptOrder"), sent + 1);
        EXPECT_EQ(harness.Top(), below);
    }
}

TEST_F(OrderListsTest, AcceptDuringReloadKeepsToItsOrder) {
    NewPendingItemsViewController* list = ShowPending(PendingOrders());
    scenario.Replace("AcceptOrder", testsupport::TextReply("AcceptOrder", "Order N-1 accepted."), 600);
    testsupport::Tap(Card(list, 0)->AcceptButton());
    TapAlertButton(1);
    EXPECT_FALSE(Card(list, 0)->AcceptButton()->IsEnabled());

    // The list reloads while the accept runs, with the orders in another order: the first card is now
    // another order's, and the accepted order's card moved.
    QList<Fields> reordered = PendingOrders();
    std::swap(reordered[0], reordered[2]);
    scenario.Replace("ListNewOrders", testsupport::OrderListReply("ListNewOrders", reordered));
    list->LoadItems(1);
    ASSERT_TRUE(PumpUntil([&] { return list->ItemList()->first().OrderId == "N-3"; }, "reload"));
    EXPECT_EQ(Card(list, 0)->Item().OrderId, "N-3");
    EXPECT_TRUE(Card(list, 0)->AcceptButton()->IsEnabled());
    EXPECT_EQ(Card(list, 2)->Item().OrderId, "N-1");
    EXPECT_FALSE(Card(list, 2)->AcceptButton()->IsEnabled());
    EXPECT_FALSE(Card(list, 2)->RefuseButton()->IsEnabled());

    ASSERT_TRUE(PumpUntil([&] { return list->ItemList()->size() == 4; }, "accepted row removed"));
    for (const auto& row : *list->ItemList()) EXPECT_NE(row.OrderId, "N-1");
    EXPECT_EQ(list->ItemList()->first().OrderId, "N-3");
    for (int row = 0; row < 4; ++row) EXPECT_TRUE(Card(list, row)->AcceptButton()->IsEnabled()) << row;
}

TEST_F(OrderListsTest, CardPhoneAndRefuse) {
    QStringList opened;
    for (const QString scheme : {"tel", "sms"}) {
        device::Application::Instance().SetUrlHandler(scheme, [&opened](const QString& url) {
            opened.append(url);
            return true;
        });
    }
    NewPendingItemsViewController* list = ShowPending(PendingOrders());
    testsupport::Tap(Card(list, 2)->PhoneButton());  // blank number: nothing
    EXPECT_EQ(VisibleAlert(), nullptr);

    testsupport::Tap(Card(list, 0)->PhoneButton());
    ASSERT_TRUE(VisibleAlert());
    EXPECT_EQ(VisibleAlert()->Message(), "");
    EXPECT_EQ(VisibleAlert()->ButtonCount(), 3);
    TapAlertButton(1);
    testsupport::Tap(Card(list, 0)->PhoneButton());
    TapAlertButton(2);
    testsupport::Tap(Card(list, 0)->PhoneButton());
    TapAlertButton(0);
    EXPECT_EQ(opened, (QStringList{"tel:13800000001", "sms:13800000001"}));

    testsupport::Tap(Card(list, 1)->RefuseButton());
    auto* refusal = harness.TopAs<orders::RefuseItemViewController>();
    ASSERT_TRUE(refusal);
    ASSERT_TRUE(refusal->Item());
    EXPECT_EQ(refusal->Item()->OrderId, "N-2");
}

QList<Fields> GroupedOrders() {
    return {
        {{"OrderType", kTypeA}, {"OrderId", "G-1"}, {"CustomerName", "王芳"}, {"Phone", "13800000001"},
         {"Address", "杭州市西湖区文三路 100 号"}, {"Mode2Date", kDay1Text}},
        {{"OrderType", kRepair}, {"OrderId", "G-2"}, {"CustomerName", ""}, {"Phone", " "}, {"Address", "Binjiang"},
         {"ListTitle", "Repair of order 88"}},
        {{"OrderType", kTypeB}, {"OrderId", "G-3"}, {"CustomerName", "Tom Becker"}, {"Phone", "13800000003"},
         {"Address", "Jiangnan Avenue 3688"}, {"Mode2Date", kDay2Text}},
        {{"OrderType", kExchange}, {"OrderId", "G-4"}, {"CustomerName", "李雷"}, {"Phone", "13800000004"},
         {"Address", "杭州市拱墅区"}, {"Mode2Date", kDay1Text}},
        {{"OrderType", "Survey"}, {"OrderId", "G-5"}, {"CustomerName", "Survey"}, {"Phone", "1"},
         {"Address", "Somewhere"}, {"Mode2Date", kDay2Text}},
    };
}

TEST_F(OrderListsTest, GroupedListByDay) {
    scenario.Replace("ListOrdersMode2", testsupport::OrderListReply("ListOrdersMode2", GroupedOrders()));
    auto* list = PushList<SubItemsViewController>(StoryboardIds::SubItems(), 2);
    ASSERT_TRUE(PumpUntil([&] { return list->SectionKeys().size() == 3; }, "sections"));
    testsupport::PumpEvents();
    EXPECT_EQ(list->Title(), Texts::GroupedMode2Title());
    const QString d1 = OrderListViewController::FormatDate(kDay1), d2 = OrderListViewController::FormatDate(kDay2);
    EXPECT_EQ(list->SectionKeys(), (QStringList{d1, "", d2}));
    ui::TableView* table = list->TableView();
    ASSERT_EQ(table->NumberOfSections(), 3);
    EXPECT_EQ(table->NumberOfRowsInSection(0), 2);
    EXPECT_EQ(table->HeaderAt(2)->Title(), d2);
    EXPECT_EQ(table->CellAt({1, 0})->TextLabel()->Text(), "Repair of order 88");
    EXPECT_EQ(table->CellAt({0, 0})->TextLabel()->Text(), "王芳" + Texts::NamePhoneSeparator() + "13800000001");
    EXPECT_EQ(table->CellAt({0, 1})->DetailTextLabel()->Text(), "杭州市拱墅区");
    EXPECT_EQ(list->lbSum()->Text(), Texts::TotalPrefix() + "5" + Texts::TotalSuffix());
    EXPECT_EQ(list->lbDetail()->Text(), Texts::TypeBPrefix() + "1," + Texts::TypeAPrefix() + "1," +
                                            Texts::ExchangePrefix() + "1," + Texts::RepairPrefix() + "1");
    EXPECT_EQ(table->RectForRow({0, 0}).height(), 50);
    testsupport::SaveScreenshot(&harness.Window(), "grouped-list");

    // Every type opens, in the grouped list.
    testsupport::TapRow(table, {2, 1});
    ASSERT_TRUE(harness.TopAs<DetailStandIn>());
    EXPECT_EQ(harness.TopAs<DetailStandIn>()->itemId, "G-5");

    // Refreshed while under the detail, even with its view released: the data follows, the views when
    // they are back.
    list->DidReceiveMemoryWarning();
    EXPECT_FALSE(list->IsViewLoaded());
    EXPECT_FALSE(list->ItemList());
    list->RefreshList("G-1");  // nothing to drop from
    scenario.Replace("ListOrdersMode2", testsupport::OrderListReply("ListOrdersMode2", GroupedOrders().mid(1)));
    harness.Navigation()->PopViewController(false);
    ASSERT_TRUE(PumpUntil([&] { return list->ItemList() && list->ItemList()->size() == 4; }, "reloaded"));
    testsupport::PumpEvents();
    EXPECT_EQ(list->TableView()->NumberOfSections(), 3);
    EXPECT_EQ(list->SectionKeys(), (QStringList{"", d2, d1}));
    // An id no row has: rows stay, the summary is shown again.
    list->RefreshList("nobody");
    EXPECT_EQ(list->ItemList()->size(), 4);
    list->RefreshList("G-3");
    EXPECT_EQ(list->lbSum()->Text(), Texts::TotalPrefix() + "3" + Texts::TotalSuffix());
    EXPECT_EQ(list->TableView()->NumberOfRowsInSection(1), 1);
    // Reused cells keep one line under the row, however often they are filled.
    for (int reload = 0; reload < 3; ++reload) list->RefreshList("nobody");
    testsupport::PumpEvents();
    ui::TableViewCell* cell = testsupport::ShowRow(list->TableView(), {0, 0});
    ASSERT_TRUE(cell);
    int lines = 0;
    for (const auto* image : cell->ContentView()->findChildren<ui::ImageView*>()) lines += image->Frame().height() == 1;
    EXPECT_EQ(lines, 1);
}

TEST_F(OrderListsTest, ModeFourListAndUnknownModeTitles) {
    scenario.Replace("ListOrdersMode4", testsupport::OrderListReply("ListOrdersMode4", {{{"OrderType", kTypeA},
                                                                                       {"OrderId", "C-1"},
                                                                                       {"CustomerName", "A"},
                                                                                       {"Phone", "1"},
                                                                                       {"Address", "x"},
                                                                                       {"Mode4Date", kDay2Text}}}));
    auto* list = PushList<SubItemsViewController>(StoryboardIds::SubItems(), 4);
    ASSERT_TRUE(PumpUntil([&] { return list->SectionKeys().size() == 1; }, "mode 4"));
    EXPECT_EQ(list->SectionKeys().first(), OrderListViewController::FormatDate(kDay2));
    EXPECT_EQ(list->Title(), Texts::Mode4Title());
    const int requests = int(Service().Requests().size());
    list->LoadItems(7);  // no operation for another mode
    testsupport::PumpEvents();
    EXPECT_EQ(list->Title(), Texts::Mode4Title());
    EXPECT_EQ(int(Service().Requests().size()), requests);
}

TEST_F(OrderListsTest, ShortScreenTableIs340High) {
    device::Config::Instance().Set(QStringLiteral("screen-height"), QStringLiteral("480"));
    app::GlobalData::Instance().ResetForTesting();
    testsupport::AppHarness shortHarness;
    device::Config::Instance().Set(QStringLiteral("screen-height"), QStringLiteral("480"));
    ui::Storyboard::Main().Register<DetailStandIn>(StoryboardIds::ItemInstall());
    shortHarness.Show();
    shortHarness.Scenario().Reply("ListNewOrders", testsupport::OrderListReply("ListNewOrders", PendingOrders()));
    auto* list = ui::Storyboard::Main().Instantiate<NewPendingItemsViewController>(StoryboardIds::NewPendingItems());
    list->SetListMode(1);
    shortHarness.Navigation()->PushViewController(list, false);
    ASSERT_TRUE(PumpUntil([&] { return list->ItemList()->size() == 5; }, "list"));
    testsupport::PumpEvents();
    EXPECT_EQ(list->TableView()->Frame().height(), 340);
    EXPECT_EQ(list->TableView()->Frame().top(), 114);
}

// The default scenario, as a newcomer meets it in scripts/run: the new orders, one accepted from its
// card, then found again in the list of orders in progress.
TEST_F(OrderListsTest, DefaultScenarioAcceptMovesOrderToGroupedList) {
    harness.Scenario();
    ASSERT_TRUE(harness.SignIn(QStringLiteral("li.na@hz-west"), QStringLiteral("demo1234")));

    auto* list = PushList<NewPendingItemsViewController>(StoryboardIds::NewPendingItems(), 1);
    ASSERT_TRUE(PumpUntil([&] { return !list->ItemList()->isEmpty(); }, "new orders"));
    const qsizetype count = list->ItemList()->size();
    const QString orderId = list->ItemList()->first().OrderId;
    testsupport::Tap(Card(list, 0)->AcceptButton());
    TapAlertButton(1);
    ASSERT_TRUE(PumpUntil([&] { return list->ItemList()->size() == count - 1; }, "accepted"));
    EXPECT_EQ(VisibleAlert(), nullptr) << AlertText().toStdString();

    auto* grouped = PushList<SubItemsViewController>(StoryboardIds::SubItems(), 2);
    ASSERT_TRUE(PumpUntil([&] { return !grouped->ItemList()->isEmpty(); }, "orders in progress"));
    const auto& rows = *grouped->ItemList();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return row.OrderId == orderId; }));
}

TEST_F(OrderListsTest, DatesSentWithAnOffsetShowInThePhonesTimeZone) {
    // One instant, sent once with an offset of its own and once in UTC: one day group, one time.
    const QString withOffset = QStringLiteral("2024-05-02T01:30:00+08:00");
    const QString inUtc = QStringLiteral("2024-05-01T17:30:00Z");
    scenario.Replace("ListOrdersMode2",
                     testsupport::OrderListReply("ListOrdersMode2",
                                                 {{{"OrderType", kTypeA}, {"OrderId", "Z-1"}, {"Mode2Date", withOffset}},
                                                  {{"OrderType", kTypeA}, {"OrderId", "Z-2"}, {"Mode2Date", inUtc}}}));
    auto* list = PushList<SubItemsViewController>(StoryboardIds::SubItems(), 2);
    ASSERT_TRUE(PumpUntil([&] { return list->ItemList() && list->ItemList()->size() == 2; }, "grouped list"));
    const QDateTime local = QDateTime::fromString(inUtc, Qt::ISODate).toLocalTime();
    EXPECT_EQ(list->SectionKeys(), QStringList{QLocale::system().toString(local, Texts::DatePattern())});
}

TEST_F(OrderListsTest, ReplyAfterThePopIsDropped) {
    scenario.Replace("ListNewOrders", testsupport::OrderListReply("ListNewOrders", PendingOrders()), 300);
    QPointer<NewPendingItemsViewController> list =
        PushList<NewPendingItemsViewController>(StoryboardIds::NewPendingItems(), 1);
    harness.Navigation()->PopViewController(false);
    ASSERT_TRUE(PumpUntil([&] { return list.isNull(); }, "list released"));
    ASSERT_TRUE(testsupport::WaitForAnswers());
    EXPECT_EQ(VisibleAlert(), nullptr) << AlertText().toStdString();
}

}  // namespace

#include "OrderListsTest.moc"
