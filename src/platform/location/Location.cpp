/*
 * Wraps a Qt position record; a location built from two numbers has a coordinate but a null,
 * invalid time stamp.
 */
#include "platform/location/Location.h"

#include <QGeoCoordinate>

namespace location {

Location::Location(double latitude, double longitude) : info_(QGeoCoordinate(latitude, longitude), QDateTime()) {}

Coordinate2D Location::Coordinate() const {
    const QGeoCoordinate coordinate = info_.coordinate();
    return {coordinate.latitude(), coordinate.longitude()};
}

}  // namespace location
