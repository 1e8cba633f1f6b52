// The latest trip card's cover: gradient, guide grid and route in one painter, inside the card's
// rounded top corners.
#include "screens/field/FieldLatestTripCover.h"
#include "screens/field/FieldRouteArt.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <cmath>

namespace {

QSPalette coverPalette()
{
    QSPalette p = QSPalette::light();
    p.surface2 = QColor(255, 255, 255);
    p.paper = QColor(0, 0, 0);
    p.line = QColor(255, 0, 0);  // opaque, so that the 26 per cent grid is easy to find
    p.accent = QColor(0, 0, 255);
    return p;
}

QImage cover(QSizeF size, const QList<QSSegment>& segments, double dpr)
{
    QImage image(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintLatestTripCover(p, size, segments, coverPalette(), Lang::en);
    return image;
}

TEST(FieldLatestTripCover, GridLinesSitAtQuartersAndThirds)
{
    const QSizeF size(301, 144);
    const QPainterPath grid = latestTripCoverGrid(size);
    ASSERT_EQ(grid.elementCount(), 10);
    const double xs[] = {75.25, 150.5, 225.75};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(grid.elementAt(2 * i).x, xs[i]);
        EXPECT_DOUBLE_EQ(grid.elementAt(2 * i).y, 0);
        EXPECT_DOUBLE_EQ(grid.elementAt(2 * i + 1).x, xs[i]);
        EXPECT_DOUBLE_EQ(grid.elementAt(2 * i + 1).y, 144);
    }
    EXPECT_DOUBLE_EQ(grid.elementAt(6).y, 48);
    EXPECT_DOUBLE_EQ(grid.elementAt(7).x, 301);
    EXPECT_DOUBLE_EQ(grid.elementAt(8).y, 96);
    EXPECT_EQ(latestTripCoverRouteFrame(size), QRectF(26, 18, 249, 108));
}

TEST(FieldLatestTripCover, PaintsGradientGridAndRouteInsideTheTopCorners)
{
    const QSizeF size(301, 144);
    const double dpr = 3;
    const QImage image = cover(size, {{QSTripPoint{46.0, 9.0, {}, {}}, QSTripPoint{46.0, 9.01, {}, {}}}}, dpr);
    auto px = [&](double x, double y) { return image.pixelColor(int(x * dpr), int(y * dpr)); };

    // Rounded top corners, square bottom corners, opaque inside.
    EXPECT_EQ(px(0.5, 0.5).alpha(), 0);
    EXPECT_EQ(px(300.5, 0.5).alpha(), 0);
    EXPECT_EQ(px(3, 3).alpha(), 0);
    EXPECT_EQ(px(150, 0.2).alpha(), 255);
    EXPECT_EQ(px(0.2, 72).alpha(), 255);
    EXPECT_EQ(px(0.2, 143.8).alpha(), 255);
    EXPECT_EQ(px(300.8, 143.8).alpha(), 255);

    // The gradient runs from surface2 (white) at the top-leading corner to paper (black).
    const QColor topLeft = px(30, 10), bottomRight = px(290, 140), middle = px(140, 60);
    EXPECT_GT(topLeft.lightness(), 200);
    EXPECT_LT(bottomRight.lightness(), 40);
    EXPECT_NEAR(middle.lightness(), 128, 30);

    // A third of a point is one device pixel at 3x: the grid is redder than its neighbours. The
    // upright line at 75.25 falls mostly on one pixel column; the level line at 48 straddles two rows.
    auto redness = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c.red() - (c.green() + c.blue()) / 2;
    };
    EXPECT_GT(redness(225, 30), redness(229, 30) + 30);
    EXPECT_GT(redness(30, 143), redness(30, 140) + 15);
    EXPECT_GT(redness(30, 144), redness(30, 147) + 15);

    // The route: a level line across the route frame, in the accent, at its vertical middle.
    const QColor route = px(150, 72);
    EXPECT_EQ(route.blue(), 255);
    EXPECT_EQ(route.red(), 0);
}

}  // namespace
