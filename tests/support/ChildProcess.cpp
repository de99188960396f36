/*
 * Runs the current test executable again as a child process, limited by --gtest_filter to one
 * test, and checks its outcome with gtest expectations instead of aborting. The variant without a
 * credential store changes the environment first and sets a marker variable.
 * WithoutCredentialStore reads that marker inside the child.
 */
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

namespace testsupport {

namespace {
// Marks the process that runs without a credential store.
constexpr char kWithoutCredentialStore[] = "WO_TEST_NO_SECRET_SERVICE";
}  // namespace

QString RunTestInChildProcess(const QString& test, const QProcessEnvironment& environment,
                              const QString& workingDirectory) {
    QProcess child;
    child.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty()) child.setWorkingDirectory(workingDirectory);
    // Merged channels, so stderr shows up in the output used in the failure messages.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    const bool finished = child.waitForFinished(60000);
    // Read after waiting, so it holds everything the child wrote, even after a time-out.
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_TRUE(finished) << "the new process did not finish";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // Exit code 0 alone does not prove the test ran: a filter that matches nothing also exits 0,
    // so the OK line is required as well.
    EXPECT_TRUE(output.contains(QStringLiteral("[       OK ] ") + test)) << output.toStdString();
    return output;
}

QString RunTestWithoutCredentialStore(const QString& test, QProcessEnvironment environment,
                                      const QString& workingDirectory) {
    // This directory lives until the child has finished, so the bus path stays inside an existing
    // directory where no socket ever appears.
    QTemporaryDir runtime;
    EXPECT_TRUE(runtime.isValid());
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + runtime.path() + QStringLiteral("/no-bus"));
    environment.remove(QStringLiteral("GNOME_KEYRING_CONTROL"));
    environment.insert(QString::fromLatin1(kWithoutCredentialStore), QStringLiteral("1"));
    return RunTestInChildProcess(test, environment, workingDirectory);
}

// Only whether the variable is set counts, not its value.
bool WithoutCredentialStore() { return qEnvironmentVariableIsSet(kWithoutCredentialStore); }

}  // namespace testsupport
