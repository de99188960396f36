/*
 * Takes the URLs that other applications open this client with. A caller not on the allowed list
 * is refused with an alert; otherwise the scheme prefix is removed and the payload is read one of
 * two ways. While a screen waits for the companion, "x@code@value" hands a value to that screen.
 * Otherwise the payload is a user id, kept as the companion return address, as the handed-in id
 * and in the remembered sign-in defaults.
 */
#include "app/AppDelegate.h"

#include "app/AppConfig.h"
#include "app/AppTexts.h"
#include "app/CommonTexts.h"
#include "app/Navigation.h"
#include "app/ScreenRoles.h"
#include "app/GlobalData.h"
#include "service/RememberedSignIn.h"
#include "app/StoryboardIds.h"
#include "platform/device/Application.h"
#include "platform/device/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"

namespace app {

namespace {

bool IsBlank(const QString& text) { return text.trimmed().isEmpty(); }

}  // namespace

bool AppDelegate::OpenUrl(const QString& fullText, const QString& sourceApplication) {
    GlobalData& data = GlobalData::Instance();
    if (!AppConfig::AllowedCallers().contains(sourceApplication)) {
        // A refused call also drops any return address left from an earlier hand-in.
        data.SetReturnUrl(QString());
        ShowMessage(AppTexts::UrlRejectedTitle(),
                         AppTexts::UrlRejectedText() + fullText + QLatin1Char('@') + sourceApplication);
        return false;
    }

    QString payload = fullText;
    payload.remove(AppConfig::UrlSchemePrefix());

    if (payload.contains(QLatin1Char('@')) && !IsBlank(data.CompanionReturnScreen())) {
        const QStringList parts = payload.split(QLatin1Char('@'));
        // With fewer than two '@' the URL still counts as taken, but nothing is delivered. For
        // example, "a@123@45" gives code "123" and value "45".
        if (parts.size() < 3) return true;
        ui::ViewController* root = FindRootViewController();
        if (!root) return true;
        DeliverUrlPayload(root, parts.at(1), parts.at(2));
        return true;
    }
    if (payload.indexOf(QLatin1Char('@')) >= 1) {
        ShowMessage(QString(), AppTexts::NoReceiverText());
        return false;
    }

    data.SetReturnUrl(AppConfig::CompanionUrlPrefix() + payload);
    data.SetHandedInUserId(payload);
    device::UserDefaults defaults(service::RememberedSignIn::DefaultsName());
    defaults.SetString(service::RememberedSignIn::UserIdKey(), payload);
    defaults.Synchronize();
    return true;
}

ui::ViewController* AppDelegate::FindRootViewController() const {
    // The key window; ours is the application's only window, so it is also the normal-level one.
    auto* window = qobject_cast<ui::Window*>(device::Application::Instance().KeyWindow());
    // When the key window is no ui::Window, this delegate's own window is used.
    if (!window) window = window_;
    return window ? window->RootViewController() : nullptr;
}

void AppDelegate::DeliverUrlPayload(ui::ViewController* root, const QString& code, const QString& value) {
    QString handedValue = value;
    // The no-value word in any case, for example "NULL", counts as no value and is refused below.
    if (!IsBlank(handedValue) && handedValue.compare(AppTexts::NoValueText(), Qt::CaseInsensitive) == 0) {
        handedValue = QString();
    }
    if (IsBlank(code) || IsBlank(handedValue)) {
        ShowMessage(CommonTexts::AlertTitle(), AppTexts::IncompleteHandBackText());
        return;
    }
    auto* navigation = qobject_cast<ui::NavigationController*>(root);
    if (!navigation) return;

    const QString waiting = GlobalData::Instance().CompanionReturnScreen();
    const QString receivers[] = {StoryboardIds::DAQRecorded(), StoryboardIds::DAQMain(),
                                 StoryboardIds::ExchangeDAQRecord()};
    // The first controller on the stack that is a CompanionReceiver of the waiting screen's class
    // gets the value; if none is, nothing is shown.
    for (ui::ViewController* controller : navigation->ViewControllers()) {
        for (const QString& identifier : receivers) {
            if (waiting != identifier) continue;
            auto* receiver = dynamic_cast<CompanionReceiver*>(controller);
            if (receiver && ui::Storyboard::Main().IsOfClass(identifier, controller)) {
                receiver->LookupAndSubmit(code, handedValue);
                return;
            }
            break;
        }
    }
}

}  // namespace app
