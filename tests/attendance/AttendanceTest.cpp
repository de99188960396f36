// The attendance menu and report, driven as a technician would from the main menu against the local
// test service: the location confirmation, check-in and check-out over the wire, the return to the
// main menu, and the report's days.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <cstdlib>
#include <ctime>

#include "ReverseGeocoder.h"
#include "app/AppTexts.h"
#include "app/CommonTexts.h"
#include "app/LocationHelper.h"
#include "app/Navigation.h"
#include "app/StoryboardIds.h"
#include "attendance/AttendanceTexts.h"
#include "attendance/SignReportViewController.h"
#include "attendance/SignTableViewController.h"
#include "orders/MainViewController.h"
#include "platform/device/Config.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "service/ServiceManager.h"
#include "support/Alerts.h"
#include "support/AppHarness.h"
#include "support/Pump.h"
#include "support/Vocabulary.h"
#include "support/Screenshot.h"
#include "support/ScriptedPositionSource.h"

namespace {

using attendance::SignReportViewController;
using attendance::SignTableViewController;
using MenuTexts = attendance::AttendanceTexts::Menu;
using ReportTexts = attendance::AttendanceTexts::Report;
using LocationTexts = app::AppTexts::Location;
using app::CommonTexts;
using testsupport::AlertMessage;
using testsupport::AlertText;
using testsupport::PumpUntil;
using testsupport::RowDetailText;
using testsupport::TapAlertButton;
using testsupport::VisibleAlert;

// Builds a GetWorkSummary reply that carries only the day's two attendance flags.
QByteArray SummaryReply(bool checkedIn, bool checkedOut) {
    return testsupport::WorkSummaryReply({{"CheckedIn", checkedIn}, {"CheckedOut", checkedOut}});
}

class AttendanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The configured bundle version and both versions in the queued GetAppVersion reply are
        // all "1.0.0".
        device::Config::Instance().Set(QStringLiteral("bundle-version"), QStringLiteral("1.0.0"));
        Service().Reply(QStringLiteral("GetAppVersion"),
                        testsupport::AppVersionReply(QStringLiteral("1.0.0"), QStringLiteral("1.0.0")));
        // Every resolved position is answered with this address, which the tests then expect in
        // the confirmation and in the CheckIn request.
        geocoder_.SetAddress(QStringLiteral("West Road 12"));
    }

    testservice::TestService& Service() { return harness.Service(); }
    // Counts the requests the test service has received for one operation, so a test can check
    // that nothing was sent or that exactly one request went out.
    int Requests(const QString& operation) { return int(Service().RequestsFor(operation).size()); }

    void SignIn() {
        // The signed-in technician is T-0042; the CheckIn request later carries session id S-1 in
        // its header.
        Service().Reply(QStringLiteral("SignIn"),
                        testsupport::SignInReply(QStringLiteral("T-0042"), {{"StoreName", "North station"}, {"UserName", "Li Wei"}}));
        ASSERT_TRUE(harness.SignIn(QStringLiteral("T-0042"), QStringLiteral("secret")));
    }

    // Signed in, the main menu with today's flags, and the attendance screen opened from it. The menu's
    // later summaries come late, so that what the attendance screen set is what the menu holds.
    SignTableViewController* OpenAttendance(bool checkedIn, bool checkedOut) {
        // SignIn uses ASSERT, which only leaves SignIn itself, so a failed sign-in still goes on
        // to open the menu.
        SignIn();
        Service().Reply(QStringLiteral("GetWorkSummary"), SummaryReply(checkedIn, checkedOut));
        // The first queued summary answers the menu's opening load at once; this second one
        // carries a delay of 20000.
        Service().Reply(QStringLiteral("GetWorkSummary"), SummaryReply(checkedIn, checkedOut), 20000);
        menu_ = ui::Storyboard::Main().Instantiate<orders::MainViewController>(app::StoryboardIds::MainMenu());
        harness.Show(menu_);
        // The menu must have a summary before row {0, 0} is tapped, and that row opens the
        // attendance screen.
        EXPECT_TRUE(PumpUntil([&] { return menu_->Summary().has_value(); }, QStringLiteral("summary")));
        testsupport::TapRow(menu_->Table(), {0, 0});
        auto* screen = harness.TopAs<SignTableViewController>();
        EXPECT_TRUE(screen);
        return screen;
    }

    // Gives the helper a position and waits for its address.
    void ResolveLocation() {
        // Starts updates and reports 30.0, 120.0; the CheckIn request later carries slightly
        // different coordinates, so these raw values are not sent as given.
        app::LocationHelper::Instance().StartUpdating();
        testsupport::ScriptedPositionSource::Current()->Report(30.0, 120.0);
        // The helper stops updating once the geocoder's address has come back.
        ASSERT_TRUE(PumpUntil([] { return !app::LocationHelper::Instance().Updating(); }, QStringLiteral("address")));
    }

    // A check-in answered by `reply` a while later, its menu left while it runs and opened again.
    SignTableViewController* CheckInLeftAndOpenedAgain(const QByteArray& reply) {
        // Held in a QPointer so that the screen's release after Back shows as null.
        QPointer<SignTableViewController> first = OpenAttendance(false, false);
        if (!first) return nullptr;
        ResolveLocation();
        // The reply is delayed by 1500, so the screen can be left and reopened before the answer
        // arrives.
        Service().Reply(QStringLiteral("CheckIn"), reply, 1500);
        testsupport::TapRow(first->MyTable(), {0, 0});
        // Row {0, 0} asks for the location confirmation; button 1 confirms it and sends the
        // check-in.
        TapAlertButton(1);
        // Waits until the CheckIn request has reached the service before leaving, so the request
        // is really in flight.
        EXPECT_TRUE(testsupport::WaitForRequests(Service(), QStringLiteral("CheckIn"), 1));
        testsupport::TapBarButton(harness.Navigation(), testsupport::BarButton::Back);
        EXPECT_TRUE(PumpUntil([&] { return first.isNull(); }, QStringLiteral("screen released")));
        // Opens a fresh attendance screen from the menu, which must learn that a check-in is still
        // running.
        testsupport::TapRow(menu_->Table(), {0, 0});
        return harness.TopAs<SignTableViewController>();
    }

    // Members are built in declaration order, and geocoder_ reads harness.Service(), so harness
    // must stay declared above geocoder_.
    testsupport::ScriptedPositionSource::Scope scripted_;
    testsupport::AppHarness harness;
    testservice::ReverseGeocoder geocoder_{&harness.Service()};
    QPointer<orders::MainViewController> menu_;
};

TEST_F(AttendanceTest, CheckInConfirmsTheArrivingAddressSendsItAndReturnsToTheMenuWithItsFlag) {
    SignTableViewController* screen = OpenAttendance(false, false);
    ASSERT_TRUE(screen);
    ui::TableView* table = screen->MyTable();
    // Row {0, 0} is check-in and row {0, 1} check-out; with both flags false, both read as not
    // done.
    EXPECT_EQ(RowDetailText(table, {0, 0}), MenuTexts::NotDone());
    EXPECT_EQ(RowDetailText(table, {0, 1}), MenuTexts::NotDone());
    testsupport::SaveScreenshot(&harness.Window(), QStringLiteral("attendance-menu"));

    // No position yet: the confirmation comes back and nothing is sent.
    testsupport::TapRow(table, {0, 0});
    // Confirming before any address is known brings the same confirmation back and sends nothing.
    ASSERT_TRUE(VisibleAlert());
    EXPECT_EQ(VisibleAlert()->Title(), LocationTexts::ConfirmTitle());
    EXPECT_EQ(VisibleAlert()->ButtonTitle(1), LocationTexts::ArriveTitle());
    EXPECT_EQ(VisibleAlert()->ButtonTitle(2), LocationTexts::LocateAgainButton());
    TapAlertButton(1);
    ASSERT_TRUE(VisibleAlert());
    EXPECT_EQ(VisibleAlert()->Title(), LocationTexts::ConfirmTitle());
    EXPECT_EQ(Requests(QStringLiteral("CheckIn")), 0);

    // The address arrives in the confirmation that is open.
    ResolveLocation();
    ASSERT_TRUE(VisibleAlert());
    // The address arrives in the confirmation that is already open, without a second tap.
    EXPECT_EQ(VisibleAlert()->Message(), QStringLiteral("West Road 12"));
    testsupport::SaveScreenshot(&harness.Window(), QStringLiteral("attendance-confirmation"));

    // A delay of 300 lets the test see the row marked in progress before the answer comes.
    Service().Reply(QStringLiteral("CheckIn"), testsupport::TextReply(QStringLiteral("CheckIn"), QStringLiteral("Checked in at 08:01.")), 300);
    TapAlertButton(1);
    // The row switches to in progress as soon as the confirmation is accepted, before the reply
    // arrives.
    EXPECT_EQ(RowDetailText(table, {0, 0}), MenuTexts::InProgress());
    ASSERT_TRUE(PumpUntil([&] { return harness.Top() == menu_; }, QStringLiteral("back at the menu")));
    ASSERT_EQ(Requests(QStringLiteral("CheckIn")), 1);
    const testsupport::SentRequest sent = testsupport::LastSent(Service(), QStringLiteral("CheckIn"));
    EXPECT_TRUE(sent.IsValid()) << sent.Error().toStdString();
    EXPECT_EQ(sent.Arg(QStringLiteral("location/Address")), QStringLiteral("West Road 12"));
    // 30.0, 120.0 was reported but 29.9975…, 120.0046… is sent, checked to within 1e-6.
    EXPECT_NEAR(sent.Arg(QStringLiteral("location/Latitude")).value_or(QString()).toDouble(), 29.997534331696095, 1e-6);
    EXPECT_NEAR(sent.Arg(QStringLiteral("location/Longitude")).value_or(QString()).toDouble(), 120.00466044559735, 1e-6);
    EXPECT_EQ(sent.HeaderField(QStringLiteral("SessionId")), QStringLiteral("S-1"));
    // The menu's flag comes from the attendance screen's success, since the second summary has a
    // delay of 20000 and has not answered.
    EXPECT_TRUE(menu_->Summary()->CheckedIn);
    EXPECT_FALSE(menu_->Summary()->CheckedOut);
    // Only the menu is left on the navigation stack.
    EXPECT_EQ(harness.Navigation()->ViewControllers().size(), 1);
    EXPECT_EQ(VisibleAlert(), nullptr) << AlertText().toStdString();
}

TEST_F(AttendanceTest, ASecondTapWhileSendingDoesNothingAndTheReportOpenedMeanwhileStillReturns) {
    SignTableViewController* screen = OpenAttendance(false, false);
    ASSERT_TRUE(screen);
    ResolveLocation();
    // The report opened below gets an empty list, so its load raises no alert.
    Service().Reply(QStringLiteral("GetAttendanceEntries"), testsupport::ResultReply(QStringLiteral("GetAttendanceEntries"), QStringLiteral("")));
    Service().Reply(QStringLiteral("CheckOut"), testsupport::TextReply(QStringLiteral("CheckOut"), QStringLiteral("Checked out.")), 1500);

    testsupport::TapRow(screen->MyTable(), {0, 1});
    TapAlertButton(1);
    EXPECT_EQ(RowDetailText(screen->MyTable(), {0, 1}), MenuTexts::InProgress());
    // A second tap on the row that is sending opens no alert and sends nothing.
    testsupport::TapRow(screen->MyTable(), {0, 1});
    EXPECT_EQ(VisibleAlert(), nullptr) << AlertText().toStdString();

    // The report is opened while the check-out is under way; its success still returns to the menu.
    testsupport::TapRow(screen->MyTable(), {0, 2});
    ASSERT_TRUE(harness.TopAs<SignReportViewController>());
    // The check-out's success returns to the menu even though the report is now on top.
    ASSERT_TRUE(PumpUntil([&] { return harness.Top() == menu_; }, QStringLiteral("back at the menu")));
    EXPECT_EQ(Requests(QStringLiteral("CheckOut")), 1);
    EXPECT_TRUE(menu_->Summary()->CheckedOut);
    EXPECT_EQ(harness.Navigation()->ViewControllers().size(), 1);
}

TEST_F(AttendanceTest, AMenuOpenedAgainWhileACheckInRunsShowsItBeingSentUntilItsAnswer) {
    SignTableViewController* again =
        CheckInLeftAndOpenedAgain(testsupport::FailedReply(QStringLiteral("CheckIn"), QStringLiteral("Refused.")));
    ASSERT_TRUE(again);
    // The reopened screen shows the running check-in as in progress, while check-out stays not
    // done.
    EXPECT_EQ(RowDetailText(again->MyTable(), {0, 0}), MenuTexts::InProgress());
    EXPECT_EQ(RowDetailText(again->MyTable(), {0, 1}), MenuTexts::NotDone());
    // Tapping a row that is in progress does nothing, even on a screen that did not send the
    // request.
    testsupport::TapRow(again->MyTable(), {0, 0});
    EXPECT_EQ(VisibleAlert(), nullptr) << AlertText().toStdString();

    // The answer is told, and the row reads its known state again and takes a tap.
    ASSERT_TRUE(testsupport::WaitForAlert());
    EXPECT_TRUE(AlertText().contains(QStringLiteral("Refused.")));
    TapAlertButton(0);
    // After the failure is dismissed, the row reads not done again and a tap brings the location
    // confirmation.
    EXPECT_EQ(RowDetailText(again->MyTable(), {0, 0}), MenuTexts::NotDone());
    testsupport::TapRow(again->MyTable(), {0, 0});
    ASSERT_TRUE(VisibleAlert());
    EXPECT_EQ(VisibleAlert()->Title(), LocationTexts::ConfirmTitle());
    TapAlertButton(0);
    // Cancelling that confirmation sends nothing, so the only CheckIn request is the first one.
    EXPECT_EQ(Requests(QStringLiteral("CheckIn")), 1);
}

// Answered after its menu was left, a check-in is done on the menu opened again, as on the one that sent it:
// back at the main menu, with no alert.
TEST_F(AttendanceTest, ACheckInAnsweredWhileTheMenuIsOpenAgainIsDoneThere) {
    ASSERT_TRUE(CheckInLeftAndOpenedAgain(
        testsupport::TextReply(QStringLiteral("CheckIn"), QStringLiteral("Checked in at 08:01."))));
    // The success reply, delivered to the reopened screen, pops back to the menu there.
    ASSERT_TRUE(PumpUntil([&] { return harness.Top() == menu_; }, QStringLiteral("back at the menu")));
    EXPECT_EQ(VisibleAlert(), nullptr) << AlertText().toStdString();
    EXPECT_TRUE(menu_->Summary()->CheckedIn);
    EXPECT_EQ(Requests(QStringLiteral("CheckIn")), 1);
}

TEST_F(AttendanceTest, SignAgainIsAskedFirstAndItsCancelChangesNothing) {
    SignTableViewController* screen = OpenAttendance(true, false);
    ASSERT_TRUE(screen);
    // With CheckedIn true, the check-in row reads done, and tapping it asks whether to sign again.
    EXPECT_EQ(RowDetailText(screen->MyTable(), {0, 0}), MenuTexts::Done());

    testsupport::TapRow(screen->MyTable(), {0, 0});
    ASSERT_TRUE(VisibleAlert());
    EXPECT_EQ(VisibleAlert()->Message(), MenuTexts::SignAgainQuestion());
    // Button 0 cancels: no alert remains and the row stays done.
    TapAlertButton(0);
    EXPECT_EQ(VisibleAlert(), nullptr);
    EXPECT_EQ(RowDetailText(screen->MyTable(), {0, 0}), MenuTexts::Done());

    testsupport::TapRow(screen->MyTable(), {0, 0});
    // Button 1 of the sign-again question goes on to the location confirmation, and cancelling
    // that sends nothing.
    TapAlertButton(1);
    ASSERT_TRUE(VisibleAlert());
    EXPECT_EQ(VisibleAlert()->Title(), LocationTexts::ConfirmTitle());
    TapAlertButton(0);
    EXPECT_EQ(Requests(QStringLiteral("CheckIn")), 0);
}

TEST_F(AttendanceTest, AFailedCheckInShowsTheMessageAndTheRowIsNotDone) {
    SignTableViewController* screen = OpenAttendance(true, false);
    ASSERT_TRUE(screen);
    ResolveLocation();
    // With no delay given here, the failure reply can answer the CheckIn request at once.
    Service().Reply(QStringLiteral("CheckIn"), testsupport::FailedReply(QStringLiteral("CheckIn"), QStringLiteral("You are too far from the store.")));

    testsupport::TapRow(screen->MyTable(), {0, 0});
    TapAlertButton(1);  // sign again
    TapAlertButton(1);  // confirm the location
    ASSERT_TRUE(PumpUntil([&] { return VisibleAlert() && VisibleAlert()->Title() == CommonTexts::FailureTitle(); },
                          QStringLiteral("failure alert")));
    EXPECT_TRUE(AlertText().contains(QStringLiteral("You are too far from the store.")));
    EXPECT_EQ(VisibleAlert()->ButtonTitle(0), CommonTexts::Dismiss());
    // After the failure the row reads not done, although the menu's summary still says checked in.
    EXPECT_EQ(RowDetailText(screen->MyTable(), {0, 0}), MenuTexts::NotDone());
    EXPECT_EQ(harness.Top(), screen);
    EXPECT_TRUE(menu_->Summary()->CheckedIn);  // as the menu had it
}

TEST_F(AttendanceTest, LocateAgainAsksForAFixAndConfirmsAgain) {
    SignTableViewController* screen = OpenAttendance(false, false);
    ASSERT_TRUE(screen);
    ResolveLocation();
    // Counts position starts before Locate Again, so the test can show that the button asked for a
    // new fix.
    const int starts = testsupport::ScriptedPositionSource::Current()->StartCount();
    testsupport::TapRow(screen->MyTable(), {0, 1});
    EXPECT_EQ(AlertMessage(), QStringLiteral("West Road 12"));
    // Button 2 is Locate Again; the confirmation comes back with the known address plus the
    // updating suffix.
    TapAlertButton(2);
    ASSERT_TRUE(VisibleAlert());
    EXPECT_EQ(VisibleAlert()->Title(), LocationTexts::ConfirmTitle());
    // A fix is pending while the address is shown.
    EXPECT_EQ(VisibleAlert()->Message(), QStringLiteral("West Road 12") + LocationTexts::UpdatingSuffix());
    EXPECT_GT(testsupport::ScriptedPositionSource::Current()->StartCount(), starts);
    // Cancelling leaves check-out unsent and its row not done.
    TapAlertButton(0);
    EXPECT_EQ(Requests(QStringLiteral("CheckOut")), 0);
    EXPECT_EQ(RowDetailText(screen->MyTable(), {0, 1}), MenuTexts::NotDone());
}

TEST_F(AttendanceTest, WithLocationServicesOffTheNoticeComesAndTheConfirmationStillShows) {
    testsupport::ConfigOverride off(QStringLiteral("location-services"), QStringLiteral("off"));
    // Resets the helper so that it is created again under the services-off override.
    app::LocationHelper::ResetForTesting();
    SignTableViewController* screen = OpenAttendance(false, false);
    ASSERT_TRUE(screen);
    testsupport::PumpEvents();
    while (VisibleAlert()) TapAlertButton(0);  // the notice at the helper's creation, if it came now
    testsupport::TapRow(screen->MyTable(), {0, 0});
    // Alerts come one after the other: the confirmation, then the notice queued behind it.
    ASSERT_TRUE(VisibleAlert());
    EXPECT_EQ(VisibleAlert()->Title(), LocationTexts::ConfirmTitle());
    TapAlertButton(1);  // confirm without any location: asked again, nothing sent
    ASSERT_TRUE(VisibleAlert());
    // The services-off notice waits until the confirmation is answered, then comes; dismissing it
    // brings the confirmation back.
    EXPECT_EQ(VisibleAlert()->Message(), LocationTexts::ServicesOffMessage());
    TapAlertButton(0);
    ASSERT_TRUE(VisibleAlert());
    EXPECT_EQ(VisibleAlert()->Title(), LocationTexts::ConfirmTitle());
    EXPECT_EQ(Requests(QStringLiteral("CheckIn")), 0);
}

// The technician goes back to the main menu while a check in or out runs: its outcome is still told
// there, and the menu stays on top.
TEST_F(AttendanceTest, TheOutcomeIsToldAfterTheScreenWasLeft) {
    QPointer<SignTableViewController> screen = OpenAttendance(false, false);
    ASSERT_TRUE(screen);
    ResolveLocation();
    const QString tooFar = QStringLiteral("You are too far from the store.");
    // Each case names an operation, its row, whether the delayed reply succeeds, and the title and
    // message expected on the menu afterwards.
    const struct {
        const char* why;
        QString operation;
        int row;
        bool ok;
        QString title, message;
    } cases[] = {
        {"checked in", QStringLiteral("CheckIn"), 0, true, CommonTexts::SuccessTitle(), MenuTexts::CheckedIn()},
        {"checked out", QStringLiteral("CheckOut"), 1, true, CommonTexts::SuccessTitle(), MenuTexts::CheckedOut()},
        {"check-in failed", QStringLiteral("CheckIn"), 0, false, CommonTexts::FailureTitle(), tooFar},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A previous case left and released the screen, so it is opened again from the menu.
        if (!screen) {
            testsupport::TapRow(menu_->Table(), {0, 0});
            screen = harness.TopAs<SignTableViewController>();
            ASSERT_TRUE(screen);
        }
        // Clears what is queued for this operation, so the reply with a delay of 600 is the next
        // one given.
        Service().ClearScript(c.operation);
        Service().Reply(c.operation,
                        c.ok ? testsupport::TextReply(c.operation, QStringLiteral("Recorded."))
                             : testsupport::FailedReply(c.operation, tooFar),
                        600);
        // Counts earlier requests so the check works across cases that reuse CheckIn.
        const int sent = Requests(c.operation);
        testsupport::TapRow(screen->MyTable(), {0, c.row});
        TapAlertButton(1);
        ASSERT_TRUE(testsupport::WaitForRequests(Service(), c.operation, sent + 1));
        testsupport::TapBarButton(harness.Navigation(), testsupport::BarButton::Back);
        ASSERT_TRUE(PumpUntil([&] { return screen.isNull(); }, QStringLiteral("screen released")));
        // The reply is delayed by 600; this check fails if it came back before the screen was
        // released.
        EXPECT_EQ(VisibleAlert(), nullptr) << "the reply came before the screen was left";
        ASSERT_TRUE(testsupport::WaitForAlert());
        // The outcome, success or failure, is shown on the menu with the case's title and message.
        EXPECT_EQ(AlertText(), testsupport::AlertTextOf(c.title, c.message));
        testsupport::SaveScreenshot(&harness.Window(), QStringLiteral("attendance-left-") + c.operation + (c.ok ? "-ok" : "-failed"));
        TapAlertButton(0);
        EXPECT_EQ(Requests(c.operation), sent + 1);
        // The menu stays on top: a success after leaving does not push or pop anything.
        EXPECT_EQ(harness.Top(), menu_);
    }
    // The menu was not below a screen that could mark it: its next summary brings the day's state.
    EXPECT_FALSE(menu_->Summary()->CheckedIn);
    // Even after a successful check-in and check-out, both flags are false.
    EXPECT_FALSE(menu_->Summary()->CheckedOut);
}

// ---- The report ----

struct ReportCase {
    // A label printed with each failing check.
    const char* why;
    QList<service::AttendanceEntry> entries;
    QDate start;
    QStringList keys;        // sections in order
    QList<int> rowsPerKey;   // rows under each
};

// Builds a local-time QDateTime; hour, minute and second default to 0, so Local(2026, 5, 10) is
// midnight.
QDateTime Local(int y, int m, int d, int h = 0, int min = 0, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::LocalTime);
}

service::AttendanceEntry Entry(const QString& title, const QDateTime& time, bool checkIn = true) {
    service::AttendanceEntry entry;
    entry.Title = title;
    entry.EntryTime = time;
    // true marks a check-in; a false entry is titled with the check-out kind text, as the Store 7
    // row shows.
    entry.EntryKind = checkIn;
    return entry;
}

TEST(AttendanceReportSections, GroupByTheEntrysLocalDayFromTheChosenDay) {
    // A zone far from UTC, so that an entry given in UTC lands on another local day.
    const QByteArray savedZone = qgetenv("TZ");
    // TZ is set and tzset called so that local time is Shanghai, UTC+8; the saved value is
    // restored at the end.
    qputenv("TZ", "Asia/Shanghai");
    tzset();
    const QDateTime utcLate(QDate(2026, 5, 9), QTime(20, 30), Qt::UTC);  // 04:30 on the 10th in Shanghai
    // Cases: an entry without a time is dropped; midnight of the start day is kept and 23:59:59
    // the night before is not; sections follow the order days first appear in the reply, so the
    // 12th comes before the 10th; and a UTC time counts under its local day.
    const QList<ReportCase> cases = {
        {"no time is never shown", {Entry("a", QDateTime())}, QDate(2026, 5, 1), {}, {}},
        {"midnight of the chosen day counts", {Entry("a", Local(2026, 5, 10))}, QDate(2026, 5, 10), {"2026-05-10"}, {1}},
        {"a second before does not", {Entry("a", Local(2026, 5, 9, 23, 59, 59))}, QDate(2026, 5, 10), {}, {}},
        {"a later day first in the reply comes first",
         {Entry("a", Local(2026, 5, 12, 9)), Entry("b", Local(2026, 5, 10, 8)), Entry("c", Local(2026, 5, 12, 18), false)},
         QDate(2026, 5, 10), {"2026-05-12", "2026-05-10"}, {2, 1}},
        {"an entry in UTC is grouped by its local day", {Entry("a", utcLate)}, QDate(2026, 5, 10), {"2026-05-10"}, {1}},
    };
    for (const ReportCase& c : cases) {
        // SectionKeys lists the yyyy-MM-dd day keys in order, and Groups maps each key to that
        // day's rows.
        const auto sections = SignReportViewController::BuildSections(c.entries, c.start);
        EXPECT_EQ(sections.SectionKeys, c.keys) << c.why;
        // Bounded by both lists, so cases that expect no sections check only the keys.
        for (int i = 0; i < c.keys.size() && i < c.rowsPerKey.size(); ++i) {
            EXPECT_EQ(sections.Groups.value(c.keys[i]).size(), c.rowsPerKey[i]) << c.why;
        }
    }
    const auto rows = SignReportViewController::BuildSections({Entry("Store 7", utcLate, false)}, QDate(2026, 5, 1));
    const app::TableItem item = rows.Groups.value(QStringLiteral("2026-05-10")).value(0);
    // The row title is the kind text, then PartEnd, then the entry title; the subtitle is local
    // HH:mm, so 20:30 UTC reads 04:30.
    EXPECT_EQ(item.Title, ReportTexts::CheckOutKind() + app::AppTexts::PartEnd() + QStringLiteral("Store 7"));
    EXPECT_EQ(item.Subtitle, QStringLiteral("04:30"));
    // An unset TZ is unset again rather than set to an empty value.
    if (savedZone.isNull()) qunsetenv("TZ");
    else qputenv("TZ", savedZone);
    tzset();
}

class AttendanceReportTest : public AttendanceTest {
protected:
    // An entry as the service lists it; an invalid time leaves the element out.
    static QString EntryXml(const QString& title, const QDateTime& time, bool checkIn) {
        // Writes the time in ISO format and EntryKind as "true" or "false", the same fields Entry
        // fills.
        return QStringLiteral("<AttendanceEntry><Title>") + title + QStringLiteral("</Title>") +
               (time.isValid() ? QStringLiteral("<EntryTime>") + time.toString(Qt::ISODate) + QStringLiteral("</EntryTime>")
                               : QString()) +
               QStringLiteral("<EntryKind>") + (checkIn ? QStringLiteral("true") : QStringLiteral("false")) +
               QStringLiteral("</EntryKind></AttendanceEntry>");
    }

    SignReportViewController* OpenReport() {
        SignIn();
        harness.Show();
        // Pushes the report from the storyboard onto whatever the harness shows after sign-in.
        app::PushFromStoryboard(harness.Top(), app::StoryboardIds::SignReport());
        auto* report = harness.TopAs<SignReportViewController>();
        EXPECT_TRUE(report);
        return report;
    }
};

TEST_F(AttendanceReportTest, LoadsSixtyDaysShowsDaysAndNoticesEverySearchButNotTheFirstLoad) {
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime recent = now.addDays(-2);
    const QDateTime older = now.addDays(-20);
    Service().Reply(QStringLiteral("GetAttendanceEntries"),
                    testsupport::ResultReply(QStringLiteral("GetAttendanceEntries"),
                           EntryXml(QStringLiteral("Store 7"), recent, true) + EntryXml(QStringLiteral("Store 7"), recent.addSecs(60), false) +
                               EntryXml(QStringLiteral("Old"), older, true) + EntryXml(QStringLiteral("No time"), QDateTime(), true)));
    SignReportViewController* report = OpenReport();
    ASSERT_TRUE(report);
    ASSERT_TRUE(PumpUntil([&] { return !report->SectionKeys().isEmpty(); }, QStringLiteral("report")));
    // The single load asks for 60 days.
    EXPECT_EQ(testsupport::LastSent(Service(), QStringLiteral("GetAttendanceEntries")).Arg(QStringLiteral("days")),
              QStringLiteral("60"));
    // The default start is 10 days back, so the entry from 20 days back is left out, and the one
    // without a time is always dropped.
    EXPECT_EQ(report->SectionKeys(), QStringList({SignReportViewController::FormatDate(recent)}));
    EXPECT_EQ(report->MyTable()->NumberOfRowsInSection(0), 2);
    // The first load shows no search notice.
    EXPECT_EQ(VisibleAlert(), nullptr) << AlertText().toStdString();

    // The picker: 60 days back to now, starting 10 days back, hidden until the day button is tapped.
    ui::DatePicker* picker = report->Picker();
    EXPECT_TRUE(picker->IsHidden());
    // 864000 s is 10 days and 5184000 s is 60 days: the picker starts 10 days back and reaches no
    // further than 60 days back.
    EXPECT_EQ(picker->Date().date(), now.addSecs(-864000).date());
    EXPECT_EQ(picker->MinimumDate().date(), now.addSecs(-5184000).date());
    EXPECT_EQ(picker->MaximumDate().date(), now.date());
    EXPECT_EQ(report->DateButton()->Title(ui::Button::State::Normal), SignReportViewController::FormatDate(now.addDays(-10)));
    testsupport::SaveScreenshot(&harness.Window(), QStringLiteral("attendance-report"));

    testsupport::Tap(report->DateButton());
    EXPECT_FALSE(picker->IsHidden());
    EXPECT_TRUE(report->DateButton()->IsHidden());
    // While the picker is open, the table starts at the picker's bottom edge.
    EXPECT_EQ(report->MyTable()->Frame().y(), report->Picker()->Frame().bottom());
    testsupport::SaveScreenshot(&harness.Window(), QStringLiteral("attendance-report-picker"));
    // A date 90 days back is held at the 60-day minimum.
    picker->SetDate(now.addDays(-90));  // held at the earliest day
    EXPECT_EQ(picker->Date().date(), now.addSecs(-5184000).date());
    picker->SetDate(older.date());
    testsupport::Tap(report->SearchButton());
    // Searching hides the picker and puts the table back at y 100, and the older day now shows
    // after the recent one.
    EXPECT_EQ(report->MyTable()->Frame().y(), 100);
    EXPECT_TRUE(picker->IsHidden());
    EXPECT_EQ(report->SectionKeys(),
              QStringList({SignReportViewController::FormatDate(recent), SignReportViewController::FormatDate(older)}));
    ASSERT_TRUE(VisibleAlert());
    EXPECT_EQ(VisibleAlert()->Message(), ReportTexts::SearchNotice());
    TapAlertButton(0);

    // Every search tells, even one that finds nothing new; no second request is made.
    testsupport::Tap(report->SearchButton());
    ASSERT_TRUE(VisibleAlert());
    EXPECT_EQ(VisibleAlert()->Message(), ReportTexts::SearchNotice());
    TapAlertButton(0);
    // Searching filters what was already loaded: every search shows the notice, and only one
    // request is ever made.
    EXPECT_EQ(Requests(QStringLiteral("GetAttendanceEntries")), 1);
}

TEST_F(AttendanceReportTest, AFailedLoadShowsTheMessageAndSearchingChangesNothing) {
    // The load fails with this message, shown under the general alert title.
    Service().Fault(QStringLiteral("GetAttendanceEntries"), QStringLiteral("The report is not available."));
    SignReportViewController* report = OpenReport();
    ASSERT_TRUE(report);
    ASSERT_TRUE(testsupport::WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Title(), CommonTexts::AlertTitle());
    EXPECT_TRUE(AlertText().contains(QStringLiteral("The report is not available.")));
    TapAlertButton(0);
    // After a failed load, searching shows no notice and no sections appear.
    testsupport::Tap(report->SearchButton());
    EXPECT_EQ(VisibleAlert(), nullptr) << AlertText().toStdString();
    EXPECT_TRUE(report->SectionKeys().isEmpty());
}

TEST_F(AttendanceReportTest, AnEmptyReplyIsAnEmptyReportAndTheSearchStillTells) {
    Service().Reply(QStringLiteral("GetAttendanceEntries"), testsupport::ResultReply(QStringLiteral("GetAttendanceEntries"), QStringLiteral("")));
    SignReportViewController* report = OpenReport();
    ASSERT_TRUE(report);
    // A valid selected date marks the end of the load, since an empty reply leaves no sections to
    // wait for.
    ASSERT_TRUE(PumpUntil([&] { return report->SelectedDate().isValid(); }, QStringLiteral("report loaded")));
    EXPECT_EQ(VisibleAlert(), nullptr) << AlertText().toStdString();
    testsupport::Tap(report->SearchButton());
    ASSERT_TRUE(VisibleAlert());
    // The notice still comes for a report with no entries.
    EXPECT_EQ(VisibleAlert()->Message(), ReportTexts::SearchNotice());
}

}  // namespace
