#include "app/MainStoryboard.h"

#include "app/StoryboardIds.h"
#include "orders/ItemsViewController.h"
#include "orders/MainViewController.h"
#include "app/VeskDispatchViewController.h"
#include "platform/ui/Storyboard.h"

namespace app {

void LoadMainStoryboard() {
    [[maybe_unused]] ui::Storyboard& storyboard = ui::Storyboard::Main();
    // One line per screen: storyboard.Register<Screen>(StoryboardIds::Screen());
    storyboard.Register<orders::MainViewController>(StoryboardIds::MainMenu());
    storyboard.Register<orders::ItemsViewController>(StoryboardIds::OrderSubmenu());
    storyboard.Register<VeskDispatchViewController>(StoryboardIds::SignIn());
}

}  // namespace app
