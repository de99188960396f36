#pragma once

#include <QGeoPositionInfo>
#include <QList>
#include <QMetaType>
#include <QString>

namespace location {

struct Coordinate2D {
    double latitude = 0;
    double longitude = 0;
};

// One position, as the location manager delivers it: where, and whatever else the source knew (altitude,
// accuracies, course, speed, time). A location made from a coordinate alone knows nothing else.
class Location {
public:
    Location() = default;
    Location(double latitude, double longitude);
    explicit Location(const QGeoPositionInfo& info) : info_(info) {}

    Coordinate2D Coordinate() const;
    // Everything the source reported (attributes, altitude, time stamp).
    const QGeoPositionInfo& PositionInfo() const { return info_; }

private:
    QGeoPositionInfo info_;
};

// The failure codes of the location manager. The first two are the phone's; every other failure of the
// position source is SourceFailed.
enum ErrorCode : int {
    kErrorLocationUnknown = 0,  // no fix can be had just now
    kErrorDenied = 1,           // the position source refused access
    kErrorSourceFailed = 2,     // the position source failed or closed
};

struct Error {
    int code = kErrorSourceFailed;
    QString description;
};

}  // namespace location

Q_DECLARE_METATYPE(location::Location)
Q_DECLARE_METATYPE(location::Error)
