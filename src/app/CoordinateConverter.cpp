/*
 * Converts positions through two trigonometric series evaluated around a fixed origin. Their
 * values are then turned into degree offsets using the ellipsoid's curvature at the input
 * latitude. Convert and Transform share the same path. Positions outside the bounding box skip the
 * series and come back unchanged.
 */
#include "app/CoordinateConverter.h"

#include <cmath>

namespace app {

// The series and the final step keep the published order of operations term by term: reordered sums
// differ in the last bits from what other users of the same formula compute.

location::Location CoordinateConverter::Convert(const location::Location& location) {
    // Only the coordinate is read; accuracy, altitude and time are dropped.
    const location::Coordinate2D from = location.Coordinate();
    const location::Coordinate2D to = Transform(from.latitude, from.longitude);
    return location::Location(to.latitude, to.longitude);
}

location::Coordinate2D CoordinateConverter::Transform(double latitude, double longitude) {
    // For example, Transform(60, 120) has latitude 60 above 55.8271, so (60, 120) is returned as
    // given.
    if (OutOfRegion(latitude, longitude)) return {latitude, longitude};
    // Both series take the same shifted arguments: x is longitude minus 105 and y is latitude
    // minus 35.
    double dLat = TransformLat(longitude - 105.0, latitude - 35.0);
    double dLon = TransformLon(longitude - 105.0, latitude - 35.0);
    const double radLat = latitude / 180.0 * kPi;
    // magic is 1 − e²·sin²φ. Below, a(1−e²)/magic^1.5 is the meridian radius and a/√magic·cos φ
    // the parallel radius. Dividing by them times π/180 turns the series values into degree
    // offsets.
    const double magic = 1 - kEe * std::sin(radLat) * std::sin(radLat);
    const double sqrtMagic = std::sqrt(magic);
    dLat = (dLat * 180.0) / ((kA * (1 - kEe)) / (magic * sqrtMagic) * kPi);
    dLon = (dLon * 180.0) / (kA / sqrtMagic * std::cos(radLat) * kPi);
    // The offsets are added to the input, so a point just inside the box can move slightly past
    // its edge.
    return {latitude + dLat, longitude + dLon};
}

bool CoordinateConverter::OutOfRegion(double latitude, double longitude) {
    return longitude < kMinLongitude || longitude > kMaxLongitude || latitude < kMinLatitude || latitude > kMaxLatitude;
}

double CoordinateConverter::TransformLat(double x, double y) {
    double result = -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * std::sqrt(std::abs(x));
    result += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
    result += (20.0 * std::sin(y * kPi) + 40.0 * std::sin(y / 3.0 * kPi)) * 2.0 / 3.0;
    result += (160.0 * std::sin(y / 12.0 * kPi) + 320.0 * std::sin(y * kPi / 30.0)) * 2.0 / 3.0;
    return result;
}

double CoordinateConverter::TransformLon(double x, double y) {
    double result = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::abs(x));
    result += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
    result += (20.0 * std::sin(x * kPi) + 40.0 * std::sin(x / 3.0 * kPi)) * 2.0 / 3.0;
    result += (150.0 * std::sin(x / 12.0 * kPi) + 300.0 * std::sin(x / 30.0 * kPi)) * 2.0 / 3.0;
    return result;
}

}  // namespace app
