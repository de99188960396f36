#include "app/AppMain.h"

#include <QApplication>

#include "platform/device/Bundle.h"
#include "platform/device/Config.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace app {

int AppMain(QApplication& application) {
    QApplication::setApplicationName(QStringLiteral("workorders"));
    QApplication::setOrganizationName(QStringLiteral("workorders"));
    device::Config::Instance().ParseArguments(application.arguments().mid(1));

    // The navigation shell on an empty root screen, until the main menu is built on it.
    ui::Window window;
    auto* navigation = new ui::NavigationController(new ui::ViewController);
    navigation->Bar()->SetBackgroundImage(device::Bundle::Image(QStringLiteral("navbar.png")));
    window.SetRootViewController(navigation);
    window.MakeKeyAndVisible();
    return application.exec();
}

}  // namespace app
