// The client's command line, run as a technician or a deployment would run it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include "platform/device/Config.h"

namespace {

// Outcome of one client run: exitCode is -1 when the process did not end normally, including when
// it had to be killed, and otherwise the code it returned. out and err hold everything it wrote to
// standard output and standard error.
struct Ended {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the real client; `platform` is the Qt platform it gets (the window system, when it is "xcb"), and
// `variables` are added to its environment.
Ended Workorders(const QStringList& arguments, const QString& platform = QStringLiteral("offscreen"),
                 const QList<QPair<QString, QString>>& variables = {}) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : variables) environment.insert(name, value);
    // The platform is inserted after the caller's variables, so a QT_QPA_PLATFORM among them is
    // overridden by the platform argument.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    // With both display variables removed, "xcb" can reach no window system, which the checks made
    // without a display rely on. "offscreen" needs neither variable.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Started for real, the client would run until its window closes: a unique socket keeps it from
    // meeting another client, and the test ends it.
    environment.insert(QStringLiteral("WORKORDERS_HAND_IN_SOCKET"), QStringLiteral("wo-test-cli-%1").arg(QCoreApplication::applicationPid()));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(WO_CLIENT_BINARY), arguments);
    // A client that gets past its checks keeps running, so it is killed after ten seconds. It then
    // ends with a crash status, which gives exit code -1 and a failed expectation instead of a
    // hung test.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
    // Output is read only after the process has finished or been killed, so it holds everything
    // written up to then.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

TEST(CommandLine, HelpListsEverySettingWithItsBuiltInValueAndVariable) {
    const Ended run = Workorders({QStringLiteral("--help")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("Usage: workorders"))) << run.out.toStdString();
    const QList<const device::Setting*> settings = device::Setting::All();
    // A floor on the count keeps the loop from passing vacuously if the list came back empty or
    // short.
    EXPECT_GE(settings.size(), 15);
    for (const device::Setting* setting : settings) {
        EXPECT_TRUE(run.out.contains(QStringLiteral("--") + setting->Key() + QStringLiteral("=VALUE"))) << setting->Key().toStdString();
        // Each setting is also listed with its environment variable. For example, the
        // screen-height case below reaches the client through WORKORDERS_SCREEN_HEIGHT.
        EXPECT_TRUE(run.out.contains(device::Config::EnvironmentName(setting->Key()))) << setting->Key().toStdString();
        if (!setting->BuiltIn().isEmpty()) {
            EXPECT_TRUE(run.out.contains(setting->BuiltIn())) << setting->Key().toStdString();
        }
        // A setting whose value rules have no description must be listed as taking any text.
        const QString values = setting->Values().Description();
        EXPECT_TRUE(run.out.contains(QStringLiteral("values: ") + (values.isEmpty() ? QStringLiteral("any text") : values)))
            << setting->Key().toStdString();
    }
    // These are literal spot checks. Unlike the loop, they fail if the help text and the setting
    // metadata change together.
    EXPECT_TRUE(run.out.contains(QStringLiteral("http://127.0.0.1:8731/service")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("values: 480, 568, 667 or 736")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("values: auto, none or folder:DIR")));
}

TEST(CommandLine, AValueASettingCannotTakeIsRefusedBeforeAnythingStartsNamingTheValuesItTakes) {
    const struct {
        QStringList arguments;
        QList<QPair<QString, QString>> variables;
        QString key;
        QString value;
        QString values;
    } cases[] = {
        {{"--screen-height=500"}, {}, "screen-height", "500", "480, 568, 667 or 736"},
        {{"--screen-height=abc"}, {}, "screen-height", "abc", "480, 568, 667 or 736"},
        {{}, {{"WORKORDERS_SCREEN_HEIGHT", "1024"}}, "screen-height", "1024", "480, 568, 667 or 736"},
        {{"--camera-source=bogus"}, {}, "camera-source", "bogus", "auto, none or folder:DIR"},
        {{"--camera-source=folder:"}, {}, "camera-source", "folder:", "auto, none or folder:DIR"},
        {{"--position-source=gps"}, {}, "position-source", "gps", "empty, default or nmea:FILE"},
        {{"--allow-plain-http=sure"}, {}, "allow-plain-http", "sure", "yes or no"},
        {{"--http-timeout-seconds=0"}, {}, "http-timeout-seconds", "0", "a whole number from 1 to 2147483"},
        {{"--soap-max-reply-bytes=-5"}, {}, "soap-max-reply-bytes", "-5", "a whole number from 1 to 2147483647"},
        {{"--service-url=orders.example/service"}, {}, "service-url", "orders.example/service", "an http or https address"},
        {{"--device-id=my-laptop"}, {}, "device-id", "my-laptop", "a UUID, or empty"},
    };
    for (const auto& c : cases) {
        // The key is appended because the case given only through the environment has no arguments
        // to tell it apart.
        SCOPED_TRACE((c.arguments.join(' ') + c.key).toStdString());
        const Ended run = Workorders(c.arguments, QStringLiteral("offscreen"), c.variables);
        // Exit code 2 marks a refused value, the same code that unknown options and missing values
        // get.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(QStringLiteral("%1 cannot be \"%2\"").arg(c.key, c.value))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("it takes ") + c.values)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(device::Config::EnvironmentName(c.key))) << run.err.toStdString();
        // The client logs the service line once it starts, so its absence shows the value was
        // refused first.
        EXPECT_FALSE(run.err.contains(QStringLiteral("Using the work-order service"))) << run.err.toStdString();
    }
    // Also where no display is to be had: the value is refused before a window is asked for.
    const Ended withoutDisplay = Workorders({QStringLiteral("--screen-height=500")}, QStringLiteral("xcb"));
    // With "xcb" and the display variables removed, a client that opened a window before checking
    // would fail on the display instead of exiting with 2 and the refusal text.
    EXPECT_EQ(withoutDisplay.exitCode, 2) << withoutDisplay.err.toStdString();
    EXPECT_TRUE(withoutDisplay.err.contains(QStringLiteral("screen-height cannot be"))) << withoutDisplay.err.toStdString();
}

// A value must be joined to its option with '='. "--screen-height 480" counts as missing its
// value, and an option left last is caught even after a valid one.
TEST(CommandLine, AnOptionWithoutItsValueSaysTheValueIsMissing) {
    const struct {
        QStringList arguments;
        QString option;
    } cases[] = {
        {{"--service-url"}, "--service-url"},
        {{"--screen-height", "480"}, "--screen-height"},
        {{"--camera-source=none", "--open-url"}, "--open-url"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Ended run = Workorders(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(QStringLiteral("the option \"%1\" is missing its value").arg(c.option)))
            << run.err.toStdString();
        // A missing value must not be reported as an unknown option, even though the separate
        // "480" is left standing as a bare word.
        EXPECT_FALSE(run.err.contains(QStringLiteral("unknown option"))) << run.err.toStdString();
    }
}

// A misspelt setting, an option that belongs to no setting and a bare word are all refused the
// same way.
TEST(CommandLine, AnUnknownOptionIsRefusedBeforeAnythingStarts) {
    for (const QString& option : {QStringLiteral("--servce-url=http://10.0.0.5/service"), QStringLiteral("--verbose"),
                                  QStringLiteral("stray")}) {
        const Ended run = Workorders({option});
        EXPECT_EQ(run.exitCode, 2) << option.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("unknown option \"%1\"").arg(option))) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QStringLiteral("Using the work-order service"))) << option.toStdString();
    }
    // Also where no display is to be had: the option is refused before a window is asked for.
    const Ended withoutDisplay = Workorders({QStringLiteral("--servce-url=x")}, QStringLiteral("xcb"));
    EXPECT_EQ(withoutDisplay.exitCode, 2) << withoutDisplay.err.toStdString();
    EXPECT_TRUE(withoutDisplay.err.contains(QStringLiteral("unknown option"))) << withoutDisplay.err.toStdString();
}

// Values of every kind a setting takes start the client (it gets as far as naming its service), white
// space around a value included where the setting's reader trims it.
TEST(CommandLine, TheServiceAddressInUseIsLoggedAtStart) {
    // The client is run by hand here rather than through Workorders. It has to be read while it
    // runs and then killed, and the display variables are left in place.
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("WORKORDERS_HAND_IN_SOCKET"), QStringLiteral("wo-test-cli-log-%1").arg(QCoreApplication::applicationPid()));
    // The leading space and the capital letter must still be accepted, or the client would not
    // start.
    environment.insert(QStringLiteral("WORKORDERS_LOCATION_SERVICES"), QStringLiteral(" Off"));
    client.setProcessEnvironment(environment);
    // The folder need not exist, and an empty position source is one of the accepted values. The
    // timeout and the device id carry surrounding spaces.
    client.start(QStringLiteral(WO_CLIENT_BINARY),
                 {QStringLiteral("--service-url=https://orders.example/service"), QStringLiteral("--screen-height=736"),
                  QStringLiteral("--camera-source=folder:/nonexistent"), QStringLiteral("--position-source="),
                  QStringLiteral("--http-timeout-seconds= 5"),
                  QStringLiteral("--device-id= 6f1d3c52-8a3e-4b8e-9d6a-2f0c7e5b1a44 ")});
    QByteArray log;
    // Polls at most 100 times for up to 100 ms each, about ten seconds in all, and stops as soon
    // as the service address shows up in standard error.
    for (int i = 0; i < 100 && !log.contains("orders.example"); ++i) {
        client.waitForReadyRead(100);
        log += client.readAllStandardError();
    }
    // A started client keeps running, so it is killed before its log is checked.
    client.kill();
    client.waitForFinished();
    EXPECT_TRUE(log.contains("Using the work-order service at https://orders.example/service")) << log.toStdString();
}

}  // namespace
