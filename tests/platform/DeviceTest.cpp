/*
 * Tests for the device layer: user defaults that persist per named store, the per-installation
 * vendor identifier, settings read from the shared device::Config singleton, paths kept inside the
 * documents folder, and the application's main-thread posting and desktop opener. Tests that set
 * Config keys clear them again, because the singleton lives for the whole run and later tests
 * expect the defaults. The restart test writes values, then runs another test of this same binary
 * in a child process and passes its identifier through an environment variable. That child test
 * skips itself when the variable is absent, so it only checks anything in that role. The opener
 * tests drive a scripted testsupport::DesktopOpener and shorten the opener watch, restoring it
 * afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <functional>
#include <thread>

#include "platform/device/Application.h"
#include "platform/device/Config.h"
#include "platform/device/Device.h"
#include "platform/device/Documents.h"
#include "platform/device/Screen.h"
#include "platform/device/UserDefaults.h"
#include "platform/location/LocationManager.h"
#include "platform/media/CameraSource.h"
#include "support/ChildProcess.h"
#include "support/DesktopOpener.h"
#include "support/Pump.h"
#include "support/QtPrinters.h"
#include "support/Settings.h"

namespace {

// Tells the restarted process what the first one saw.
constexpr char kRestartDeviceId[] = "WO_TEST_RESTART_DEVICE_ID";

// The second half of UserDefaults.ValuesSurviveAProcessRestart.
TEST(UserDefaultsRestarted, ReadsWhatTheFirstProcessWrote) {
    // Set only by the parent test; when it is empty this test was picked up by an ordinary run and
    // has nothing to compare against.
    const QString deviceId = qEnvironmentVariable(kRestartDeviceId);
    if (deviceId.isEmpty()) GTEST_SKIP() << "runs only as the restarted process";
    device::UserDefaults store(QStringLiteral("restart"));
    // The non-ASCII text checks that the value comes back whole after a round trip through the
    // store's file.
    EXPECT_EQ(store.StringForKey(QStringLiteral("user")), QStringLiteral("tech-07 王"));
    EXPECT_EQ(store.StringForKey(QStringLiteral("empty")), QStringLiteral(""));
    // A stored empty text reads back as empty but not null, unlike an absent key, which reads as
    // null (see "removed" below).
    EXPECT_FALSE(store.StringForKey(QStringLiteral("empty")).isNull());
    EXPECT_TRUE(store.BoolForKey(QStringLiteral("flag")));
    EXPECT_EQ(store.IntForKey(QStringLiteral("count")), -42);
    EXPECT_TRUE(store.StringForKey(QStringLiteral("removed")).isNull());
    // Made once per installation: the restarted process gets the same identifier.
    EXPECT_EQ(device::Device::Current().IdentifierForVendor().Description(), deviceId);
}

TEST(UserDefaults, ValuesSurviveAProcessRestart) {
    // Without a device-id setting the identifier is the installation's own, which is the value the
    // child must reproduce.
    device::Config::Instance().Clear(QStringLiteral("device-id"));
    {
        device::UserDefaults store(QStringLiteral("restart"));
        store.SetString(QStringLiteral("user"), QStringLiteral("tech-07 王"));
        store.SetString(QStringLiteral("empty"), QStringLiteral(""));
        store.SetBool(QStringLiteral("flag"), true);
        store.SetInt(QStringLiteral("count"), -42);
        // Written and then removed before the store closes, so the child can check that the
        // removal itself persisted.
        store.SetString(QStringLiteral("removed"), QStringLiteral("x"));
        store.RemoveObject(QStringLiteral("removed"));
        // No Synchronize: closing the store must be enough.
    }
    const QString deviceId = device::Device::Current().IdentifierForVendor().Description();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set so the child works on the same files this process wrote rather than on its own.
    environment.insert(QStringLiteral("WO_KEEP_HOME"), QStringLiteral("1"));
    environment.insert(QString::fromLatin1(kRestartDeviceId), deviceId);
    // Runs just the named second half with the extended environment.
    testsupport::RunTestInChildProcess(QStringLiteral("UserDefaultsRestarted.ReadsWhatTheFirstProcessWrote"),
                                       environment);
}

TEST(UserDefaults, NamedStoresKeepTheirOwnValues) {
    device::UserDefaults signIn(QStringLiteral("sign-in"));
    device::UserDefaults other(QStringLiteral("other"));
    signIn.SetString(QStringLiteral("user"), QStringLiteral("alice"));
    signIn.SetBool(QStringLiteral("flag"), true);
    signIn.SetInt(QStringLiteral("count"), 7);

    // Absent everywhere else: null text, false, 0.
    for (device::UserDefaults* store : {&other, &device::UserDefaults::Standard()}) {
        EXPECT_TRUE(store->StringForKey(QStringLiteral("user")).isNull());
        EXPECT_FALSE(store->BoolForKey(QStringLiteral("flag")));
        EXPECT_EQ(store->IntForKey(QStringLiteral("count")), 0);
    }
    // Opening the same name again sees the values at once.
    device::UserDefaults again(QStringLiteral("sign-in"));
    EXPECT_EQ(again.StringForKey(QStringLiteral("user")), QStringLiteral("alice"));
    EXPECT_EQ(again.IntForKey(QStringLiteral("count")), 7);

    // A null text removes; a text that is no number reads as 0.
    again.SetString(QStringLiteral("user"), QString());
    EXPECT_TRUE(signIn.StringForKey(QStringLiteral("user")).isNull());
    // A text stored under a key that IntForKey reads is not an error: it reads as 0.
    signIn.SetString(QStringLiteral("count"), QStringLiteral("seven"));
    EXPECT_EQ(signIn.IntForKey(QStringLiteral("count")), 0);
    signIn.SetBool(QStringLiteral("flag"), false);
    EXPECT_FALSE(again.BoolForKey(QStringLiteral("flag")));

    // Each store is one file under the configuration directory, whatever its name holds.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/workorders/");
    // Synchronize is called first so that the file exists when its path is checked.
    ASSERT_TRUE(signIn.Synchronize());
    EXPECT_EQ(signIn.FilePath(), base + QStringLiteral("sign-in.ini"));
    EXPECT_TRUE(QFileInfo::exists(signIn.FilePath()));
    // Even a name holding "../" yields a file directly in the base directory: the resolved parent
    // equals base, so a name cannot climb out of it.
    EXPECT_EQ(QFileInfo(device::UserDefaults(QStringLiteral("../escape")).FilePath()).absolutePath() +
                  QLatin1Char('/'),
              base);
}

TEST(Device, VendorIdIsKeptAndDescribedWithTheMarker) {
    // Cleared so that the identifier comes from the installation, not from a setting.
    device::Config::Instance().Clear(QStringLiteral("device-id"));
    const device::VendorId id = device::Device::Current().IdentifierForVendor();
    ASSERT_FALSE(id.Uuid().isNull());
    // A second call gives the same UUID: the identifier is kept, not made anew on each call.
    EXPECT_EQ(device::Device::Current().IdentifierForVendor().Uuid(), id.Uuid());

    const QString text = id.Description();
    // The description is the fixed "<VendorId 0x1> " prefix followed by the UUID in upper case,
    // without braces.
    static const QRegularExpression form(QStringLiteral(
        "^<VendorId 0x1> [0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    EXPECT_TRUE(form.match(text).hasMatch()) << text.toStdString();
    // What the device-id rule extracts: from two characters after the first '>'.
    EXPECT_EQ(text.mid(text.indexOf(QLatin1Char('>')) + 2), id.Uuid().toString(QUuid::WithoutBraces).toUpper());
}

TEST(Device, SettingsReplaceDeviceIdAndSystemVersion) {
    auto& config = device::Config::Instance();
    config.Clear(QStringLiteral("device-id"));
    const QUuid installation = device::Device::Current().IdentifierForVendor().Uuid();

    // The setting is given in lower case, and the description shows it in upper case like an
    // installation identifier.
    config.Set(QStringLiteral("device-id"), QStringLiteral("68753a44-4d6f-1226-9c60-0050e4c00067"));
    EXPECT_EQ(device::Device::Current().IdentifierForVendor().Description(),
              QStringLiteral("<VendorId 0x1> 68753A44-4D6F-1226-9C60-0050E4C00067"));
    // A setting that is no UUID is not sent as one: the installation's identifier stays.
    config.Set(QStringLiteral("device-id"), QStringLiteral("not-a-uuid"));
    EXPECT_EQ(device::Device::Current().IdentifierForVendor().Uuid(), installation);
    config.Clear(QStringLiteral("device-id"));

    config.Set(QStringLiteral("system-version"), QStringLiteral("8.1.3"));
    // A system-version setting replaces the reported version outright.
    EXPECT_EQ(device::Device::Current().SystemVersion(), QStringLiteral("8.1.3"));
    config.Clear(QStringLiteral("system-version"));
    // With the setting cleared, the operating system's product version is expected; this is
    // checked only when WORKORDERS_SYSTEM_VERSION is empty.
    if (qEnvironmentVariableIsEmpty("WORKORDERS_SYSTEM_VERSION")) {
        EXPECT_EQ(device::Device::Current().SystemVersion(), QSysInfo::productVersion());
    }
    EXPECT_FALSE(device::Device::Current().SystemName().isEmpty());
}

// A value with white space at either end is checked as its reader reads it: trimmed, not refused.
TEST(Settings, AValueWithWhiteSpaceAroundIsCheckedAsItsReaderReadsIt) {
    // Each case pairs a padded raw value with a check that the consuming API sees the trimmed
    // meaning.
    const struct {
        const char* key;
        const char* value;
        std::function<bool()> readAsMeant;
    } cases[] = {
        {"device-id", "  68753a44-4d6f-1226-9c60-0050e4c00067 ",
         [] {
             return device::Device::Current().IdentifierForVendor().Uuid() ==
                    QUuid::fromString(QStringLiteral("68753a44-4d6f-1226-9c60-0050e4c00067"));
         }},
        {"location-services", " off", [] { return !location::LocationManager::LocationServicesEnabled(); }},
        {"camera-source", " auto ", [] { return media::CameraSource::Current().GetKind() == media::CameraSource::Kind::Auto; }},
        {"screen-height", " 480", [] { return device::Screen::MainBounds().height() == 480; }},
        {"http-timeout-seconds", "5 ", [] { return device::HttpTimeoutSetting().IntValue() == 5; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The override lives for one pass of the loop, so each value is in place only while its
        // own case runs.
        const testsupport::ConfigOverride set(QString::fromLatin1(c.key), QString::fromLatin1(c.value));
        const device::Setting* setting = device::Setting::Find(QString::fromLatin1(c.key));
        ASSERT_NE(setting, nullptr);
        // The setting's own rule for allowed values must accept the value as it is read; on
        // failure its description is printed.
        EXPECT_TRUE(setting->Values().Accepts(setting->Value())) << setting->Values().Description().toStdString();
        EXPECT_TRUE(c.readAsMeant());
    }
}

TEST(Documents, DirectoryIsMadeOnDemandAndPathsStayInside) {
    const QString directory = device::Documents::Directory();
    EXPECT_EQ(directory, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                             QStringLiteral("/Documents"));
    // The directory is removed and then asked for again, showing that Directory() makes it when it
    // is missing.
    ASSERT_TRUE(QDir(directory).removeRecursively());
    EXPECT_TRUE(QFileInfo(device::Documents::Directory()).isDir());

    const struct {
        const char* relative;
        const char* expected;  // below the directory; nullptr: refused
    } cases[] = {
        {"Photos/a.jpg", "/Photos/a.jpg"},
        {"./Photos//b.jpg", "/Photos/b.jpg"},
        {"Photos/../c.jpg", "/c.jpg"},
        {"..hidden", "/..hidden"},
        {".", ""},
        {"", nullptr},
        {"..", nullptr},
        {"../x.jpg", nullptr},
        {"Photos/../../x.jpg", nullptr},
        {"../Documents-other/x.jpg", nullptr},
        {"/etc/passwd", nullptr},
    };
    for (const auto& c : cases) {
        const QString path = device::Documents::Path(QString::fromUtf8(c.relative));
        if (c.expected) {
            EXPECT_EQ(path, directory + QString::fromUtf8(c.expected)) << c.relative;
        } else {
            EXPECT_TRUE(path.isEmpty()) << c.relative << " gave " << path.toStdString();
        }
    }
}

TEST(Application, WorkAWorkerPostsRunsLaterOnTheMainThread) {
    // As after the pause before the camera opens: a worker hands the continuation back.
    QThread* ranOn = nullptr;
    std::thread worker([&ranOn] {
        // Posted from a foreign thread with a 20 ms delay and no context object; the continuation
        // records the thread it runs on.
        device::Application::After(20, nullptr, [&ranOn] { ranOn = QThread::currentThread(); });
    });
    // The worker is joined before any pumping, so the continuation can only run once the main
    // event loop is pumped.
    worker.join();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ranOn != nullptr; }, QStringLiteral("the continuation")));
    // It runs on the application's main thread, not on the worker that posted it.
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
}


TEST(Application, TheDesktopOpenerFailingSoonIsToldOnceAndOneStillRunningIsLeftAlone) {
    const struct {
        const char* what;
        QString end;
        int delayMs;
        int failures;
    } cases[] = {
        {"fails", QStringLiteral("exit 3"), 0, 1},
        {"crashes", QStringLiteral("kill -KILL $$"), 0, 1},
        {"succeeds", QStringLiteral("exit 0"), 0, 0},
        // Still running when the watch ends: it ends on its own, later, and its failure says nothing.
        {"fails after the watch", QStringLiteral("exit 3"), 800, 0},
    };
    // The previous watch is kept and restored after the loop so that later tests see the usual
    // value.
    const int watch = device::Application::SetOpenerWatchForTesting(300);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The usual watch for an opener that ends at once (a busy machine may be slow to start it), a short
        // one for the late opener to outlast.
        device::Application::SetOpenerWatchForTesting(c.delayMs > 0 ? 300 : watch);
        testsupport::DesktopOpener opener(c.end, c.delayMs);
        int failures = 0;
        for (const QString& address : {QStringLiteral("https://workorders.example/a?b=C"),
                                       QStringLiteral("wotestcompanion://r?u=T-1&c=A%20B")}) {
            // OpenUrl reports that the launch started; a failure reaches the callback later and at
            // most once for each address.
            EXPECT_TRUE(device::Application::Instance().OpenUrl(address, [&failures] { ++failures; }));
        }
        // The failure count is read only after the opener has ended.
        ASSERT_TRUE(opener.WaitUntilEnded(2));
        // The two openers run side by side: either may note its address first.
        EXPECT_THAT(opener.Opened(),
                    ::testing::UnorderedElementsAre(QStringLiteral("https://workorders.example/a?b=C"),
                                                    QStringLiteral("wotestcompanion://r?u=T-1&c=A%20B")));
        // Two addresses are opened per case, so a failing opener gives 2 × 1 = 2 calls, and one
        // that outlasts the watch gives 0.
        EXPECT_EQ(failures, 2 * c.failures);
    }
    device::Application::SetOpenerWatchForTesting(watch);
}

// The client quits while the opener still runs (a browser it started in the foreground): the opener
// runs on to its end, and its process object goes with the client's helpers.
TEST(Application, AnOpenerStillRunningWhenTheClientEndsIsLetGoAndItsProcessObjectFreed) {
    // The 800 ms delay keeps the opener running while the client shuts down.
    testsupport::DesktopOpener opener(QStringLiteral("exit 0"), 800);
    ASSERT_TRUE(device::Application::Instance().OpenUrl(QStringLiteral("https://workorders.example/late")));
    // Only direct QProcess children of ProcessOwner() count, so exactly one means the single
    // opener's process object has that owner.
    const QList<QProcess*> running =
        device::Application::ProcessOwner()->findChildren<QProcess*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(running.size(), 1) << "the opener's process object has no owner that frees it";
    // The QPointer turns null when the QProcess is deleted, which shows whether Shutdown freed it.
    const QPointer<QProcess> object = running.first();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return opener.Opened().size() == 1; }, QStringLiteral("the opener")));
    device::Application::Shutdown(0);
    EXPECT_TRUE(object.isNull());
    // Nothing has ended yet, so Shutdown neither waited for the opener nor saw it finish.
    EXPECT_TRUE(opener.Ended().isEmpty()) << "the opener ended before the client did";
    EXPECT_TRUE(testsupport::PumpUntil([&] { return opener.Ended().size() == 1; },
                                       QStringLiteral("the opener, let go, to reach its end")));
}

}  // namespace
