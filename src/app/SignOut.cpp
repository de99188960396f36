#include "app/SignOut.h"

#include "app/AppTexts.h"
#include "app/CommonTexts.h"
#include "app/Navigation.h"
#include "service/ServiceManager.h"

namespace app {

void SignOut() {
    service::ServiceManager::Instance().Logout([](const QString& error) {
        ShowMessage(CommonTexts::NoticeTitle(), AppTexts::SignIn::PasswordNotForgotten() + error, CommonTexts::Dismiss());
    });
}

}  // namespace app
