#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "platform/location/Location.h"
#include "service/Records.h"

namespace location {
class Geocoder;
class LocationManager;
}  // namespace location

namespace ui {
class AlertView;
}

namespace app {

// The process-wide source of the technician's position and address. It asks the location manager for
// one fix per request, moves the fix onto the GCJ-02 grid, looks its address up, keeps CurrentLocation up
// to date and tells one receiver about each resolved address. Main thread only.
class LocationHelper : public QObject {
    Q_OBJECT
public:
    // Made at the first use; making it may show the services-off notice.
    static LocationHelper& Instance();

    // The live record, never replaced; only Address, Longitude and Latitude are ever set.
    service::LocationInfo& CurrentLocation() { return currentLocation_; }
    const service::LocationInfo& CurrentLocation() const { return currentLocation_; }
    bool LocationDisabled() const { return locationDisabled_; }
    bool Updating() const { return updating_; }

    // The one receiver of resolved locations, replacing the previous one. It belongs to `screen`: once
    // that object is destroyed the receiver is dropped, never called. It is handed CurrentLocation itself.
    using Receiver = std::function<void(const service::LocationInfo& location)>;
    void SetLocationResolved(QObject* screen, Receiver receiver);

    // Requests one fix; with location services off shows the services-off notice instead, unless quiet.
    void StartUpdating() { StartUpdating(false); }
    void StartUpdating(bool quiet);

    // The address; else "longitude,latitude" when both are above 0; else empty.
    QString GetLocationText() const;
    // One coordinate as the location texts write it: the current locale's general decimal form with
    // every digit the number needs, so that the place shown is the place sent.
    static QString CoordinateText(double value);
    // GetLocationText and, while a fix is pending, a suffix that says so.
    QString GetLocationTextWithState() const;
    // Whether there is a position worth sending.
    bool HasLocation() const;
    // A new record with Address, Longitude and Latitude of CurrentLocation, nothing else.
    service::LocationInfo CopyLocation() const;

    void ShowLocationDisabledAlert();

    // The question before the current location is sent (arrival on site, checking in or out): cancel (0),
    // go ahead with it (1), locate again (2); its message is GetLocationTextWithState. Keep the returned
    // alert weakly to show a newer address in it.
    ui::AlertView* ShowSendConfirm(std::function<void(int index)> clicked) const;

    location::LocationManager* Manager() const { return manager_; }

    // Forgets the helper; the next Instance() makes a new one (reading the settings again). Tests only.
    static void ResetForTesting();

private:
    LocationHelper();

    void OnLocationsUpdated(const QList<location::Location>& locations);
    void OnLocationFailed(const location::Error& error);
    void OnReverseGeocoded(const location::Location& converted, const QString& address);
    static void OpenLocationSettings();

    location::LocationManager* manager_;
    location::Geocoder* geocoder_;
    service::LocationInfo currentLocation_;
    bool locationDisabled_ = false;
    bool updating_ = false;
    Receiver receiver_;
    QPointer<QObject> receiverOwner_;
    bool receiverOwned_ = false;
};

}  // namespace app
