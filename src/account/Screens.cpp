#include "account/Screens.h"

#include "account/AboutViewController.h"
#include "account/AdviceViewController.h"
#include "account/AppBarcodeViewController.h"
#include "account/ChangePasswordViewController.h"
#include "account/ResetPasswordViewController.h"
#include "account/UserInfoViewController.h"
#include "account/ValidateUserViewController.h"
#include "app/StoryboardIds.h"
#include "platform/ui/Storyboard.h"

namespace account {

namespace {

// The profile and its settings list.
void RegisterProfileScreens(ui::Storyboard& storyboard) {
    storyboard.Register<UserInfoViewController>(app::StoryboardIds::Profile());
}

// The password change, the identity validation and the password reset.
void RegisterPasswordScreens(ui::Storyboard& storyboard) {
    storyboard.Register<ChangePasswordViewController>(app::StoryboardIds::ChangePassword());
    storyboard.Register<ValidateUserViewController>(app::StoryboardIds::ValidateUser());
    storyboard.Register<ResetPasswordViewController>(app::StoryboardIds::ResetPassword());
}

// The feedback form, the about screen and the download page.
void RegisterInformationScreens(ui::Storyboard& storyboard) {
    storyboard.Register<AdviceViewController>(app::StoryboardIds::Advice());
    storyboard.Register<AboutViewController>(app::StoryboardIds::About());
    storyboard.Register<AppBarcodeViewController>(app::StoryboardIds::AppBarcode());
}

}  // namespace

void RegisterScreens(ui::Storyboard& storyboard) {
    RegisterProfileScreens(storyboard);
    RegisterPasswordScreens(storyboard);
    RegisterInformationScreens(storyboard);
}

}  // namespace account
