#include "app/HandOff.h"

#include "app/AppTexts.h"
#include "app/Navigation.h"
#include "platform/device/Application.h"

namespace app {

bool OpenAddress(const QString& address) {
    if (device::Application::Instance().OpenUrl(address)) return true;
    ShowMessage(AppTexts::HandOff::CannotOpenTitle(), AppTexts::HandOff::CannotOpenMessage(address));
    return false;
}

}  // namespace app
