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
};

}  // namespace app
