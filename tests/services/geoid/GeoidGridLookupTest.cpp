/*
 * Checks height lookups on a grid of twenty samples, small enough to work out by hand. The grid is
 * built as PGM bytes and goes through GeoidGrid::read, so a fault in the reader shows up here too.
 * Expected values are written as raw samples and turned into metres with the same offset and scale
 * as the header, so the header and that conversion must change together.
 */
#include "GeoidPgm.h"
#include "services/GeoidGrid.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

// Five rows (90°, 45°, 0°, -45°, -90°) by four columns (0°, 90°, 180°, 270°); metres = -10 + 0.5 x sample.
GeoidGrid smallGrid()
{
    // Samples run from north to south, four to a row, each row eastwards from 0°: the fifth
    // number, 50, lies at 45° north, 0° east. All twenty differ, so reading the wrong node changes
    // the result.
    const GeoidGridResult result = GeoidGrid::read(geoidPgm("P5\n# Offset -10\n# Scale 0.5\n4 5\n65535\n", {
                                                                                                               10,
                                                                                                               20,
                                                                                                               30,
                                                                                                               40,
                                                                                                               50,
                                                                                                               70,
                                                                                                               90,
                                                                                                               130,
                                                                                                               200,
                                                                                                               100,
                                                                                                               0,
                                                                                                               400,
                                                                                                               1000,
                                                                                                               2000,
                                                                                                               3000,
                                                                                                               4000,
                                                                                                               5,
                                                                                                               6,
                                                                                                               7,
                                                                                                               8,
                                                                                                           }));
    // An ASSERT macro returns without a value, so it cannot be used in a function that returns a
    // grid.
    EXPECT_TRUE(result.ok());
    return result.value();
}

// Takes a double because a sample between nodes can be a fraction: 37.5 gives 8.75 m.
double metres(double sample)
{
    return -10 + 0.5 * sample;
}

}  // namespace

TEST(GeoidGridLookup, BilinearBetweenSamples)
{
    const GeoidGrid grid = smallGrid();
    struct Case {
        const char* what;
        // The raw sample expected after interpolation, before offset and scale.
        double lat, lon, sample;
    };
    // Latitudes past a pole take the pole's row, which still varies with longitude: 95° at 90°
    // east gives 20, not 10. Inside a cell both directions count: at 67.5°, 45° the upper row
    // gives (10 + 20) / 2 = 15, the lower (50 + 70) / 2 = 60, and halfway between them is 37.5.
    // Past 270° the right-hand neighbour is column 0, so 315° at latitude 45° gives (130 + 50) / 2
    // = 90. Adding 360 to -1e-15 rounds to exactly 360, which must not select a fifth column.
    const Case cases[] = {
        {"on a node", 0, 90, 100},
        {"north pole", 90, 0, 10},
        {"beyond the north pole", 95, 90, 20},
        {"south pole", -90, 90, 6},
        {"beyond the south pole", -95, 270, 8},
        {"far beyond the south pole", -1e9, 180, 7},
        {"between columns", 45, 45, 60},
        {"between rows", 22.5, 180, 45},
        {"inside a cell", 67.5, 45, (15 + 60) / 2.0},
        {"last column towards column 0", 45, 315, 90},
        {"last column, inside a cell", 22.5, 315, (90 + 300) / 2.0},
        {"west of Greenwich", 0, -45, 300},
        {"antimeridian from the east", 0, 180, 0},
        {"antimeridian from the west", 0, -180, 0},
        {"east of the antimeridian", 0, 135, 50},
        {"west of the antimeridian", 0, -135, 200},
        {"longitude a hair below 0", 45, -1e-15, 50},
        {"smallest negative longitude", 0, -5e-324, 200},
        {"a turn and more", 45, 720 + 45, 60},
        {"a turn and more westwards", 45, -720 - 45, 90},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(grid.undulation(c.lat, c.lon), metres(c.sample)) << c.what << " (" << c.lat << ", " << c.lon << ")";
}

TEST(GeoidGridLookup, ContinuousAcrossTheWrap)
{
    const GeoidGrid grid = smallGrid();
    for (const double lat : {67.5, 10.0, -30.0}) {
        // Both longitudes are exact in binary and name the same meridian, so the results may
        // differ by rounding only.
        EXPECT_DOUBLE_EQ(grid.undulation(lat, -0.25), grid.undulation(lat, 359.75)) << lat;
        // Close to the seam the height may change only by the slope of the cell. The steepest
        // here, at latitude -30°, is about 11.5 m per degree, or some 1e-8 m over this step, well
        // inside the tolerance.
        EXPECT_NEAR(grid.undulation(lat, -1e-9), grid.undulation(lat, 0), 1e-6) << lat;
        EXPECT_NEAR(grid.undulation(lat, 360 - 1e-9), grid.undulation(lat, 0), 1e-6) << lat;
        // 180° is a column of the grid, but here the sign of the longitude flips between the two
        // calls.
        EXPECT_NEAR(grid.undulation(lat, 179.9999999), grid.undulation(lat, -179.9999999), 1e-4) << lat;
    }
}

TEST(GeoidGridLookup, NonFiniteCoordinatesGiveNaN)
{
    const GeoidGrid grid = smallGrid();
    const double inf = INFINITY;
    // Infinite latitudes give NaN, whereas the huge finite one in the table above is held at the
    // pole. The first entry names std::pair because bare braces give the list no element type. NAN
    // is a float, so the latitudes are stored as floats, which is enough for zero, NaN and
    // infinity.
    for (const auto& [lat, lon] : {std::pair{NAN, 0.0}, {0.0, NAN}, {0.0, inf}, {0.0, -inf}, {inf, 0.0}, {-inf, 0.0}})
        EXPECT_TRUE(std::isnan(grid.undulation(lat, lon))) << lat << ", " << lon;
}
