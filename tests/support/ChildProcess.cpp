#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

namespace testsupport {

QString RunTestInChildProcess(const QString& test, const QProcessEnvironment& environment,
                              const QString& workingDirectory) {
    QProcess child;
    child.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty()) child.setWorkingDirectory(workingDirectory);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    const bool finished = child.waitForFinished(60000);
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_TRUE(finished) << "the new process did not finish";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[       OK ] ") + test)) << output.toStdString();
    return output;
}

}  // namespace testsupport
