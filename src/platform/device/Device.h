#pragma once

#include <QString>
#include <QUuid>

namespace device {

// The identifier of this installation for the vendor's applications, as the phone hands it out.
class VendorId {
public:
    explicit VendorId(const QUuid& uuid) : uuid_(uuid) {}

    QUuid Uuid() const { return uuid_; }
    // "<VendorId 0x1> 68753A44-4D6F-1226-9C60-0050E4C00067": a tag closed by '>', one space, then the
    // UUID hyphenated in upper case. Callers take the UUID from two characters after the first '>'.
    QString Description() const;

private:
    QUuid uuid_;
};

// The device the application runs on.
class Device {
public:
    static Device& Current();

    // The operating system's name, e.g. "Debian"; "Linux" when the distribution is unknown.
    QString SystemName() const;
    // The operating system's version text; the setting `system-version` replaces it.
    QString SystemVersion() const;
    // The kind of device.
    QString Model() const;
    // Made once per installation and kept in the user-defaults store "device" (it is no secret); the
    // setting `device-id` (a UUID) replaces it.
    VendorId IdentifierForVendor() const;

private:
    // Kept for the run too, so that the identifier stays the same even where the store cannot be written.
    mutable QUuid installation_;
};

}  // namespace device
