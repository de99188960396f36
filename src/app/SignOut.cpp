#include "app/SignOut.h"

#include "app/AppTexts.h"
#include "app/CommonTexts.h"
#include "app/Navigation.h"
#include "service/ServiceManager.h"

namespace app {

void SignOut() {
    service::ServiceManager::Instance().Logout([](const QString& /*error*/) {
        // The store's own reason is in the log already; the technician gets it in plain words.
        ShowMessage(CommonTexts::NoticeTitle(), AppTexts::SignIn::PasswordNotForgotten(), CommonTexts::Dismiss());
    });
}

}  // namespace app
