// Another application opening the client by URL: the caller check, a user id handed in, and a value
// handed back by the companion application to the screen that waits for it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>

#include "app/AppConfig.h"
#include "app/AppTexts.h"
#include "app/CommonTexts.h"
#include "app/ScreenRoles.h"
#include "app/GlobalData.h"
#include "service/RememberedSignIn.h"
#include "app/StoryboardIds.h"
#include "platform/device/UserDefaults.h"
#include "platform/ui/Storyboard.h"
#include "support/Alerts.h"
#include "support/AppHarness.h"
#include "support/Pump.h"
#include "support/Requests.h"

namespace {

using app::AppConfig;
using app::AppTexts;
using app::CommonTexts;
using app::GlobalData;
using app::StoryboardIds;
using testsupport::AlertText;
using testsupport::VisibleAlert;

// The caller identifier that the tests expect to be accepted; Open passes it unless a test names
// another source.
const QString kCompanion = QStringLiteral("com.workorders.companion");

// Stands in for the data-acquisition screens, which take the hand-back.
class WaitingScreen : public ui::ViewController, public app::CompanionReceiver {
    Q_OBJECT
public:
    // Records each code and value pair rather than looking anything up, so tests count hand-backs
    // by the size of received.
    void LookupAndSubmit(const QString& code, const QString& value) override { received.append({code, value}); }
    QList<QPair<QString, QString>> received;
};

// One class per identifier, as the real screens are.
class RecordedScreen : public WaitingScreen {
    Q_OBJECT
};
class EntryScreen : public WaitingScreen {
    Q_OBJECT
};
class ExchangeScreen : public WaitingScreen {
    Q_OBJECT
};

class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registering the three classes lets Instantiate build each screen by its identifier.
        // ShowWaiting and the class-matching test rely on this mapping.
        ui::Storyboard::Main().Register<RecordedScreen>(StoryboardIds::DAQRecorded());
        ui::Storyboard::Main().Register<EntryScreen>(StoryboardIds::DAQMain());
        ui::Storyboard::Main().Register<ExchangeScreen>(StoryboardIds::ExchangeDAQRecord());
    }
    void TearDown() override {
        // An alert left up by a test is answered with its first button, so it does not carry into
        // the next test.
        if (VisibleAlert()) testsupport::TapAlertButton(0);
    }

    // Prepends the URL scheme, passes the source and pumps events, so any alert or hand-back has
    // already happened when the test checks. It returns what the delegate returned.
    bool Open(const QString& payload, const QString& source = kCompanion) {
        const bool accepted = harness.Delegate().OpenUrl(AppConfig::UrlSchemePrefix() + payload, source);
        testsupport::PumpEvents();
        return accepted;
    }

    // Reads the user id stored in the remembered sign-in defaults, for comparison with what was
    // handed in.
    static QString RememberedUserId() {
        return device::UserDefaults(service::RememberedSignIn::DefaultsName())
            .StringForKey(service::RememberedSignIn::UserIdKey());
    }

    // A navigation stack of a plain root with `screen` pushed on it, and `screen` waiting for a hand-back.
    WaitingScreen* ShowWaiting(const QString& identifier) {
        harness.Show();
        auto* screen = ui::Storyboard::Main().Instantiate<WaitingScreen>(identifier);
        EXPECT_TRUE(screen);
        harness.Navigation()->PushViewController(screen, false);
        // The return-screen identifier is what marks the pushed screen as the one waiting. It is
        // set after the push.
        GlobalData::Instance().SetCompanionReturnScreen(identifier);
        testsupport::PumpEvents();
        return screen;
    }

    testsupport::AppHarness harness;
};

TEST_F(AppDelegateTest, AnUnlistedCallerIsRefusedWithAnAlertAndTheReturnAddressCleared) {
    harness.Show();
    // An earlier return address is set so the test can see a refused caller clear it.
    GlobalData::Instance().SetReturnUrl(QStringLiteral("wocompanion://earlier"));
    // Identifiers compare exactly: another case is another application.
    for (const QString& source : {QStringLiteral("com.example.other"), kCompanion.toUpper(), QString()}) {
        SCOPED_TRACE(source.toStdString());
        // Each refusal returns false and shows a one-button alert. The alert names the full URL
        // followed by '@' and the source, so with an empty source the message ends in '@'.
        EXPECT_FALSE(Open(QStringLiteral("T-0042"), source));
        ASSERT_TRUE(VisibleAlert());
        EXPECT_EQ(VisibleAlert()->Title(), AppTexts::UrlRejectedTitle());
        EXPECT_EQ(VisibleAlert()->Message(),
                  AppTexts::UrlRejectedText() + AppConfig::UrlSchemePrefix() + "T-0042@" + source);
        EXPECT_EQ(VisibleAlert()->ButtonCount(), 1);
        EXPECT_EQ(VisibleAlert()->ButtonTitle(0), CommonTexts::Dismiss());
        testsupport::TapAlertButton(0);
        // Checked on every pass: the return address is cleared and no user id is taken.
        EXPECT_TRUE(GlobalData::Instance().ReturnUrl().isEmpty());
        EXPECT_TRUE(GlobalData::Instance().HandedInUserId().isNull());
    }

    // Also when a screen waits for a hand-back: nothing reaches it.
    WaitingScreen* waiting = ShowWaiting(StoryboardIds::DAQMain());
    // A three-part payload that would be a hand-back is refused when it comes from another caller.
    EXPECT_FALSE(Open(QStringLiteral("x@C-1@V-1"), QStringLiteral("com.example.other")));
    EXPECT_TRUE(VisibleAlert());
    EXPECT_TRUE(waiting->received.isEmpty());
}

TEST_F(AppDelegateTest, AHandedInUserIdIsKeptAsTextAndRemembered) {
    harness.Show();
    // A payload that begins with '@' counts as a user id while no screen waits.
    for (const QString& payload : {QStringLiteral("T-0042"), QStringLiteral("@100231"), QString(300, QLatin1Char('9'))}) {
        // left(20) keeps the trace short for the 300-digit payload.
        SCOPED_TRACE(payload.left(20).toStdString());
        // Each payload is accepted with no alert. The id is kept as sent, the return URL becomes
        // the companion prefix plus the id, and the id is remembered.
        EXPECT_TRUE(Open(payload));
        EXPECT_FALSE(VisibleAlert());
        EXPECT_EQ(GlobalData::Instance().HandedInUserId(), payload) << "letter case and digits as sent";
        EXPECT_EQ(GlobalData::Instance().ReturnUrl(), AppConfig::CompanionUrlPrefix() + payload);
        EXPECT_EQ(RememberedUserId(), payload);
    }
    // The prefix goes wherever it occurs.
    EXPECT_TRUE(Open(QStringLiteral("T-") + AppConfig::UrlSchemePrefix() + QStringLiteral("7")));
    EXPECT_EQ(GlobalData::Instance().HandedInUserId(), QStringLiteral("T-7"));
}

TEST_F(AppDelegateTest, AHandBackWithNoScreenWaitingIsRefused) {
    harness.Show();
    // Unlike a refused caller, this refusal keeps the return address that was set before it.
    GlobalData::Instance().SetReturnUrl(QStringLiteral("wocompanion://kept"));
    // With no screen waiting, text on both sides of '@' is refused with an untitled one-button
    // alert, and no user id is taken.
    EXPECT_FALSE(Open(QStringLiteral("Li.Na@hz-west")));
    ASSERT_TRUE(VisibleAlert());
    EXPECT_TRUE(VisibleAlert()->Title().isEmpty());
    EXPECT_EQ(VisibleAlert()->Message(), AppTexts::NoReceiverText());
    EXPECT_EQ(VisibleAlert()->ButtonCount(), 1);
        EXPECT_EQ(VisibleAlert()->ButtonTitle(0), CommonTexts::Dismiss());
    EXPECT_EQ(GlobalData::Instance().ReturnUrl(), QStringLiteral("wocompanion://kept"));
    EXPECT_TRUE(GlobalData::Instance().HandedInUserId().isNull());
}

TEST_F(AppDelegateTest, AHandBackReachesTheWaitingScreenWithCodeAndValue) {
    WaitingScreen* waiting = ShowWaiting(StoryboardIds::DAQMain());
    // The part before the first '@' is skipped and a fourth part is dropped. The screen gets
    // "C-001" and "SN 8841", with the space kept.
    EXPECT_TRUE(Open(QStringLiteral("scan@C-001@SN 8841@ignored")));
    EXPECT_FALSE(VisibleAlert());
    ASSERT_EQ(waiting->received.size(), 1);
    EXPECT_EQ(waiting->received.first(), qMakePair(QStringLiteral("C-001"), QStringLiteral("SN 8841")));

    // Once a screen has waited, two texts joined by '@' are a short hand-back, no longer a user id.
    EXPECT_TRUE(Open(QStringLiteral("Li.Na@hz-west")));
    // Both payloads are accepted without an alert, yet neither reaches the screen nor sets a user
    // id, so received stays at one.
    EXPECT_TRUE(Open(QStringLiteral("@")));
    EXPECT_FALSE(VisibleAlert());
    EXPECT_EQ(waiting->received.size(), 1);
    EXPECT_TRUE(GlobalData::Instance().HandedInUserId().isNull());
}

TEST_F(AppDelegateTest, OnlyTheScreenWaitingUnderItsIdentifierTakesTheHandBack) {
    harness.Show();
    auto* recorded = ui::Storyboard::Main().Instantiate<WaitingScreen>(StoryboardIds::DAQRecorded());
    auto* main = ui::Storyboard::Main().Instantiate<WaitingScreen>(StoryboardIds::DAQMain());
    harness.Navigation()->PushViewController(recorded, false);
    harness.Navigation()->PushViewController(main, false);
    // Two waiting screens are stacked. Only the one whose identifier is set as the return screen
    // receives the hand-back.
    GlobalData::Instance().SetCompanionReturnScreen(StoryboardIds::DAQMain());
    EXPECT_TRUE(Open(QStringLiteral("x@C-2@V-2")));
    EXPECT_TRUE(recorded->received.isEmpty());
    EXPECT_EQ(main->received.size(), 1);

    // A screen of another class is passed over, though it could take a hand-back.
    auto* impostor = new EntryScreen;
    harness.Navigation()->PushViewController(impostor, false);
    // The identifier now names the exchange screen, but the top screen is an EntryScreen. The
    // classes do not match, so neither it nor main receives anything.
    GlobalData::Instance().SetCompanionReturnScreen(StoryboardIds::ExchangeDAQRecord());
    EXPECT_TRUE(Open(QStringLiteral("x@C-3@V-3")));
    EXPECT_TRUE(impostor->received.isEmpty());
    EXPECT_EQ(main->received.size(), 1);
}

TEST_F(AppDelegateTest, AnIncompleteHandBackShowsAnAlertAndReachesNoScreen) {
    WaitingScreen* waiting = ShowWaiting(StoryboardIds::DAQRecorded());
    const QString noValue = AppTexts::NoValueText();
    // The payloads are: an empty value, a blank code, a value of spaces, and the no-value text in
    // upper case and as written. The URL is still accepted, but an alert shows and the screen gets
    // nothing.
    for (const QString& payload : {QStringLiteral("x@C-1@") , QStringLiteral("x@ @V-1"), QStringLiteral("x@C-1@  "),
                                   QStringLiteral("x@C-1@") + noValue.toUpper(), QStringLiteral("x@C-1@") + noValue}) {
        SCOPED_TRACE(payload.toStdString());
        EXPECT_TRUE(Open(payload)) << "the URL itself was taken";
        ASSERT_TRUE(VisibleAlert());
        EXPECT_EQ(VisibleAlert()->Title(), CommonTexts::AlertTitle());
        EXPECT_EQ(VisibleAlert()->Message(), AppTexts::IncompleteHandBackText());
        testsupport::TapAlertButton(0);
    }
    EXPECT_TRUE(waiting->received.isEmpty());
}

TEST_F(AppDelegateTest, AHandBackForAScreenThatIsGoneIsDroppedQuietly) {
    // The QPointer lets the test tell whether popping deleted the screen, so received is checked
    // only if the screen still exists.
    QPointer<WaitingScreen> waiting = ShowWaiting(StoryboardIds::ExchangeDAQRecord());
    harness.Navigation()->PopViewController(false);
    testsupport::PumpEvents();
    EXPECT_TRUE(Open(QStringLiteral("x@C-1@V-1")));
    EXPECT_FALSE(VisibleAlert());
    if (waiting) {
        EXPECT_TRUE(waiting->received.isEmpty());
    }

    // Without any window root the hand-back is dropped too.
    harness.Window().SetRootViewController(nullptr);
    EXPECT_TRUE(Open(QStringLiteral("x@C-1@V-1")));
    EXPECT_FALSE(VisibleAlert());
}

// The real client, started by another application: the URL is taken before the first screen appears,
// so the sign-in screen signs in with the handed-in id at once.
TEST_F(AppDelegateTest, AClientStartedByAnotherApplicationSignsInWithTheHandedInIdAtOnce) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The socket name includes this test process's id, so the started client has a hand-in socket
    // of its own.
    environment.insert(QStringLiteral("WORKORDERS_HAND_IN_SOCKET"),
                       QStringLiteral("wo-test-cold-start-%1").arg(QCoreApplication::applicationPid()));
    QProcess client;
    client.setProcessEnvironment(environment);
    client.setProcessChannelMode(QProcess::MergedChannels);
    // The client is pointed at the harness service and its reverse geocoder, takes positions from
    // a recorded NMEA file, and gets the URL and the companion source on its command line.
    client.start(QStringLiteral(WO_CLIENT_BINARY),
                 {QStringLiteral("--service-url=") + harness.Service().Url().toString(),
                  QStringLiteral("--geocoder-url=") + harness.Service().UrlFor(QStringLiteral("/reverse")).toString(),
                  QStringLiteral("--position-source=nmea:" WO_SOURCE_DIR "/resources/location/demo.nmea"),
                  QStringLiteral("--open-url"), AppConfig::UrlSchemePrefix() + QStringLiteral("100231"),
                  QStringLiteral("--source-app"), kCompanion});
    // Waits up to 30000 ms for a sign-in. The process is killed before asserting, so a failure
    // does not leave it running, and its merged output is printed.
    const bool signedIn = testsupport::WaitForRequests(harness.Service(), QStringLiteral("DeviceSignIn"), 1, 30000);
    client.kill();
    client.waitForFinished();
    ASSERT_TRUE(signedIn) << client.readAll().toStdString();
    EXPECT_EQ(harness.Service().RequestsFor(QStringLiteral("DeviceSignIn")).size(), 1);
    // Exactly one sign-in, whose firstValue is the handed-in id.
    EXPECT_EQ(testsupport::LastSent(harness.Service(), QStringLiteral("DeviceSignIn")).Arg("firstValue"), "100231");
}

}  // namespace

#include "AppDelegateTest.moc"
