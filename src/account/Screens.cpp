#include "account/Screens.h"

#include "account/UserInfoViewController.h"
#include "app/StoryboardIds.h"
#include "platform/ui/Storyboard.h"

namespace account {

namespace {

// The profile and its settings list.
void RegisterProfileScreens(ui::Storyboard& storyboard) {
    storyboard.Register<UserInfoViewController>(app::StoryboardIds::Profile());
}

}  // namespace

void RegisterScreens(ui::Storyboard& storyboard) {
    RegisterProfileScreens(storyboard);
}

}  // namespace account
