/*
 * Exercises the order summary, recorded-unit list and exchange list screens against a scripted
 * service harness, checking their labels, rows, alerts and what they open. Each test signs in,
 * loads an order over the wire, and pushes one screen holding that shared record, which the test
 * then edits directly to change what the screen sees. Two classes registered on the main
 * storyboard take the place of the entry form and the repair screen and append every call they get
 * to the fixture's opened list. Companion hand-offs are checked by putting URL handlers on the
 * Application singleton, by feeding hand-back URLs through the app delegate, and by reading the
 * requests the service recorded. Registrations, URL handlers and config overrides live in shared
 * singletons, so SetUp and TearDown must add and remove them around every test.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QStringList>
#include <QTest>

#include "MainStoryboard.h"
#include "acquisition/AcquisitionTexts.h"
#include "acquisition/DAQRecordedViewController.h"
#include "acquisition/DAQSumViewController.h"
#include "acquisition/ExchangeDAQRecord.h"
#include "app/AppConfig.h"
#include "app/AppTexts.h"
#include "app/CommonTexts.h"
#include "app/GlobalData.h"
#include "app/ScreenRoles.h"
#include "app/StoryboardIds.h"
#include "platform/device/Application.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Style.h"
#include "service/PickListModel.h"
#include "service/RememberedSignIn.h"
#include "service/ServiceManager.h"
#include "service/ServiceValues.h"
#include "support/Screenshot.h"
#include "support/Settings.h"
#include "support/Vocabulary.h"

namespace {

using namespace testsupport;
using acquisition::DAQRecordedViewController;
using acquisition::DAQSumViewController;
using acquisition::ExchangeDAQRecord;
using app::StoryboardIds;
using Texts = acquisition::AcquisitionTexts;
using HandOff = app::AppTexts::HandOff;
using Order = std::shared_ptr<service::ItemRecord>;

// What the stand-ins for the entry form and the repair screen were opened with.
struct Opened {
    // Which logging method ran: "form", "exchange form" or "repair".
    QString screen;
    // The pointer the screen handed over; tests compare it by identity to tell the shared record
    // from a copy.
    Order order;
    // True only for a new unit; the exchange form call always logs false.
    bool isNew = false;
    // Unit or line position passed along, or -1 for the repair overload that takes none.
    int index = -1;
};

// Stands in for the entry form until it is on main: takes the order and the unit or line by position.
class FormStandIn : public ui::ViewController, public app::UnitEntryScreen {
    Q_OBJECT
public:
    // Points at the running fixture's opened list; SetUp sets it and TearDown clears it, so both
    // classes may only be called while a test runs.
    static inline QList<Opened>* log = nullptr;
    void SetItem(Order order, bool isNew, int index) override { log->append({"form", order, isNew, index}); }
    // Exchange entries carry no new flag, so the line index is logged with isNew false.
    void SetExchangeItem(Order order, int lineIndex) override { log->append({"exchange form", order, false, lineIndex}); }
};

// Stands in for the repair screen: a new unit, or an existing one by position.
class RepairStandIn : public ui::ViewController, public app::OrderScreen, public app::UnitScreen {
    Q_OBJECT
public:
    // The one-argument overload means a new unit, logged with isNew true and index -1; both
    // classes share FormStandIn::log.
    void SetItem(Order order) override { FormStandIn::log->append({"repair", order, true, -1}); }
    // An existing unit, logged with its position and isNew false.
    void SetItem(Order order, int unitIndex) override { FormStandIn::log->append({"repair", order, false, unitIndex}); }
};

// Each test gets a fresh harness signed in as the scenario's user; opened and companionUrls
// collect what the screens did.
class RecordListScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the registrations so any instance created from them writes into this test's
        // list.
        FormStandIn::log = &opened;
        // Registered under the real identifiers, so a screen that instantiates DAQMain or Repair
        // from the main storyboard gets these logging classes.
        ui::Storyboard::Main().Register<FormStandIn>(StoryboardIds::DAQMain());
        ui::Storyboard::Main().Register<RepairStandIn>(StoryboardIds::Repair());
        ScenarioOverlay& scenario = harness.Scenario();
        // An assertion in SetUp stops the test body from running if sign-in fails.
        ASSERT_TRUE(harness.SignIn(scenario.UserId(), scenario.Password()));
        harness.Show();
    }

    void TearDown() override {
        while (VisibleAlert()) TapAlertButton(0);
        ui::Storyboard::Main().Unregister(StoryboardIds::DAQMain());
        ui::Storyboard::Main().Unregister(StoryboardIds::Repair());
        // Reloaded after the two removals so the next test starts from the main storyboard's own
        // registrations.
        LoadMainStoryboard();
        // Drops any companion handler a test installed; its lambda captures this fixture and must
        // not outlive it.
        device::Application::Instance().SetUrlHandler(QStringLiteral("wotestcompanion"), nullptr);
        FormStandIn::log = nullptr;
    }

    // The order as the order detail loads it, over the wire.
    Order LoadOrder(const QString& id) {
        // Null unless the service answers ok with a record.
        Order order;
        bool done = false;
        service::ServiceManager::Instance().GetOrder(
            id, [&](bool ok, const QString&, const std::optional<service::ItemRecord>& record) {
                // The record is copied once into a shared object; every screen opened with it and
                // every later test edit touch this one object.
                if (ok && record) order = std::make_shared<service::ItemRecord>(*record);
                done = true;
            });
        // Pumps events until the callback fires; the label names the order in a timeout message.
        EXPECT_TRUE(PumpUntil([&] { return done; }, QStringLiteral("order ") + id));
        // Only records a failure, so a test goes on with a null order.
        EXPECT_TRUE(order) << id.toStdString();
        return order;
    }

    // Screen must also derive from app::OrderScreen, since the order is handed over through that
    // interface after instantiation.
    template <typename Screen>
    Screen* Open(const QString& identifier, const Order& order) {
        auto* screen = ui::Storyboard::Main().Instantiate<Screen>(identifier);
        EXPECT_TRUE(screen);
        dynamic_cast<app::OrderScreen*>(screen)->SetItem(order);
        // Pushed without animation, then events are pumped so the view is loaded and laid out
        // before the test reads it.
        harness.Navigation()->PushViewController(screen, false);
        PumpEvents();
        return screen;
    }

    // The companion "installed": its addresses are recorded.
    void InstallCompanion() {
        // Answering true reports the URL as opened; each opened address is kept in order in
        // companionUrls.
        device::Application::Instance().SetUrlHandler(QStringLiteral("wotestcompanion"), [this](const QString& url) {
            companionUrls.append(url);
            return true;
        });
    }

    // The companion hands `code` and `value` back by URL, as it does on the device.
    void HandBack(const QString& code, const QString& value) {
        // Builds the hand-back as the scheme prefix, "r@", the code, "@" and the value, for
        // example prefix + "r@MS30GA1000101@WC-77", with the first allowed caller as the source
        // application.
        harness.Delegate().OpenUrl(app::AppConfig::UrlSchemePrefix() + "r@" + code + "@" + value,
                                   app::AppConfig::AllowedCallers().value(0));
        PumpEvents();
    }

    // Shows the row in section 0 and returns its accessory as a button; null when the row has no
    // cell or its accessory is not a button, as with a status label.
    static ui::Button* CompanionButton(ui::TableView* table, int row) {
        ui::TableViewCell* cell = ShowRow(table, {0, row});
        return cell ? qobject_cast<ui::Button*>(cell->AccessoryView()) : nullptr;
    }

    AppHarness harness;
    ConfigOverride companion{{{QStringLiteral("companion-url-prefix"), QStringLiteral("wotestcompanion://")},
                              {QStringLiteral("companion-address-format"), QStringLiteral("wotestcompanion://r?u={0}&c={1}")}}};
    QList<Opened> opened;
    QStringList companionUrls;
};

// Checks the summary's counts before and after units are recorded, and which screen each button
// leads to.
TEST_F(RecordListScreensTest, SummaryCountsAndWhereRecordLeads) {
    // Two cassettes to record, two controllers that need no unit.
    const Order order = LoadOrder("WO-2009");
    auto* summary = Open<DAQSumViewController>(StoryboardIds::DAQSum(), order);
    // Remaining is the count to record minus the recorded units: 2 - 0 = 2; View stays disabled
    // with nothing recorded.
    EXPECT_EQ(summary->ItemCountLabel()->Text(), "2");
    EXPECT_EQ(summary->RecordedLabel()->Text(), "0");
    EXPECT_EQ(summary->RecordingLabel()->Text(), "2");
    EXPECT_FALSE(summary->ViewButton()->IsEnabled());
    SaveScreenshot(&harness.Window(), QStringLiteral("daq-summary"));

    // Record opens the entry form with the shared order as a new unit at position 0.
    Tap(summary->RecordButton());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].screen, "form");
    EXPECT_EQ(opened[0].order, order);  // the shared record, not a copy
    EXPECT_TRUE(opened[0].isNew);
    EXPECT_EQ(opened[0].index, 0);

    // The form recorded both units meanwhile: the summary says so when it shows again.
    order->Units.append(service::UnitRecord());
    order->Units.append(service::UnitRecord());
    // Going back from the form shows the summary again: 2 recorded, 2 - 2 = 0 remaining, and View
    // enabled.
    TapBarButton(harness.Navigation(), BarButton::Back);
    EXPECT_EQ(summary->RecordedLabel()->Text(), "2");
    EXPECT_EQ(summary->RecordingLabel()->Text(), "0");
    EXPECT_TRUE(summary->ViewButton()->IsEnabled());
    // With nothing left to record, Record only alerts; the opened list keeps its single entry.
    Tap(summary->RecordButton());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Title(), app::CommonTexts::AlertTitle());
    EXPECT_EQ(VisibleAlert()->Message(), Texts::Summary::AllRecordedMessage());
    TapAlertButton(0);
    EXPECT_EQ(opened.size(), 1);

    // One more than the order needs.
    order->Units.append(service::UnitRecord());
    // This back pops the summary itself, since the alert pushed nothing, so a new summary is
    // opened for the three-unit order.
    TapBarButton(harness.Navigation(), BarButton::Back);
    summary = Open<DAQSumViewController>(StoryboardIds::DAQSum(), order);
    // With 3 recorded against 2 needed, the remaining label shows this text instead of a negative
    // count.
    EXPECT_EQ(summary->RecordingLabel()->Text(), service::RememberedSignIn::RememberOffText());

    // View pushes the recorded list with the same order and one row per unit.
    Tap(summary->ViewButton());
    auto* recorded = harness.TopAs<DAQRecordedViewController>();
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->Item(), order);
    EXPECT_EQ(recorded->TableView()->NumberOfRowsInSection(0), 3);
}

// A repair order shows only its recorded count, and Record opens the repair screen for a new unit.
TEST_F(RecordListScreensTest, ARepairOrderShowsOnlyItsRecordedCountAndRecordsThroughTheRepairScreen) {
    const Order order = LoadOrder("WO-2004");
    auto* summary = Open<DAQSumViewController>(StoryboardIds::DAQSum(), order);
    // The repair order has one recorded unit; the count and remaining labels are hidden instead of
    // filled.
    EXPECT_EQ(summary->RecordedLabel()->Text(), "1");
    EXPECT_FALSE(summary->RecordedLabel()->IsHidden());
    EXPECT_TRUE(summary->ItemCountLabel()->IsHidden());
    EXPECT_TRUE(summary->RecordingLabel()->IsHidden());

    // Record goes to the repair screen's one-argument overload, logged as new with index -1.
    Tap(summary->RecordButton());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].screen, "repair");
    EXPECT_TRUE(opened[0].isNew);
    EXPECT_EQ(opened[0].order, order);
}

// Screens off the top of the stack unload their views on a memory warning and rebuild them when
// shown.
TEST_F(RecordListScreensTest, SummaryAndExchangeListGiveUpTheirViewUnderAMemoryWarningAndBuildItAgain) {
    const Order order = LoadOrder("WO-2003");
    // The summary gets its own copy of WO-2009, separate from the exchange list's order.
    auto* summary = Open<DAQSumViewController>(StoryboardIds::DAQSum(), LoadOrder("WO-2009"));
    auto* exchange = Open<ExchangeDAQRecord>(StoryboardIds::ExchangeDAQRecord(), order);
    // A plain controller on top leaves both screens off screen before the warnings.
    harness.Navigation()->PushViewController(new ui::ViewController, false);
    PumpEvents();
    // Both are cast to the common base so they fit one initializer list.
    for (ui::ViewController* screen : {static_cast<ui::ViewController*>(summary), static_cast<ui::ViewController*>(exchange)}) {
        screen->DidReceiveMemoryWarning();
        PumpEvents();
        EXPECT_FALSE(screen->IsViewLoaded());
    }
    // The first back shows the exchange list again; its rebuilt table must still have its 5 lines.
    TapBarButton(harness.Navigation(), BarButton::Back);
    ASSERT_TRUE(exchange->TableView());
    EXPECT_EQ(exchange->TableView()->NumberOfRowsInSection(0), 5);
    // The second back shows the summary, whose rebuilt labels count again from the unchanged
    // order.
    TapBarButton(harness.Navigation(), BarButton::Back);
    EXPECT_EQ(summary->RecordingLabel()->Text(), "2");
}

// Recorded rows show code names, a fixed height for repair units, and reopen their unit in the
// screen that fits the order.
TEST_F(RecordListScreensTest, RecordedRowsNameTheirCodesAndReopenTheirUnit) {
    // The detail screen fetches both code lists; names replace the stored codes once they are in.
    int lists = 0;
    // The counter rises on every answer, ok or not, so the wait ends once both lists have replied.
    service::ServiceManager::Instance().GetTroubleCodes(false, [&](bool, const QString&, const auto&) { ++lists; });
    service::ServiceManager::Instance().GetItemCodes(false, [&](bool, const QString&, const auto&) { ++lists; });
    ASSERT_TRUE(PumpUntil([&] { return lists == 2; }, QStringLiteral("code lists")));

    const Order repair = LoadOrder("WO-2004");
    auto* list = Open<DAQRecordedViewController>(StoryboardIds::DAQRecorded(), repair);
    ui::TableView* table = list->TableView();
    ASSERT_EQ(table->NumberOfRowsInSection(0), 1);
    // Row text is the unit caption, the separator and the unit's code.
    EXPECT_EQ(RowText(table, 0), app::AppTexts::UnitCaptions::SecondCodeCaption() + Texts::RecordLists::CaptionSeparator() + "KF26GA0900451");
    // The detail joins the trouble name and the item name with the detail separator, both in place
    // of their stored codes.
    EXPECT_EQ(RowDetailText(table, 0), "Fan capacitor failed" + Texts::Recorded::DetailSeparator() + QString::fromUtf8("Fan capacitor 2.5 µF"));
    // A repair row is 80 high and has no accessory.
    EXPECT_EQ(table->RectForRow({0, 0}).height(), 80);
    EXPECT_FALSE(ShowRow(table, {0, 0})->AccessoryView());
    // Tapping a repair unit opens the repair screen's two-argument overload at position 0.
    TapRow(table, 0);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].screen, "repair");
    EXPECT_FALSE(opened[0].isNew);
    EXPECT_EQ(opened[0].index, 0);

    // Two backs pop the repair screen and then this list before the express order's list is
    // opened.
    TapBarButton(harness.Navigation(), BarButton::Back);
    TapBarButton(harness.Navigation(), BarButton::Back);
    const Order express = LoadOrder("WO-2002");
    list = Open<DAQRecordedViewController>(StoryboardIds::DAQRecorded(), express);
    // Several codes of one unit are joined by commas after the caption.
    EXPECT_EQ(RowText(list->TableView(), 0),
              app::AppTexts::UnitCaptions::SecondCodeCaption() + Texts::RecordLists::CaptionSeparator() + "MS30GA1000101,MS30GA1000102");
    // Without trouble codes, the detail shows the outer code after its prefix.
    EXPECT_EQ(RowDetailText(list->TableView(), 0), Texts::Recorded::OuterCodePrefix() + "MS60WA1000109");
    // A unit of this order reopens in the entry form, not the repair screen.
    TapRow(list->TableView(), 0);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1].screen, "form");
    EXPECT_FALSE(opened[1].isNew);
    EXPECT_EQ(opened[1].index, 0);
}

// Whether the download page or the companion fails to open, the tap ends in an alert naming the
// address tried.
TEST_F(RecordListScreensTest, ACompanionOrDownloadPageNothingOpensIsSaidWithItsAddress) {
    app::GlobalData::Instance().SetCompanionAppEnabled(true);
    ConfigOverride download(QStringLiteral("companion-download-url"), QStringLiteral("wotestcompanion-download://page"));
    const QString downloadScheme = QStringLiteral("wotestcompanion-download");
    const QString companionScheme = QStringLiteral("wotestcompanion");
    QStringList tried;
    // Records each address tried and answers false, so the open counts as failed.
    const auto refuse = [&tried](const QString& url) {
        tried.append(url);
        return false;
    };
    // WO-2002's first row carries the companion button once the companion is enabled.
    auto* list = Open<DAQRecordedViewController>(StoryboardIds::DAQRecorded(), LoadOrder("WO-2002"));
    const struct {
        const char* what;
        QString installedScheme;
        QString address;
    } cases[] = {
        {"not installed, and no download page opens", downloadScheme, QStringLiteral("wotestcompanion-download://page")},
        {"installed, but it does not open", companionScheme, QStringLiteral("wotestcompanion://r?u=T-0871&c=MS30GA1000101")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The handler set by the first case stays on the download scheme while the second case
        // runs.
        device::Application::Instance().SetUrlHandler(c.installedScheme, refuse);
        Tap(CompanionButton(list->TableView(), 0));
        // The last address tried, or an empty string when nothing was tried.
        EXPECT_EQ(tried.value(tried.size() - 1), c.address);
        ASSERT_TRUE(VisibleAlert()) << "the tap ended in silence";
        EXPECT_EQ(AlertText(), AlertTextOf(HandOff::CannotOpenTitle(), HandOff::CannotOpenMessage(c.address)));
        EXPECT_EQ(AlertButtonTitles(), QStringList({app::CommonTexts::Dismiss()}));
        SaveScreenshot(&harness.Window(), QStringLiteral("daq-recorded-companion-not-opened"));
        TapAlertButton(0);
        // Dismissing the alert leaves the list on top; nothing was pushed.
        EXPECT_EQ(harness.Top(), list);
    }
    // TearDown only clears the companion scheme, so the download handler is removed here.
    device::Application::Instance().SetUrlHandler(downloadScheme, nullptr);
}

// The recorded list opens the companion or its download page and submits the value handed back for
// the matching unit.
TEST_F(RecordListScreensTest, TheRecordedListOpensTheCompanionAndSendsWhatItHandsBack) {
    app::GlobalData::Instance().SetCompanionAppEnabled(true);
    ConfigOverride download(QStringLiteral("companion-download-url"), QStringLiteral("wotestcompanion-download://page"));
    QStringList downloads;
    device::Application::Instance().SetUrlHandler(QStringLiteral("wotestcompanion-download"), [&](const QString& url) {
        downloads.append(url);
        return true;
    });
    const Order order = LoadOrder("WO-2002");
    auto* list = Open<DAQRecordedViewController>(StoryboardIds::DAQRecorded(), order);
    ui::Button* button = CompanionButton(list->TableView(), 0);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->Title(ui::Button::State::Normal), Texts::CompanionButton());
    SaveScreenshot(&harness.Window(), QStringLiteral("daq-recorded"));

    // Not installed: its download page, and no screen waits for a hand-back.
    Tap(button);
    // No companion handler is set yet, so the tap opens the download page.
    EXPECT_EQ(downloads, QStringList({"wotestcompanion-download://page"}));
    // A download page expects no hand-back, so no return screen is stored.
    EXPECT_TRUE(app::GlobalData::Instance().CompanionReturnScreen().isEmpty());
    device::Application::Instance().SetUrlHandler(QStringLiteral("wotestcompanion-download"), nullptr);

    InstallCompanion();
    Tap(button);
    EXPECT_EQ(companionUrls, QStringList({"wotestcompanion://r?u=T-0871&c=MS30GA1000101"}));
    // Opening the companion stores this list as the screen that takes the hand-back.
    EXPECT_EQ(app::GlobalData::Instance().CompanionReturnScreen(), StoryboardIds::DAQRecorded());

    // A code no unit has is dropped quietly.
    HandBack("NO-SUCH-UNIT", "WC-1");
    // A code matching no unit sends nothing and shows nothing.
    EXPECT_TRUE(Sent(harness.Service(), "SubmitCompanionValue").isEmpty());
    EXPECT_FALSE(VisibleAlert());

    // Spaces around the code are trimmed before it is matched against the units.
    HandBack(" MS30GA1000101 ", "WC-77");
    ASSERT_TRUE(WaitForAlert());
    // The request carries the order id, the unit's server key and the handed-back value.
    const SentRequest sent = LastSent(harness.Service(), "SubmitCompanionValue");
    EXPECT_EQ(sent.Arg("orderId"), "WO-2002");
    EXPECT_EQ(sent.Arg("serverKey"), "SK-2002-1");
    EXPECT_EQ(sent.Arg("companionValue"), "WC-77");
    EXPECT_EQ(VisibleAlert()->Title(), Texts::ValueSentTitle());
    EXPECT_EQ(VisibleAlert()->Message(), "WC-77");
    TapAlertButton(0);
    // Once the request succeeds, the value is stored as the unit's ServerCode and shown in its
    // row's detail.
    EXPECT_EQ(order->Units[0].ServerCode, "WC-77");
    EXPECT_TRUE(RowDetailText(list->TableView(), 0).endsWith(Texts::RecordLists::ServerCodePrefix() + "WC-77"));

    // A failure keeps the unit as it was.
    harness.Scenario().Failed("SubmitCompanionValue", "The unit is locked.");
    HandBack("MS30GA1000101", "WC-78");
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Title(), app::CommonTexts::AlertTitle());
    EXPECT_EQ(VisibleAlert()->Message(), "The unit is locked.");
    TapAlertButton(0);
    // After the failure the unit keeps the earlier value.
    EXPECT_EQ(order->Units[0].ServerCode, "WC-77");
}

// Each kind of exchange line gets its own height, accessory and tap behaviour.
TEST_F(RecordListScreensTest, ExchangeRowsOfEachKind) {
    app::GlobalData::Instance().SetCompanionAppEnabled(true);
    const Order order = LoadOrder("WO-2003");
    auto* exchange = Open<ExchangeDAQRecord>(StoryboardIds::ExchangeDAQRecord(), order);
    ui::TableView* table = exchange->TableView();
    ASSERT_EQ(table->NumberOfRowsInSection(0), 5);
    // The header ends with the number of lines: 5.
    EXPECT_EQ(table->HeaderAt(0)->Title(), Texts::Exchange::HeaderText() + "5");
    // Rows are numbered from 1, before the line title.
    EXPECT_EQ(RowText(table, 0), Texts::Exchange::RowPrefix() + "1" + Texts::RecordLists::CaptionSeparator() + "New cassette unit");
    const QString indoor = app::AppTexts::UnitCaptions::SecondCodeCaption() + Texts::RecordLists::CaptionSeparator();
    // A line with its unit lists the unit's codes by section, each ending in "; ", with the server
    // code last.
    EXPECT_EQ(RowDetailText(table, 0), Texts::Exchange::DetailPrefix() + Texts::Exchange::SectionAPrefix() + indoor +
                                           "CC140A2019000000033B; " + Texts::Exchange::ThirdCodePrefix() +
                                           "CC140W2019000000033C; " + Texts::Exchange::IndoorPrefix() + indoor +
                                           "CC140A2024000000071A; " + Texts::RecordLists::ServerCodePrefix() + "WC20240001;");
    SaveScreenshot(&harness.Window(), QStringLiteral("daq-exchange"));

    // Lines to record with their unit offer the companion; the others show their status.
    struct Row {
        int row;
        bool button;
        QColor colour;
        // Minimum height for a button row and exact height for a status row; colour is ignored for
        // button rows.
        double height;
    } rows[] = {{0, true, {}, 60}, {1, false, Qt::black, 60}, {2, false, Qt::red, 60}, {3, false, ui::Style::GrayColor(), 60},
                {4, true, {}, 110}};
    for (const Row& r : rows) {
        ui::TableViewCell* cell = ShowRow(table, {0, r.row});
        ASSERT_TRUE(cell) << r.row;
        // The line's kind gives the height; a row whose codes need more room grows, never shrinks.
        const double height = table->RectForRow({0, r.row}).height();
        if (r.button) {
            EXPECT_GE(height, r.height) << r.row;
            // A button row grows at least to the bottom of its detail label.
            EXPECT_GE(height, cell->DetailTextLabel()->Frame().bottom()) << r.row;
        } else {
            EXPECT_EQ(height, r.height) << r.row;
        }
        if (r.button) {
            auto* button = qobject_cast<ui::Button*>(cell->AccessoryView());
            ASSERT_TRUE(button) << r.row;
            // The button is tagged with its row number as a string.
            EXPECT_EQ(button->AccessibilityIdentifier(), QString::number(r.row));
        } else {
            auto* status = qobject_cast<ui::Label*>(cell->AccessoryView());
            ASSERT_TRUE(status) << r.row;
            // The status label shows the line's kind, in a colour chosen by that kind.
            EXPECT_EQ(status->Text(), order->Lines[r.row].LineKind);
            EXPECT_EQ(status->TextColor(), r.colour) << r.row;
            EXPECT_TRUE(RowDetailText(table, r.row).isEmpty()) << "a line without its unit shows no codes";
        }
    }

    // Row 3's kind is not to be recorded: a notice, and nothing opens.
    TapRow(table, 3);
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Title(), app::CommonTexts::NoticeTitle());
    EXPECT_EQ(VisibleAlert()->Message(), Texts::Exchange::NotToRecordMessage());
    TapAlertButton(0);
    EXPECT_TRUE(opened.isEmpty());

    // Row 1 opens the exchange form at line index 1 with the shared order.
    TapRow(table, 1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].screen, "exchange form");
    EXPECT_EQ(opened[0].index, 1);
    EXPECT_EQ(opened[0].order, order);
}

// Scrolling down and back up makes cells shown for one kind of line come back for the other; each
// must show only its own line's accessory.
TEST_F(RecordListScreensTest, AReusedExchangeCellNeverKeepsAnotherRowsAccessory) {
    app::GlobalData::Instance().SetCompanionAppEnabled(true);
    InstallCompanion();
    // Forty lines: every third one recorded with its unit, the others old units without one.
    QJsonArray lines;
    QJsonArray units;
    for (int i = 0; i < 40; ++i) {
        const bool recorded = i % 3 == 0;
        QJsonObject line{{"LineKey", QStringLiteral("L%1").arg(i)}, {"LineTitle", QStringLiteral("Line %1").arg(i)},
                         {"LineKind", recorded ? service::LineKindA : service::LineKindB}, {"Quantity", 1}};
        if (recorded) {
            line.insert("LineUnitKey", QStringLiteral("SK-%1").arg(i));
            units.append(QJsonObject{{"InnerCode", QStringLiteral("IN-%1").arg(i)}, {"ServerKey", QStringLiteral("SK-%1").arg(i)},
                                     {"LinkedRecordKey", QStringLiteral("L%1").arg(i)}});
        }
        lines.append(line);
    }
    harness.Scenario().AddOrder({{"OrderId", "WO-9101"}, {"OrderType", "Exchange"}, {"status", "accepted"},
                                 {"ProductType", "Split-type wall unit"}, {"lines", lines}, {"units", units}});
    const Order order = LoadOrder("WO-9101");
    auto* exchange = Open<ExchangeDAQRecord>(StoryboardIds::ExchangeDAQRecord(), order);
    ui::TableView* table = exchange->TableView();

    // Down and back up again, so that cells of one kind of row come back for the other kind.
    QList<int> rows;
    for (int row = 0; row < 40; ++row) rows << row;
    // Back up from 38 in steps of 4: 38, 34, 30 ... 2, which mixes remainders mod 3 so cells
    // switch kind on reuse.
    for (int row = 38; row >= 0; row -= 4) rows << row;
    for (int row : rows) {
        ui::TableViewCell* cell = ShowRow(table, {0, row});
        ASSERT_TRUE(cell) << row;
        if (row % 3 == 0) {
            auto* button = qobject_cast<ui::Button*>(cell->AccessoryView());
            ASSERT_TRUE(button) << row;
            EXPECT_EQ(button->AccessibilityIdentifier(), QString::number(row));
        } else {
            auto* status = qobject_cast<ui::Label*>(cell->AccessoryView());
            ASSERT_TRUE(status) << row;
            EXPECT_EQ(status->Text(), service::LineKindB) << row;
        }
    }
    Tap(CompanionButton(table, 33));
    // Row 33's button opens the companion with unit 33's inner code and stores the exchange list
    // for the hand-back.
    EXPECT_EQ(companionUrls.value(0), "wotestcompanion://r?u=T-0871&c=IN-33");
    EXPECT_EQ(app::GlobalData::Instance().CompanionReturnScreen(), StoryboardIds::ExchangeDAQRecord());

    // A button whose line lost its unit (or its row) since it was shown says so and opens nothing.
    order->Units.clear();
    Tap(CompanionButton(table, 33));
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Title(), Texts::RecordLists::CompanionErrorTitle());
    EXPECT_EQ(VisibleAlert()->Message(), Texts::RecordLists::RowGoneMessage());
    TapAlertButton(0);
    // Only the first tap opened anything.
    EXPECT_EQ(companionUrls.size(), 1);
}

// An exchange hand-back matches only a unit linked to a line, and stores its value on the unit
// found again by key when the answer comes.
TEST_F(RecordListScreensTest, TheExchangeHandBackSkipsUnlinkedUnitsAndFindsItsUnitAgainByKey) {
    harness.Scenario()
        .AddOrder({{"OrderId", "WO-9102"}, {"OrderType", "Exchange"}, {"status", "accepted"}, {"ProductType", "Split-type"},
                   {"lines", QJsonArray{QJsonObject{{"LineKey", "L1"}, {"LineTitle", "New unit"}, {"LineKind", service::LineKindA},
                                                    {"Quantity", 1}, {"LineUnitKey", "SK-B"}}}},
                   {"units", QJsonArray{QJsonObject{{"InnerCode", "DUP-1"}, {"ServerKey", "SK-A"}},
                                        QJsonObject{{"InnerCode", "DUP-1"}, {"ServerKey", "SK-B"}, {"LinkedRecordKey", "L1"}}}}})
        .Reply("SubmitCompanionValue", TextReply("SubmitCompanionValue", "Saved."), 300);
    const Order order = LoadOrder("WO-9102");
    // Set directly, with no companion tap, so the hand-back goes to the exchange list.
    app::GlobalData::Instance().SetCompanionReturnScreen(StoryboardIds::ExchangeDAQRecord());
    Open<ExchangeDAQRecord>(StoryboardIds::ExchangeDAQRecord(), order);

    HandBack("DUP-1", "WC-9");
    ASSERT_TRUE(WaitForRequests(harness.Service(), "SubmitCompanionValue"));
    // The unlinked unit SK-A is skipped although its inner code matches too.
    EXPECT_EQ(LastSent(harness.Service(), "SubmitCompanionValue").Arg("serverKey"), "SK-B");
    // The units are replaced while the reply is on its way, the linked unit now second to last.
    order->Units.prepend(service::UnitRecord());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Title(), Texts::ValueSentTitle());
    TapAlertButton(0);
    // The value lands on the unit with key SK-B at its new position, not at index 1.
    EXPECT_EQ(order->Units[2].ServerCode, "WC-9");
    EXPECT_TRUE(order->Units[1].ServerCode.isEmpty());
    EXPECT_TRUE(order->Units[0].ServerCode.isEmpty());
}

// A value the companion hands back goes with its unit's key: for a unit the service gave none, neither list
// sends it, and the technician is told why. A different value for a unit whose value is being sent is sent.
TEST_F(RecordListScreensTest, AHandBackNeedsTheUnitsKeyAndADifferentValueIsSentMeanwhile) {
    harness.Scenario().AddOrder(
        {{"OrderId", "WO-9103"}, {"OrderType", "Exchange"}, {"status", "accepted"}, {"ProductType", "Split-type"},
         {"lines", QJsonArray{QJsonObject{{"LineKey", "L1"}, {"LineKind", service::LineKindA}, {"Quantity", 1}},
                              QJsonObject{{"LineKey", "L2"}, {"LineKind", service::LineKindA}, {"Quantity", 1},
                                          {"LineUnitKey", "SK-K"}}}},
         {"units", QJsonArray{QJsonObject{{"InnerCode", "NO-KEY-1"}, {"LinkedRecordKey", "L1"}},
                              QJsonObject{{"InnerCode", "KEYED-1"}, {"ServerKey", "SK-K"}, {"LinkedRecordKey", "L2"}}}}});
    const Order order = LoadOrder("WO-9103");
    // Both lists are opened in turn with the same order and checked the same way.
    for (const QString& list : {StoryboardIds::DAQRecorded(), StoryboardIds::ExchangeDAQRecord()}) {
        SCOPED_TRACE(list.toStdString());
        // Routes the hand-back to the list about to be opened.
        app::GlobalData::Instance().SetCompanionReturnScreen(list);
        if (list == StoryboardIds::DAQRecorded()) {
            Open<DAQRecordedViewController>(list, order);
        } else {
            Open<ExchangeDAQRecord>(list, order);
        }
        // NO-KEY-1 has no ServerKey, so the list alerts and sends nothing.
        HandBack("NO-KEY-1", "WC-1");
        ASSERT_TRUE(WaitForAlert());
        EXPECT_EQ(VisibleAlert()->Message(), Texts::ValueWithoutKeyMessage());
        TapAlertButton(0);
        PumpEvents();
        EXPECT_TRUE(Sent(harness.Service(), "SubmitCompanionValue").isEmpty());
        // Pops back to the root so the next list starts on a clean stack.
        harness.Navigation()->PopToRootViewController(false);
        PumpEvents();
    }

    // Two delayed replies, one for each submission that follows.
    harness.Scenario().Reply("SubmitCompanionValue", TextReply("SubmitCompanionValue", "Saved."), 600);
    harness.Scenario().Reply("SubmitCompanionValue", TextReply("SubmitCompanionValue", "Saved."), 600);
    Open<ExchangeDAQRecord>(StoryboardIds::ExchangeDAQRecord(), order);
    HandBack("KEYED-1", "WC-1");
    ASSERT_TRUE(WaitForRequests(harness.Service(), "SubmitCompanionValue"));
    // A second value for KEYED-1 is submitted while the first is still unanswered.
    HandBack("KEYED-1", "WC-2");
    ASSERT_TRUE(WaitForRequests(harness.Service(), "SubmitCompanionValue", 2));
    const SentRequest second = LastSent(harness.Service(), "SubmitCompanionValue");
    EXPECT_EQ(second.Arg("serverKey"), "SK-K");
    EXPECT_EQ(second.Arg("companionValue"), "WC-2");
    // Both answers are told, in the order they were sent.
    for (const char* value : {"WC-1", "WC-2"}) {
        ASSERT_TRUE(WaitForAlert()) << value;
        EXPECT_EQ(AlertText(), AlertTextOf(Texts::ValueSentTitle(), value));
        TapAlertButton(0);
    }
}

// An exchange line that names its recorded unit by a key the order lists no unit under opens no form: the
// form would post the unit as new. A line without a key of its own, whose unit is known by the line's unit
// key, offers the companion and takes the value it hands back for that unit.
TEST_F(RecordListScreensTest, ExchangeLinesKnownOnlyByTheirUnitKeys) {
    harness.Scenario().AddOrder(
        {{"OrderId", "WO-9104"}, {"OrderType", "Exchange"}, {"status", "accepted"}, {"ProductType", "Split-type"},
         {"lines", QJsonArray{QJsonObject{{"LineKey", ""}, {"LineTitle", "Known by its unit"}, {"LineKind", service::LineKindA},
                                          {"Quantity", 1}, {"LineUnitKey", "SK-X"}},
                              QJsonObject{{"LineKey", "L2"}, {"LineTitle", "Held"}, {"LineKind", service::LineKindA},
                                          {"Quantity", 1}, {"LineUnitKey", "SK-GONE"}}}},
         {"units", QJsonArray{QJsonObject{{"InnerCode", "EX-7"}, {"ServerKey", "SK-X"}}, QJsonObject{{"InnerCode", "EX-8"}}}}});
    const Order order = LoadOrder("WO-9104");
    app::GlobalData::Instance().SetCompanionAppEnabled(true);
    app::GlobalData::Instance().SetCompanionReturnScreen(StoryboardIds::ExchangeDAQRecord());
    auto* list = Open<ExchangeDAQRecord>(StoryboardIds::ExchangeDAQRecord(), order);

    // Row 1 names SK-GONE, so it alerts and opens no form; the list stays on top.
    TapRow(list->TableView(), 1);
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(AlertText(), AlertTextOf(app::CommonTexts::AlertTitle(), app::AppTexts::UnitRecords::WithoutKey()));
    TapAlertButton(0);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(harness.Top(), list);

    // Row 0 offers the companion through its unit key.
    ASSERT_TRUE(CompanionButton(list->TableView(), 0));
    HandBack("EX-7", "WC-7");
    ASSERT_TRUE(WaitForRequests(harness.Service(), "SubmitCompanionValue"));
    EXPECT_EQ(LastSent(harness.Service(), "SubmitCompanionValue").Arg("serverKey"), "SK-X");
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(AlertText(), AlertTextOf(Texts::ValueSentTitle(), "WC-7"));
    TapAlertButton(0);
    EXPECT_EQ(order->Units[0].ServerCode, "WC-7");
    EXPECT_TRUE(RowDetailText(list->TableView(), 0).contains("WC-7"));
}

// Two values handed back for one unit, answered the other way round: the list keeps the later value.
TEST_F(RecordListScreensTest, TheLaterOfTwoHandedBackValuesStaysWhicheverAnswerComesLast) {
    const Order order = LoadOrder("WO-2002");
    app::GlobalData::Instance().SetCompanionReturnScreen(StoryboardIds::DAQRecorded());
    // The first submission is answered after a longer delay than the second, so the answers come
    // back in reverse order.
    harness.Scenario()
        .Reply("SubmitCompanionValue", TextReply("SubmitCompanionValue", "Saved."), 900)
        .Reply("SubmitCompanionValue", TextReply("SubmitCompanionValue", "Saved."), 100);
    auto* list = Open<DAQRecordedViewController>(StoryboardIds::DAQRecorded(), order);
    HandBack("MS30GA1000101", "WC-1");
    ASSERT_TRUE(WaitForRequests(harness.Service(), "SubmitCompanionValue"));
    HandBack("MS30GA1000101", "WC-2");
    ASSERT_TRUE(WaitForRequests(harness.Service(), "SubmitCompanionValue", 2));
    // Alerts follow the answers: WC-2 first, then WC-1.
    for (const char* value : {"WC-2", "WC-1"}) {
        ASSERT_TRUE(WaitForAlert()) << value;
        EXPECT_EQ(AlertText(), AlertTextOf(Texts::ValueSentTitle(), value));
        TapAlertButton(0);
    }
    // WC-1's late answer does not overwrite the later WC-2.
    EXPECT_EQ(order->Units[0].ServerCode, "WC-2");
    EXPECT_TRUE(RowDetailText(list->TableView(), 0).contains("WC-2")) << RowDetailText(list->TableView(), 0).toStdString();
}

// The technician leaves the list while the companion's value is sent: the outcome is still told, and a
// value the service took is kept on the order's unit.
TEST_F(RecordListScreensTest, AReplyForAListThatIsGoneIsStillTold) {
    const Order order = LoadOrder("WO-2002");
    app::GlobalData::Instance().SetCompanionReturnScreen(StoryboardIds::DAQRecorded());
    const struct {
        const char* why;
        QByteArray reply;
        // kept is the ServerCode expected afterwards: empty when refused, the value when sent.
        QString value, title, message, kept;
    } cases[] = {
        {"refused", FailedReply("SubmitCompanionValue", "The unit is locked."), "WC-4", app::CommonTexts::AlertTitle(),
         "The unit is locked.", ""},
        {"sent", TextReply("SubmitCompanionValue", "Saved."), "WC-5", Texts::ValueSentTitle(), "WC-5", "WC-5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Sets this case's reply and delay for the next submission.
        harness.Scenario().Replace("SubmitCompanionValue", c.reply, 600);
        // Count before this case, so each case checks exactly one new request.
        const qsizetype sent = Sent(harness.Service(), "SubmitCompanionValue").size();
        // A new list each time, since the last one was popped and destroyed; QPointer turns null
        // once it is gone.
        QPointer<DAQRecordedViewController> list = Open<DAQRecordedViewController>(StoryboardIds::DAQRecorded(), order);
        HandBack("MS30GA1000101", c.value);
        ASSERT_TRUE(WaitForRequests(harness.Service(), "SubmitCompanionValue", int(sent) + 1));
        TapBarButton(harness.Navigation(), BarButton::Back);
        // Waits until the popped list is destroyed before its reply comes.
        ASSERT_TRUE(PumpUntil([&] { return list.isNull(); }, QStringLiteral("the list released")));
        // The reply is still delayed, so no alert has shown yet.
        EXPECT_FALSE(VisibleAlert()) << "the reply came before the list was left";
        ASSERT_TRUE(WaitForAlert());
        EXPECT_EQ(AlertText(), AlertTextOf(c.title, c.message));
        TapAlertButton(0);
        // Refused leaves the unit's ServerCode empty; sent stores the value even with the list
        // gone.
        EXPECT_EQ(order->Units[0].ServerCode, c.kept);
        EXPECT_EQ(Sent(harness.Service(), "SubmitCompanionValue").size(), sent + 1);
    }

    // Off the stack, a hand-back reaches nobody.
    HandBack("MS30GA1000101", "WC-6");
    EXPECT_EQ(Sent(harness.Service(), "SubmitCompanionValue").size(), 2);
}

}  // namespace

#include "RecordListScreensTest.moc"
