#include "app/HandOff.h"

#include "app/AppTexts.h"
#include "app/Navigation.h"
#include "platform/device/Application.h"

namespace app {

bool OpenAddress(const QString& address) {
    // The alert belongs to the window: an opener that fails after the screen that asked is gone is still
    // said, and touches no screen.
    const auto cannotOpen = [address] {
        ShowMessage(AppTexts::HandOff::CannotOpenTitle(), AppTexts::HandOff::CannotOpenMessage(address));
    };
    if (device::Application::Instance().OpenUrl(address, cannotOpen)) return true;
    cannotOpen();
    return false;
}

}  // namespace app
