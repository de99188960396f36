// The one main of every test program: a QApplication on the offscreen platform unless a display was asked
// for, a fresh settings and data home for the run, then GoogleTest.
#include <execinfo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QTemporaryDir>
#include <csignal>

#include "platform/device/Application.h"

namespace {
// A crash prints where it happened, so a rare one in CI can be read from the log.
void PrintBacktraceAndDie(int signalNumber) {
    void* frames[64];
    const int count = backtrace(frames, 64);
    static const char kHeader[] = "\n*** crashed; backtrace:\n";
    (void)!write(STDERR_FILENO, kHeader, sizeof kHeader - 1);
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}
}  // namespace

int main(int argc, char* argv[]) {
    std::signal(SIGSEGV, PrintBacktraceAndDie);
    std::signal(SIGABRT, PrintBacktraceAndDie);
    // Test discovery runs at build time, where there is no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Each run gets its own settings and documents, so nothing leaks between runs or into a real home.
    QTemporaryDir home;
    if (!qEnvironmentVariableIsSet("WO_KEEP_HOME")) {
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("workorders"));
    QApplication::setOrganizationName(QStringLiteral("workorders"));
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    device::Application::Shutdown();
    return result;
}
