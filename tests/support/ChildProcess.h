#pragma once
// Running one test again in a process of its own, for a test that needs another environment.

#include <QProcessEnvironment>
#include <QString>

namespace testsupport {

// Runs one test of the current test program again in a new process with `environment` (which should
// set WO_KEEP_HOME when the child must see this run's home). Adds a test failure unless the child
// finished normally and its test passed; returns the child's combined output.
QString RunTestInChildProcess(const QString& test, const QProcessEnvironment& environment,
                              const QString& workingDirectory = QString());

// Runs one test again as above, in a process without a credential store: `environment` with a session
// bus where nothing listens (no Secret Service, as on a desktop without a keyring) and no keyring
// control. In that process WithoutCredentialStore() is true; the test skips itself elsewhere:
//     if (!testsupport::WithoutCredentialStore()) GTEST_SKIP() << "runs only without a credential store";
QString RunTestWithoutCredentialStore(const QString& test,
                                      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment(),
                                      const QString& workingDirectory = QString());
bool WithoutCredentialStore();

}  // namespace testsupport
