#include "app/AppConfig.h"

#include "platform/device/Config.h"

namespace app {

namespace {
const device::Setting kServiceUrl("service-url", "http://127.0.0.1:8731/service", "The work-order service's SOAP endpoint.");
const device::Setting kAllowedCallers("allowed-callers", "com.workorders.companion,com.workorders.scanner",
                                      "The applications allowed to open this one by URL, comma-separated.");
const device::Setting kUrlSchemePrefix("url-scheme-prefix", "workorders://", "This client's URL-scheme prefix.");
const device::Setting kCompanionUrlPrefix("companion-url-prefix", "wocompanion://",
                                          "The companion application's URL-scheme prefix.");
const device::Setting kCompanionDownloadUrl("companion-download-url", "https://downloads.workorders.example/companion",
                                            "Where the companion application can be downloaded.");
const device::Setting kLocationSettingsUrl("location-settings-url",
                                           "https://help.gnome.org/users/gnome-help/stable/privacy-location.html",
                                           "The page that tells how to turn location services on.");
}  // namespace

QUrl AppConfig::ServiceUrl() { return QUrl(kServiceUrl.Value()); }

QStringList AppConfig::AllowedCallers() { return kAllowedCallers.Value().split(QLatin1Char(','), Qt::SkipEmptyParts); }

QString AppConfig::UrlSchemePrefix() { return kUrlSchemePrefix.Value(); }

QString AppConfig::CompanionUrlPrefix() { return kCompanionUrlPrefix.Value(); }

QUrl AppConfig::CompanionDownloadUrl() { return QUrl(kCompanionDownloadUrl.Value()); }

QUrl AppConfig::LocationSettingsUrl() { return QUrl(kLocationSettingsUrl.Value()); }

}  // namespace app
