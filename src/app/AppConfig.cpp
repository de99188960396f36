#include "app/AppConfig.h"

#include "platform/device/Config.h"

namespace app {

namespace {
QString Value(const char* key, const char* builtIn) {
    return device::Config::Instance().Value(QString::fromLatin1(key), QString::fromLatin1(builtIn));
}
}  // namespace

QUrl AppConfig::ServiceUrl() { return QUrl(Value("service-url", "http://127.0.0.1:8731/service")); }

QStringList AppConfig::AllowedCallers() {
    return Value("allowed-callers", "com.workorders.companion,com.workorders.scanner").split(QLatin1Char(','), Qt::SkipEmptyParts);
}

QString AppConfig::UrlSchemePrefix() { return Value("url-scheme-prefix", "workorders://"); }

QString AppConfig::CompanionUrlPrefix() { return Value("companion-url-prefix", "wocompanion://"); }

QString AppConfig::CompanionAddressFormat() {
    return Value("companion-address-format",
                 "wocompanion://record?user={0}&code={1}&order={2}&name={3}&phone={4}&extra={5}");
}

QUrl AppConfig::CompanionDownloadUrl() {
    return QUrl(Value("companion-download-url", "https://downloads.workorders.example/companion"));
}

QUrl AppConfig::LocationSettingsUrl() {
    return QUrl(Value("location-settings-url", "https://help.gnome.org/users/gnome-help/stable/privacy-location.html"));
}

QString AppConfig::Op40UserId() { return Value("op40-user-id", ""); }

QString AppConfig::LocationStoreName() { return Value("location-store-name", "杭州西湖服务站"); }

QString AppConfig::AboutTelephone() { return Value("about-telephone", ""); }

QString AppConfig::AboutSecondTelephone() { return Value("about-second-telephone", ""); }

QString AppConfig::AboutWebAddress() { return Value("about-web-address", "https://workorders.example/"); }

QString AppConfig::ClientDownloadUrl() { return Value("client-download-url", "https://downloads.workorders.example/client"); }

}  // namespace app
