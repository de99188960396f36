// The one main of every test program: a QApplication on the offscreen platform unless a display was asked
// for, a fresh settings and data home for the run, then GoogleTest.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char* argv[]) {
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
    return RUN_ALL_TESTS();
}
