#include "platform/device/Bundle.h"

#include "platform/device/Config.h"

namespace device {

QString Bundle::Version() { return Config::Instance().Value(QStringLiteral("bundle-version"), QStringLiteral(WORKORDERS_VERSION)); }

QImage Bundle::Image(const QString& fileName) { return QImage(QStringLiteral(":/images/") + fileName); }

}  // namespace device
