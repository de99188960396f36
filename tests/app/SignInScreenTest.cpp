/*
 * Drives the sign-in screen through the app harness against a scripted test service: typing ids,
 * tapping buttons and alert buttons, then checking the requests sent, the mode the screen picks (0
 * for a digit id without password, 1 after the service asks for a password, 2 for id and password,
 * 3 for choosing among offered accounts), the button frames, and what is remembered in user
 * defaults and the secure store. The fixture gives each test a secure-store service of its own,
 * puts a menu screen at the root, drops identity validation and catches URLs of a test scheme;
 * TearDown clears alerts, removes the secret and reloads the real storyboard. Secure-store calls
 * answer later and in order, so helpers pump the event loop until their callbacks have run. The
 * half without a credential store runs only in a child process that the last test starts.
 */
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStandardPaths>
#include <QTest>
#include <QUuid>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>

#include "Scenario.h"
#include "TestService.h"
#include "app/AppConfig.h"
#include "app/AppTexts.h"
#include "app/CommonTexts.h"
#include "app/GlobalData.h"
#include "MainStoryboard.h"
#include "service/RememberedSignIn.h"
#include "app/StoryboardIds.h"
#include "app/VeskDispatchViewController.h"
#include "platform/device/Application.h"
#include "platform/device/Bundle.h"
#include "platform/device/Config.h"
#include "platform/device/SecureStore.h"
#include "platform/device/UserDefaults.h"
#include "platform/soap/Envelope.h"
#include "platform/ui/Storyboard.h"
#include "service/ServiceManager.h"
#include "support/ChildProcess.h"
#include "support/Vocabulary.h"

namespace {

using app::VeskDispatchViewController;
using Texts = app::AppTexts::SignIn;
using namespace testsupport;

// Stand-ins for the main menu and the identity validation, registered under their identifiers, so that the
// sign-in screen finds them as it would find the real ones.
class MenuStandIn : public ui::ViewController {
    Q_OBJECT
};
// Registered only by the forgot-password test; until then the validation identifier has nothing
// behind it, because SetUp unregisters it.
class ValidateStandIn : public ui::ViewController {
    Q_OBJECT
};

// URLs of this scheme reach the handler set in SetUp, which records them in opened_ and reports
// them as opened.
constexpr const char* kUpdateScheme = "wo-test-update";
const QString kPassword = QStringLiteral("demo1234");  // the scenario's password for every account

class SignInScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test processes share one keyring: each test keeps its password under a service of its own.
        secureService_ = QStringLiteral("workorders-signin-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Set before any screen is pushed, so every secure-store call made by the screen and by
        // the helpers below uses this test's service.
        device::Config::Instance().Set(QStringLiteral("secure-store-service"), secureService_);
        ui::Storyboard::Main().Register<MenuStandIn>(app::StoryboardIds::MainMenu());
        // With no validation screen registered, a tap on the forgot-password button opens nothing
        // until a test registers one.
        ui::Storyboard::Main().Unregister(app::StoryboardIds::ValidateUser());
        // Returning true reports the URL as opened; the test about an address nothing opens
        // replaces this handler with one that returns false.
        device::Application::Instance().SetUrlHandler(QString::fromLatin1(kUpdateScheme), [this](const QUrl& url) {
            opened_.append(url);
            return true;
        });
        menu_ = new MenuStandIn;
        // menu_ becomes the root screen, which OnMenu compares the top screen with to tell that a
        // sign-in has returned.
        harness_.Show(menu_);
    }

    void TearDown() override {
        while (testsupport::VisibleAlert()) TapAlertButton(0);
        device::Application::Instance().SetUrlHandler(QString::fromLatin1(kUpdateScheme), nullptr);
        // Shared with the callback, which may arrive after the pump has given up, so it never
        // writes to a dead local.
        auto removed = std::make_shared<bool>(false);
        device::SecureStore::Remove(secureService_, service::RememberedSignIn::PasswordAccount(), nullptr,
                                    [removed](const device::SecureStore::Result&) { *removed = true; });
        PumpUntil([&] { return *removed; }, QStringLiteral("removing the test's secret"));
        // Back to the real screens for whatever runs next in this process.
        ui::Storyboard::Main().Unregister(app::StoryboardIds::MainMenu());
        LoadMainStoryboard();
    }

    // Each TestService call in a test goes to the harness's service, the one the screen's requests
    // reach.
    testservice::TestService& Service() { return harness_.Service(); }
    // The result is dropped: the call is made only for what Scenario() does to the harness, and
    // tests that script their own replies leave it out.
    void UseScenario() { harness_.Scenario(); }

    // Pushes a sign-in screen made by the storyboard, as the main menu does, and waits for its first
    // answer from the secure store.
    VeskDispatchViewController* PushSignIn() {
        // Made through the storyboard rather than constructed directly, so the screen is built
        // from the same registration as in the app.
        auto* screen = ui::Storyboard::Main().Instantiate<VeskDispatchViewController>(app::StoryboardIds::SignIn());
        EXPECT_NE(screen, nullptr);
        if (!screen) return nullptr;
        harness_.Navigation()->PushViewController(screen, true);
        // The store answers in order: once it has answered a later read, the screen has had its answer.
        auto answered = std::make_shared<bool>(false);
        // Reads the same service and account as the screen, so its answer comes after the one the
        // screen asked for first.
        device::SecureStore::Read(secureService_, service::RememberedSignIn::PasswordAccount(), nullptr,
                                  [answered](const device::SecureStore::Result&) { *answered = true; });
        PumpUntil([&] { return *answered; }, QStringLiteral("the secure store's answer"));
        return screen;
    }

    // The remembered password as the secure store holds it now (null when there is no item).
    QString StoredPassword() {
        // Shared with the callback, which may come after a time-out.
        auto answer = std::make_shared<std::optional<device::SecureStore::Result>>();
        device::SecureStore::Read(secureService_, service::RememberedSignIn::PasswordAccount(), nullptr,
                                  [answer](const device::SecureStore::Result& result) { *answer = result; });
        PumpUntil([&] { return answer->has_value(); }, QStringLiteral("the secure store's answer"));
        const auto& result = *answer;
        // A time-out or a store error is reported as a test failure and then yields a null text,
        // the same as no item.
        EXPECT_TRUE(result && result->ok) << (result ? result->error.toStdString() : std::string());
        return result ? result->value : QString();
    }

    // Writes of the secure store finish later: waits until it holds `expected`.
    void ExpectStoredPassword(const QString& expected) {
        QString stored;
        // Each round of the pump reads the store again, so a write still in flight is seen once it
        // lands; the limit is longer than the other waits here.
        const bool reached = PumpUntil(
            [&] {
                stored = StoredPassword();
                // Null means no item at all; so an expected empty text requires the item to exist
                // and hold "", not to have been removed.
                return !stored.isNull() && stored == expected;
            },
            QStringLiteral("the remembered password"), 5000);
        // Only whether something was stored is printed, never the stored text, so no password
        // reaches the test log.
        EXPECT_TRUE(reached) << "stored: " << (stored.isNull() ? "<none>" : "<another text>");
    }

    static QString Remembered(const QString& key) {
        // Reads the defaults suite named by RememberedSignIn; a key never written reads as null,
        // which the failure cases check.
        return device::UserDefaults(service::RememberedSignIn::DefaultsName()).StringForKey(key);
    }

    // Both keys are always written, the flag as a null text when none is given, so an earlier
    // test's values are overwritten.
    static void Remember(const QString& userId, const QString& flag = QString()) {
        device::UserDefaults defaults(service::RememberedSignIn::DefaultsName());
        defaults.SetString(service::RememberedSignIn::UserIdKey(), userId);
        defaults.SetString(service::RememberedSignIn::RememberFlagKey(), flag);
        defaults.Synchronize();
    }

    // A failed ASSERT here returns only from this helper; the calling test goes on.
    void WritePassword(const QString& password) {
        auto written = std::make_shared<std::optional<device::SecureStore::Result>>();
        device::SecureStore::Write(secureService_, service::RememberedSignIn::PasswordAccount(), password, nullptr,
                                   [written](const device::SecureStore::Result& result) { *written = result; });
        ASSERT_TRUE(PumpUntil([&] { return written->has_value(); }, QStringLiteral("writing the password")));
        EXPECT_TRUE((*written)->ok) << (*written)->error.toStdString();
    }

    // True when no file of the user's configuration holds `secret`.
    static bool NoConfigFileHolds(const QString& secret) {
        // Walks every file under the user's configuration directory and its subdirectories,
        // looking for the secret's UTF-8 bytes; the first hit fails the test and names the file.
        QDirIterator files(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(secret.toUtf8())) {
                ADD_FAILURE() << "the secret is in " << file.fileName().toStdString();
                return false;
            }
        }
        return true;
    }

    // menu_ is a QPointer, so if the menu screen has been destroyed it reads as null and OnMenu
    // compares the top screen with null.
    bool OnMenu() const { return harness_.Top() == menu_; }

    // What an accepted URL hand-in leaves behind: the return address, the handed-in id, and that id
    // remembered.
    static void HandIn(const QString& userId) {
        // The return address is the companion prefix followed by the id, e.g. the prefix then
        // "100231".
        app::GlobalData::Instance().SetReturnUrl(app::AppConfig::CompanionUrlPrefix() + userId);
        app::GlobalData::Instance().SetHandedInUserId(userId);
        Remember(userId);
    }

    testsupport::AppHarness harness_;
    QPointer<MenuStandIn> menu_;
    QString secureService_;
    QList<QUrl> opened_;
};

TEST_F(SignInScreenTest, APasswordSignInSendsTheTrimmedValuesRemembersThemAndReturnsToTheMenu) {
    UseScenario();
    VeskDispatchViewController* screen = PushSignIn();

    // First start, nothing remembered: user id and password, remembering on.
    EXPECT_EQ(screen->SignInMode(), 2);
    EXPECT_TRUE(screen->RememberPassword());
    EXPECT_EQ(screen->RememberButton()->CurrentTitle(), Texts::RememberOnTitle());
    EXPECT_TRUE(screen->tbPassword()->isVisible());
    EXPECT_TRUE(screen->tbPassword()->IsSecureTextEntry());
    EXPECT_EQ(screen->tbPassword()->RightView(), screen->RememberButton());
    // With the password field showing, the sign-in button sits at y 225 and the forgot-password
    // button 40 points lower at 265; in mode 0 both move up 45, to 180 and 220.
    EXPECT_EQ(screen->SignInButton()->Frame(), QRectF(20, 225, 280, 26));
    EXPECT_EQ(screen->ForgotPasswordButton()->Frame(), QRectF(20, 265, 280, 26));
    EXPECT_FALSE(screen->DropDownButton()->isVisible());
    EXPECT_TRUE(screen->UserDropDown()->IsHidden());

    // The spaces typed around both values must be gone from the request, as the argument checks
    // after the sign-in show.
    Type(screen->tbUser(), QStringLiteral("  li.na@hz-west "));
    Type(screen->tbPassword(), QStringLiteral(" ") + kPassword);
    EXPECT_EQ(screen->SignInMode(), 2) << "an id with letters keeps the password";
    testsupport::SaveScreenshot(&harness_.Window(), QStringLiteral("signin-mode2"));

    // Watches the screen so its deletion after being popped can be seen.
    QPointer<VeskDispatchViewController> guard(screen);
    Tap(screen->SignInButton());
    // Checked straight after the tap, before any event is pumped: the button is disabled and shows
    // the busy title while the request runs.
    EXPECT_FALSE(screen->SignInButton()->IsEnabled());
    EXPECT_EQ(screen->SignInButton()->CurrentTitle(), Texts::SignInBusyTitle());
    ASSERT_TRUE(PumpUntil([&] { return OnMenu(); }, QStringLiteral("back on the menu")));

    const auto requests = Service().RequestsFor(QStringLiteral("SignIn"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(SentRequest(requests[0]).Arg("userId"), QStringLiteral("li.na@hz-west"));
    EXPECT_EQ(SentRequest(requests[0]).Arg("password"), kPassword);
    EXPECT_TRUE(service::ServiceManager::Instance().IsSignedIn());
    EXPECT_EQ(testsupport::VisibleAlert(), nullptr);
    // Lets deferred deletions run before the guard is checked.
    testsupport::PumpEvents();
    EXPECT_TRUE(guard.isNull()) << "the popped screen is released";

    EXPECT_EQ(Remembered(service::RememberedSignIn::UserIdKey()), QStringLiteral("li.na@hz-west"));
    EXPECT_EQ(Remembered(service::RememberedSignIn::RememberFlagKey()), service::RememberedSignIn::RememberOnText());
    ExpectStoredPassword(kPassword);
    // The password must sit only in the secure store, not in any plain configuration file.
    EXPECT_TRUE(NoConfigFileHolds(kPassword));

    // The service mode of the scenario turns the companion application on.
    EXPECT_TRUE(app::GlobalData::Instance().CompanionAppEnabled());
    EXPECT_FALSE(app::GlobalData::Instance().AltPostEnabled());
}

TEST_F(SignInScreenTest, TheNextStartFillsTheRememberedValuesAndTheToggleForgetsThePassword) {
    Remember(QStringLiteral("li.na@hz-west"), service::RememberedSignIn::RememberOnText());
    // The secure store must already hold the password before the screen is pushed, so the screen
    // can fill it from there.
    WritePassword(kPassword);

    VeskDispatchViewController* screen = PushSignIn();
    EXPECT_EQ(screen->tbUser()->Text(), QStringLiteral("li.na@hz-west"));
    EXPECT_TRUE(screen->RememberPassword());
    EXPECT_EQ(screen->SignInMode(), 2);
    // The secure store answers a little later.
    ASSERT_TRUE(PumpUntil([&] { return screen->tbPassword()->Text() == kPassword; }, QStringLiteral("password filled")));

    // Off: the field and the stored password are emptied at once, before any sign-in.
    Tap(screen->RememberButton());
    EXPECT_FALSE(screen->RememberPassword());
    EXPECT_EQ(screen->RememberButton()->CurrentTitle(), Texts::RememberOffTitle());
    EXPECT_TRUE(screen->tbPassword()->Text().isEmpty());
    // QString("") and not QString(): the item is expected to exist holding the empty text.
    ExpectStoredPassword(QString(""));
    testsupport::SaveScreenshot(&harness_.Window(), QStringLiteral("signin-remember-off"));

    // A sign-in with the toggle off remembers the user id and the flag, not the password.
    UseScenario();
    // Typed again because turning remembering off emptied the field.
    Type(screen->tbPassword(), kPassword);
    Tap(screen->SignInButton());
    ASSERT_TRUE(PumpUntil([&] { return OnMenu(); }, QStringLiteral("back on the menu")));
    EXPECT_EQ(Remembered(service::RememberedSignIn::RememberFlagKey()), service::RememberedSignIn::RememberOffText());
    ExpectStoredPassword(QString(""));

    // The next start shows the toggle off and no password.
    screen = PushSignIn();
    EXPECT_FALSE(screen->RememberPassword());
    EXPECT_EQ(screen->RememberButton()->CurrentTitle(), Texts::RememberOffTitle());
    EXPECT_EQ(screen->tbUser()->Text(), QStringLiteral("li.na@hz-west"));
    // Reading the store first means, with answers in order, the screen's own read has been
    // answered; the pump then delivers it, and the field must still be empty.
    EXPECT_EQ(StoredPassword(), QString(""));
    testsupport::PumpEvents();
    EXPECT_TRUE(screen->tbPassword()->Text().isEmpty());
}

TEST_F(SignInScreenTest, ALateRememberedPasswordDoesNotOverwriteWhatTheTechnicianDid) {
    Remember(QStringLiteral("li.na@hz-west"));
    WritePassword(kPassword);

    // The technician replaces the user id before the secure store has answered.
    auto* screen = ui::Storyboard::Main().Instantiate<VeskDispatchViewController>(app::StoryboardIds::SignIn());
    // Pushed directly rather than through PushSignIn, so the id can be replaced before the secure
    // store answers.
    harness_.Navigation()->PushViewController(screen, true);
    EXPECT_EQ(screen->tbUser()->Text(), QStringLiteral("li.na@hz-west"));
    ClearText(screen->tbUser());
    Type(screen->tbUser(), QStringLiteral("wang.fang@hz-west"));
    // The store answers in order: once it has answered a later read, the screen has had its answer.
    EXPECT_EQ(StoredPassword(), kPassword);
    testsupport::PumpEvents();
    // The late answer is for the remembered id, not the typed one, so it must not fill the
    // password field.
    EXPECT_TRUE(screen->tbPassword()->Text().isEmpty()) << "not the other user's password";
}

TEST_F(SignInScreenTest, ADeviceSignInThatCompletesAtOnceRemembersTheStepTokenWithoutPassword) {
    // Scripted before the push, with no scenario, so the first step completes the sign-in at once.
    Service().Reply(QStringLiteral("DeviceSignIn"), CompletedSignInReply(QStringLiteral("100231")));
    VeskDispatchViewController* screen = PushSignIn();

    // Digits: the device sign-in, without the password field.
    Type(screen->tbUser(), QStringLiteral("100231"));
    // Six digits give mode 0; the password field hides and the buttons move up 45 points.
    EXPECT_EQ(screen->SignInMode(), 0);
    EXPECT_FALSE(screen->tbPassword()->isVisible());
    EXPECT_EQ(screen->SignInButton()->Frame(), QRectF(20, 180, 280, 26));
    EXPECT_EQ(screen->ForgotPasswordButton()->Frame(), QRectF(20, 220, 280, 26));
    testsupport::SaveScreenshot(&harness_.Window(), QStringLiteral("signin-mode0"));
    ASSERT_TRUE(screen->RememberPassword());

    Tap(screen->SignInButton());
    ASSERT_TRUE(PumpUntil([&] { return OnMenu(); }, QStringLiteral("back on the menu")));

    const auto requests = Service().RequestsFor(QStringLiteral("DeviceSignIn"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(SentRequest(requests[0]).Arg("firstValue"), QStringLiteral("100231"));
    EXPECT_EQ(SentRequest(requests[0]).Arg("deviceId"), service::ServiceManager::GetDeviceId());
    EXPECT_FALSE(service::ServiceManager::GetDeviceId().isEmpty());
    // nullopt means the element is absent from the request, unlike the empty text sent in the
    // choosing step of a later test.
    EXPECT_EQ(SentRequest(requests[0]).Arg("chosenUserId"), std::nullopt) << "left out in the first step";
    EXPECT_EQ(SentRequest(requests[0]).Arg("clientVersion"), device::Bundle::Version());
    EXPECT_EQ(service::ServiceManager::Instance().CurrentUser()->UserId, QStringLiteral("100231"));

    // The step token stands for the user id; there is no password to remember, whatever the toggle says.
    EXPECT_EQ(Remembered(service::RememberedSignIn::UserIdKey()), QStringLiteral("100231"));
    EXPECT_EQ(Remembered(service::RememberedSignIn::RememberFlagKey()), service::RememberedSignIn::RememberOnText());
    ExpectStoredPassword(QString(""));
}

// The scenario answers "100231" with two offered accounts, which puts the screen in mode 3 after
// the notice.
TEST_F(SignInScreenTest, TheSecondStepOffersTheAccountsAndSendsTheChosenOne) {
    UseScenario();
    VeskDispatchViewController* screen = PushSignIn();
    Type(screen->tbUser(), QStringLiteral("100231"));
    Tap(screen->SignInButton());

    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(AlertText(), AlertTextOf(app::CommonTexts::NoticeTitle(), Texts::ChooseAccount()));
    EXPECT_EQ(testsupport::VisibleAlert()->ButtonTitle(0), app::CommonTexts::Confirm());
    TapAlertButton(0);

    EXPECT_EQ(screen->SignInMode(), 3);
    EXPECT_EQ(screen->UserChoices(), QStringList({QStringLiteral("100231"), QStringLiteral("300231")}));
    EXPECT_FALSE(screen->tbPassword()->isVisible());
    EXPECT_TRUE(screen->tbUser()->Text().isEmpty());
    EXPECT_EQ(screen->tbUser()->Placeholder(), Texts::ChooseAccountPlaceholder());
    EXPECT_EQ(screen->SignInButton()->Frame(), QRectF(20, 180, 280, 26));
    EXPECT_TRUE(screen->SignInButton()->IsEnabled());
    EXPECT_TRUE(screen->UserDropDown()->IsHidden()) << "closed until asked for";

    // The arrow opens the list under the user field, one 50-point row per account.
    Tap(screen->DropDownButton());
    ASSERT_FALSE(screen->UserDropDown()->IsHidden());
    // One 50-point row per account: two accounts make the list 100 high, three make it 150,
    // starting at y 156 under the user field.
    EXPECT_EQ(screen->UserDropDown()->Frame(), QRectF(20, 156, 280, 100));
    ASSERT_EQ(screen->UserDropDown()->NumberOfRowsInSection(0), 2);
    testsupport::SaveScreenshot(&harness_.Window(), QStringLiteral("signin-mode3-dropdown"));

    EXPECT_EQ(RowText(screen->UserDropDown(), 1), QStringLiteral("300231"));
    // Choosing a row fills the field with that account and closes the list.
    TapRow(screen->UserDropDown(), 1);
    EXPECT_EQ(screen->tbUser()->Text(), QStringLiteral("300231"));
    EXPECT_TRUE(screen->UserDropDown()->IsHidden());
    // Typing in mode 3 keeps the mode.
    Type(screen->tbUser(), QStringLiteral("x"));
    EXPECT_EQ(screen->SignInMode(), 3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);

    Tap(screen->SignInButton());
    ASSERT_TRUE(PumpUntil([&] { return OnMenu(); }, QStringLiteral("back on the menu")));
    const auto requests = Service().RequestsFor(QStringLiteral("DeviceSignIn"));
    // Two requests: the first step, then the choice, which sends the step token as its first
    // value; in this scenario the token reads "100231".
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(SentRequest(requests[1]).Arg("firstValue"), QStringLiteral("100231")) << "the step token";
    EXPECT_EQ(SentRequest(requests[1]).Arg("deviceId"), service::ServiceManager::GetDeviceId());
    EXPECT_EQ(SentRequest(requests[1]).Arg("chosenUserId"), QStringLiteral("300231"));
    EXPECT_EQ(SentRequest(requests[1]).Arg("clientVersion"), device::Bundle::Version());
    EXPECT_EQ(service::ServiceManager::Instance().CurrentUser()->UserId, QStringLiteral("300231"));
    EXPECT_EQ(Remembered(service::RememberedSignIn::UserIdKey()), QStringLiteral("300231"));
}

TEST_F(SignInScreenTest, ThreeAccountsOpenAListOf150PointsOnEditingAndABlankChoiceIsSent) {
    // The first step's answer brings token T-77 and three accounts; the second reply, to the
    // choosing step, carries only a message and no success.
    Service().Reply(QStringLiteral("DeviceSignIn"),
                    StepSignInReply(QStringLiteral("DeviceSignIn"),
                                    {{"StepToken", "T-77"},
                                     {"Users", UserRecords({"100231", "300231", "500231"})},
                                     {"Success", true}}));
    // The answer to the second step.
    Service().Reply(QStringLiteral("DeviceSignIn"),
                    StepSignInReply(QStringLiteral("DeviceSignIn"),
                                    {{"Message", "Choose one of the offered accounts."}}));
    VeskDispatchViewController* screen = PushSignIn();
    Type(screen->tbUser(), QStringLiteral("100231"));
    Tap(screen->SignInButton());
    ASSERT_TRUE(WaitForAlert());
    TapAlertButton(0);
    EXPECT_EQ(screen->UserDropDown()->Frame(), QRectF(20, 156, 280, 150));
    EXPECT_TRUE(screen->UserDropDown()->IsHidden());
    EXPECT_TRUE(screen->DropDownButton()->isVisible()) << "the arrow stays from now on";

    // Starting to edit the user field opens the list too.
    Type(screen->tbUser(), QString());
    EXPECT_FALSE(screen->UserDropDown()->IsHidden());

    // Nothing chosen: the blank field goes to the service as the empty text, unchecked.
    Tap(screen->SignInButton());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(AlertText(), AlertTextOf(Texts::ErrorTitle(), QStringLiteral("Choose one of the offered accounts.")));
    const auto requests = Service().RequestsFor(QStringLiteral("DeviceSignIn"));
    ASSERT_EQ(requests.size(), 2);
    // The choosing step sends the token T-77 from the first answer, not the typed id.
    EXPECT_EQ(SentRequest(requests[1]).Arg("firstValue"), QStringLiteral("T-77"));
    EXPECT_EQ(SentRequest(requests[1]).Arg("chosenUserId"), QString(""));
    TapAlertButton(0);
    EXPECT_EQ(screen->SignInMode(), 3) << "a failure keeps the mode";
    EXPECT_EQ(screen->UserChoices().size(), 3);
}

TEST_F(SignInScreenTest, AnAccountThatMustUseItsPasswordSwitchesToThePasswordSignIn) {
    // In the scenario this id is answered with a request to sign in with the password, which moves
    // the screen to mode 1.
    UseScenario();
    VeskDispatchViewController* screen = PushSignIn();
    Type(screen->tbUser(), QStringLiteral("100877"));
    ASSERT_EQ(screen->SignInMode(), 0);
    Tap(screen->SignInButton());

    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(AlertText(), AlertTextOf(Texts::PasswordRequiredTitle(), QStringLiteral("Please sign in with your password.")));
    EXPECT_EQ(testsupport::VisibleAlert()->ButtonTitle(0), app::CommonTexts::Dismiss());
    TapAlertButton(0);

    EXPECT_EQ(screen->SignInMode(), 1);
    EXPECT_TRUE(screen->tbPassword()->isVisible());
    EXPECT_TRUE(screen->tbPassword()->IsSecureTextEntry());
    EXPECT_EQ(screen->tbPassword()->Placeholder(), Texts::RequiredPasswordPlaceholder());
    // In mode 1 the left view of the password field is hidden.
    EXPECT_FALSE(screen->tbPassword()->LeftView()->isVisible());
    EXPECT_EQ(screen->SignInButton()->Frame(), QRectF(20, 225, 280, 26));

    // A blank password never reaches the service.
    Tap(screen->SignInButton());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(AlertText(), AlertTextOf(Texts::ErrorTitle(), Texts::PasswordSignInIncomplete()));
    TapAlertButton(0);
    EXPECT_EQ(Service().RequestsFor(QStringLiteral("PasswordSignIn")).size(), 0);

    Type(screen->tbPassword(), kPassword);
    Tap(screen->SignInButton());
    EXPECT_FALSE(screen->SignInButton()->IsEnabled());
    EXPECT_EQ(screen->SignInButton()->CurrentTitle(), Texts::SignInTitle()) << "mode 1 keeps the idle title";
    ASSERT_TRUE(PumpUntil([&] { return OnMenu(); }, QStringLiteral("back on the menu")));
    const auto requests = Service().RequestsFor(QStringLiteral("PasswordSignIn"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(SentRequest(requests[0]).Arg("userId"), QStringLiteral("100877"));
    EXPECT_EQ(SentRequest(requests[0]).Arg("password"), kPassword);
    EXPECT_EQ(Remembered(service::RememberedSignIn::UserIdKey()), QStringLiteral("100877"));
    // A mode 1 sign-in leaves the stored password empty, with the item present.
    ExpectStoredPassword(QString(""));
}

TEST_F(SignInScreenTest, AFailedSignInShowsTheMessageAndKeepsTheInput) {
    UseScenario();
    struct Case {
        const char* why;
        QString userId;
        QString password;  // null: device sign-in
        QString operation;
        QString alert;
    };
    const Case cases[] = {
        {"wrong password", QStringLiteral("li.na@hz-west"), QStringLiteral("wrong"), QStringLiteral("SignIn"),
         AlertTextOf(Texts::ErrorTitle(), QStringLiteral("The user id or the password is wrong."))},
        {"unknown device id", QStringLiteral("999999"), QString(), QStringLiteral("DeviceSignIn"),
         AlertTextOf(Texts::ErrorTitle(), QStringLiteral("There is no user 999999."))},
    };
    for (const Case& c : cases) {
        VeskDispatchViewController* screen = PushSignIn();
        // A null password marks a device sign-in: "999999" is all digits and gives mode 0, the
        // letter id with a password gives mode 2.
        const int mode = c.password.isNull() ? 0 : 2;
        Type(screen->tbUser(), c.userId);
        if (!c.password.isNull()) Type(screen->tbPassword(), c.password);
        ASSERT_EQ(screen->SignInMode(), mode) << c.why;
        Tap(screen->SignInButton());
        ASSERT_TRUE(WaitForAlert()) << c.why;
        EXPECT_EQ(AlertText(), c.alert) << c.why;
        TapAlertButton(0);

        // A failure keeps the screen on top with its input, the button enabled again and the idle
        // title back.
        EXPECT_EQ(harness_.Top(), screen) << c.why;
        EXPECT_EQ(screen->SignInMode(), mode) << c.why;
        EXPECT_EQ(screen->tbUser()->Text(), c.userId) << c.why;
        if (!c.password.isNull()) {
            EXPECT_EQ(screen->tbPassword()->Text(), c.password) << c.why;
        }
        EXPECT_TRUE(screen->SignInButton()->IsEnabled()) << c.why;
        EXPECT_EQ(screen->SignInButton()->CurrentTitle(), Texts::SignInTitle()) << c.why;
        EXPECT_EQ(Service().RequestsFor(c.operation).size(), 1) << c.why;
        EXPECT_TRUE(Remembered(service::RememberedSignIn::UserIdKey()).isNull()) << c.why << ": nothing remembered";
        // Popped and the request log cleared, so each case counts exactly one request of its own.
        harness_.Navigation()->PopViewController(false);
        Service().ClearRequests();
    }

    // A transport failure comes as a failed reply with the translated text.
    VeskDispatchViewController* screen = PushSignIn();
    // The service answers with HTTP status 503 and the body "down".
    Service().HttpStatus(QStringLiteral("DeviceSignIn"), 503, "down");
    Type(screen->tbUser(), QStringLiteral("100231"));
    Tap(screen->SignInButton());
    ASSERT_TRUE(WaitForAlert());
    // Only the title is compared; the message text comes from the transport layer and is only
    // required to be non-empty.
    EXPECT_TRUE(AlertText().startsWith(Texts::ErrorTitle() + QLatin1Char('\n'))) << AlertText().toStdString();
    EXPECT_GT(testsupport::VisibleAlert()->Message().size(), 0);
    TapAlertButton(0);
    EXPECT_EQ(screen->tbUser()->Text(), QStringLiteral("100231"));
    EXPECT_TRUE(screen->SignInButton()->IsEnabled());
}

TEST_F(SignInScreenTest, APasswordIsNotSentOverPlainHttpToAnotherComputer) {
    // Points the manager at another computer over plain http, so the password sign-in is refused
    // before anything is sent.
    service::ServiceManager::Instance().ResetForTesting(QUrl(QStringLiteral("http://192.0.2.1:8731/service")));
    VeskDispatchViewController* screen = PushSignIn();
    Type(screen->tbUser(), QStringLiteral("li.na@hz-west"));
    Type(screen->tbPassword(), QStringLiteral("demo1234"));
    Tap(screen->SignInButton());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(AlertText(), AlertTextOf(Texts::ErrorTitle(), soap::messages::PlainHttpRefused()));
    TapAlertButton(0);
    EXPECT_EQ(screen->tbPassword()->Text(), QStringLiteral("demo1234"));
    EXPECT_TRUE(screen->SignInButton()->IsEnabled());
    // Restores the test service's address for whatever runs next in this process.
    service::ServiceManager::Instance().ResetForTesting(Service().Url());
}

TEST_F(SignInScreenTest, TheButtonsAndTheBarReadClearlyAlsoWhileBusy) {
    Service().Stall(QStringLiteral("SignIn"));  // "Signing in..." stays up as on a slow service
    VeskDispatchViewController* screen = PushSignIn();
    Type(screen->tbUser(), QStringLiteral("li.na@hz-west"));
    Type(screen->tbPassword(), kPassword);
    // Measures the contrast ratio of the widget's area in the screenshot, prints it, and requires
    // at least 4.5 to 1.
    const auto expectReadable = [](const QImage& shot, const char* what, QWidget* widget) {
        ASSERT_TRUE(widget && widget->isVisible()) << what;
        const double ratio = testsupport::ContrastRatio(shot, testsupport::AreaOf(widget));
        std::cout << "[contrast] " << what << ": " << ratio << " : 1" << std::endl;
        EXPECT_GE(ratio, 4.5) << what;
    };
    QImage shot = testsupport::Screenshot(&harness_.Window());
    expectReadable(shot, "the sign-in button", screen->SignInButton()->Control());
    expectReadable(shot, "the remember toggle", screen->RememberButton()->Control());
    // The toggle is turned off to measure it in that state, then on again, which leaves the
    // password field empty.
    Tap(screen->RememberButton());
    ASSERT_EQ(screen->RememberButton()->CurrentTitle(), Texts::RememberOffTitle());
    expectReadable(testsupport::Screenshot(&harness_.Window()), "the remember toggle, off",
                   screen->RememberButton()->Control());
    Tap(screen->RememberButton());
    Type(screen->tbPassword(), kPassword);  // turning remembering off empties the password field

    Tap(screen->SignInButton());
    ASSERT_EQ(screen->SignInButton()->CurrentTitle(), Texts::SignInBusyTitle());
    testsupport::SaveScreenshot(&harness_.Window(), QStringLiteral("signin-busy"));
    shot = testsupport::Screenshot(&harness_.Window());
    expectReadable(shot, "the busy sign-in button", screen->SignInButton()->Control());
    // The bar's title is taken as the first QLabel found among the bar's children.
    expectReadable(shot, "the bar's title", harness_.Navigation()->Bar()->findChild<QLabel*>());
    expectReadable(shot, "the back button", harness_.Navigation()->Bar()->BackButton());
}

TEST_F(SignInScreenTest, IncompleteInputIsRefusedWithoutARequest) {
    // Mode 2 without a password.
    VeskDispatchViewController* screen = PushSignIn();
    Type(screen->tbUser(), QStringLiteral("li.na@hz-west"));
    Tap(screen->SignInButton());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(AlertText(), AlertTextOf(Texts::ErrorTitle(), Texts::UserIdAndPasswordRequired()));
    EXPECT_EQ(testsupport::VisibleAlert()->ButtonTitle(0), app::CommonTexts::Ok());
    TapAlertButton(0);
    EXPECT_TRUE(screen->SignInButton()->IsEnabled());

    // Mode 3 whose reply brought no step token.
    Service().Reply(QStringLiteral("DeviceSignIn"),
                    StepSignInReply(QStringLiteral("DeviceSignIn"),
                                    {{"Users", UserRecords({"100231"})}, {"Success", true}}));
    ClearText(screen->tbUser());
    Type(screen->tbUser(), QStringLiteral("100231"));
    Tap(screen->SignInButton());
    ASSERT_TRUE(WaitForAlert());
    TapAlertButton(0);
    ASSERT_EQ(screen->SignInMode(), 3);
    // The second tap finds no step token and is refused before any request is made.
    Tap(screen->SignInButton());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(AlertText(), AlertTextOf(Texts::ErrorTitle(), Texts::StepMissing()));
    TapAlertButton(0);

    EXPECT_EQ(Service().RequestsFor(QStringLiteral("SignIn")).size(), 0);
    // Only the first step, from the token test, reached the service; neither refusal sent
    // anything.
    EXPECT_EQ(Service().RequestsFor(QStringLiteral("DeviceSignIn")).size(), 1) << "only the first step";
}

TEST_F(SignInScreenTest, TheModeFollowsTheRememberedAndTheTypedUserId) {
    struct Case {
        const char* why;
        QString remembered;
        int mode;
    };
    // Remembered ids: 11 digits give mode 0, while 12 digits, 5 digits or any letters give mode 2
    // with the password field shown.
    const Case remembered[] = {
        {"11 digits", QStringLiteral("10023100231"), 0},
        {"12 digits", QStringLiteral("100231002310"), 2},
        {"too short for a device id", QStringLiteral("10023"), 2},
        {"letters", QStringLiteral("li.na@hz-west"), 2},
    };
    // Each remembered id gets a fresh screen, popped again before the next case.
    for (const Case& c : remembered) {
        Remember(c.remembered);
        VeskDispatchViewController* screen = PushSignIn();
        EXPECT_EQ(screen->SignInMode(), c.mode) << c.why;
        EXPECT_EQ(screen->tbPassword()->isVisible(), c.mode == 2) << c.why;
        harness_.Navigation()->PopViewController(false);
    }

    Remember(QString());
    VeskDispatchViewController* screen = PushSignIn();
    const struct {
        QString typed;
        int mode;
    } typed[] = {{QStringLiteral("1"), 0},           {QStringLiteral("1002"), 0},          {QStringLiteral("1002a"), 2},
                 {QStringLiteral(" 10023100231 "), 0}, {QStringLiteral("100231002310"), 2}, {QString(), 2}};
    for (const auto& t : typed) {
        ClearText(screen->tbUser());
        // The empty case only clears the field.
        if (!t.typed.isEmpty()) Type(screen->tbUser(), t.typed);
        EXPECT_EQ(screen->SignInMode(), t.mode) << t.typed.toStdString();
        // The sign-in button sits at y 180 in mode 0 and at 225 in mode 2.
        EXPECT_EQ(screen->SignInButton()->Frame().y(), t.mode == 0 ? 180 : 225) << t.typed.toStdString();
    }
}

TEST_F(SignInScreenTest, WhileAnUpdateIsRequiredSigningInOnlyShowsTheUpdateAlert) {
    app::GlobalData& data = app::GlobalData::Instance();
    data.SetUpdateRequired(true);
    data.SetUpdateMessage(QStringLiteral("Version 1.1.0 is required."));
    data.SetUpdateUrl(QString::fromLatin1(kUpdateScheme) + QStringLiteral(":download"));
    // A URL hand-in does not sign in automatically either.
    HandIn(QStringLiteral("100231"));

    VeskDispatchViewController* screen = PushSignIn();
    EXPECT_EQ(screen->tbUser()->Text(), QStringLiteral("100231")) << "the handed-in id is remembered";
    // No alert and no sign-in start when the screen shows, although an id was handed in.
    EXPECT_EQ(testsupport::VisibleAlert(), nullptr);

    Tap(screen->SignInButton());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(AlertText(), AlertTextOf(Texts::UpdateTitle(), QStringLiteral("Version 1.1.0 is required.")));
    EXPECT_EQ(testsupport::VisibleAlert()->ButtonTitle(0), Texts::UpdateButton());
    TapAlertButton(0);
    // Confirming the update alert passes the update URL to the handler exactly once.
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_EQ(opened_[0], QUrl(data.UpdateUrl()));
    testsupport::PumpEvents();
    // Events are pumped so that a late request would be seen; none is sent and the screen stays on
    // top.
    EXPECT_TRUE(Service().RequestsFor(QStringLiteral("DeviceSignIn")).isEmpty());
    EXPECT_EQ(harness_.Top(), screen);
}

TEST_F(SignInScreenTest, AnUpdateAddressNothingOpensIsSaid) {
    // This handler reports that the URL could not be opened.
    device::Application::Instance().SetUrlHandler(QString::fromLatin1(kUpdateScheme), [](const QUrl&) { return false; });
    app::GlobalData& data = app::GlobalData::Instance();
    data.SetUpdateRequired(true);
    data.SetUpdateMessage(QStringLiteral("Version 1.1.0 is required."));
    data.SetUpdateUrl(QString::fromLatin1(kUpdateScheme) + QStringLiteral(":download"));
    VeskDispatchViewController* screen = PushSignIn();
    Tap(screen->SignInButton());
    ASSERT_TRUE(WaitForAlert());
    TapAlertButton(0);
    ASSERT_TRUE(testsupport::VisibleAlert()) << "the tap ended in silence";
    EXPECT_EQ(AlertText(), AlertTextOf(app::AppTexts::HandOff::CannotOpenTitle(),
                                       app::AppTexts::HandOff::CannotOpenMessage(data.UpdateUrl())));
    EXPECT_EQ(harness_.Top(), screen);
}

TEST_F(SignInScreenTest, ASignInThatCompletesWhileAnUpdateIsRequiredStaysOnTheScreen) {
    // The reply is held back so the update flags can be set while the sign-in is still running.
    Service().Reply(QStringLiteral("DeviceSignIn"), CompletedSignInReply(QStringLiteral("100231")), 200);
    VeskDispatchViewController* screen = PushSignIn();
    Type(screen->tbUser(), QStringLiteral("100231"));
    Tap(screen->SignInButton());
    // The menu's version check answers while the sign-in runs.
    app::GlobalData::Instance().SetUpdateRequired(true);
    app::GlobalData::Instance().SetUpdateMessage(QStringLiteral("Please update."));

    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(AlertText(), AlertTextOf(Texts::UpdateTitle(), QStringLiteral("Please update.")));
    // The completed sign-in stays on the screen and shows the update alert instead of returning to
    // the menu.
    EXPECT_EQ(harness_.Top(), screen);
    EXPECT_TRUE(service::ServiceManager::Instance().IsSignedIn());
    EXPECT_EQ(Remembered(service::RememberedSignIn::UserIdKey()), QStringLiteral("100231")) << "saved all the same";
}

TEST_F(SignInScreenTest, AUrlHandInSignsInAutomaticallyWithTheHandedInId) {
    Service().Reply(QStringLiteral("DeviceSignIn"), CompletedSignInReply(QStringLiteral("100231")));
    HandIn(QStringLiteral("100231"));

    // Nothing is tapped: showing the screen sends the first step.
    PushSignIn();
    ASSERT_TRUE(PumpUntil([&] { return OnMenu(); }, QStringLiteral("back on the menu")));
    const auto requests = Service().RequestsFor(QStringLiteral("DeviceSignIn"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(SentRequest(requests[0]).Arg("firstValue"), QStringLiteral("100231"));
    EXPECT_EQ(SentRequest(requests[0]).Arg("chosenUserId"), std::nullopt);
}

TEST_F(SignInScreenTest, TheAutomaticSignInSendsTheFirstStepWhateverTheMode) {
    UseScenario();
    // A handed-in id that calls for a password: the screen shows mode 2 and still sends a first step,
    // whose answer then asks for the password.
    HandIn(QStringLiteral("li.na@hz-west"));
    VeskDispatchViewController* screen = PushSignIn();
    // The handed-in id has letters, yet the first step is sent; its answer asks for the password
    // and moves the screen to mode 1 with the id kept.
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(AlertText(), AlertTextOf(Texts::PasswordRequiredTitle(), QStringLiteral("Please sign in with your password.")));
    TapAlertButton(0);
    const auto requests = Service().RequestsFor(QStringLiteral("DeviceSignIn"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(SentRequest(requests[0]).Arg("firstValue"), QStringLiteral("li.na@hz-west"));
    EXPECT_EQ(screen->SignInMode(), 1);
    EXPECT_EQ(screen->tbUser()->Text(), QStringLiteral("li.na@hz-west"));
}

TEST_F(SignInScreenTest, AnEmptyHandedInIdIsRefusedLikeAnEmptyField) {
    // An empty id is refused at once with the empty-field alert, before any request.
    HandIn(QStringLiteral(""));
    PushSignIn();
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(AlertText(), AlertTextOf(Texts::ErrorTitle(), Texts::UserIdRequired()));
    EXPECT_TRUE(Service().RequestsFor(QStringLiteral("DeviceSignIn")).isEmpty());
}

TEST_F(SignInScreenTest, AReplyAfterTheScreenWasReleasedIsDropped) {
    Service().Reply(QStringLiteral("DeviceSignIn"), CompletedSignInReply(QStringLiteral("100231")), 300);
    QPointer<VeskDispatchViewController> screen = PushSignIn();
    Type(screen->tbUser(), QStringLiteral("100231"));
    Tap(screen->SignInButton());
    // Waits until the request has been sent, so the screen is left while the sign-in is in flight.
    WaitForRequests(Service(), QStringLiteral("DeviceSignIn"));

    // The technician goes back before the answer comes; the screen is released.
    TapBarButton(harness_.Navigation(), BarButton::Back);
    ASSERT_TRUE(PumpUntil([&] { return screen.isNull(); }, QStringLiteral("screen released")));

    // The reply still signs in, but only after the screen is gone; no alert shows and no id is
    // remembered.
    ASSERT_TRUE(PumpUntil([] { return service::ServiceManager::Instance().IsSignedIn(); }, QStringLiteral("the reply")));
    ASSERT_TRUE(testsupport::WaitForAnswers());
    EXPECT_EQ(testsupport::VisibleAlert(), nullptr);
    EXPECT_TRUE(OnMenu());
    EXPECT_TRUE(Remembered(service::RememberedSignIn::UserIdKey()).isNull()) << "the released screen saved nothing";
}

// The menu opens a new sign-in screen when the technician leaves one: while the first sign-in runs, the
// new one shows it running, sends nothing, and takes its answer.
TEST_F(SignInScreenTest, ASignInScreenOpenedAgainWaitsForTheRunningSignInAndTakesItsAnswer) {
    // The reply is held back long enough to leave the first screen and open a second while the
    // sign-in runs.
    Service().Reply(QStringLiteral("DeviceSignIn"), CompletedSignInReply(QStringLiteral("100231")), 800);
    QPointer<VeskDispatchViewController> first = PushSignIn();
    Type(first->tbUser(), QStringLiteral("100231"));
    Tap(first->SignInButton());
    ASSERT_TRUE(WaitForRequests(Service(), QStringLiteral("DeviceSignIn")));
    TapBarButton(harness_.Navigation(), BarButton::Back);
    ASSERT_TRUE(PumpUntil([&] { return first.isNull(); }, QStringLiteral("screen released")));

    QPointer<VeskDispatchViewController> again = PushSignIn();
    // The new screen shows the running sign-in: disabled button and busy title.
    EXPECT_FALSE(again->SignInButton()->IsEnabled());
    EXPECT_EQ(again->SignInButton()->CurrentTitle(), Texts::SignInBusyTitle());

    ASSERT_TRUE(PumpUntil([&] { return OnMenu(); }, QStringLiteral("back on the menu")));
    // Still the one request from the first screen; the new screen took its answer and remembered
    // the id.
    EXPECT_EQ(Service().RequestsFor(QStringLiteral("DeviceSignIn")).size(), 1);
    EXPECT_TRUE(service::ServiceManager::Instance().IsSignedIn());
    EXPECT_EQ(Remembered(service::RememberedSignIn::UserIdKey()), QStringLiteral("100231"));
    EXPECT_EQ(testsupport::VisibleAlert(), nullptr) << AlertText().toStdString();
}

TEST_F(SignInScreenTest, TheServiceModeSetsTheFeatureFlags) {
    struct Case {
        const char* why;
        std::function<void(testservice::TestService&)> script;
        bool altPost;
        bool companion;
    };
    const Case cases[] = {
        {"first mode in capitals",
         [](testservice::TestService& s) {
             s.Reply(QStringLiteral("GetServiceMode"), TextReply(QStringLiteral("GetServiceMode"), QStringLiteral("KEYED-POST")));
         },
         true, false},
        {"second mode",
         [](testservice::TestService& s) {
             s.Reply(QStringLiteral("GetServiceMode"), TextReply(QStringLiteral("GetServiceMode"), QStringLiteral("companion")));
         },
         false, true},
        {"a failure clears both",
         [](testservice::TestService& s) { s.Fault(QStringLiteral("GetServiceMode"), QStringLiteral("No mode")); }, false,
         false},
    };
    for (const Case& c : cases) {
        // Both flags start opposite to the expected values, so each case must change them; e.g.
        // "KEYED-POST" must turn the first on and the second off.
        app::GlobalData::Instance().SetAltPostEnabled(!c.altPost);
        app::GlobalData::Instance().SetCompanionAppEnabled(!c.companion);
        Service().ClearRequests();
        Service().ClearScript();
        c.script(Service());
        PushSignIn();
        // Showing the sign-in screen asks for the service mode; the flags change once its answer
        // is handled.
        WaitForRequests(Service(), QStringLiteral("GetServiceMode"));
        EXPECT_TRUE(PumpUntil(
            [&] {
                return app::GlobalData::Instance().AltPostEnabled() == c.altPost &&
                       app::GlobalData::Instance().CompanionAppEnabled() == c.companion;
            },
            QString::fromLatin1(c.why)));
        harness_.Navigation()->PopViewController(false);
    }
}

TEST_F(SignInScreenTest, ForgotPasswordOpensIdentityValidationOnlyWhenTheStoryboardHasIt) {
    VeskDispatchViewController* screen = PushSignIn();
    Tap(screen->ForgotPasswordButton());
    // With no validation screen registered, the tap leaves the sign-in screen on top.
    EXPECT_EQ(harness_.Top(), screen) << "no identity validation yet";

    ui::Storyboard::Main().Register<ValidateStandIn>(app::StoryboardIds::ValidateUser());
    Tap(screen->ForgotPasswordButton());
    ASSERT_NE(harness_.TopAs<ValidateStandIn>(), nullptr);

    // The hidden screen gives up its view under memory pressure and builds it again when shown.
    harness_.Navigation()->DidReceiveMemoryWarning();
    testsupport::PumpEvents();
    EXPECT_EQ(screen->tbUser(), nullptr);
    EXPECT_EQ(screen->UserDropDown(), nullptr);
    // Remembered before the pop, so the rebuilt view reads this id and picks mode 2 with the mode
    // 2 frame.
    Remember(QStringLiteral("li.na@hz-west"));
    harness_.Navigation()->PopViewController(false);
    ASSERT_NE(screen->tbUser(), nullptr);
    EXPECT_EQ(screen->tbUser()->Text(), QStringLiteral("li.na@hz-west"));
    EXPECT_EQ(screen->SignInMode(), 2);
    EXPECT_EQ(screen->SignInButton()->Frame(), QRectF(20, 225, 280, 26));
}

// The second half of SignInScreenTest.WithoutACredentialStoreTheTechnicianIsToldThePasswordIsNotSaved.
TEST_F(SignInScreenTest, NoCredentialStoreHalf) {
    // Skipped in the ordinary run; only the child process started below runs it.
    if (!testsupport::WithoutCredentialStore()) GTEST_SKIP() << "runs only as a process without a credential store";
    UseScenario();
    VeskDispatchViewController* screen = PushSignIn();
    Type(screen->tbUser(), QStringLiteral("li.na@hz-west"));
    Type(screen->tbPassword(), kPassword);
    Tap(screen->SignInButton());
    // Signed in all the same, and told that the password is not kept.
    ASSERT_TRUE(PumpUntil([&] { return OnMenu(); }, QStringLiteral("back on the menu")));
    // In plain words: no D-Bus error, no secret.
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(AlertText(), app::CommonTexts::NoticeTitle() + "\n" + Texts::PasswordNotKept());
    TapAlertButton(0);

    // Nothing was ever remembered: turning remembering off has nothing to remove, and says nothing.
    screen = PushSignIn();
    Tap(screen->RememberButton());
    // Gives a late alert time to appear before checking that none did.
    QTest::qWait(500);
    EXPECT_EQ(testsupport::VisibleAlert(), nullptr) << AlertText().toStdString();

    // Signing in again is not told the same thing twice.
    Tap(screen->RememberButton());
    // Typed again because turning remembering off emptied the field.
    Type(screen->tbPassword(), kPassword);
    Tap(screen->SignInButton());
    ASSERT_TRUE(PumpUntil([&] { return OnMenu(); }, QStringLiteral("back on the menu again")));
    QTest::qWait(500);
    EXPECT_EQ(testsupport::VisibleAlert(), nullptr) << AlertText().toStdString();
}

TEST(SignInScreenWithoutCredentialStore, TheTechnicianIsToldThePasswordIsNotSaved) {
    // Runs the named half in a child process set up without a credential store; its result is this
    // test's result.
    testsupport::RunTestWithoutCredentialStore(QStringLiteral("SignInScreenTest.NoCredentialStoreHalf"));
}

}  // namespace

#include "SignInScreenTest.moc"
