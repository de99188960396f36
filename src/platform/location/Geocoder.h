#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

#include "platform/location/Location.h"

class QNetworkAccessManager;

namespace location {

// What a reverse geocoding found at a position.
class Placemark {
public:
    explicit Placemark(const QString& name) : name_(name) {}

    // The address of the place, as the geocoding service words it.
    QString Name() const { return name_; }

private:
    QString name_;
};

// The phone's geocoder: turns a position into an address. It asks an HTTP service in the form of
// OpenStreetMap Nominatim's reverse API (GET <geocoder-url>?format=jsonv2&lat=..&lon=..), at the setting
// `geocoder-url` (built in: the local test service). The address is the reply's `name`, else its
// `display_name`.
//
// The completion runs once, later, on the main thread: with one placemark, or with none and an error
// text when the request failed or the service knew no address there. Requests may overlap; each gets its
// own completion. Nothing is delivered after the geocoder is destroyed.
class Geocoder : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(const QList<Placemark>& placemarks, const QString& error)>;

    explicit Geocoder(QObject* parent = nullptr);
    ~Geocoder() override;

    void ReverseGeocodeLocation(const Location& location, Completion completion);

    // The address asked, after the setting.
    static QString ServiceUrl();

private:
    QNetworkAccessManager* network_;
};

}  // namespace location
