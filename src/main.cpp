#include <QApplication>

#include "MainStoryboard.h"
#include "app/AppMain.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    return app::AppMain(application, LoadMainStoryboard);
}
