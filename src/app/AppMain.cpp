#include "app/AppMain.h"

#include <QApplication>

#include "platform/device/Bundle.h"
#include "platform/device/Config.h"
#include "platform/device/UrlHandIn.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace app {

int AppMain(QApplication& application) {
    QApplication::setApplicationName(QStringLiteral("workorders"));
    QApplication::setOrganizationName(QStringLiteral("workorders"));
    QStringList arguments = application.arguments().mid(1);
    const auto handIn = device::UrlHandIn::FromArguments(&arguments);
    device::Config::Instance().ParseArguments(arguments);

    // Opened by another application while the client runs: hand the URL over and leave.
    if (handIn && device::UrlHandIn::SendToRunningInstance(*handIn)) return 0;

    // The navigation shell on an empty root screen, until the main menu is built on it.
    ui::Window window;
    auto* navigation = new ui::NavigationController(new ui::ViewController);
    navigation->Bar()->SetBackgroundImage(device::Bundle::Image(QStringLiteral("navbar.png")));
    window.SetRootViewController(navigation);
    window.MakeKeyAndVisible();

    device::UrlHandIn urlHandIn;
    urlHandIn.Listen([](const device::UrlHandIn::Request&) { return false; });
    return application.exec();
}

}  // namespace app
