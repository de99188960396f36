/*
 * Implements the header's push: it needs the caller's navigation stack before instantiating
 * anything, and deletes any instance it rejects, so a screen is either pushed and returned or
 * destroyed.
 */
#include "orders/OpenScreen.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"

namespace orders {

ui::ViewController* PushFromStoryboard(ui::ViewController* from, const QString& identifier,
                                       const std::function<bool(ui::ViewController*)>& prepare) {
    ui::NavigationController* navigation = from ? from->NavigationController() : nullptr;
    if (!navigation) return nullptr;
    ui::Storyboard& storyboard = ui::Storyboard::Main();
    ui::ViewController* screen = storyboard.Instantiate(identifier);
    if (!screen) return nullptr;
    // The class check runs first, so `prepare` is only handed a screen of the registered class.
    if (!storyboard.IsOfClass(identifier, screen) || (prepare && !prepare(screen))) {
        delete screen;
        return nullptr;
    }
    navigation->PushViewController(screen, true);
    return screen;
}

}  // namespace orders
