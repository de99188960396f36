/*
 * Handles help and bad options before QApplication exists, then runs AppMain with the application
 * and the main storyboard loader.
 */
#include <QApplication>
#include <optional>

#include "MainStoryboard.h"
#include "app/AppMain.h"

int main(int argc, char* argv[]) {
    if (app::WantsHelp(argc, argv)) return app::PrintUsage();
    if (const std::optional<int> refused = app::RefuseBadOptions(argc, argv)) return *refused;
    QApplication application(argc, argv);
    return app::AppMain(application, LoadMainStoryboard);
}
