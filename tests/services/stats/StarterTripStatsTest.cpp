#include "model/StarterContent.h"
#include "services/QSTripStats.h"

#include <gtest/gtest.h>

// The onboarding quotes the sample route as 2 h 47 min, and the sample walk climbs from 1,810 to
// 1,842 m in eight minutes: the statistics must say the same about the built-in data.
TEST(StarterTripStats, FiguresTheAppQuotes)
{
    const QList<QSTrip> trips = starterTrips(Lang::en);
    ASSERT_EQ(trips.size(), 2);

    const QSTripStats ridge(trips[0]);
    EXPECT_EQ(ridge.points, 12);
    EXPECT_EQ(ridge.segments, 1);
    EXPECT_EQ(ridge.duration, 2 * 3600 + 47 * 60);
    EXPECT_EQ(ridge.ascent, 400);
    EXPECT_TRUE(ridge.hasElevation);
    EXPECT_TRUE(ridge.hasTime);
    EXPECT_GT(ridge.length, 0);
    // The ridge ends 0.01 degrees of longitude east of where it began: back to the start is west.
    EXPECT_NEAR(ridge.originDistance, 765.5, 0.5);
    ASSERT_TRUE(ridge.originBearing);
    EXPECT_NEAR(*ridge.originBearing, 270, 0.01);

    const QSTripStats walk(trips[1]);
    EXPECT_EQ(walk.points, 5);
    EXPECT_EQ(walk.duration, 8 * 60);
    EXPECT_EQ(walk.ascent, 1842 - 1810);
}
