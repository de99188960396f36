/*
 * After the base class has loaded the view, puts the bundle's navbar image behind the bar.
 */
#include "app/BaseNavigationController.h"

#include "platform/device/Bundle.h"

namespace app {

void BaseNavigationController::ViewDidLoad() {
    ui::NavigationController::ViewDidLoad();
    Bar()->SetBackgroundImage(device::Bundle::Image(QStringLiteral("navbar.png")));
}

}  // namespace app
