/*
 * Fills the main storyboard with the three screen classes the client instantiates by identifier,
 * so Navigation's lookups can create and recognise them.
 */
#include "app/MainStoryboard.h"

#include "app/StoryboardIds.h"
#include "app/VeskDispatchViewController.h"
#include "orders/ItemsViewController.h"
#include "orders/MainViewController.h"
#include "platform/ui/Storyboard.h"

namespace app {

void LoadMainStoryboard() {
    ui::Storyboard& storyboard = ui::Storyboard::Main();
    // A reload forgets whatever was registered in between.
    storyboard.Clear();
    storyboard.Register<orders::MainViewController>(StoryboardIds::MainMenu());
    storyboard.Register<orders::ItemsViewController>(StoryboardIds::OrderSubmenu());
    storyboard.Register<VeskDispatchViewController>(StoryboardIds::SignIn());
}

}  // namespace app
