/*
 * Binds the sign-in screen's class to its storyboard identifier, so the storyboard can create it.
 */
#include "app/Screens.h"

#include "app/StoryboardIds.h"
#include "app/VeskDispatchViewController.h"
#include "platform/ui/Storyboard.h"

namespace app {

void RegisterScreens(ui::Storyboard& storyboard) {
    storyboard.Register<VeskDispatchViewController>(StoryboardIds::SignIn());
}

}  // namespace app
