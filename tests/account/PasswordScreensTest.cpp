// The password change, the identity validation and the password reset, driven as a technician would
// against the local test service: the input checks, what is sent, signing out and the return to the main
// menu, replies that arrive after the screen was left, and overlapping validations.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <QUuid>

#include "AccountTestHelpers.h"
#include "MainStoryboard.h"
#include "Scenario.h"
#include "account/AccountTexts.h"
#include "account/ChangePasswordViewController.h"
#include "account/ResetPasswordViewController.h"
#include "account/ValidateUserViewController.h"
#include "app/AppTexts.h"
#include "app/CommonTexts.h"
#include "app/Navigation.h"
#include "app/StoryboardIds.h"
#include "app/VeskDispatchViewController.h"
#include "platform/device/Config.h"
#include "platform/device/SecureStore.h"
#include "platform/ui/Storyboard.h"
#include "service/RememberedSignIn.h"
#include "service/ServiceManager.h"
#include "support/ChildProcess.h"
#include "support/Vocabulary.h"

namespace {

using account::ChangePasswordViewController;
using account::ResetPasswordViewController;
using account::ValidateUserViewController;
using app::CommonTexts;
using app::StoryboardIds;
using PasswordTexts = account::AccountTexts::Password;
using ChangeTexts = account::AccountTexts::ChangePassword;
using ResetTexts = account::AccountTexts::ResetPassword;
using ValidateTexts = account::AccountTexts::ValidateUser;
using accounttest::kPassword;
using accounttest::kUser;
using accounttest::SignIn;
using namespace testsupport;

// The main menu and the screens between it and the account screens, stood in for.
class MenuStandIn : public ui::ViewController {
    Q_OBJECT
};

// ---- The input checks, without a window ----

TEST(PasswordChecks, TheChangeScreenChecksBlankFieldsInOrderThenComparesAsTyped) {
    // expected holds the message CheckInput returns; a null QString means the input passes and
    // would be sent.
    struct Case {
        const char* oldPassword;
        const char* newPassword;
        const char* confirmation;
        QString expected;  // null: sent
    };
    // Blank fields are checked before the comparison, and the comparison is case-sensitive and
    // untrimmed. Spaced input such as " old " still passes as long as the two new values match
    // character for character.
    const Case cases[] = {
        {"   ", "new1", "new1", PasswordTexts::FillInAll()},    // spaces only count as empty, checked first
        {"old", "", "new1", PasswordTexts::FillInAll()},
        {"old", "new1", " \t", PasswordTexts::FillInAll()},
        {"old", "new1 ", "new1", ChangeTexts::Mismatch()},     // compared untrimmed
        {"old", "new1", "New1", ChangeTexts::Mismatch()},
        {"old", "new1", "new1", QString()},
        {" old ", " new1 ", " new1 ", QString()},
    };
    // CheckInput is static, so the checks run without a window or service. The three values are
    // printed with bars between them, so a failure shows its case, spaces included.
    for (const Case& c : cases) {
        EXPECT_EQ(ChangePasswordViewController::CheckInput(c.oldPassword, c.newPassword, c.confirmation), c.expected)
            << c.oldPassword << "|" << c.newPassword << "|" << c.confirmation;
    }
}

// Unlike the change screen, the reset trims before comparing: "abc " and "abc" pass here, while
// "new1 " against "new1" was a mismatch above. Case still counts.
TEST(PasswordChecks, TheResetScreenComparesTrimmedPasswords) {
    struct Case {
        const char* password;
        const char* confirmation;
        QString expected;
    };
    const Case cases[] = {
        {"  ", "abc", PasswordTexts::FillInAll()},
        {"abc", "", PasswordTexts::FillInAll()},
        {"abc ", "abc", QString()},  // the trimmed values agree
        {"abc", "abd", ResetTexts::Mismatch()},
        {"abc", "ABC", ResetTexts::Mismatch()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResetPasswordViewController::CheckInput(c.password, c.confirmation), c.expected)
            << c.password << "|" << c.confirmation;
    }
}

// ---- The screens ----

class PasswordScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test processes share one keyring: each test keeps its password under a service of its own.
        secureService_ = QStringLiteral("workorders-account-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Points the app's secure store at this test's service name, so the remembered password
        // that the code under test forgets is the one the helpers below write and read.
        device::Config::Instance().Set(QStringLiteral("secure-store-service"), secureService_);
        // The main-menu identifier now makes a MenuStandIn, so screens that return to the menu
        // find a plain screen; TearDown reloads the main storyboard to undo this.
        ui::Storyboard::Main().Register<MenuStandIn>(StoryboardIds::MainMenu());
        menu_ = new MenuStandIn;
        // menu_ is the harness's root, and OnMenu compares the top screen against it.
        harness_.Show(menu_);
        new testservice::Scenario(&Service());
    }

    void TearDown() override {
        while (testsupport::VisibleAlert()) TapAlertButton(0);
        // The flag is shared with the callback, so it stays alive even if the callback runs after
        // PumpUntil has given up; the wait's result is not checked here.
        auto removed = std::make_shared<bool>(false);
        device::SecureStore::Remove(secureService_, service::RememberedSignIn::PasswordAccount(), nullptr,
                                    [removed](const device::SecureStore::Result&) { *removed = true; });
        PumpUntil([&] { return *removed; }, QStringLiteral("removing the test's secret"));
        LoadMainStoryboard();
    }

    testservice::TestService& Service() { return harness_.Service(); }

    template <typename Screen>
    Screen* Push(const QString& identifier) {
        auto* screen = qobject_cast<Screen*>(app::PushFromStoryboard(harness_.Top(), identifier));
        // EXPECT rather than ASSERT, since gtest's ASSERT macros only compile in functions
        // returning void. A wrong screen type yields null, and every caller ASSERTs on it.
        EXPECT_TRUE(screen) << identifier.toStdString();
        testsupport::PumpEvents();
        return screen;
    }

    // Fills the change form with the right old password and `password` twice, and posts it.
    static void PostNewPassword(ChangePasswordViewController* screen, const QString& password) {
        // The old password is always kPassword, which is the one SignIn uses.
        Type(screen->TextOldPassword(), kPassword);
        Type(screen->TextNewPassword(), password);
        Type(screen->TextConfirmPassword(), password);
        Tap(screen->PostButton());
    }

    // A screen between the menu and the account screen (the profile, the sign-in screen).
    void PushMiddleScreen() {
        // Pushed without animation, so a screen sits between the menu and the account screen.
        // Tests use it to show that a success skips back past it to the menu, or that a late reply
        // leaves it alone.
        harness_.Navigation()->PushViewController(new ui::ViewController, false);
        testsupport::PumpEvents();
    }

    void Remember(const QString& password) {
        auto done = std::make_shared<bool>(false);
        // Stores the password under the account that RememberedSignIn uses, as a signed-in
        // technician who chose to be remembered would have it.
        device::SecureStore::Write(secureService_, service::RememberedSignIn::PasswordAccount(), password, nullptr,
                                   [done](const device::SecureStore::Result& result) {
                                       EXPECT_TRUE(result.ok) << result.error.toStdString();
                                       *done = true;
                                   });
        ASSERT_TRUE(PumpUntil([&] { return *done; }, QStringLiteral("remembering the password")));
    }

    QString StoredPassword() {
        // Each call issues a fresh asynchronous read. The shared optional stays valid for a late
        // callback, the same as the flag in TearDown.
        auto answer = std::make_shared<std::optional<device::SecureStore::Result>>();
        device::SecureStore::Read(secureService_, service::RememberedSignIn::PasswordAccount(), nullptr,
                                  [answer](const device::SecureStore::Result& result) { *answer = result; });
        PumpUntil([&] { return answer->has_value(); }, QStringLiteral("the secure store's answer"));
        // Without an answer the result is "<no answer>", which is not empty, so a store that never
        // answers cannot pass for a forgotten password.
        return *answer ? (*answer)->value : QStringLiteral("<no answer>");
    }

    // Writes finish later: waits until the remembered password is the empty text.
    void ExpectPasswordForgotten() {
        // Polls fresh reads with a wait limit of 5000, because the store writes asynchronously and
        // the empty value may arrive after the success alert.
        EXPECT_TRUE(PumpUntil([&] { return StoredPassword().isEmpty(); }, QStringLiteral("the forgotten password"), 5000));
    }

    bool OnMenu() const { return harness_.Top() == menu_; }

    testsupport::AppHarness harness_;
    QString secureService_;
    QPointer<MenuStandIn> menu_;
};

// Signed in, remembered, with a middle screen below the change screen. A confirmation lacking the
// trailing space is refused locally. Once it matches, both passwords are sent trimmed, the session
// ends, the menu returns past the middle screen, and the remembered password is emptied.
TEST_F(PasswordScreensTest, AChangedPasswordSignsOutForgetsTheRememberedOneAndReturnsToTheMenu) {
    SignIn();
    Remember(kPassword);
    PushMiddleScreen();
    auto* screen = Push<ChangePasswordViewController>(StoryboardIds::ChangePassword());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->TextUserId()->Text(), kUser);
    for (ui::TextField* field : {screen->TextOldPassword(), screen->TextNewPassword(), screen->TextConfirmPassword()}) {
        EXPECT_TRUE(field->IsSecureTextEntry());
    }

    // A repetition that differs only by a trailing space is refused before anything is sent.
    Type(screen->TextOldPassword(), QStringLiteral(" ") + kPassword);
    Type(screen->TextNewPassword(), QStringLiteral("fresh-pass "));
    Type(screen->TextConfirmPassword(), QStringLiteral("fresh-pass"));
    testsupport::SaveScreenshot(&harness_.Window(), QStringLiteral("account-change-password"));
    Tap(screen->PostButton());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(AlertText(), AlertTextOf(CommonTexts::AlertTitle(), ChangeTexts::Mismatch()));
    EXPECT_EQ(testsupport::VisibleAlert()->ButtonTitle(0), CommonTexts::Ok());
    TapAlertButton(0);
    // Sent returns the recorded requests for an operation; the refused attempt must have sent
    // none.
    EXPECT_TRUE(Sent(Service(), QStringLiteral("ChangePassword")).isEmpty());

    ReplaceText(screen->TextConfirmPassword(), QStringLiteral("fresh-pass "));
    Tap(screen->PostButton());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(AlertText(), AlertTextOf(CommonTexts::SuccessTitle(), ChangeTexts::Changed()));
    const auto requests = Sent(Service(), QStringLiteral("ChangePassword"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].Arg(QStringLiteral("oldPassword")), kPassword) << "trimmed";
    EXPECT_EQ(requests[0].Arg(QStringLiteral("newPassword")), QStringLiteral("fresh-pass")) << "trimmed";
    // Exactly these two arguments in this order; the user id field's value is not among them.
    EXPECT_EQ(requests[0].Names(), QStringList({QStringLiteral("oldPassword"), QStringLiteral("newPassword")}))
        << "the user id field is not sent";

    // Both the flag and the current user are cleared, not just one of them.
    EXPECT_FALSE(service::ServiceManager::Instance().IsSignedIn());
    EXPECT_FALSE(service::ServiceManager::Instance().CurrentUser().has_value());
    EXPECT_TRUE(PumpUntil([&] { return OnMenu(); }, QStringLiteral("back on the menu")));
    ExpectPasswordForgotten();
}

// The scenario refuses a wrong old password with its own message. The fields keep what was typed,
// the session stays, and Cancel pops the screen back to the menu.
TEST_F(PasswordScreensTest, AFailedChangeKeepsTheInputAndTheSignIn) {
    SignIn();
    auto* screen = Push<ChangePasswordViewController>(StoryboardIds::ChangePassword());
    ASSERT_TRUE(screen);
    Type(screen->TextOldPassword(), QStringLiteral("not-my-password"));
    Type(screen->TextNewPassword(), QStringLiteral("fresh-pass"));
    Type(screen->TextConfirmPassword(), QStringLiteral("fresh-pass"));
    Tap(screen->PostButton());
    // Checked right after the tap, before the reply's alert, so the button is not disabled while
    // the request runs.
    EXPECT_TRUE(screen->PostButton()->IsEnabled()) << "the buttons stay enabled while the request runs";
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(AlertText(), AlertTextOf(CommonTexts::AlertTitle(), QStringLiteral("The old password is wrong.")));
    TapAlertButton(0);
    EXPECT_EQ(harness_.Top(), screen);
    EXPECT_EQ(screen->TextOldPassword()->Text(), QStringLiteral("not-my-password"));
    EXPECT_EQ(screen->TextConfirmPassword()->Text(), QStringLiteral("fresh-pass"));
    EXPECT_TRUE(service::ServiceManager::Instance().IsSignedIn());

    // Cancel goes back one screen.
    Tap(screen->CancelButton());
    EXPECT_TRUE(PumpUntil([&] { return OnMenu(); }, QStringLiteral("back one screen")));
}

TEST_F(PasswordScreensTest, AChangeThatSucceedsAfterTheScreenWasLeftStillSignsOut) {
    SignIn();
    Remember(kPassword);
    // The successful reply is held back by 600, long enough for the screen to be cancelled and
    // released first.
    Service().Reply(QStringLiteral("ChangePassword"),
                    testsupport::TextReply(QStringLiteral("ChangePassword"), QStringLiteral("Changed.")), 600);
    QPointer<ChangePasswordViewController> screen = Push<ChangePasswordViewController>(StoryboardIds::ChangePassword());
    ASSERT_TRUE(screen);
    PostNewPassword(screen, QStringLiteral("fresh-pass"));
    Tap(screen->CancelButton());
    // The screen is destroyed before the reply arrives, so the sign-out and forgetting must happen
    // without it.
    ASSERT_TRUE(PumpUntil([&] { return screen.isNull(); }, QStringLiteral("the screen released")));
    // The technician went on elsewhere: the late reply must not move them.
    PushMiddleScreen();
    ui::ViewController* elsewhere = harness_.Top();

    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(AlertText(), AlertTextOf(CommonTexts::SuccessTitle(), ChangeTexts::Changed()));
    EXPECT_FALSE(service::ServiceManager::Instance().IsSignedIn());
    ExpectPasswordForgotten();
    // The late success signs out and forgets the password, but leaves the navigation where the
    // technician moved it.
    EXPECT_EQ(harness_.Top(), elsewhere);
}

TEST_F(PasswordScreensTest, AFailureAfterTheScreenWasLeftIsToldAndKeepsTheSignIn) {
    SignIn();
    // A scripted fault reply whose envelope carries "busy", arriving after the screen has been
    // left.
    Service().Script(QStringLiteral("ChangePassword"),
                     {500, "text/xml; charset=utf-8", testservice::TestService::FaultEnvelope("busy"), 400, false});
    QPointer<ChangePasswordViewController> screen = Push<ChangePasswordViewController>(StoryboardIds::ChangePassword());
    ASSERT_TRUE(screen);
    PostNewPassword(screen, QStringLiteral("fresh-pass"));
    Tap(screen->CancelButton());
    ASSERT_TRUE(PumpUntil([&] { return screen.isNull(); }, QStringLiteral("the screen released")));
    // The request has reached the service, but no alert has come, so the reply is still pending
    // when the screen is already gone.
    ASSERT_TRUE(WaitForRequests(Service(), QStringLiteral("ChangePassword"), 1));
    EXPECT_FALSE(testsupport::VisibleAlert()) << "the reply came before the screen was left";
    ui::ViewController* below = harness_.Top();

    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(testsupport::VisibleAlert()->Title(), CommonTexts::AlertTitle());
    EXPECT_TRUE(AlertText().contains(QStringLiteral("busy"))) << AlertText().toStdString();
    TapAlertButton(0);
    EXPECT_TRUE(service::ServiceManager::Instance().IsSignedIn());
    EXPECT_EQ(harness_.Top(), below);
    // A single recorded request shows the failure was reported without the change being sent
    // again.
    EXPECT_EQ(Service().RequestsFor(QStringLiteral("ChangePassword")).size(), 1);
}

// The answer to a validation whose form was left is told either way; only a form still open goes on to
// the reset.
TEST_F(PasswordScreensTest, AValidationAnsweredAfterItsFormWasLeftIsToldAndOpensNoReset) {
    const QString operation = QStringLiteral("ValidateIdentity");
    // Both outcomes run in one test, so the recorded request count grows; sent remembers the count
    // before each round.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "confirmed" : "refused");
        // Clears the previous round's script, so each outcome replies only as set just below.
        Service().ClearScript(operation);
        if (ok) {
            Service().Reply(operation, testsupport::TextReply(operation, QStringLiteral("Confirmed.")), 400);
        } else {
            Service().Script(operation,
                             {500, "text/xml; charset=utf-8", testservice::TestService::FaultEnvelope("unknown id"), 400, false});
        }
        const qsizetype sent = Service().RequestsFor(operation).size();
        QPointer<ValidateUserViewController> validate = Push<ValidateUserViewController>(StoryboardIds::ValidateUser());
        ASSERT_TRUE(validate);
        Type(validate->TextUserId(), kUser);
        Tap(validate->PostButton());
        ASSERT_TRUE(WaitForRequests(Service(), operation, int(sent) + 1));
        // Leaves by the navigation bar's back button rather than a screen button.
        testsupport::TapBarButton(harness_.Navigation(), testsupport::BarButton::Back);
        ASSERT_TRUE(PumpUntil([&] { return validate.isNull(); }, QStringLiteral("the form released")));
        ui::ViewController* below = harness_.Top();

        ASSERT_TRUE(WaitForAlert());
        if (ok) {
            // An answer arriving after the form has gone uses ValidatedAfterLeaving instead of
            // Validated, and the check below confirms no reset screen is pushed.
            EXPECT_EQ(AlertText(), AlertTextOf(CommonTexts::SuccessTitle(), ValidateTexts::ValidatedAfterLeaving()));
        } else {
            EXPECT_EQ(testsupport::VisibleAlert()->Title(), CommonTexts::AlertTitle());
            EXPECT_TRUE(AlertText().contains(QStringLiteral("unknown id"))) << AlertText().toStdString();
        }
        TapAlertButton(0);
        testsupport::PumpEvents();
        EXPECT_EQ(harness_.Top(), below) << "no reset opened";
    }
}

// Validation is not signed in. The user id and the ID card number are sent trimmed, and the reset
// opens for the trimmed id. It accepts "fresh-pass " against "fresh-pass" and sends "fresh-pass",
// then returns to the menu and forgets the password. A fresh sign-in with the new password then
// succeeds against the scenario.
TEST_F(PasswordScreensTest, ValidatedIdentityOpensTheResetWhichSignsOutAndReturnsToTheMenu) {
    Remember(kPassword);
    PushMiddleScreen();  // the sign-in screen
    auto* validate = Push<ValidateUserViewController>(StoryboardIds::ValidateUser());
    ASSERT_TRUE(validate);
    Type(validate->TextUserId(), QStringLiteral(" ") + kUser + QStringLiteral(" "));
    Type(validate->TextUserName(), QStringLiteral("李娜"));
    Type(validate->TextMobileNo(), QStringLiteral("13957100871"));
    Type(validate->TextIdCard(), QStringLiteral("330106199001011234 "));
    testsupport::SaveScreenshot(&harness_.Window(), QStringLiteral("account-validate-user"));
    Tap(validate->PostButton());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(AlertText(), AlertTextOf(CommonTexts::SuccessTitle(), ValidateTexts::Validated()));
    const auto requests = Sent(Service(), QStringLiteral("ValidateIdentity"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].Arg(QStringLiteral("userId")), kUser) << "trimmed";
    EXPECT_EQ(requests[0].Arg(QStringLiteral("idCardNo")), QStringLiteral("330106199001011234"));
    TapAlertButton(0);

    auto* reset = qobject_cast<ResetPasswordViewController*>(harness_.Top());
    // The reset screen is pushed after the alert is dismissed, so its arrival is polled for.
    ASSERT_TRUE(PumpUntil([&] { return (reset = qobject_cast<ResetPasswordViewController*>(harness_.Top())); },
                          QStringLiteral("the reset screen")));
    EXPECT_EQ(reset->UserId(), kUser);
    EXPECT_TRUE(reset->TextPassword()->IsSecureTextEntry());
    EXPECT_TRUE(reset->TextConfirmPassword()->IsSecureTextEntry());

    // Here a trailing space is trimmed before the comparison; the trimmed value is sent.
    Type(reset->TextPassword(), QStringLiteral("fresh-pass "));
    Type(reset->TextConfirmPassword(), QStringLiteral("fresh-pass"));
    testsupport::SaveScreenshot(&harness_.Window(), QStringLiteral("account-reset-password"));
    Tap(reset->PostButton());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(AlertText(), AlertTextOf(CommonTexts::SuccessTitle(), ResetTexts::Reset()));
    EXPECT_EQ(testsupport::VisibleAlert()->ButtonTitle(0), CommonTexts::Confirm());
    const auto resets = Sent(Service(), QStringLiteral("ResetPassword"));
    ASSERT_EQ(resets.size(), 1);
    EXPECT_EQ(resets[0].Arg(QStringLiteral("userId")), kUser);
    EXPECT_EQ(resets[0].Arg(QStringLiteral("newPassword")), QStringLiteral("fresh-pass"));
    // The menu is reached, and the password forgotten, while the success alert is still up; the
    // alert is only dismissed afterwards.
    EXPECT_TRUE(PumpUntil([&] { return OnMenu(); }, QStringLiteral("back on the menu")));
    ExpectPasswordForgotten();
    TapAlertButton(0);

    // The new password signs in.
    auto done = std::make_shared<std::optional<bool>>();
    service::ServiceManager::Instance().SignIn(kUser, QStringLiteral("fresh-pass"),
                                               [done](bool ok, const QString&) { *done = ok; });
    ASSERT_TRUE(PumpUntil([&] { return done->has_value(); }, QStringLiteral("the sign-in")));
    EXPECT_TRUE(**done);
}

// Pushed straight from the storyboard without a validation, so the user id is set by hand. The
// blank check comes first, then the mismatch, with nothing sent for either; the scripted failure
// then leaves both fields and the screen as they were.
TEST_F(PasswordScreensTest, ResetChecksAndFailureKeepTheInput) {
    Service().Reply(QStringLiteral("ResetPassword"),
                    testsupport::FailedReply(QStringLiteral("ResetPassword"), QStringLiteral("The reset has expired.")));
    auto* reset = Push<ResetPasswordViewController>(StoryboardIds::ResetPassword());
    ASSERT_TRUE(reset);
    reset->SetUserId(kUser);
    Type(reset->TextPassword(), QStringLiteral("   "));
    Type(reset->TextConfirmPassword(), QStringLiteral("abc"));
    Tap(reset->PostButton());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(AlertText(), AlertTextOf(CommonTexts::AlertTitle(), PasswordTexts::FillInAll()));
    TapAlertButton(0);

    // "abd" against the "abc" already in the confirmation gives the mismatch.
    ReplaceText(reset->TextPassword(), QStringLiteral("abd"));
    Tap(reset->PostButton());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(AlertText(), AlertTextOf(CommonTexts::AlertTitle(), ResetTexts::Mismatch()));
    TapAlertButton(0);
    EXPECT_TRUE(Sent(Service(), QStringLiteral("ResetPassword")).isEmpty());

    ReplaceText(reset->TextPassword(), QStringLiteral("abc"));
    Tap(reset->PostButton());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_TRUE(AlertText().startsWith(CommonTexts::AlertTitle() + QStringLiteral("\n"))) << AlertText().toStdString();
    EXPECT_TRUE(AlertText().contains(QStringLiteral("The reset has expired."))) << AlertText().toStdString();
    TapAlertButton(0);
    EXPECT_EQ(harness_.Top(), reset);
    EXPECT_EQ(reset->TextPassword()->Text(), QStringLiteral("abc"));
    EXPECT_EQ(reset->TextConfirmPassword()->Text(), QStringLiteral("abc"));
}

// Validation does no blank check of its own: all four fields go out as empty strings, and the
// service's refusal leaves the form open.
TEST_F(PasswordScreensTest, ValidationWithEmptyFieldsSendsFourEmptyValues) {
    auto* validate = Push<ValidateUserViewController>(StoryboardIds::ValidateUser());
    ASSERT_TRUE(validate);
    Tap(validate->PostButton());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(AlertText(), AlertTextOf(CommonTexts::AlertTitle(), QStringLiteral("These details do not match the user id.")));
    const auto requests = Sent(Service(), QStringLiteral("ValidateIdentity"));
    ASSERT_EQ(requests.size(), 1);
    for (const char* name : {"userId", "userName", "mobileNo", "idCardNo"}) {
        EXPECT_EQ(requests[0].Arg(QString::fromLatin1(name)), QStringLiteral("")) << name;
    }
    TapAlertButton(0);
    EXPECT_EQ(harness_.Top(), validate);
}

TEST_F(PasswordScreensTest, TheResetIsForTheUserIdWhoseValidationSucceeded) {
    const QString operation = QStringLiteral("ValidateIdentity");
    // The confirmation is held back by 500, so a second tap falls while the first request is still
    // pending.
    Service().Reply(operation, testsupport::TextReply(operation, QStringLiteral("Confirmed.")), 500);
    auto* validate = Push<ValidateUserViewController>(StoryboardIds::ValidateUser());
    ASSERT_TRUE(validate);
    Type(validate->TextUserId(), kUser);
    Tap(validate->PostButton());
    ASSERT_TRUE(WaitForRequests(Service(), operation, 1));
    // Another id typed while the service answers, and tapped again: that tap only says the first one is
    // still being sent.
    ReplaceText(validate->TextUserId(), QStringLiteral("someone-else"));
    Tap(validate->PostButton());
    // No wait here: the still-sending notice is already showing when the tap returns.
    ASSERT_TRUE(VisibleAlert());
    EXPECT_EQ(AlertText(), AlertTextOf(CommonTexts::NoticeTitle(), CommonTexts::StillSending()));
    TapAlertButton(0);

    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(AlertText(), AlertTextOf(CommonTexts::SuccessTitle(), ValidateTexts::Validated()));
    TapAlertButton(0);
    ResetPasswordViewController* reset = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (reset = qobject_cast<ResetPasswordViewController*>(harness_.Top())); },
                          QStringLiteral("the reset screen")));
    // The reset uses the id that was sent, not the one typed while the reply was pending.
    EXPECT_EQ(reset->UserId(), kUser);
    EXPECT_EQ(Service().RequestsFor(operation).size(), 1);
    // Three screens: the menu, the validation, and a single reset.
    EXPECT_EQ(harness_.Navigation()->ViewControllers().size(), 3) << "one reset screen";
}

// The whole way with the real screens: the main menu asks for a sign-in, the sign-in screen's forgot-
// password button opens the validation, and after the reset the menu asks for a sign-in again.
TEST(PasswordResetFromTheSignIn, TheMenuAsksForASignInAgainAfterTheReset) {
    testsupport::AppHarness harness;
    new testservice::Scenario(&harness.Service());
    // The bundle version is set to 1.1.0 for this test.
    const testsupport::ConfigOverride version(QStringLiteral("bundle-version"), QStringLiteral("1.1.0"));
    auto* menu = ui::Storyboard::Main().Instantiate(StoryboardIds::MainMenu());
    ASSERT_TRUE(menu);
    harness.Show(menu);
    // The top screen counts as the sign-in screen when it was made from the sign-in identifier.
    const auto onSignIn = [&] { return app::IsOfIdentifier(StoryboardIds::SignIn(), harness.Top()); };
    ASSERT_TRUE(PumpUntil(onSignIn, QStringLiteral("the sign-in screen")));
    testsupport::PumpEvents();
    while (testsupport::VisibleAlert()) TapAlertButton(0);  // the location notice, where there is one

    // The sign-in screen's forgot-password button opens the validation.
    testsupport::Tap(qobject_cast<app::VeskDispatchViewController*>(harness.Top())->ForgotPasswordButton());
    ValidateUserViewController* validate = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (validate = qobject_cast<ValidateUserViewController*>(harness.Top())); },
                          QStringLiteral("the validation")));
    Type(validate->TextUserId(), kUser);
    Type(validate->TextUserName(), QStringLiteral("李娜"));
    Type(validate->TextMobileNo(), QStringLiteral("13957100871"));
    Type(validate->TextIdCard(), QStringLiteral("330106199001011234"));
    Tap(validate->PostButton());
    ASSERT_TRUE(WaitForAlert());
    TapAlertButton(0);
    ResetPasswordViewController* reset = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (reset = qobject_cast<ResetPasswordViewController*>(harness.Top())); },
                          QStringLiteral("the reset")));
    Type(reset->TextPassword(), QStringLiteral("fresh-pass"));
    Type(reset->TextConfirmPassword(), QStringLiteral("fresh-pass"));
    Tap(reset->PostButton());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(AlertText(), AlertTextOf(CommonTexts::SuccessTitle(), ResetTexts::Reset()));
    TapAlertButton(0);
    // Back at the menu, which asks for a sign-in at once: the stack is the menu and a new sign-in screen.
    EXPECT_TRUE(PumpUntil(
        [&] {
            const auto stack = harness.Navigation()->ViewControllers();
            // The menu is the root again, and the sign-in screen above it is a new one, since the
            // reset signed the technician out.
            return stack.size() == 2 && stack[0] == menu && onSignIn();
        },
        QStringLiteral("the menu asking for a sign-in")));
}

TEST_F(PasswordScreensTest, NoCredentialStoreHalf) {
    // Skipped unless this process was started without a credential store, as the test below does.
    if (!testsupport::WithoutCredentialStore()) GTEST_SKIP() << "runs only as a process without a credential store";
    SignIn();
    auto* screen = Push<ChangePasswordViewController>(StoryboardIds::ChangePassword());
    ASSERT_TRUE(screen);
    PostNewPassword(screen, QStringLiteral("fresh-pass"));
    // The success notice first; the notice that the password stays is queued behind it.
    ASSERT_TRUE(PumpUntil([&] { return VisibleAlert() != nullptr; }, QStringLiteral("the success notice")));
    TapAlertButton(0);
    ASSERT_TRUE(PumpUntil([&] { return VisibleAlert() && VisibleAlert()->Title() == CommonTexts::NoticeTitle(); },
                          QStringLiteral("the notice that the password stays")));
    // The message says the remembered password could not be forgotten, yet the sign-out and the
    // return to the menu still happen.
    EXPECT_EQ(VisibleAlert()->Message(), app::AppTexts::SignIn::PasswordNotForgotten());
    EXPECT_FALSE(service::ServiceManager::Instance().IsSignedIn()) << "signed out all the same";
    EXPECT_TRUE(OnMenu());
}

TEST(PasswordScreensWithoutCredentialStore, TheTechnicianIsToldThePasswordIsStillRemembered) {
    // Runs the half above by its full gtest name in a child process that has no credential store.
    testsupport::RunTestWithoutCredentialStore(QStringLiteral("PasswordScreensTest.NoCredentialStoreHalf"));
}

}  // namespace

#include "PasswordScreensTest.moc"
