#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace app {

// The client's built-in deployment values, each overridable by `--key=value` or WORKORDERS_KEY
// (see device::Config). Nothing else in the client hard-codes an address.
struct AppConfig {
    // The work-order service's SOAP endpoint. The built-in value is where scripts/run starts the local
    // test service.
    static QUrl ServiceUrl();
    // Where the companion application can be downloaded when it is not installed.
    static QUrl CompanionDownloadUrl();
    // The two applications allowed to open this one by URL (comma-separated in the setting).
    static QStringList AllowedCallers();
    // This application's URL-scheme prefix (scheme and separator), removed from a handed-in URL.
    static QString UrlSchemePrefix();
    // The companion application's URL-scheme prefix: a value appended to it opens the companion.
    static QString CompanionUrlPrefix();
    // The address that opens the companion application on a unit: placeholders {0} to {5} stand for
    // the user's value, the indoor code, the order's value, the customer's name, the telephone and the
    // order's second value.
    static QString CompanionAddressFormat();
    // The page that tells how to turn location services on and allow this client to use them; the
    // location-failure notice opens it.
    static QUrl LocationSettingsUrl();

    // The user whose settings list offers the Op40 request; blank (no such user) unless set.
    static QString Op40UserId();
    // The store whose technicians' settings list shows the current location.
    static QString LocationStoreName();

    // The about screen's contacts: its two telephone rows (blank: the row shows no number) and its web
    // address.
    static QString AboutTelephone();
    static QString AboutSecondTelephone();
    static QString AboutWebAddress();
    // Where this client can be downloaded; the bar-code page shows it as a QR code.
    static QString ClientDownloadUrl();
};

}  // namespace app
