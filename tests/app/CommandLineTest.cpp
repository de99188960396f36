// The client's command line, run as a technician or a deployment would run it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include "platform/device/Config.h"

namespace {

struct Ended {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the real client; `platform` is the Qt platform it gets (the window system, when it is "xcb").
Ended Workorders(const QStringList& arguments, const QString& platform = QStringLiteral("offscreen")) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Started for real, the client would run until its window closes: a unique socket keeps it from
    // meeting another client, and the test ends it.
    environment.insert(QStringLiteral("WORKORDERS_HAND_IN_SOCKET"), QStringLiteral("wo-test-cli-%1").arg(QCoreApplication::applicationPid()));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(WO_CLIENT_BINARY), arguments);
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

TEST(CommandLine, HelpListsEverySettingWithItsBuiltInValueAndVariable) {
    const Ended run = Workorders({QStringLiteral("--help")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("Usage: workorders"))) << run.out.toStdString();
    const QList<const device::Setting*> settings = device::Setting::All();
    EXPECT_GE(settings.size(), 15);
    for (const device::Setting* setting : settings) {
        EXPECT_TRUE(run.out.contains(QStringLiteral("--") + setting->Key() + QStringLiteral("=VALUE"))) << setting->Key().toStdString();
        EXPECT_TRUE(run.out.contains(device::Config::EnvironmentName(setting->Key()))) << setting->Key().toStdString();
        if (!setting->BuiltIn().isEmpty()) {
            EXPECT_TRUE(run.out.contains(setting->BuiltIn())) << setting->Key().toStdString();
        }
    }
    EXPECT_TRUE(run.out.contains(QStringLiteral("http://127.0.0.1:8731/service")));
}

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

TEST(CommandLine, TheServiceAddressInUseIsLoggedAtStart) {
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("WORKORDERS_HAND_IN_SOCKET"), QStringLiteral("wo-test-cli-log-%1").arg(QCoreApplication::applicationPid()));
    client.setProcessEnvironment(environment);
    client.start(QStringLiteral(WO_CLIENT_BINARY), {QStringLiteral("--service-url=https://orders.example/service")});
    QByteArray log;
    for (int i = 0; i < 100 && !log.contains("orders.example"); ++i) {
        client.waitForReadyRead(100);
        log += client.readAllStandardError();
    }
    client.kill();
    client.waitForFinished();
    EXPECT_TRUE(log.contains("Using the work-order service at https://orders.example/service")) << log.toStdString();
}

}  // namespace
