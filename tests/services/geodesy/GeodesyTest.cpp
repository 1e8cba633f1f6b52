#include "services/Geodesy.h"

#include <gtest/gtest.h>
#include <cmath>

TEST(Geodesy, DistanceIsSymmetricAndZeroForOnePosition)
{
    EXPECT_EQ(haversineDistance(46.497, 9.841, 46.497, 9.841), 0.0);
    EXPECT_DOUBLE_EQ(haversineDistance(46.497, 9.841, 46.5, 9.85), haversineDistance(46.5, 9.85, 46.497, 9.841));
    // One degree of latitude on the 6,371 km sphere.
    EXPECT_NEAR(haversineDistance(0, 0, 1, 0), 111'194.93, 0.01);
}

TEST(Geodesy, BearingNeedsOneMetre)
{
    const double metreInDegrees = 1.0 / 111'194.9266;  // along a meridian
    EXPECT_FALSE(initialBearing(0, 0, 0.9 * metreInDegrees, 0));
    EXPECT_TRUE(initialBearing(0, 0, 1.0001 * metreInDegrees, 0));
    EXPECT_FALSE(initialBearing(NAN, 0, 1, 0));
}

TEST(Geodesy, BearingQuadrants)
{
    struct Case {
        double lat2, lon2, expected;
    };
    for (const Case c : {Case{1, 0, 0}, Case{0, 1, 90}, Case{-1, 0, 180}, Case{0, -1, 270}}) {
        const auto b = initialBearing(0, 0, c.lat2, c.lon2);
        ASSERT_TRUE(b);
        EXPECT_NEAR(*b, c.expected, 1e-9) << c.lat2 << "," << c.lon2;
        EXPECT_GE(*b, 0.0);
        EXPECT_LT(*b, 360.0);
    }
}

TEST(Geodesy, BearingThresholdIsAtLeastOneMetre)
{
    // Bisect to the smallest latitude step whose distance is 1 m or more: that one has a bearing,
    // the largest step below it has none.
    double below = 0.5 / 111'194.9266, lat = 2.0 / 111'194.9266;
    while (std::nextafter(below, 1.0) < lat) {
        const double mid = below + (lat - below) / 2;
        (haversineDistance(0, 0, mid, 0) >= 1.0 ? lat : below) = mid;
    }
    ASSERT_LT(haversineDistance(0, 0, below, 0), 1.0);
    ASSERT_GE(haversineDistance(0, 0, lat, 0), 1.0);
    EXPECT_TRUE(initialBearing(0, 0, lat, 0));
    EXPECT_FALSE(initialBearing(0, 0, below, 0));
}
