#include "app/AppConfig.h"

#include "platform/device/Config.h"

namespace app {

namespace {
QString Value(const char* key, const char* builtIn) {
    return device::Config::Instance().Value(QString::fromLatin1(key), QString::fromLatin1(builtIn));
}
}  // namespace

QUrl AppConfig::ServiceUrl() { return QUrl(Value("service-url", "http://127.0.0.1:8731/service")); }

QUrl AppConfig::CompanionDownloadUrl() {
    return QUrl(Value("companion-download-url", "https://downloads.workorders.example/companion"));
}

}  // namespace app
