/*
 * Registers each work-order screen class under its storyboard identifier, so the storyboard can
 * build that screen from the identifier alone. Each call pairs one controller type with one
 * `app::StoryboardIds` entry. Screens that look for others on the navigation stack depend on these
 * pairings.
 */
#include "orders/Screens.h"

#include "app/StoryboardIds.h"
#include "orders/ChangeItemViewController.h"
#include "orders/CompletItemViewController.h"
#include "orders/ItemInstallViewController.h"
#include "orders/ItemsViewController.h"
#include "orders/MainViewController.h"
#include "orders/RepairViewController.h"
#include "orders/ShowImageViewController.h"
#include "orders/NewPendingItemsViewController.h"
#include "orders/RefuseItemViewController.h"
#include "orders/SubItemsViewController.h"
#include "platform/ui/Storyboard.h"

namespace orders {

void RegisterScreens(ui::Storyboard& storyboard) {
    storyboard.Register<MainViewController>(app::StoryboardIds::MainMenu());
    storyboard.Register<ItemsViewController>(app::StoryboardIds::OrderSubmenu());
    storyboard.Register<ShowImageViewController>(app::StoryboardIds::ShowImage());
    storyboard.Register<ItemInstallViewController>(app::StoryboardIds::ItemInstall());
    // The order lists and the refusal, change and completion screens.
    storyboard.Register<NewPendingItemsViewController>(app::StoryboardIds::NewPendingItems());
    storyboard.Register<SubItemsViewController>(app::StoryboardIds::SubItems());
    storyboard.Register<RefuseItemViewController>(app::StoryboardIds::RefuseItem());
    storyboard.Register<ChangeItemViewController>(app::StoryboardIds::ChangeItem());
    storyboard.Register<CompletItemViewController>(app::StoryboardIds::CompletItem());
    // The repair screen is registered under `Repair()`. This is one of the two identifiers
    // `ShowImageViewController::ReturnPhoto` searches the stack for when it hands back a retaken
    // photograph.
    storyboard.Register<RepairViewController>(app::StoryboardIds::Repair());
}

}  // namespace orders
