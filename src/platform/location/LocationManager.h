#pragma once

#include <QGeoPositionInfoSource>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

#include "platform/location/Location.h"

namespace location {

// The phone's location manager, over a Qt Positioning source.
//
// The source is the setting `position-source`: empty or "default" for the system's default source
// (geoclue2 on a desktop), or "nmea:FILE" to replay a recorded NMEA log in a loop. The setting
// `location-services` ("on" unless set; "off", "false", "no" or "0" turn it off) stands for the
// system-wide switch.
//
// Events arrive on the main thread, on a later turn of the event loop, and only while updates are
// started: LocationsUpdated with the fixes gathered since the last delivery (oldest first), Failed with
// one of the ErrorCode values. The source is made at the first start.
class LocationManager : public QObject {
    Q_OBJECT
public:
    enum class Authorization { NotDetermined, WhenInUse };

    explicit LocationManager(QObject* parent = nullptr);
    ~LocationManager() override;

    // False when the setting turns location services off or no position source can be made.
    static bool LocationServicesEnabled();

    // The desktop asks the user (if at all) in the position service itself, when a source first runs; a
    // refusal arrives as a failure with kErrorDenied. The request is recorded here.
    void RequestWhenInUseAuthorization();
    Authorization AuthorizationStatus() const { return authorization_; }

    void StartUpdatingLocation();
    void StopUpdatingLocation();
    bool IsUpdatingLocation() const { return updating_; }

    // Tests put a scripted source in place of the configured one; a null factory restores it.
    using SourceFactory = std::function<QGeoPositionInfoSource*(QObject* parent)>;
    static void SetSourceFactoryForTesting(SourceFactory factory);

Q_SIGNALS:
    void LocationsUpdated(const QList<location::Location>& locations);
    void Failed(const location::Error& error);

private:
    void OnPosition(const QGeoPositionInfo& info);
    void OnSourceError(QGeoPositionInfoSource::Error error);
    void DeliverLocations();
    void DeliverFailure(const location::Error& error);

    QPointer<QGeoPositionInfoSource> source_;
    bool sourceRunning_ = false;
    bool updating_ = false;
    bool deliveryPosted_ = false;
    QList<Location> pending_;
    Authorization authorization_ = Authorization::NotDetermined;
};

}  // namespace location
