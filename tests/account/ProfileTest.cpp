// The profile and its settings list, driven as a technician would against the local test service: the
// rows each user sees, the test request, the cached files' size and clearing, the location, sign-out.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <memory>

#include "account/AccountTexts.h"
#include "account/UserInfoViewController.h"
#include "app/CommonTexts.h"
#include "app/LocationHelper.h"
#include "app/Navigation.h"
#include "app/StoryboardIds.h"
#include "orders/MainViewController.h"
#include "platform/device/Config.h"
#include "platform/device/Documents.h"
#include "platform/device/SecureStore.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "service/RememberedSignIn.h"
#include "service/ServiceManager.h"
#include "app/AppTexts.h"
#include "support/Alerts.h"
#include "support/ChildProcess.h"
#include "support/AppHarness.h"
#include "support/Pump.h"
#include "support/Vocabulary.h"
#include "support/Screenshot.h"
#include "support/Unremovable.h"

namespace {

using account::UserInfoViewController;
using Texts = account::AccountTexts::Profile;
using app::CommonTexts;
using testsupport::AlertText;
using testsupport::PumpUntil;
using testsupport::RowText;
using testsupport::TapAlertButton;
using testsupport::VisibleAlert;

service::UserRecord User(const QString& id, const QString& store) {
    service::UserRecord user;
    user.UserId = id;
    user.StoreName = store;
    return user;
}

QStringList Titles(const QList<app::TableItem>& rows) {
    QStringList titles;
    for (const app::TableItem& row : rows) titles << row.Title;
    return titles;
}

// RowsFor takes an optional user plus the op40 and store settings, and must return the six fixed
// rows followed by whichever conditional rows apply. The Op40 row always comes before the Location
// row. Matching is exact: "t-1" and "North " fail. The blank case shows that an empty or
// whitespace setting produces no row even when it equals the user's value.
TEST(SettingsRows, TheConditionalRowsFollowTheSixFixedOnesOnlyForAMatchingUserAndSetting) {
    const QStringList fixed = {Texts::SignOutRow(), Texts::ChangePasswordRow(), Texts::AboutRow(),
                               Texts::BarcodeRow(), Texts::FeedbackRow(), Texts::CacheRow()};
    // The "why" text is streamed into each failure. The user field is optional, so one case can
    // have nobody signed in. The op40 setting is compared with the user's UserId, and the store
    // setting with StoreName.
    struct Case {
        const char* why;
        std::optional<service::UserRecord> user;
        QString op40;
        QString store;
        QStringList extra;
    };
    const QList<Case> cases = {
        {"both match", User("T-1", "North"), "T-1", "North", {Texts::Op40Row(), Texts::LocationRow()}},
        {"neither", User("T-1", "North"), "T-2", "South", {}},
        {"exact, case-sensitive, untrimmed", User("T-1", "North"), "t-1", "North ", {}},
        {"only the store", User("T-1", "North"), "T-2", "North", {Texts::LocationRow()}},
        {"a blank setting names nobody", User("", " "), "", " ", {}},
        {"nobody signed in", std::nullopt, "T-1", "North", {}},
    };
    // Titles keeps the row order, so this check fails on a wrong order as well as on a missing or
    // extra row.
    for (const Case& c : cases) {
        EXPECT_EQ(Titles(UserInfoViewController::RowsFor(c.user, c.op40, c.store)), fixed + c.extra) << c.why;
    }
}

// For example, 3670016 bytes is 3 × 1048576 plus 524288, which reads as 3 MB and 512 KB. 1023
// bytes falls short of one kilobyte, so it reads as 0 and 0 because the remainder is truncated.
TEST(SettingsRows, TheCacheSizeInWholeMegabytesAndTheKilobytesLeft) {
    // Builds the expected text from the three fragments around the two numbers, so the test
    // follows any change to the wording.
    const auto message = [](qint64 mb, qint64 kb) {
        return Texts::CacheSizeFirst() + QString::number(mb) + Texts::CacheSizeSecond() + QString::number(kb) +
               Texts::CacheSizeThird();
    };
    EXPECT_EQ(UserInfoViewController::CacheSizeMessage(3670016), message(3, 512));
    EXPECT_EQ(UserInfoViewController::CacheSizeMessage(0), message(0, 0));
    EXPECT_EQ(UserInfoViewController::CacheSizeMessage(1023), message(0, 0));
    // Past 2 GiB the count does not wrap.
    EXPECT_EQ(UserInfoViewController::CacheSizeMessage(3LL * 1024 * 1024 * 1024 + 5 * 1024), message(3072, 5));
}

// Each test gets its own data home and fixed config values. The service is scripted to answer the
// version and work-summary requests the profile makes.
class ProfileTest : public ::testing::Test {
protected:
    // data_ is constructed before SetUp runs, so its path can be used here. The assertion stops
    // the test if no temporary folder could be made.
    void SetUp() override {
        // A documents folder of this test's own: the run's other tests keep their photographs.
        ASSERT_TRUE(data_.isValid());
        // The previous value is saved so TearDown can put it back and leave later tests
        // unaffected.
        savedDataHome_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data_.path().toUtf8());
        device::Config& config = device::Config::Instance();
        config.Set(QStringLiteral("bundle-version"), QStringLiteral("2.3.4"));
        // These two values equal the id and store that SignIn scripts, so a signed-in user sees
        // both conditional rows.
        config.Set(QStringLiteral("op40-user-id"), QStringLiteral("T-0042"));
        config.Set(QStringLiteral("location-store-name"), QStringLiteral("North station"));
        // The reply carries the same version as bundle-version, and the tests expect the version
        // label to contain "2.3.4".
        Service().Reply(QStringLiteral("GetAppVersion"),
                        testsupport::AppVersionReply(QStringLiteral("2.3.4"), QStringLiteral("2.3.4")));
        Service().Reply(QStringLiteral("GetWorkSummary"),
                        testsupport::WorkSummaryReply());
    }

    void TearDown() override {
        // A null saved value is taken to mean the variable was unset, so it is removed rather than
        // set to an empty string.
        if (savedDataHome_.isNull()) qunsetenv("XDG_DATA_HOME");
        else qputenv("XDG_DATA_HOME", savedDataHome_);
    }

    testservice::TestService& Service() { return harness.Service(); }

    // The scripted reply supplies the id, store and user name that the label assertions in the
    // sign-in test expect.
    void SignIn() {
        Service().Reply(QStringLiteral("SignIn"),
                        testsupport::SignInReply(QStringLiteral("T-0042"), {{"StoreName", "North station"}, {"UserName", "Li Wei"}}));
        ASSERT_TRUE(harness.SignIn(QStringLiteral("T-0042"), QStringLiteral("secret")));
    }

    // The profile above the main menu, opened by the menu's profile button.
    UserInfoViewController* OpenFromMenu() {
        // The menu is kept in a QPointer so the sign-out test can check that it is still the
        // navigation root. The pointer goes null if the menu is destroyed.
        menu_ = ui::Storyboard::Main().Instantiate<orders::MainViewController>(app::StoryboardIds::MainMenu());
        harness.Show(menu_);
        // The menu's right bar button opens the profile on top of it.
        testsupport::TapBarButton(harness.Navigation(), testsupport::BarButton::Right);
        return harness.TopAs<UserInfoViewController>();
    }

    // The profile above a plain screen.
    UserInfoViewController* Open() {
        // Show with no argument puts up a plain screen. The profile is then pushed onto it by its
        // storyboard identifier.
        harness.Show();
        app::PushFromStoryboard(harness.Top(), app::StoryboardIds::Profile());
        return harness.TopAs<UserInfoViewController>();
    }

    // The row is found by title in section 0, so a tap does not depend on row positions. It
    // returns false when the title is not listed, for example a conditional row that does not
    // apply.
    bool TapRowTitled(UserInfoViewController* screen, const QString& title) {
        const int row = int(Titles(screen->SettingsRows()).indexOf(title));
        if (row < 0) return false;
        testsupport::TapRow(screen->TableView(), {0, row});
        return true;
    }

    // Fills the file with size bytes of 'x'. The assertion checks that every byte was written.
    static void Write(const QString& path, qint64 size) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        ASSERT_EQ(file.write(QByteArray(int(size), 'x')), size);
    }

    // Declared before the harness, so it is constructed first and destroyed last, after the
    // harness.
    QTemporaryDir data_;
    QByteArray savedDataHome_;
    testsupport::AppHarness harness;
    QPointer<orders::MainViewController> menu_;
};

TEST_F(ProfileTest, ASignedInUserSeesTheirLabelsTheVersionAndBothConditionalRows) {
    SignIn();
    UserInfoViewController* screen = OpenFromMenu();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->UserIdLabel()->Text(), QStringLiteral("T-0042"));
    EXPECT_EQ(screen->UserNameLabel()->Text(), QStringLiteral("Li Wei"));
    EXPECT_EQ(screen->StoreNameLabel()->Text(), QStringLiteral("North station"));
    EXPECT_TRUE(screen->VersionLabel()->Text().contains(QStringLiteral("2.3.4")));
    // The 8 rows are the six fixed rows plus both conditional rows, which sit at indices 6 and 7
    // in that order.
    ASSERT_EQ(screen->TableView()->NumberOfRowsInSection(0), 8);
    EXPECT_EQ(RowText(screen->TableView(), {0, 6}), Texts::Op40Row());
    EXPECT_EQ(RowText(screen->TableView(), {0, 7}), Texts::LocationRow());
    testsupport::SaveScreenshot(&harness.Window(), QStringLiteral("profile"));

    // The account screens open by their identifiers; while none is registered nothing happens.
    ui::Storyboard::Main().Unregister(app::StoryboardIds::About());
    ASSERT_TRUE(TapRowTitled(screen, Texts::AboutRow()));
    EXPECT_EQ(harness.Top(), screen);
    // Registering a plain ViewController under the identifier is enough for the same tap to push a
    // screen.
    ui::Storyboard::Main().Register<ui::ViewController>(app::StoryboardIds::About());
    ASSERT_TRUE(TapRowTitled(screen, Texts::AboutRow()));
    EXPECT_TRUE(ui::Storyboard::Main().IsOfClass(app::StoryboardIds::About(), harness.Top()));
}

TEST_F(ProfileTest, NobodySignedInKeepsTheLabelsAndShowsTheSixRowsAndTheVersion) {
    // Opened without signing in, so the config's op40 and store values match nobody and only the
    // six fixed rows appear.
    UserInfoViewController* screen = Open();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->UserIdLabel()->Text(), QStringLiteral("-"));
    EXPECT_EQ(screen->TableView()->NumberOfRowsInSection(0), 6);
    EXPECT_TRUE(screen->VersionLabel()->Text().contains(QStringLiteral("2.3.4")));
}

TEST_F(ProfileTest, TheTestRequestSendsTheUserIdAndTellsTheAnswer) {
    SignIn();
    UserInfoViewController* screen = Open();
    ASSERT_TRUE(screen);
    // Two replies are queued. The first tap receives the success and the second tap the failure,
    // whose text is shown as the alert message.
    Service().Reply(QStringLiteral("Op40"), testsupport::TextReply(QStringLiteral("Op40"), QStringLiteral("Received.")));
    Service().Reply(QStringLiteral("Op40"), testsupport::FailedReply(QStringLiteral("Op40"), QStringLiteral("Not today.")));

    ASSERT_TRUE(TapRowTitled(screen, Texts::Op40Row()));
    ASSERT_TRUE(testsupport::WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Title(), CommonTexts::SuccessTitle());
    EXPECT_EQ(VisibleAlert()->Message(), Texts::Op40Done());
    TapAlertButton(0);
    // The request carries the signed-in user's id and a SessionId header.
    const testsupport::SentRequest sent = testsupport::LastSent(Service(), QStringLiteral("Op40"));
    EXPECT_EQ(sent.Arg(QStringLiteral("userId")), QStringLiteral("T-0042"));
    EXPECT_EQ(sent.HeaderField(QStringLiteral("SessionId")), QStringLiteral("S-1"));

    ASSERT_TRUE(TapRowTitled(screen, Texts::Op40Row()));
    ASSERT_TRUE(testsupport::WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Title(), CommonTexts::FailureTitle());
    EXPECT_EQ(VisibleAlert()->Message(), QStringLiteral("Not today."));
    TapAlertButton(0);

    // Asked, then left before the answer: it is told all the same.
    Service().ClearScript(QStringLiteral("Op40"));
    Service().Reply(QStringLiteral("Op40"), testsupport::TextReply(QStringLiteral("Op40"), QStringLiteral("Received.")), 600);
    // Tracks the screen so the test can wait until it has been destroyed.
    QPointer<UserInfoViewController> left(screen);
    ASSERT_TRUE(TapRowTitled(screen, Texts::Op40Row()));
    // Waiting for the third Op40 request ensures the tap reached the service before Back is
    // pressed.
    ASSERT_TRUE(testsupport::WaitForRequests(Service(), QStringLiteral("Op40"), 3));
    testsupport::TapBarButton(harness.Navigation(), testsupport::BarButton::Back);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return left.isNull(); }, QStringLiteral("the profile released")));
    // No alert may appear before the profile is gone. Otherwise the test would not cover leaving
    // before the answer.
    EXPECT_EQ(VisibleAlert(), nullptr) << "the reply came before the profile was left";
    // The alert still appears after the profile has been released.
    ASSERT_TRUE(testsupport::WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Title(), CommonTexts::SuccessTitle());
    EXPECT_EQ(VisibleAlert()->Message(), Texts::Op40Done());
}

TEST_F(ProfileTest, TheCachedFilesAreMeasuredThenClearedOnlyWhenConfirmedAndNeverBeyondTheFolder) {
    const QString documents = device::Documents::Directory();
    // The documents folder must lie inside this test's temporary data home, so the clearing below
    // touches only files this test made.
    ASSERT_TRUE(documents.startsWith(data_.path()));
    Write(documents + QStringLiteral("/a.jpg"), 3 * 1048576);
    // The hidden file is counted too: 3 × 1048576 plus 512 × 1024 gives the 3670016 bytes the
    // message must show.
    Write(documents + QStringLiteral("/.b.jpg"), 512 * 1024);
    QTemporaryDir outside;
    Write(outside.filePath(QStringLiteral("keep.jpg")), 10);
    UserInfoViewController* screen = Open();
    ASSERT_TRUE(screen);

    ASSERT_TRUE(TapRowTitled(screen, Texts::CacheRow()));
    ASSERT_TRUE(VisibleAlert());
    EXPECT_EQ(VisibleAlert()->Title(), CommonTexts::Confirm());
    EXPECT_EQ(VisibleAlert()->Message(), UserInfoViewController::CacheSizeMessage(3670016));
    testsupport::SaveScreenshot(&harness.Window(), QStringLiteral("profile-cache"));
    // Button 0 declines the clear, so the file must still exist.
    TapAlertButton(0);
    EXPECT_TRUE(QFileInfo::exists(documents + QStringLiteral("/a.jpg")));

    // A link to a folder outside goes; what it points to stays.
    ASSERT_TRUE(QFile::link(outside.path(), documents + QStringLiteral("/outside")));
    ASSERT_TRUE(TapRowTitled(screen, Texts::CacheRow()));
    // Button 1 confirms the clear.
    TapAlertButton(1);
    ASSERT_TRUE(VisibleAlert());
    EXPECT_EQ(VisibleAlert()->Message(), Texts::CacheCleared());
    TapAlertButton(0);
    EXPECT_TRUE(QDir(documents).exists());
    // The folder itself remains, but no entry may be left in it, hidden and system entries
    // included.
    EXPECT_TRUE(QDir(documents).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    // The linked folder's contents survive, so the link itself is removed without being followed.
    EXPECT_TRUE(QFileInfo::exists(outside.filePath(QStringLiteral("keep.jpg"))));
}

TEST_F(ProfileTest, AFileThatCannotBeRemovedEndsInTheFailureAlert) {
    const QString documents = device::Documents::Directory();
    ASSERT_TRUE(QDir(documents).mkpath(QStringLiteral("Photos")));
    const QString stuck = documents + QStringLiteral("/Photos/stuck.jpg");
    Write(stuck, 100);
    // Unremovable tries to protect the file from deletion. Where that cannot be done the test is
    // skipped.
    testsupport::Unremovable lock(stuck);
    if (!lock.IsLocked()) GTEST_SKIP() << "no file can be made unremovable here";
    UserInfoViewController* screen = Open();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(TapRowTitled(screen, Texts::CacheRow()));
    TapAlertButton(1);
    ASSERT_TRUE(VisibleAlert());
    EXPECT_EQ(VisibleAlert()->Title(), CommonTexts::FailureTitle());
    // The failure message ends with the path relative to the documents folder. The full alert text
    // is printed if this check fails.
    EXPECT_TRUE(VisibleAlert()->Message().endsWith(QStringLiteral("Photos/stuck.jpg"))) << AlertText().toStdString();
    testsupport::SaveScreenshot(&harness.Window(), QStringLiteral("profile-cache-failed"));
    // Clearing stops short of the protected file, which must still exist.
    EXPECT_TRUE(QFileInfo::exists(stuck));
}

TEST_F(ProfileTest, TheLocationRowShowsTheLocationHeldNowWithEveryDigit) {
    SignIn();
    UserInfoViewController* screen = Open();
    ASSERT_TRUE(screen);
    const struct {
        const char* address;
        double longitude, latitude;
        const char* longitudeText;
        const char* latitudeText;
    } cases[] = {
        // Six significant digits would show 120.123: about 100 m away from the place held.
        {"West Road 12", 120.1234567, 30.25905123, "120.1234567", "30.25905123"},
        {"", 0, 0, "0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.longitudeText);
        // The location is written through the shared helper after the profile is already open. The
        // row must therefore read the location at tap time.
        service::LocationInfo& location = app::LocationHelper::Instance().CurrentLocation();
        location.Address = QString::fromUtf8(c.address);
        location.Longitude = c.longitude;
        location.Latitude = c.latitude;
        ASSERT_TRUE(TapRowTitled(screen, Texts::LocationRow()));
        ASSERT_TRUE(VisibleAlert());
        EXPECT_EQ(VisibleAlert()->Title(), Texts::LocationTitle());
        // Zero is shown as "0", and other values show every digit given, with no rounding to six
        // significant digits.
        EXPECT_EQ(VisibleAlert()->Message(), QString::fromUtf8(c.address) + Texts::LocationFirst() + c.longitudeText +
                                                 Texts::LocationSecond() + c.latitudeText + Texts::LocationThird());
        TapAlertButton(0);
    }
}

TEST_F(ProfileTest, SignOutForgetsThePasswordDropsTheHeaderAndShowsTheSignIn) {
    SignIn();
    bool written = false;
    // The save is asynchronous. The callback records whether it succeeded, and the test pumps
    // events until it reports.
    device::SecureStore::Write(service::RememberedSignIn::SecureService(), service::RememberedSignIn::PasswordAccount(),
                               QStringLiteral("secret"), nullptr,
                               [&](const device::SecureStore::Result& result) { written = result.ok; });
    ASSERT_TRUE(PumpUntil([&] { return written; }, QStringLiteral("password saved")));
    UserInfoViewController* screen = OpenFromMenu();
    ASSERT_TRUE(screen);

    ASSERT_TRUE(TapRowTitled(screen, Texts::SignOutRow()));
    ASSERT_TRUE(PumpUntil([&] { return ui::Storyboard::Main().IsOfClass(app::StoryboardIds::SignIn(), harness.Top()); },
                          QStringLiteral("sign-in screen")));
    // Sign-out leaves the menu as the root, with the sign-in screen pushed directly above it, for
    // two screens in all.
    EXPECT_EQ(harness.Navigation()->ViewControllers().first(), menu_.data());
    EXPECT_EQ(harness.Navigation()->ViewControllers().size(), 2);
    EXPECT_FALSE(service::ServiceManager::Instance().IsSignedIn());

    // The result lives in a shared_ptr copied into the read callback, so the callback still has
    // valid storage if it fires after this pump step returns.
    auto answer = std::make_shared<std::optional<device::SecureStore::Result>>();
    ASSERT_TRUE(PumpUntil(
        [&] {
            // Each pump step first checks the previous read. If that read did not return an empty
            // password, it clears the result and issues a fresh read.
            if (answer->has_value() && (*answer)->value.isEmpty()) return true;
            answer->reset();
            device::SecureStore::Read(service::RememberedSignIn::SecureService(),
                                      service::RememberedSignIn::PasswordAccount(), nullptr,
                                      [answer](const device::SecureStore::Result& result) { *answer = result; });
            testsupport::PumpEvents();
            return answer->has_value() && (*answer)->value.isEmpty();
        },
        QStringLiteral("password forgotten")));

    // A request sent straight after sign-out must go without a SessionId header.
    Service().Reply(QStringLiteral("Op40"), testsupport::TextReply(QStringLiteral("Op40"), QStringLiteral("Received.")));
    bool done = false;
    service::ServiceManager::Instance().Op40([&](bool, const QString&) { done = true; });
    ASSERT_TRUE(PumpUntil([&] { return done; }, QStringLiteral("request after sign-out")));
    EXPECT_EQ(testsupport::LastSent(Service(), QStringLiteral("Op40")).HeaderField(QStringLiteral("SessionId")), std::nullopt);
}

// Runs only inside the child process started by the test below. Elsewhere it skips.
TEST_F(ProfileTest, NoCredentialStoreHalf) {
    if (!testsupport::WithoutCredentialStore()) GTEST_SKIP() << "runs only as a process without a credential store";
    SignIn();
    UserInfoViewController* screen = OpenFromMenu();
    ASSERT_TRUE(screen);
    // Row 0 is the sign-out row, the first of the fixed rows.
    testsupport::TapRow(screen->TableView(), {0, 0});
    EXPECT_FALSE(service::ServiceManager::Instance().IsSignedIn());
    // The alert text is the notice title, a newline, then the message saying the saved password
    // could not be forgotten.
    ASSERT_TRUE(PumpUntil([] { return AlertText().startsWith(CommonTexts::NoticeTitle() + QLatin1Char('\n') +
                                                            app::AppTexts::SignIn::PasswordNotForgotten()); },
                          QStringLiteral("the notice that the password stays")));
}

TEST(ProfileWithoutCredentialStore, SignOutSaysWhenTheSavedPasswordCannotBeForgotten) {
    // Runs the named half in a process without a credential store. This test's outcome then
    // follows that run.
    testsupport::RunTestWithoutCredentialStore(QStringLiteral("ProfileTest.NoCredentialStoreHalf"));
}

}  // namespace
