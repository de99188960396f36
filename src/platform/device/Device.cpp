/*
 * Reports the system's name and version, the device model and a per-installation vendor
 * identifier, with settings able to replace the version and identifier. The identifier is read
 * from, or made and written to, the "device" user-defaults store once, and then kept in memory for
 * the run.
 */
#include "platform/device/Device.h"

#include <QSysInfo>
#include <QtDebug>

#include "platform/device/Config.h"
#include "platform/device/UserDefaults.h"

namespace device {

namespace {
const Setting kSystemVersion("system-version", "", "The system version the client reports; empty for this system's.");
const Setting kDeviceId("device-id", "", "This device's identifier; empty for one made for this installation.",
                        SettingValues::UuidOrEmpty().Trimmed());
}  // namespace

QString VendorId::Description() const {
    return QStringLiteral("<VendorId 0x1> ") + uuid_.toString(QUuid::WithoutBraces).toUpper();
}

Device& Device::Current() {
    static Device device;
    return device;
}

QString Device::SystemName() const {
    const QString product = QSysInfo::productType();
    if (product.isEmpty() || product == QLatin1String("unknown")) return QStringLiteral("Linux");
    // For example, "debian" becomes "Debian".
    return product.left(1).toUpper() + product.mid(1);
}

QString Device::SystemVersion() const {
    const QString configured = kSystemVersion.Value();
    return configured.isEmpty() ? QSysInfo::productVersion() : configured;
}

// The phone names the device class here; ours is always a computer.
QString Device::Model() const { return QStringLiteral("PC"); }

VendorId Device::IdentifierForVendor() const {
    const QString configured = kDeviceId.Value();
    // A configured value that does not parse as a UUID is warned about and ignored rather than
    // refused.
    if (!configured.isEmpty()) {
        const QUuid uuid = QUuid::fromString(configured);
        if (!uuid.isNull()) return VendorId(uuid);
        qWarning() << "device-id setting is not a UUID; using this installation's identifier";
    }
    // Only the first call touches the store; later calls return the kept value.
    if (installation_.isNull()) {
        UserDefaults store(QStringLiteral("device"));
        const QString key = QStringLiteral("identifier-for-vendor");
        // An absent or unreadable stored text parses to a null UUID, which leads to a new one
        // being made.
        installation_ = QUuid::fromString(store.StringForKey(key));
        if (installation_.isNull()) {
            installation_ = QUuid::createUuid();
            store.SetString(key, installation_.toString(QUuid::WithoutBraces));
            // On a failed write the new identifier is still kept for this run, though a later run
            // makes another.
            if (!store.Synchronize()) qWarning() << "could not keep the device identifier in" << store.FilePath();
        }
    }
    return VendorId(installation_);
}

}  // namespace device
