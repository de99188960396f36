/*
 * Declares each deployment setting once, with its key, built-in value and help text, and gives it
 * a typed accessor that reads the setting's value on each call. The address accessors wrap the
 * text in a QUrl, except ClientDownloadUrl, which stays text, and the caller list is split on
 * commas.
 */
#include "app/AppConfig.h"

#include "platform/device/Config.h"

namespace app {

namespace {
// This is the only setting here with a value check, a web address; the others take any text.
const device::Setting kServiceUrl("service-url", "http://127.0.0.1:8731/service", "The work-order service's SOAP endpoint.",
                                  device::SettingValues::WebAddress());
// The built-in value names two callers. OpenUrl compares the source application's identifier
// against each one exactly.
const device::Setting kAllowedCallers("allowed-callers", "com.workorders.companion,com.workorders.scanner",
                                      "The applications allowed to open this one by URL, comma-separated.");
const device::Setting kUrlSchemePrefix("url-scheme-prefix", "workorders://", "This client's URL-scheme prefix.");
const device::Setting kCompanionUrlPrefix("companion-url-prefix", "wocompanion://",
                                          "The companion application's URL-scheme prefix.");
// --help prints this help text, so it names the six placeholders in the order the format uses
// them.
const device::Setting kCompanionAddressFormat(
    "companion-address-format", "wocompanion://record?user={0}&code={1}&order={2}&name={3}&phone={4}&extra={5}",
    "The address that opens the companion application on a unit; {0} to {5}: the user's value, the indoor "
    "code, the order's value, the customer's name, the telephone, the order's second value.");
const device::Setting kCompanionDownloadUrl("companion-download-url", "https://downloads.workorders.example/companion",
                                            "Where the companion application can be downloaded.");
const device::Setting kLocationSettingsUrl("location-settings-url",
                                           "https://help.gnome.org/users/gnome-help/stable/privacy-location.html",
                                           "The page that tells how to turn location services on.");
const device::Setting kOp40UserId("op40-user-id", "",
                                  "The user id for whom the settings list offers the test request (blank: nobody).");
const device::Setting kLocationStoreName("location-store-name", "杭州西湖服务站",
                                         "The store whose technicians see the location row in the settings list.");
const device::Setting kAboutTelephone("about-telephone", "", "The service line shown on the about screen.");
const device::Setting kAboutSecondTelephone("about-second-telephone", "",
                                            "The second telephone number shown on the about screen.");
const device::Setting kAboutWebAddress("about-web-address", "https://workorders.example/",
                                       "The web address shown on the about screen.");
const device::Setting kClientDownloadUrl("client-download-url", "https://downloads.workorders.example/client",
                                         "Where this client can be downloaded (the download bar code).");
}  // namespace

// A bad address is turned away at start-up by the setting's web-address check, not here.
QUrl AppConfig::ServiceUrl() { return QUrl(kServiceUrl.Value()); }

// Empty parts are dropped and parts are not trimmed: "a,,b," gives two callers and "a, b" gives
// "a" and " b". An empty setting gives none, so OpenUrl then refuses every caller.
QStringList AppConfig::AllowedCallers() { return kAllowedCallers.Value().split(QLatin1Char(','), Qt::SkipEmptyParts); }

QString AppConfig::UrlSchemePrefix() { return kUrlSchemePrefix.Value(); }

QString AppConfig::CompanionUrlPrefix() { return kCompanionUrlPrefix.Value(); }

QString AppConfig::CompanionAddressFormat() { return kCompanionAddressFormat.Value(); }

QUrl AppConfig::CompanionDownloadUrl() { return QUrl(kCompanionDownloadUrl.Value()); }

QUrl AppConfig::LocationSettingsUrl() { return QUrl(kLocationSettingsUrl.Value()); }

QString AppConfig::Op40UserId() { return kOp40UserId.Value(); }

QString AppConfig::LocationStoreName() { return kLocationStoreName.Value(); }

QString AppConfig::AboutTelephone() { return kAboutTelephone.Value(); }

QString AppConfig::AboutSecondTelephone() { return kAboutSecondTelephone.Value(); }

QString AppConfig::AboutWebAddress() { return kAboutWebAddress.Value(); }

QString AppConfig::ClientDownloadUrl() { return kClientDownloadUrl.Value(); }

}  // namespace app
