/*
 * Serves the bundle's version from the `bundle-version` setting, and its shipped images from the
 * `:/images/` resource prefix.
 */
#include "platform/device/Bundle.h"

#include "platform/device/Config.h"

namespace device {

namespace {
const Setting kBundleVersion("bundle-version", WORKORDERS_VERSION, "The version this client gives itself.");
}  // namespace

QString Bundle::Version() { return kBundleVersion.Value(); }

QImage Bundle::Image(const QString& fileName) { return QImage(QStringLiteral(":/images/") + fileName); }

}  // namespace device
