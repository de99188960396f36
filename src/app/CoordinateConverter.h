#pragma once

#include "platform/location/Location.h"

namespace app {

// Moves a WGS-84 position (what positioning reports) onto the GCJ-02 grid (what the service and maps in
// the region expect): the published offset approximation on the Krasovsky ellipsoid. Positions outside
// the region's box are left as they are. Stateless.
class CoordinateConverter {
public:
    // A new location of the converted coordinate alone; nothing else of the input is carried over.
    static location::Location Convert(const location::Location& location);
    // The converted latitude and longitude.
    static location::Coordinate2D Transform(double latitude, double longitude);
    // True outside the box (its bounds are inside).
    static bool OutOfRegion(double latitude, double longitude);
    static double TransformLat(double x, double y);
    static double TransformLon(double x, double y);

    static constexpr double kA = 6378245.0;
    static constexpr double kEe = 0.00669342162296594323;
    static constexpr double kPi = 3.141592653589793;
    static constexpr double kMinLongitude = 72.004;
    static constexpr double kMaxLongitude = 137.8347;
    static constexpr double kMinLatitude = 0.8293;
    static constexpr double kMaxLatitude = 55.8271;
};

}  // namespace app
