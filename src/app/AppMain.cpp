/*
 * Runs the client from the command line. WantsHelp, RefuseBadOptions and PrintUsage work on argv
 * without a QApplication. AppMain then parses the settings and passes a handed-in URL to an
 * already running client when there is one. Otherwise it configures the service, builds the window
 * over the main menu, applies the handed-in URL before the window shows, listens for later
 * hand-ins and runs the event loop.
 */
#include "app/AppMain.h"

#include <QApplication>
#include <QTextStream>

#include "app/AppConfig.h"
#include "app/AppDelegate.h"
#include "app/AppTexts.h"
#include "app/BaseNavigationController.h"
#include "app/StoryboardIds.h"
#include "platform/device/Application.h"
#include "platform/device/Config.h"
#include "platform/device/UrlHandIn.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"
#include "service/ServiceManager.h"

namespace app {

namespace {

// What the command line and the environment cannot give: the first option that is no setting, a
// setting's option without its value, or a value its setting cannot take. That one is said, and the run
// ends with exit code 2.
std::optional<int> RefuseBadSettings(const QStringList& notTaken) {
    using Texts = AppTexts::CommandLine;
    QTextStream err(stderr);
    if (!notTaken.isEmpty()) {
        const QString& option = notTaken.first();
        const QString key = option.mid(2);
        // The key is the text after "--", for example "service-url". A known setting or hand-in
        // option given without "=value" is missing its value, and anything else is an unknown
        // option. Only the first such argument is reported.
        const bool withoutValue =
            option.startsWith(QLatin1String("--")) && (device::Setting::Find(key) || device::UrlHandIn::IsOption(option));
        err << (withoutValue ? Texts::MissingValue(key) : Texts::UnknownOption(option));
        return 2;
    }
    // This is reached only when every argument was taken. It catches a value, from an option or
    // from the environment, that its setting refuses.
    if (const device::Setting* setting = device::Setting::FirstRefused()) {
        err << Texts::RefusedValue(setting->Key(), setting->Value(), setting->Values().Description(),
                                   device::Config::EnvironmentName(setting->Key()));
        return 2;
    }
    return std::nullopt;
}

}  // namespace

bool WantsHelp(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        // Only exact matches count, so "--help=x" is no help request.
        if (qstrcmp(argv[i], "--help") == 0 || qstrcmp(argv[i], "-h") == 0) return true;
    }
    return false;
}

std::optional<int> RefuseBadOptions(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    // UrlHandIn takes its options out first. Then only "--" arguments reach the settings parser,
    // which leaves Qt's one-dash options alone.
    device::UrlHandIn::FromArguments(&arguments);
    QStringList settings;
    for (const QString& argument : std::as_const(arguments)) {
        if (argument.startsWith(QLatin1String("--"))) settings.append(argument);
    }
    return RefuseBadSettings(device::Config::Instance().ParseArguments(settings));
}

int PrintUsage() {
    QString text = AppTexts::CommandLine::Usage();
    for (const device::Setting* setting : device::Setting::All()) {
        text += AppTexts::CommandLine::Setting(setting->Key(), setting->Help(), setting->Values().Description(),
                                               setting->BuiltIn(), device::Config::EnvironmentName(setting->Key()));
    }
    QTextStream(stdout) << text;
    return 0;
}

int AppMain(QApplication& application, const std::function<void()>& loadStoryboard) {
    QApplication::setApplicationName(QStringLiteral("workorders"));
    QApplication::setOrganizationName(QStringLiteral("workorders"));
    // The program name is dropped, and the hand-in options are taken out before the settings are
    // parsed.
    QStringList arguments = application.arguments().mid(1);
    const auto handIn = device::UrlHandIn::FromArguments(&arguments);
    if (const std::optional<int> refused = RefuseBadSettings(device::Config::Instance().ParseArguments(arguments))) {
        return *refused;
    }

    // Opened by another application while the client runs: hand the URL over and leave.
    if (handIn) {
        // A running client that took the URL ends this run with 0, and one that refused it ends
        // this run with 1. With no client running, this client starts and opens the URL itself.
        switch (device::UrlHandIn::SendToRunningInstance(*handIn)) {
            case device::UrlHandIn::Delivery::Delivered: return 0;
            case device::UrlHandIn::Delivery::Refused:
                QTextStream(stderr) << AppTexts::CommandLine::HandInRefused();
                return 1;
            case device::UrlHandIn::Delivery::NoClient: break;
        }
    }

    // The logged address leaves out any user name and password.
    qInfo("%s", qPrintable(AppTexts::CommandLine::ServiceAddress(AppConfig::ServiceUrl().toDisplayString(QUrl::RemoveUserInfo))));
    service::ServiceManager::Configure(AppConfig::ServiceUrl());
    loadStoryboard();
    ui::Window window;
    AppDelegate delegate;
    delegate.SetWindow(&window);
    window.SetRootViewController(new BaseNavigationController(ui::Storyboard::Main().Instantiate(StoryboardIds::MainMenu())));

    const auto openUrl = [&delegate](const device::UrlHandIn::Request& request) {
        return delegate.OpenUrl(request.url, request.sourceApplication);
    };
    // Started by another application: its URL is taken before the first screen appears, so that the
    // menu and the sign-in screen see the handed-in user id when they do.
    if (handIn) {
        // The window is made key first so that FindRootViewController finds it if OpenUrl delivers
        // a hand-back.
        device::Application::Instance().SetKeyWindow(&window);
        openUrl(*handIn);
    }
    window.MakeKeyAndVisible();

    device::UrlHandIn urlHandIn;
    // Failing to listen only prints a warning; the client still runs.
    if (!urlHandIn.Listen(openUrl)) {
        qWarning("URLs handed in by other applications will not reach this client: another client runs, or "
                 "the hand-in socket %s cannot be made.", qPrintable(device::UrlHandIn::ServerName()));
    }
    const int result = application.exec();
    device::Application::Shutdown();
    return result;
}

}  // namespace app
