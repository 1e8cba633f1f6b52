// The hairline under the software renderer: on the device pixel grid at every position, at the
// device pixel ratio the program runs with (ctest runs it at 1, 1.5 and 2).
#include "HairlineProbes.h"
#include "design/QSLine.h"

#include <gtest/gtest.h>

TEST(QSLine, SnapsToOneDevicePixelHoldingTheCentreOfItsBox)
{
    struct Case {
        QRectF box;
        double ratio;
        QRectF drawn;
    };
    const Case cases[] = {
        {{10, 20, 100, 1.0 / 3}, 1, {10, 20, 100, 1}},       // the top third of row 20
        {{10, 20.9, 100, 1.0 / 3}, 1, {10, 21, 100, 1}},     // mostly in row 21
        {{10.4, 20.5, 99.2, 1.0 / 3}, 1, {10, 20, 100, 1}},  // ends rounded to the grid
        {{0, 20, 50, 1.0 / 3}, 3, {0, 20, 50, 1.0 / 3}},     // already one device pixel
        {{0, 20.1, 50, 1.0 / 3}, 2, {0, 20, 50, 0.5}},
        {{0, 20.4, 50, 1.0 / 3}, 2, {0, 20.5, 50, 0.5}},
        {{30, 5, 1.0 / 3, 40}, 1, {30, 5, 1, 40}},  // upright
        {{10, 20, 0.2, 0.1}, 1, {10, 20, 1, 1}},    // never shorter than a pixel
    };
    for (const Case& c : cases) {
        const QRectF drawn = hairlineSceneRect(c.box, c.ratio);
        EXPECT_NEAR(drawn.x(), c.drawn.x(), 1e-9) << c.box.y();
        EXPECT_NEAR(drawn.y(), c.drawn.y(), 1e-9) << c.box.y();
        EXPECT_NEAR(drawn.width(), c.drawn.width(), 1e-9) << c.box.y();
        EXPECT_NEAR(drawn.height(), c.drawn.height(), 1e-9) << c.box.y();
    }
    EXPECT_TRUE(hairlineSceneRect({10, 20, 0, 0}, 1).isEmpty());
}

TEST(QSLine, ShowsAsOneDevicePixelRowAtEveryTenthOfAPixelAlsoWhenScrolled)
{
    hairline::expectPresentAtEveryOffset();
}
