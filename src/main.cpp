#include <QApplication>

#include "app/AppMain.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    return app::AppMain(application);
}
