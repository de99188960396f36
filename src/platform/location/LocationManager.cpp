/*
 * Drives one lazily made Qt position source, chosen by a test factory, the position-source setting
 * or the platform default, and turns its signals into the manager's own. Fixes are queued in
 * pending_ and flushed by one zero-delay timer per burst; failures are posted the same way. Both
 * deliveries check updating_ when they run, so a stop in between drops them. The location-services
 * setting is read at every start.
 */
#include "platform/location/LocationManager.h"

#include <QGuiApplication>
#include <QTimer>
#include <QVariantMap>
#include <QtDebug>

#include "platform/device/Config.h"
#include "platform/location/NmeaReplaySource.h"

namespace location {

namespace {

const device::Setting kPositionSource("position-source", "",
                                      "Where positions come from: empty or \"default\" for the desktop's location "
                                      "service, \"nmea:FILE\" to replay an NMEA log.",
                                      device::SettingValues::OneOf({"", "default"}, {"nmea:FILE"}).Trimmed());
const device::Setting kLocationServices("location-services", "on", "\"off\" acts as if location services were switched off.",
                                        device::SettingValues::OneOf({"on", "off", "yes", "no", "true", "false", "1", "0"},
                                                                     {}, Qt::CaseInsensitive)
                                            .Trimmed());

// A function-local static shared by every manager in the process; empty until a test sets one.
LocationManager::SourceFactory& TestFactory() {
    static LocationManager::SourceFactory factory;
    return factory;
}

QGeoPositionInfoSource* CreateSource(QObject* parent) {
    // A set factory wins over the setting, even when it returns null.
    if (TestFactory()) return TestFactory()(parent);
    const QString setting = kPositionSource.Value();
    const QString nmea = QStringLiteral("nmea:");
    // Everything after the prefix is the path: "nmea:/tmp/a.log" replays "/tmp/a.log"; a file that
    // cannot be opened yields null.
    if (setting.startsWith(nmea)) return NmeaReplaySource::Create(setting.mid(nmea.size()), parent);
    if (!setting.isEmpty() && setting != QLatin1String("default")) {
        qWarning() << "position-source: expected \"default\" or \"nmea:FILE\", got" << setting;
        return nullptr;
    }
    // geoclue2 names the application to the user by its desktop file.
    QString desktopId = QGuiApplication::desktopFileName();
    if (desktopId.isEmpty()) desktopId = QCoreApplication::applicationName();
    return QGeoPositionInfoSource::createDefaultSource({{QStringLiteral("desktopId"), desktopId}}, parent);
}

// The user turned location services off: no position source may run.
bool SwitchedOff() {
    const QString setting = kLocationServices.Value();
    static const QStringList kOff = {QStringLiteral("off"), QStringLiteral("false"), QStringLiteral("no"),
                                     QStringLiteral("0")};
    // Any case counts, so "Off" or "FALSE" also switch services off; every other value, unset
    // included, leaves them on.
    return kOff.contains(setting, Qt::CaseInsensitive);
}

// Maps Qt's source errors onto the three codes: only a time-out is LocationUnknown, only
// AccessError is Denied.
Error ErrorFor(QGeoPositionInfoSource::Error error) {
    switch (error) {
        case QGeoPositionInfoSource::UpdateTimeoutError:
            return {kErrorLocationUnknown, QStringLiteral("No position could be obtained in time.")};
        case QGeoPositionInfoSource::AccessError:
            return {kErrorDenied, QStringLiteral("The position source refused access.")};
        case QGeoPositionInfoSource::ClosedError:
            return {kErrorSourceFailed, QStringLiteral("The position source closed.")};
        default:
            return {kErrorSourceFailed, QStringLiteral("The position source failed.")};
    }
}

}  // namespace

LocationManager::LocationManager(QObject* parent) : QObject(parent) {}

LocationManager::~LocationManager() = default;

bool LocationManager::LocationServicesEnabled() {
    if (SwitchedOff()) return false;
    // Availability is judged by making a real source with no parent and deleting it at once; with
    // a test factory set, the factory decides.
    QGeoPositionInfoSource* probe = CreateSource(nullptr);
    const bool available = probe != nullptr;
    delete probe;
    return available;
}

void LocationManager::RequestWhenInUseAuthorization() { authorization_ = Authorization::WhenInUse; }

void LocationManager::SetSourceFactoryForTesting(SourceFactory factory) { TestFactory() = std::move(factory); }

void LocationManager::StartUpdatingLocation() {
    updating_ = true;
    // With services off the request stands but brings nothing, and no source runs against the user's wish.
    if (SwitchedOff()) return;
    if (!source_) {
        source_ = CreateSource(this);
        if (!source_) {
            // The failure is posted, not emitted, and reaches the caller only if updates are still
            // requested when it runs; a later start tries to make a source again.
            DeliverFailure({kErrorSourceFailed, QStringLiteral("No position source is available.")});
            return;
        }
        connect(source_, &QGeoPositionInfoSource::positionUpdated, this, &LocationManager::OnPosition);
        connect(source_, &QGeoPositionInfoSource::errorOccurred, this, &LocationManager::OnSourceError);
    }
    // sourceRunning_ keeps a repeated start from calling startUpdates twice.
    if (!sourceRunning_) {
        sourceRunning_ = true;
        source_->startUpdates();
    }
}

void LocationManager::StopUpdatingLocation() {
    updating_ = false;
    // Fixes already queued are dropped, so no LocationsUpdated follows a stop even when a delivery
    // is already posted.
    pending_.clear();
    if (source_ && sourceRunning_) {
        sourceRunning_ = false;
        source_->stopUpdates();
    }
}

void LocationManager::OnPosition(const QGeoPositionInfo& info) {
    // Invalid coordinates are ignored, and a fix is kept only while updates are requested.
    if (!updating_ || !info.coordinate().isValid()) return;
    pending_.append(Location(info));
    // Fixes that arrive together are delivered together, after the caller's turn, as the phone does.
    if (deliveryPosted_) return;
    deliveryPosted_ = true;
    QTimer::singleShot(0, this, &LocationManager::DeliverLocations);
}

void LocationManager::DeliverLocations() {
    deliveryPosted_ = false;
    if (!updating_ || pending_.isEmpty()) return;
    // The queue is emptied before the emit, so fixes arriving during a connected slot start a new
    // batch with its own posted delivery.
    const QList<Location> locations = std::exchange(pending_, {});
    Q_EMIT LocationsUpdated(locations);
}

void LocationManager::OnSourceError(QGeoPositionInfoSource::Error error) {
    if (error == QGeoPositionInfoSource::NoError) return;
    // After anything but a time-out the source has given up; the next start starts it afresh.
    if (error != QGeoPositionInfoSource::UpdateTimeoutError && source_ && sourceRunning_) {
        sourceRunning_ = false;
        source_->stopUpdates();
    }
    DeliverFailure(ErrorFor(error));
}

void LocationManager::DeliverFailure(const Error& error) {
    QTimer::singleShot(0, this, [this, error] {
        // Checked when the posted call runs, not when posted: a stop in between silences the
        // failure.
        if (updating_) Q_EMIT Failed(error);
    });
}

}  // namespace location
