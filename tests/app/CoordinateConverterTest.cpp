/*
 * Checks CoordinateConverter against tabulated reference numbers. Transform must match them to
 * 1e-9 degrees inside the region and on its edges, and must hand back points outside the region
 * unchanged. OutOfRegion must agree on where each edge lies. Convert must turn a full position fix
 * into a location that carries only the transformed coordinate.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QGeoCoordinate>
#include <QGeoPositionInfo>
#include <cmath>

#include "app/CoordinateConverter.h"

namespace {

using app::CoordinateConverter;

// Expected values computed apart from this code, in Python from the published formula (and checked
// against 50-digit arithmetic: the double results agree to the last digit shown).
struct Case {
    const char* what;
    double latitude, longitude;
    double expectedLatitude, expectedLongitude;
};
// Besides the cities, the table takes in the two cases named after the formula's x and y. It also
// has points lying exactly on the western, northern, southern and eastern edges, which are
// transformed. The last two points lie 0.0001 degree past the western or northern edge, and their
// expected result is the input itself.
const Case kCases[] = {
    {"Beijing", 39.9042, 116.4074, 39.90560334316507, 116.41364225378803},
    {"Shanghai", 31.2304, 121.4737, 31.22845773757727, 121.47822305927693},
    {"Guangzhou", 23.1291, 113.2644, 23.126423339922844, 113.26972959210308},
    {"west of 105 degrees (x < 0)", 30.5728, 104.0668, 30.570346141080414, 104.06930547724922},
    {"x = y = 0", 35.0, 105.0, 34.99909863223526, 105.00328624145706},
    {"on the western bound", 30.0, 72.004, 29.996900343898336, 72.00788597141653},
    {"on the northern bound", 55.8271, 120.0, 55.82906707699451, 120.00861741800263},
    {"on the southern and eastern bounds", 0.8293, 137.8347, 0.8295999799384405, 137.83717290661517},
    {"just west of the region", 30.0, 72.0039, 30.0, 72.0039},
    {"just north of the region", 55.8272, 120.0, 55.8272, 120.0},
};

TEST(CoordinateConverter, TransformMatchesThePublishedFormula) {
    for (const Case& c : kCases) {
        const location::Coordinate2D converted = CoordinateConverter::Transform(c.latitude, c.longitude);
        // A tolerance of 1e-9 degrees is tight enough that any change in the formula's constants
        // shows.
        EXPECT_NEAR(converted.latitude, c.expectedLatitude, 1e-9) << c.what;
        EXPECT_NEAR(converted.longitude, c.expectedLongitude, 1e-9) << c.what;
    }
}

TEST(CoordinateConverter, RegionBoundsAreInside) {
    struct Bound {
        double latitude, longitude;
        bool outside;
    };
    // Each edge is tested with a pair of points 0.0001 degree apart. West is 72.004 inside and
    // 72.0039 outside, east 137.8347 and 137.8348, south 0.8293 and 0.8292, north 55.8271 and
    // 55.8272, so every bound is inclusive.
    const Bound bounds[] = {
        {30, 72.004, false},   {30, 72.0039, true},   // west
        {30, 137.8347, false}, {30, 137.8348, true},  // east
        {0.8293, 120, false},  {0.8292, 120, true},   // south
        {55.8271, 120, false}, {55.8272, 120, true},  // north
        {-30, 120, true},      {30, -120, true},      // far away
    };
    for (const Bound& b : bounds) {
        EXPECT_EQ(CoordinateConverter::OutOfRegion(b.latitude, b.longitude), b.outside)
            << b.latitude << ", " << b.longitude;
        const location::Coordinate2D converted = CoordinateConverter::Transform(b.latitude, b.longitude);
        if (b.outside) {
            // Exact equality is required, because a point outside the region is returned untouched
            // rather than recomputed.
            EXPECT_EQ(converted.latitude, b.latitude);
            EXPECT_EQ(converted.longitude, b.longitude);
        } else {
            // Inside the region, at least the longitude must change.
            EXPECT_NE(converted.longitude, b.longitude) << b.latitude << ", " << b.longitude;
        }
    }
}

TEST(CoordinateConverter, ConvertKeepsTheConvertedCoordinateAlone) {
    // The fix carries an altitude, a timestamp and four attributes, so the test can show that each
    // of them is dropped.
    QGeoPositionInfo fix(QGeoCoordinate(39.9042, 116.4074, 52.5), QDateTime::currentDateTimeUtc());
    fix.setAttribute(QGeoPositionInfo::HorizontalAccuracy, 5);
    fix.setAttribute(QGeoPositionInfo::VerticalAccuracy, 8);
    fix.setAttribute(QGeoPositionInfo::Direction, 81.7);
    fix.setAttribute(QGeoPositionInfo::GroundSpeed, 1.2);

    const location::Location converted = CoordinateConverter::Convert(location::Location(fix));

    EXPECT_NEAR(converted.Coordinate().latitude, 39.90560334316507, 1e-9);
    EXPECT_NEAR(converted.Coordinate().longitude, 116.41364225378803, 1e-9);
    const QGeoPositionInfo& info = converted.PositionInfo();
    // The 52.5 altitude is gone, so the converted coordinate has no altitude.
    EXPECT_TRUE(std::isnan(info.coordinate().altitude()));
    EXPECT_FALSE(info.timestamp().isValid());
    for (auto attribute : {QGeoPositionInfo::HorizontalAccuracy, QGeoPositionInfo::VerticalAccuracy,
                           QGeoPositionInfo::Direction, QGeoPositionInfo::GroundSpeed}) {
        EXPECT_FALSE(info.hasAttribute(attribute)) << attribute;
    }
}

}  // namespace
