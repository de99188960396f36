#include "orders/Screens.h"

#include "app/StoryboardIds.h"
#include "orders/ItemInstallViewController.h"
#include "orders/ItemsViewController.h"
#include "orders/MainViewController.h"
#include "orders/ShowImageViewController.h"
#include "platform/ui/Storyboard.h"

namespace orders {

void RegisterScreens(ui::Storyboard& storyboard) {
    storyboard.Register<MainViewController>(app::StoryboardIds::MainMenu());
    storyboard.Register<ItemsViewController>(app::StoryboardIds::OrderSubmenu());
    storyboard.Register<ShowImageViewController>(app::StoryboardIds::ShowImage());
    storyboard.Register<ItemInstallViewController>(app::StoryboardIds::ItemInstall());
}

}  // namespace orders
