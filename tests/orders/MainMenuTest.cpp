// The main menu and the order submenu, driven as a technician would against the local test service:
// the sign-in gate, the header and live counts, the version check, the return button, sign-out when the
// sign-in has expired, and replies that come back after a screen has gone.
#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>
#include <QPointer>
#include <algorithm>
#include <iostream>
#include <optional>

#include "Scenario.h"
#include "app/AppConfig.h"
#include "app/AppTexts.h"
#include "app/CommonTexts.h"
#include "app/GlobalData.h"
#include "MainStoryboard.h"
#include "app/StoryboardIds.h"
#include "orders/ItemsViewController.h"
#include "orders/MainViewController.h"
#include "app/ScreenRoles.h"
#include "orders/OrderTexts.h"
#include "platform/device/Application.h"
#include "platform/device/Config.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Storyboard.h"
#include "service/ServiceManager.h"
#include "service/ServiceTexts.h"
#include "support/DesktopOpener.h"
#include "support/Vocabulary.h"

namespace {

using orders::ItemsViewController;
using orders::MainViewController;
using MenuTexts = orders::OrderTexts::MainMenu;
using SubmenuTexts = orders::OrderTexts::Submenu;
using app::CommonTexts;
using app::StoryboardIds;
using namespace testsupport;

// Screens later issues build, stood in for by what the menus need of them.
class SignInStandIn : public ui::ViewController {
    Q_OBJECT
};

// An empty screen class. Only MenuRowsAndProfileOpenRegisteredScreensOnly registers it under the
// profile id, so the right bar button has something to open.
class ProfileStandIn : public ui::ViewController {
    Q_OBJECT
};

// It takes part in app::SignStateScreen, so the menu can give it today's sign state when the
// attendance row is tapped, and it records what it receives.
class AttendanceStandIn : public ui::ViewController, public app::SignStateScreen {
    Q_OBJECT
public:
    // The two flags are stored in the order the menu passes them, and the pair is later compared
    // as a whole.
    void SetSignState(bool checkedOut, bool checkedIn) override { state = {checkedOut, checkedIn}; }
    // This is empty until the menu calls SetSignState, so a missing call cannot be mistaken for
    // two false flags.
    std::optional<std::pair<bool, bool>> state;  // (checked out, checked in)
};

// It is registered under both list ids in SubmenuOpensEachListWithItsMode, so each submenu row can
// be checked for the mode it hands over.
class ListStandIn : public ui::ViewController, public app::ListModeScreen {
    Q_OBJECT
public:
    // The mode is kept as received. The default of 0 is never one of the expected modes 1, 2 or 4,
    // so a screen that got no mode fails the check.
    void SetListMode(int mode) override { listMode = mode; }
    int listMode = 0;
};

// gtest builds a new fixture for each test, so every test starts with its own harness, an empty
// record of handled schemes and an empty record of opened URLs.
class MainMenuTest : public ::testing::Test {
protected:
    // The order matters here: the version answer and the bundle version must be in place before
    // any test shows a menu, because each load of the menu runs the check.
    void SetUp() override {
        // The version check runs at every load of the menu; the same version answers it quietly.
        Service().Reply(QStringLiteral("GetAppVersion"), AppVersionReply(QStringLiteral("1.0.0"), QStringLiteral("1.0.0")));
        // The installed version equals both the latest and the minimum in the reply above, so no
        // update alert appears unless a test sets its own values.
        device::Config::Instance().Set(QStringLiteral("bundle-version"), QStringLiteral("1.0.0"));
        // Registering a class under the sign-in id gives the signed-out menu something to push,
        // and lets TopIsSignIn recognise that screen by its class.
        ui::Storyboard::Main().Register<SignInStandIn>(StoryboardIds::SignIn());
        // With the later screens unregistered, taps that lead to them open nothing until a test
        // registers them itself.
        for (const QString& id : LaterScreens()) ui::Storyboard::Main().Unregister(id);
    }

    // Tests register later screens partway through, so they are removed again here before
    // LoadMainStoryboard runs for the next test.
    void TearDown() override {
        for (const QString& id : LaterScreens()) ui::Storyboard::Main().Unregister(id);
        LoadMainStoryboard();
        // handledSchemes_ can hold the same scheme twice, as in the return-button test. Each entry
        // is reset to a null handler.
        for (const QString& scheme : handledSchemes_) device::Application::Instance().SetUrlHandler(scheme, nullptr);
    }

    // These are the four screens the menus can open, which the fixture keeps unregistered by
    // default.
    static QStringList LaterScreens() {
        return {StoryboardIds::Attendance(), StoryboardIds::Profile(), StoryboardIds::NewPendingItems(),
                StoryboardIds::SubItems()};
    }

    // This is the harness's local service. Replies, faults, raw bodies and stalls are scripted on
    // it, and it records every request by operation.
    testservice::TestService& Service() { return harness.Service(); }

    // Signs the technician in over the wire, as the sign-in screen would.
    void SignIn() {
        // The sign-in reply carries the store name and the user name that the signed-in header is
        // expected to show.
        Service().Reply(QStringLiteral("SignIn"),
                        SignInReply(QStringLiteral("T-0042"), {{"StoreName", "North station"}, {"UserName", "Li Wei"}}));
        // An ASSERT in a void helper returns only from the helper. A failed sign-in is recorded,
        // but the calling test goes on running.
        ASSERT_TRUE(harness.SignIn(QStringLiteral("T-0042"), QStringLiteral("secret")));
    }

    // The main menu from the storyboard as the root of the shown navigation stack.
    MainViewController* ShowMenu() {
        // EXPECT is used rather than ASSERT because an ASSERT cannot return a value from this
        // function, so a null menu would still be passed to Show.
        auto* menu = ui::Storyboard::Main().Instantiate<MainViewController>(StoryboardIds::MainMenu());
        EXPECT_TRUE(menu);
        // Showing the menu makes it the root of the navigation stack, as the signed-out test
        // checks through ViewControllers().first().
        harness.Show(menu);
        return menu;
    }

    // This counts the requests recorded for one operation. Tests use it to wait for a request to
    // go out and to compare totals before and after a tap.
    int Requests(const QString& operation) { return int(harness.Service().RequestsFor(operation).size()); }

    // Waits until the screens have asked for `count` summaries in all.
    void WaitForSummaries(int count) { WaitForRequests(Service(), QStringLiteral("GetWorkSummary"), count); }

    // Pushes a plain screen and goes back, so that the screen below is shown again.
    void LeaveAndComeBack() {
        // A bare controller is pushed with animation, and events are pumped so the push completes
        // before Back is tapped. The screen below then appears again, and in these tests that is
        // what makes it ask for a new summary.
        harness.Navigation()->PushViewController(new ui::ViewController, true);
        testsupport::PumpEvents();
        TapBarButton(harness.Navigation(), BarButton::Back);
    }

    // Answers URLs of `scheme` in-process, recording them; `accept` is the answer.
    QStringList* HandleUrls(const QString& scheme, bool accept = true) {
        // The scheme is remembered so that TearDown removes the handler.
        handledSchemes_.append(scheme);
        // The URLs are recorded per scheme, and the caller receives the list for this scheme to
        // inspect later.
        auto* opened = &openedUrls_[scheme];
        // The handler captures the list and the answer by value. Returning false reports the URL
        // as not opened, which the tests use to bring up the failure alerts.
        device::Application::Instance().SetUrlHandler(scheme, [opened, accept](const QString& url) {
            opened->append(url);
            return accept;
        });
        return opened;
    }

    // The top controller is matched against the class registered under the sign-in id in SetUp.
    bool TopIsSignIn() const {
        return ui::Storyboard::Main().IsOfClass(StoryboardIds::SignIn(), harness.Top());
    }

    // The harness owns the window, the navigation stack, the app delegate and the test service
    // used throughout.
    testsupport::AppHarness harness;
    QStringList handledSchemes_;
    QHash<QString, QStringList> openedUrls_;
};

// A bar control on the bar's look, as the window shows it: at least 4.5 : 1.
void ExpectReadable(QWidget* control, const char* what) {
    // A control that is missing or hidden fails here, and only this helper returns early.
    ASSERT_TRUE(control && control->isVisible()) << what;
    // The ratio is measured on a screenshot of the whole window, within the control's area, so it
    // covers what is actually drawn over the bar's background.
    const double ratio = testsupport::ContrastRatio(testsupport::Screenshot(control->window()), testsupport::AreaOf(control));
    // Each ratio is printed so the log shows the measured value even when the check passes.
    std::cout << "[contrast] " << what << ": " << ratio << " : 1" << std::endl;
    EXPECT_GE(ratio, 4.5) << what;
}

// With nobody signed in, the menu pushes the sign-in screen each time it is shown again, and it
// sends no summary request.
TEST_F(MainMenuTest, SignedOutMenuPushesSignInEveryTimeAndAsksNoSummary) {
    QPointer<MainViewController> menu = ShowMenu();
    // The single version request shows that the menu has finished loading, so the checks below see
    // the state after load and not before it.
    PumpUntil([&] { return Requests(QStringLiteral("GetAppVersion")) == 1; }, QStringLiteral("version check"));

    EXPECT_TRUE(TopIsSignIn());
    // The menu stays the root of the stack, with the sign-in screen pushed above it.
    EXPECT_EQ(harness.Navigation()->ViewControllers().first(), menu.data());
    EXPECT_EQ(menu->UserLabel()->Text(), QString());  // nobody to show
    // The two rows are built even while signed out.
    EXPECT_EQ(menu->Rows().size(), 2);

    // Going back from the sign-in screen shows the menu, which asks for a sign-in again at once.
    TapBarButton(harness.Navigation(), BarButton::Back);
    // Going back pops the sign-in screen, and the menu pushes a new one. That is why the stack
    // holds two controllers again and not one.
    EXPECT_TRUE(TopIsSignIn());
    EXPECT_EQ(harness.Navigation()->ViewControllers().size(), 2);
    testsupport::PumpEvents();
    // This count is taken after a pump, so a summary request sent late during the reappearance
    // would also be caught.
    EXPECT_EQ(Requests(QStringLiteral("GetWorkSummary")), 0);
    // The alert's text is streamed into the failure message, so a failing run shows which alert
    // appeared.
    EXPECT_EQ(VisibleAlert(), nullptr) << AlertText().toStdString();
}

// This test checks a signed-in menu's header, its row subtitles, its layout and the readability of
// the profile button.
TEST_F(MainMenuTest, SignedInMenuShowsHeaderAndLiveCounts) {
    SignIn();
    Service().Reply(QStringLiteral("GetWorkSummary"),
                    WorkSummaryReply({{"CheckedIn", true}, {"NewCount", 2}, {"Mode2Count", 3}, {"Mode4Count", 7}}));
    MainViewController* menu = ShowMenu();
    ui::TableView* table = menu->Table();
    // The test waits on the orders subtitle. NewCount 2 and Mode2Count 3 give "2 new, 3 in
    // progress", and Mode4Count 7 does not appear in the menu row at all.
    ASSERT_TRUE(PumpUntil([&] { return RowDetailText(table, 1) == "2 new, 3 in progress"; }, QStringLiteral("counts")));

    EXPECT_EQ(harness.Top(), menu);
    EXPECT_EQ(menu->UserLabel()->Text(), "Li Wei" + MenuTexts::NameSuffix());
    EXPECT_EQ(menu->StoreLabel()->Text(), MenuTexts::StorePrefix() + "North station");
    const QDate today = QDate::currentDate();
    // The date label is expected to start with today's date in yyyy-MM-dd form and to contain the
    // English weekday name.
    EXPECT_TRUE(menu->DateLabel()->Text().startsWith(today.toString(QStringLiteral("yyyy-MM-dd"))));
    EXPECT_TRUE(menu->DateLabel()->Text().contains(QLocale(QStringLiteral("en_US")).dayName(today.dayOfWeek())));
    // CheckedIn alone, without CheckedOut, gives the text for checked in only.
    EXPECT_EQ(RowDetailText(table, 0), MenuTexts::CheckedInOnly());
    EXPECT_EQ(RowText(table, 0), MenuTexts::AttendanceTitle());
    EXPECT_EQ(RowText(table, 1), MenuTexts::WorkOrdersTitle());
    // The summary went out with the session the sign-in handed out.
    EXPECT_TRUE(Service().RequestsFor(QStringLiteral("GetWorkSummary")).last().body.contains("S-1"));

    // The frames as laid out: header lines, the table, two rows of 74 and 60 points.
    EXPECT_EQ(menu->UserLabel()->Frame(), QRectF(0, 80, 320, 30));
    // The header lines are 35 points apart: 80, 115 and 150, each 30 points high.
    EXPECT_EQ(menu->StoreLabel()->Frame(), QRectF(0, 115, 320, 30));
    EXPECT_EQ(menu->DateLabel()->Frame(), QRectF(0, 150, 320, 30));
    EXPECT_EQ(menu->UserLabel()->Superview()->Frame(), QRectF(0, 0, 320, 300));
    // The table's height of 140 is exactly the two rows, 74 plus 60.
    EXPECT_EQ(table->Frame(), QRectF(0, 192, 320, 140));
    EXPECT_EQ(table->RectForRow({0, 0}), QRectF(0, 0, 320, 74));
    EXPECT_EQ(table->RectForRow({0, 1}), QRectF(0, 74, 320, 60));
    // Each row's arrow, bands and lines, in the cell's content view.
    const auto decoration = [&](int row) {
        QList<QRectF> images;
        QRectF arrow;
        ui::TableViewCell* cell = table->CellAt({0, row});
        // Only direct subviews of the content view are inspected.
        for (ui::View* view : cell->ContentView()->Subviews()) {
            if (qobject_cast<ui::Button*>(view)) arrow = view->Frame();
            if (qobject_cast<ui::ImageView*>(view) && view != cell->ImageView()) images.append(view->Frame());
        }
        return std::make_pair(arrow, images);
    };
    // In the 74-point first row there is an 8-point band at the top, a 6-point band ending at 74,
    // and one-point lines at 8 and 68.
    EXPECT_EQ(decoration(0), std::make_pair(QRectF(270, 23, 30, 30),
                                            QList<QRectF>{{0, 0, 320, 8}, {0, 68, 320, 6}, {0, 8, 320, 1}, {0, 68, 320, 1}}));
    // The 60-point second row has no bands, only lines at its top and bottom, and its arrow is 8
    // points higher than in the first row.
    EXPECT_EQ(decoration(1), std::make_pair(QRectF(270, 15, 30, 30), QList<QRectF>{{0, 0, 320, 1}, {0, 60, 320, 1}}));

    testsupport::SaveScreenshot(&harness.Window(), QStringLiteral("main-menu-signed-in"));
    // On the menu, the right bar button is the profile button.
    ExpectReadable(harness.Navigation()->Bar()->RightButton(), "the profile button");
}

// Each summary sets both subtitles, including the case where both are empty.
TEST_F(MainMenuTest, SubtitlesFollowEachSummary) {
    SignIn();
    // An empty summary only lets the menu load before the cases begin.
    Service().Reply(QStringLiteral("GetWorkSummary"), WorkSummaryReply({}));
    MainViewController* menu = ShowMenu();
    WaitForSummaries(1);

    struct Case {
        Fields summary;
        QString attendance;
        QString orders;
    } const cases[] = {
        {{{"NewCount", 0}, {"Mode2Count", 3}}, MenuTexts::NotCheckedIn(), "3 in progress"},
        {{{"CheckedOut", true}, {"NewCount", 2}, {"Mode2Count", 3}}, MenuTexts::CheckedOutOnly(), "2 new, 3 in progress"},
        {{{"CheckedIn", true}, {"NewCount", 4}, {"Mode4Count", 9}}, MenuTexts::CheckedInOnly(), "4 new"},
        {{{"CheckedIn", true}, {"CheckedOut", true}, {"Mode4Count", 5}}, "", ""},
    };
    // This is a running total. Each LeaveAndComeBack adds exactly one summary request, and each
    // case waits for it.
    int asked = Requests(QStringLiteral("GetWorkSummary"));
    for (const Case& c : cases) {
        // The script is cleared before each Reply so the new answer replaces the old one and is
        // not queued behind it.
        Service().ClearScript();
        Service().Reply(QStringLiteral("GetWorkSummary"), WorkSummaryReply(c.summary));
        LeaveAndComeBack();
        WaitForSummaries(++asked);
        // Case 1: NewCount 0 is left out, giving "3 in progress". Case 3: with no Mode2Count the
        // text is "4 new", and Mode4Count 9 is not shown. Case 4: CheckedIn and CheckedOut
        // together, with only Mode4Count, leave both subtitles empty. Each wait starts from the
        // previous case's different text.
        ASSERT_TRUE(PumpUntil([&] { return RowDetailText(menu->Table(), 1) == c.orders; }, "orders text " + c.orders));
        EXPECT_EQ(RowDetailText(menu->Table(), 0), c.attendance);
    }
    EXPECT_EQ(VisibleAlert(), nullptr) << AlertText().toStdString();
}

// A summary that fails shows its message, while the counts already shown and the sign-in stay as
// they were.
TEST_F(MainMenuTest, FailedSummaryShowsItsMessageAndKeepsTheCounts) {
    SignIn();
    Service().Reply(QStringLiteral("GetWorkSummary"), WorkSummaryReply({{"NewCount", 1}, {"Mode2Count", 2}}));
    MainViewController* menu = ShowMenu();
    ASSERT_TRUE(PumpUntil([&] { return RowDetailText(menu->Table(), 1) == "1 new, 2 in progress"; }, QStringLiteral("counts")));

    struct Case {
        std::function<void(testservice::TestService&)> script;
        QString shown;
    } const cases[] = {
        // The service's own word, and a reply the transport could not read, translated for the technician.
        {[](testservice::TestService& s) {
             // This is a failure with the service's own message, which is shown word for word.
             s.Reply(QStringLiteral("GetWorkSummary"),
                     WorkSummaryReply({{"Success", false}, {"Message", QStringLiteral("Counts are being rebuilt")}}));
         },
         "Counts are being rebuilt"},
        {[](testservice::TestService& s) { s.Raw(QStringLiteral("GetWorkSummary"), "<soap:Envelope"); },
         service::ServiceTexts::UnreadableText()},
    };
    for (const Case& c : cases) {
        Service().ClearScript();
        c.script(Service());
        LeaveAndComeBack();
        // Each failure is expected to bring up its own alert, which is dismissed before the next
        // case.
        ASSERT_TRUE(testsupport::WaitForAlert());
        EXPECT_EQ(VisibleAlert()->Title(), CommonTexts::FailureTitle());
        EXPECT_EQ(VisibleAlert()->Message(), c.shown);
        EXPECT_EQ(VisibleAlert()->ButtonTitle(0), CommonTexts::Dismiss());
        TapAlertButton(0);
        EXPECT_EQ(RowDetailText(menu->Table(), 1), "1 new, 2 in progress");
        EXPECT_EQ(harness.Top(), menu);
        // An ordinary failure does not sign the technician out.
        EXPECT_TRUE(service::ServiceManager::Instance().IsSignedIn());
    }
}

// A fault on the menu's summary signs the technician out, clears the current user and pushes
// sign-in, all without an alert.
TEST_F(MainMenuTest, ExpiredSignInOnTheMenuSignsOutAndAsksForSignIn) {
    SignIn();
    Service().Fault(QStringLiteral("GetWorkSummary"), QStringLiteral("Session expired: please sign in again"));
    ShowMenu();
    ASSERT_TRUE(PumpUntil([&] { return TopIsSignIn(); }, QStringLiteral("the sign-in screen")));

    const service::ServiceManager& manager = service::ServiceManager::Instance();
    EXPECT_FALSE(manager.IsSignedIn());
    EXPECT_FALSE(manager.CurrentUser().has_value());
    // Only the sign-in screen is pushed above the menu.
    EXPECT_EQ(harness.Navigation()->ViewControllers().size(), 2);
    testsupport::PumpEvents();
    EXPECT_EQ(VisibleAlert(), nullptr) << AlertText().toStdString();
}

// The submenu shows the three counts, refreshes from its right button, and keeps a refresh pending
// through a failure.
TEST_F(MainMenuTest, SubmenuShowsCountsAndRefreshes) {
    SignIn();
    Service().Reply(QStringLiteral("GetWorkSummary"), WorkSummaryReply({{"NewCount", 0}, {"Mode2Count", 3}, {"Mode4Count", 7}}));
    MainViewController* menu = ShowMenu();
    WaitForSummaries(1);
    TapRow(menu->Table(), 1);
    auto* submenu = harness.TopAs<ItemsViewController>();
    ASSERT_TRUE(submenu);
    ui::TableView* table = submenu->TableView();
    // Row 2 shows Mode4Count. The wait is on that row because it is the last value filled in.
    ASSERT_TRUE(PumpUntil([&] { return RowDetailText(table, 2) == "7"; }, QStringLiteral("submenu counts")));
    EXPECT_EQ(RowDetailText(table, 0), "0");  // a count of 0 still shows
    EXPECT_EQ(RowDetailText(table, 1), "3");
    EXPECT_EQ(RowText(table, 0), SubmenuTexts::NewOrdersTitle());
    EXPECT_EQ(VisibleAlert(), nullptr);
    testsupport::SaveScreenshot(&harness.Window(), QStringLiteral("order-submenu"));
    // On the submenu, the right bar button is Refresh.
    ExpectReadable(harness.Navigation()->Bar()->RightButton(), "Refresh");
    ExpectReadable(harness.Navigation()->Bar()->BackButton(), "the back button");

    // Refresh: new counts, then a notice that they are up to date.
    Service().ClearScript();
    // Mode4Count is missing from this reply, so row 2 becomes "0": missing counts show as 0 here,
    // while the menu's subtitle leaves them out.
    Service().Reply(QStringLiteral("GetWorkSummary"), WorkSummaryReply({{"NewCount", 4}, {"Mode2Count", 3}}));
    TapBarButton(harness.Navigation(), BarButton::Right);
    // A successful refresh ends in a notice with one OK button, and the new counts are already in
    // the rows when it appears.
    ASSERT_TRUE(testsupport::WaitForAlert());
    EXPECT_EQ(AlertText(), CommonTexts::NoticeTitle() + "\n" + SubmenuTexts::RefreshedMessage());
    EXPECT_EQ(VisibleAlert()->ButtonTitle(0), CommonTexts::Ok());
    EXPECT_EQ(RowDetailText(table, 0), "4");
    EXPECT_EQ(RowDetailText(table, 2), "0");
    TapAlertButton(0);

    // A refresh that fails says why; the notice waits for the next summary that arrives.
    Service().ClearScript();
    // This failure's message is shown under the failure title, and the counts from the last
    // success stay.
    Service().Reply(QStringLiteral("GetWorkSummary"),
                    WorkSummaryReply({{"Success", false}, {"Message", QStringLiteral("Counts are being rebuilt")}}));
    TapBarButton(harness.Navigation(), BarButton::Right);
    ASSERT_TRUE(testsupport::WaitForAlert());
    EXPECT_EQ(AlertText(), CommonTexts::FailureTitle() + "\nCounts are being rebuilt");
    TapAlertButton(0);
    EXPECT_EQ(RowDetailText(table, 0), "4");
    // A failed refresh leaves the request marked as pending.
    EXPECT_TRUE(submenu->RefreshRequested());

    Service().ClearScript();
    Service().Reply(QStringLiteral("GetWorkSummary"), WorkSummaryReply({{"NewCount", 5}}));
    // The next summary, asked for by coming back to the submenu, shows the refreshed notice and
    // clears the pending mark.
    LeaveAndComeBack();
    ASSERT_TRUE(testsupport::WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Message(), SubmenuTexts::RefreshedMessage());
    EXPECT_EQ(RowDetailText(table, 0), "5");
    TapAlertButton(0);
    EXPECT_FALSE(submenu->RefreshRequested());
}

// This refresh reply differs from the submenu failure above only in its message, yet it signs the
// technician out with no alert and leaves the submenu on top.
TEST_F(MainMenuTest, ExpiredSignInOnTheSubmenuSignsOutQuietly) {
    SignIn();
    Service().Reply(QStringLiteral("GetWorkSummary"), WorkSummaryReply({{"NewCount", 1}}));
    MainViewController* menu = ShowMenu();
    WaitForSummaries(1);
    TapRow(menu->Table(), 1);
    auto* submenu = harness.TopAs<ItemsViewController>();
    ASSERT_TRUE(submenu);
    // The submenu's own first summary must be in before the next answer is scripted.
    ASSERT_TRUE(PumpUntil([&] { return RowDetailText(submenu->TableView(), 0) == "1"; }, QStringLiteral("submenu counts")));

    Service().ClearScript();
    Service().Reply(QStringLiteral("GetWorkSummary"),
                    WorkSummaryReply({{"Success", false}, {"Message", QStringLiteral("Session expired")}}));
    TapBarButton(harness.Navigation(), BarButton::Right);
    // The wait is for sign-out itself, and the pump afterwards gives any alert time to appear.
    ASSERT_TRUE(PumpUntil([] { return !service::ServiceManager::Instance().IsSignedIn(); }, QStringLiteral("sign-out")));
    testsupport::PumpEvents();
    EXPECT_EQ(harness.Top(), submenu);
    EXPECT_EQ(VisibleAlert(), nullptr) << AlertText().toStdString();

    // Back on the menu the sign-in is asked for.
    TapBarButton(harness.Navigation(), BarButton::Back);
    EXPECT_TRUE(TopIsSignIn());
}

// An accepted hand-in adds one return button, which is reused on later appearances and opens the
// return address. A refused or failed opening brings up one alert.
TEST_F(MainMenuTest, ReturnButtonAppearsOnceAfterAHandInAndOpensTheReturnAddress) {
    SignIn();
    Service().Reply(QStringLiteral("GetWorkSummary"), WorkSummaryReply({}));
    MainViewController* menu = ShowMenu();
    // Before any hand-in there is no return item, and the left bar button is hidden.
    EXPECT_EQ(menu->ReturnButton(), nullptr);
    EXPECT_FALSE(harness.Navigation()->Bar()->LeftButton()->isVisible());

    // Another application hands in a user id; the menu offers the way back the next time it is shown.
    ASSERT_TRUE(harness.Delegate().OpenUrl(app::AppConfig::UrlSchemePrefix() + "T-0042",
                                           app::AppConfig::AllowedCallers().first()));
    // The button appears on the next showing of the menu, not at the moment of the hand-in.
    LeaveAndComeBack();
    // A QPointer turns a deleted button into null, so the checks below can tell reuse from
    // replacement.
    QPointer<ui::BarButtonItem> button = menu->ReturnButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(menu->NavigationItem()->LeftBarButtonItem(), button.data());
    LeaveAndComeBack();
    // The second showing keeps the same item instead of adding another.
    EXPECT_EQ(menu->ReturnButton(), button.data());
    EXPECT_EQ(menu->NavigationItem()->LeftBarButtonItem(), button.data());
    testsupport::SaveScreenshot(&harness.Window(), QStringLiteral("main-menu-return-button"));
    ExpectReadable(harness.Navigation()->Bar()->LeftButton(), "the return button");

    // The companion scheme is handled in-process, so the tap is recorded and nothing leaves the
    // test.
    const QString companionScheme = QUrl(app::AppConfig::CompanionUrlPrefix()).scheme();
    QStringList* opened = HandleUrls(companionScheme);
    TapBarButton(harness.Navigation(), BarButton::Left);
    // One tap opens exactly one URL, the return address kept in GlobalData.
    ASSERT_EQ(opened->size(), 1);
    EXPECT_EQ(opened->first(), app::GlobalData::Instance().ReturnUrl());
    EXPECT_TRUE(opened->first().endsWith(QStringLiteral("T-0042"))) << "the handed-in value keeps its case";
    EXPECT_EQ(VisibleAlert(), nullptr);

    // The other application is gone: the menu says it cannot return.
    HandleUrls(companionScheme, false);
    // The handler now answers false, and the menu reports that it cannot return.
    TapBarButton(harness.Navigation(), BarButton::Left);
    ASSERT_TRUE(VisibleAlert());
    EXPECT_EQ(AlertText(), MenuTexts::ReturnFailedTitle() + "\n" + MenuTexts::ReturnFailedMessage());
    EXPECT_EQ(VisibleAlert()->ButtonTitle(0), CommonTexts::Confirm());
    TapAlertButton(0);

    // The desktop's opener takes the address and then fails: said the same way, once.
    device::Application::Instance().SetUrlHandler(companionScheme, nullptr);
    // With no in-process handler, the address goes to the desktop opener, which this object
    // controls and whose opening fails.
    testsupport::DesktopOpener failing(QStringLiteral("exit 4"));
    TapBarButton(harness.Navigation(), BarButton::Left);
    // The test waits until one opening has ended before looking for the alert.
    ASSERT_TRUE(failing.WaitUntilEnded(1));
    // The opener received the return address and nothing else.
    EXPECT_EQ(failing.Opened(), QStringList{app::GlobalData::Instance().ReturnUrl()});
    ASSERT_TRUE(VisibleAlert());
    EXPECT_EQ(AlertText(), MenuTexts::ReturnFailedTitle() + "\n" + MenuTexts::ReturnFailedMessage());
    TapAlertButton(0);
    // The failure produced a single alert: none is left after dismissing it.
    EXPECT_EQ(VisibleAlert(), nullptr);
}

// The version check compares the installed version with the latest and minimum versions from the
// reply, and stores the message and download address only when it raises an alert.
TEST_F(MainMenuTest, VersionCheckFillsTheUpdateNotice) {
    device::Config::Instance().Set(QStringLiteral("bundle-version"), QStringLiteral("1.2.9"));
    // Download pages are recorded instead of opened, and each opening is reported as a success.
    QStringList* opened = HandleUrls(QStringLiteral("https"));
    struct Case {
        QString latest;
        QString minimum;
        QString alertTitle;  // null: no alert
        int tap;             // the button the technician taps
        bool required;
    } const cases[] = {
        {"1.2.10", "1.0.0", MenuTexts::UpdateOfferedTitle(), 1, false},  // newer by number, not by text
        {"1.3.0", "1.2.9", MenuTexts::UpdateOfferedTitle(), 0, false},   // "later"
        {"1.3.0", "1.3", MenuTexts::UpdateRequiredTitle(), 0, true},     // newer and required: one alert only
        {"1.2.9", "1.2", QString(), 0, false},                           // up to date
    };
    for (const Case& c : cases) {
        // Every check failure inside the loop is labelled with its latest and minimum versions.
        SCOPED_TRACE(c.latest.toStdString() + " / " + c.minimum.toStdString());
        // Stored update data and recorded requests are cleared so that each case's single version
        // request and its stored values belong to that case alone.
        app::GlobalData::Instance().ResetForTesting();
        opened->clear();
        Service().ClearScript();
        Service().ClearRequests();
        Service().Reply(QStringLiteral("GetAppVersion"), AppVersionReply(c.latest, c.minimum));
        // Each case shows a new menu, whose load runs the check.
        ShowMenu();
        ASSERT_TRUE(PumpUntil([&] { return Requests(QStringLiteral("GetAppVersion")) == 1; }, QStringLiteral("version check")));
        const app::GlobalData& data = app::GlobalData::Instance();
        if (c.alertTitle.isNull()) {
            // Pending replies are drained before the test decides that no alert came.
            ASSERT_TRUE(testsupport::WaitForAnswers());
            EXPECT_EQ(VisibleAlert(), nullptr) << AlertText().toStdString();
            EXPECT_TRUE(data.UpdateMessage().isNull());
            EXPECT_TRUE(data.UpdateUrl().isNull());
            continue;
        }
        ASSERT_TRUE(testsupport::WaitForAlert());
        // The expected message contains the latest version, and the same text must be stored in
        // GlobalData.
        const QString message = "Version " + c.latest + " fixes photo upload.";
        EXPECT_EQ(AlertText(), c.alertTitle + "\n" + message);
        // A required update offers one button, and an offered update offers two.
        EXPECT_EQ(VisibleAlert()->ButtonCount(), c.required ? 1 : 2);
        EXPECT_EQ(data.UpdateMessage(), message);
        EXPECT_EQ(data.UpdateUrl(), "https://downloads.example/workorders");
        EXPECT_EQ(data.UpdateRequired(), c.required);
        TapAlertButton(c.tap);
        // The download page opens on button 1, or on the only button of a required update. Case 2
        // taps "later", so nothing opens.
        EXPECT_EQ(opened->size(), c.tap == 1 || c.required ? 1 : 0);
        EXPECT_EQ(VisibleAlert(), nullptr);
    }

    // A failed check says so and stores nothing.
    app::GlobalData::Instance().ResetForTesting();
    // A fault on the version request shows its message under the failure title, and no update data
    // is stored.
    Service().ClearScript();
    Service().Fault(QStringLiteral("GetAppVersion"), QStringLiteral("Version service unavailable"));
    ShowMenu();
    ASSERT_TRUE(testsupport::WaitForAlert());
    EXPECT_EQ(AlertText(), MenuTexts::VersionFailedTitle() + "\nVersion service unavailable");
    EXPECT_EQ(VisibleAlert()->ButtonTitle(0), CommonTexts::Confirm());
    TapAlertButton(0);
    EXPECT_TRUE(app::GlobalData::Instance().UpdateMessage().isNull());
    EXPECT_FALSE(app::GlobalData::Instance().UpdateRequired());
}

// When the download page cannot be opened, the address is named in an alert instead of the tap
// ending silently.
TEST_F(MainMenuTest, ADownloadPageNothingOpensIsSaid) {
    device::Config::Instance().Set(QStringLiteral("bundle-version"), QStringLiteral("1.2.9"));
    // The https handler records the address but reports it as not opened.
    QStringList* opened = HandleUrls(QStringLiteral("https"), false);
    app::GlobalData::Instance().ResetForTesting();
    Service().ClearScript();
    Service().Reply(QStringLiteral("GetAppVersion"), AppVersionReply(QStringLiteral("1.3.0"), QStringLiteral("1.0.0")));
    ShowMenu();
    ASSERT_TRUE(testsupport::WaitForAlert());
    // Button 1 of an offered update opens the download page.
    TapAlertButton(1);
    ASSERT_TRUE(VisibleAlert()) << "the tap ended in silence";
    const QString address = QStringLiteral("https://downloads.example/workorders");
    EXPECT_EQ(AlertText(), testsupport::AlertTextOf(app::AppTexts::HandOff::CannotOpenTitle(),
                                                    app::AppTexts::HandOff::CannotOpenMessage(address)));
    // The failed opening was still attempted exactly once, with that address.
    EXPECT_EQ(*opened, QStringList({address}));
}

// Menu rows and the profile button open only screens that are registered.
TEST_F(MainMenuTest, MenuRowsAndProfileOpenRegisteredScreensOnly) {
    SignIn();
    // A stalled request never gets an answer, so the menu has no summary when the row is tapped.
    Service().Stall(QStringLiteral("GetWorkSummary"));
    MainViewController* menu = ShowMenu();
    WaitForSummaries(1);
    // The attendance screen is registered now, so the notice below comes from the missing summary
    // and not from a missing screen.
    ui::Storyboard::Main().Register<AttendanceStandIn>(StoryboardIds::Attendance());

    // Attendance before the first summary: a notice, nothing opened.
    TapRow(menu->Table(), 0);
    ASSERT_TRUE(VisibleAlert());
    EXPECT_EQ(AlertText(), CommonTexts::NoticeTitle() + "\n" + MenuTexts::NoSummary());
    EXPECT_EQ(VisibleAlert()->ButtonTitle(0), CommonTexts::Confirm());
    TapAlertButton(0);
    EXPECT_EQ(harness.Top(), menu);

    // With a summary, the attendance screen opens knowing today's state, as kept by the menu.
    Service().ClearScript();
    Service().Reply(QStringLiteral("GetWorkSummary"), WorkSummaryReply({{"CheckedIn", true}}));
    LeaveAndComeBack();
    // The test waits for the kept summary itself, not for the row text.
    ASSERT_TRUE(PumpUntil([&] { return menu->Summary().has_value(); }, QStringLiteral("summary")));
    menu->SetSignFlag(false);  // as the attendance screen does after a check-out
    TapRow(menu->Table(), 0);
    auto* attendance = harness.TopAs<AttendanceStandIn>();
    ASSERT_TRUE(attendance);
    // The pair is compared as a whole, after SetSignFlag changed the menu's kept state.
    EXPECT_EQ(attendance->state, std::make_optional(std::make_pair(true, true)));
    TapBarButton(harness.Navigation(), BarButton::Back);

    // Screens not built yet: the tap does nothing.
    ui::Storyboard::Main().Unregister(StoryboardIds::Attendance());
    TapRow(menu->Table(), 0);
    TapBarButton(harness.Navigation(), BarButton::Right);
    EXPECT_EQ(harness.Top(), menu);
    EXPECT_EQ(VisibleAlert(), nullptr);

    ui::Storyboard::Main().Register<ProfileStandIn>(StoryboardIds::Profile());
    TapBarButton(harness.Navigation(), BarButton::Right);
    // Once profile is registered, the same button opens it.
    EXPECT_TRUE(harness.TopAs<ProfileStandIn>());
}

// Each submenu row opens its list screen and hands it a mode.
TEST_F(MainMenuTest, SubmenuOpensEachListWithItsMode) {
    SignIn();
    Service().Reply(QStringLiteral("GetWorkSummary"), WorkSummaryReply({{"NewCount", 1}, {"Mode2Count", 2}, {"Mode4Count", 3}}));
    MainViewController* menu = ShowMenu();
    WaitForSummaries(1);
    TapRow(menu->Table(), 1);
    auto* submenu = harness.TopAs<ItemsViewController>();
    ASSERT_TRUE(submenu);

    // No list screens yet: nothing opens.
    TapRow(submenu->TableView(), 0);
    // With no list screens registered, a tap on the first row opens nothing.
    EXPECT_EQ(harness.Top(), submenu);

    ui::Storyboard::Main().Register<ListStandIn>(StoryboardIds::NewPendingItems());
    ui::Storyboard::Main().Register<ListStandIn>(StoryboardIds::SubItems());
    // Row 0 opens NewPendingItems with mode 1, and rows 1 and 2 open SubItems with modes 2 and 4.
    const std::pair<int, QString> expected[] = {{1, StoryboardIds::NewPendingItems()},
                                                {2, StoryboardIds::SubItems()},
                                                {4, StoryboardIds::SubItems()}};
    for (int row = 0; row < 3; ++row) {
        TapRow(submenu->TableView(), row);
        auto* list = harness.TopAs<ListStandIn>();
        ASSERT_TRUE(list) << "row " << row;
        EXPECT_EQ(list->listMode, expected[row].first);
        TapBarButton(harness.Navigation(), BarButton::Back);
        // Back must return to the submenu before the next row is tapped.
        ASSERT_EQ(harness.Top(), submenu);
    }
}

// A refresh reply that arrives after the submenu is deleted is dropped without an alert.
TEST_F(MainMenuTest, ReplyAfterTheScreenIsGoneIsDropped) {
    SignIn();
    Service().Reply(QStringLiteral("GetWorkSummary"), WorkSummaryReply({{"NewCount", 1}}));
    MainViewController* menu = ShowMenu();
    WaitForSummaries(1);
    TapRow(menu->Table(), 1);
    QPointer<ItemsViewController> submenu = harness.TopAs<ItemsViewController>();
    ASSERT_TRUE(submenu);
    ASSERT_TRUE(PumpUntil([&] { return RowDetailText(submenu->TableView(), 0) == "1"; }, QStringLiteral("submenu counts")));

    // The refresh's failure comes late: after the technician went back and the submenu was released.
    Service().ClearScript();
    Service().Reply(QStringLiteral("GetWorkSummary"),
                    WorkSummaryReply({{"Success", false}, {"Message", QStringLiteral("Late failure")}}), 400);
    // The count is taken before the tap so the test can wait until the refresh request has
    // actually gone out.
    const int asked = Requests(QStringLiteral("GetWorkSummary"));
    TapBarButton(harness.Navigation(), BarButton::Right);
    ASSERT_TRUE(PumpUntil([&] { return Requests(QStringLiteral("GetWorkSummary")) > asked; }, QStringLiteral("refresh")));
    // The next reply is meant for the request the menu sends when it reappears.
    Service().ClearScript();
    Service().Reply(QStringLiteral("GetWorkSummary"), WorkSummaryReply({{"NewCount", 6}}));
    TapBarButton(harness.Navigation(), BarButton::Back);
    // The null QPointer shows the submenu was deleted before its late reply could arrive.
    ASSERT_TRUE(PumpUntil([&] { return submenu.isNull(); }, QStringLiteral("submenu released")));

    // All pending replies have been delivered here, so no alert means the late failure was not
    // shown.
    ASSERT_TRUE(testsupport::WaitForAnswers());
    EXPECT_EQ(VisibleAlert(), nullptr) << AlertText().toStdString();
    // "6 new" comes from the menu's own request, not from the refresh.
    EXPECT_EQ(RowDetailText(menu->Table(), 1), "6 new");
}

// A memory warning while another screen covers the menu clears it, and the menu is rebuilt when it
// is shown again.
TEST_F(MainMenuTest, MemoryWarningWhileCoveredRebuildsTheMenu) {
    SignIn();
    Service().Reply(QStringLiteral("GetWorkSummary"), WorkSummaryReply({{"NewCount", 2}}));
    MainViewController* menu = ShowMenu();
    ASSERT_TRUE(PumpUntil([&] { return RowDetailText(menu->Table(), 1) == "2 new"; }, QStringLiteral("counts")));
    TapRow(menu->Table(), 1);
    ASSERT_TRUE(harness.TopAs<ItemsViewController>());

    // The warning is sent to the navigation stack while the submenu covers the menu.
    harness.Navigation()->DidReceiveMemoryWarning();
    testsupport::PumpEvents();
    // The menu's view is unloaded, and its summary and rows are cleared with it.
    EXPECT_FALSE(menu->IsViewLoaded());
    EXPECT_FALSE(menu->Summary().has_value());
    EXPECT_TRUE(menu->Rows().isEmpty());

    Service().ClearScript();
    Service().Reply(QStringLiteral("GetWorkSummary"), WorkSummaryReply({{"NewCount", 3}}));
    // Going back loads the menu again: a new summary, a second version check, and the header from
    // the session that is still signed in.
    TapBarButton(harness.Navigation(), BarButton::Back);
    ASSERT_TRUE(PumpUntil([&] { return RowDetailText(menu->Table(), 1) == "3 new"; }, QStringLiteral("counts again")));
    EXPECT_EQ(Requests(QStringLiteral("GetAppVersion")), 2);  // the version check runs with every load
    EXPECT_EQ(menu->UserLabel()->Text(), "Li Wei" + MenuTexts::NameSuffix());
}

// This test runs against the scenario's default answers rather than a reply scripted for each
// operation.
TEST_F(MainMenuTest, AgainstTheDefaultScenario) {
    // The scenario answers everything; this client is as new as the scenario's latest version.
    device::Config::Instance().Set(QStringLiteral("bundle-version"), QStringLiteral("1.1.0"));
    // The scenario supplies the credentials it accepts.
    ScenarioOverlay& scenario = harness.Scenario();
    Service().ClearScript();
    std::optional<bool> signedIn;
    // Sign-in goes straight through ServiceManager, and its callback records the result.
    service::ServiceManager::Instance().SignIn(scenario.UserId(), scenario.Password(),
                                               [&](bool ok, const QString&) { signedIn = ok; });
    ASSERT_TRUE(PumpUntil([&] { return signedIn.has_value(); }, QStringLiteral("sign-in")));
    ASSERT_TRUE(*signedIn);

    MainViewController* menu = ShowMenu();
    ASSERT_TRUE(PumpUntil([&] { return menu->Summary().has_value(); }, QStringLiteral("summary")));
    const service::WorkSummary summary = *menu->Summary();
    // A failed summary prints its message, so the cause can be read from the test output.
    ASSERT_TRUE(summary.Success) << summary.Message.toStdString();
    // The scenario must have some work, or the subtitle checks would prove little.
    EXPECT_GT(summary.NewCount + summary.Mode2Count, 0);
    // Expected texts come from MainViewController's own formatting, so these checks follow
    // whatever counts the scenario returns.
    EXPECT_EQ(RowDetailText(menu->Table(), 0), MainViewController::AttendanceText(summary));
    EXPECT_EQ(RowDetailText(menu->Table(), 1), MainViewController::OrdersText(summary));
    EXPECT_EQ(menu->UserLabel()->Text(),
              service::ServiceManager::Instance().CurrentUser()->UserName + MenuTexts::NameSuffix());

    TapRow(menu->Table(), 1);
    auto* submenu = harness.TopAs<ItemsViewController>();
    ASSERT_TRUE(submenu);
    // Submenu rows 0 to 2 show NewCount, Mode2Count and Mode4Count as plain numbers.
    ASSERT_TRUE(PumpUntil([&] { return RowDetailText(submenu->TableView(), 2) == QString::number(summary.Mode4Count); },
                          QStringLiteral("submenu counts")));
    EXPECT_EQ(RowDetailText(submenu->TableView(), 0), QString::number(summary.NewCount));
    EXPECT_EQ(RowDetailText(submenu->TableView(), 1), QString::number(summary.Mode2Count));

    // The service forgets the session (a new scenario knows none): back on the menu the technician is
    // signed out and asked to sign in, without an alert.
    new testservice::Scenario(&Service());
    // Going back makes the menu ask for a summary under the old session, which the new scenario
    // does not know.
    TapBarButton(harness.Navigation(), BarButton::Back);
    // That request leads to the sign-in screen and a sign-out, with no alert.
    ASSERT_TRUE(PumpUntil([&] { return TopIsSignIn(); }, QStringLiteral("the sign-in screen")));
    EXPECT_FALSE(service::ServiceManager::Instance().IsSignedIn());
    testsupport::PumpEvents();
    EXPECT_EQ(VisibleAlert(), nullptr) << AlertText().toStdString();
}

}  // namespace

#include "MainMenuTest.moc"
