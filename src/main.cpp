#include <QApplication>

#include "MainStoryboard.h"
#include "app/AppMain.h"

int main(int argc, char* argv[]) {
    if (app::WantsHelp(argc, argv)) return app::PrintUsage();
    QApplication application(argc, argv);
    return app::AppMain(application, LoadMainStoryboard);
}
