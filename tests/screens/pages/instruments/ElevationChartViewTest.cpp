/*
 * Checks how a height profile becomes a chart, first as geometry and then as pixels. The profiles
 * are written on a 400 by 210 plane whose y grows downward. The geometry tests feed them to
 * ElevationChartGeometry::make and compare grid, area and line with hand-scaled coordinates. The
 * paint tests go through render, which draws on a plain raised background, so a pixel that still
 * has that colour was not painted. Colours at blended edges are compared by channelDistance with a
 * tolerance instead of by equality.
 */
#include "PixelDistance.h"
#include "screens/pages/ElevationChartView.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Points on the 400 by 210 design plane, 40 apart in x. A smaller y is a higher place, so this
// profile climbs from 166 at the left edge to 23 at the right one.
const std::vector<QPointF> kProfile{{0, 166}, {40, 155}, {80, 150}, {120, 123}, {160, 127}, {200, 94}, {240, 100}, {280, 61}, {320, 66}, {360, 36}, {400, 23}};

// The size is in logical units and the image in device pixels: 341 by 179 at a ratio of 3 gives
// 1023 by 537 pixels.
QImage render(QSizeF size, const std::vector<QPointF>& points, const QSPalette& palette, double dpr = 1)
{
    QImage image((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    // Set before the painter is opened, so that the painter works in logical units and the chart
    // is drawn at the given size whatever the ratio.
    image.setDevicePixelRatio(dpr);
    image.fill(palette.raised);
    QPainter painter(&image);
    paintElevationChart(painter, size, points, palette);
    painter.end();
    return image;
}

// Rows of one pixel column that differ from the background, within [from, to).
int markedRows(const QImage& image, int x, int from, int to, QColor background)
{
    int n = 0;
    for (int y = from; y < to; ++y)
        n += image.pixelColor(x, y) != background;
    return n;
}

}  // namespace

TEST(ElevationChartGeometry, GridKeepsItsShareOfTheHeightAtAnyAspect)
{
    // The first size is the design plane itself, and 800 by 200 has a clearly different aspect.
    // The top grid line is then at 40 / 210 * 200, about 38.1, so it follows the height alone.
    for (QSizeF size : {QSizeF(400, 210), QSizeF(341, 179), QSizeF(420, 210), QSizeF(800, 200)}) {
        SCOPED_TRACE(QString("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        const auto g = ElevationChartGeometry::make(size, kProfile);
        const double fractions[] = {40.0 / 210, 100.0 / 210, 160.0 / 210};
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(g.grid[i].y1(), fractions[i] * size.height());
            EXPECT_DOUBLE_EQ(g.grid[i].y2(), g.grid[i].y1());
            EXPECT_DOUBLE_EQ(g.grid[i].x1(), 0);
            EXPECT_DOUBLE_EQ(g.grid[i].x2(), size.width());
        }
    }
}

TEST(ElevationChartGeometry, AreaRunsFromUnderTheFirstPointToTheBottomRightCorner)
{
    // The last point stops short of x 400: the area still closes at the right edge.
    const std::vector<QPointF> points{{40, 100}, {200, 50}, {300, 80}};
    // Twice the design width and half its height, so x and y must be scaled apart: (40, 100)
    // becomes (80, 50) and (300, 80) becomes (600, 40).
    const QSizeF size(800, 105);
    const auto g = ElevationChartGeometry::make(size, points);
    // At least five, not exactly five, since closing the path may add an element. The assertion
    // has to come before the elementAt calls, which need a valid index.
    ASSERT_GE(g.area.elementCount(), 5);
    EXPECT_EQ(QPointF(g.area.elementAt(0)), QPointF(80, 105));
    EXPECT_EQ(QPointF(g.area.elementAt(1)), QPointF(80, 50));
    EXPECT_EQ(QPointF(g.area.elementAt(2)), QPointF(400, 25));
    EXPECT_EQ(QPointF(g.area.elementAt(3)), QPointF(600, 40));
    EXPECT_EQ(QPointF(g.area.elementAt(4)), QPointF(800, 105));
    ASSERT_EQ(g.line.elementCount(), 3);
    EXPECT_EQ(QPointF(g.line.elementAt(0)), QPointF(80, 50));
    EXPECT_EQ(QPointF(g.line.elementAt(2)), QPointF(600, 40));
}

TEST(ElevationChartGeometry, OnePointGivesAnAreaAndNoLineNoPointOnlyTheGrid)
{
    // One point still spans a triangle: down at the bottom under the point, up to the point, then
    // to the bottom right corner. A line needs two points, so it stays empty.
    const auto single = ElevationChartGeometry::make({400, 210}, std::vector<QPointF>{{100, 50}});
    EXPECT_FALSE(single.area.isEmpty());
    EXPECT_EQ(QPointF(single.area.elementAt(0)), QPointF(100, 210));
    EXPECT_EQ(QPointF(single.area.elementAt(1)), QPointF(100, 50));
    EXPECT_EQ(QPointF(single.area.elementAt(2)), QPointF(400, 210));
    EXPECT_TRUE(single.line.isEmpty());

    const auto none = ElevationChartGeometry::make({400, 210}, {});
    EXPECT_TRUE(none.area.isEmpty());
    EXPECT_TRUE(none.line.isEmpty());
    EXPECT_EQ(none.grid[1].y1(), 100);

    // The empty chart paints the grid and nothing else.
    const QSPalette& pal = QSPalette::light();
    // Row 100 holds the middle grid line. Row 130 lies between the lines at 100 and 160, and row
    // 200 lies below the last one, so both must keep the background.
    const QImage image = render({400, 210}, {}, pal);
    EXPECT_NE(image.pixelColor(200, 100), pal.raised);
    EXPECT_EQ(image.pixelColor(200, 130), pal.raised);
    EXPECT_EQ(image.pixelColor(200, 200), pal.raised);
}

TEST(ElevationChartPaint, LineInAccentOverATintedArea)
{
    for (const QSPalette* pal : {&QSPalette::light(), &QSPalette::dark()}) {
        const QImage image = render({400, 210}, kProfile, *pal);
        // (200, 94) is a point of the profile, so the stroke runs through this pixel. The
        // tolerance leaves room for blending at its edges.
        EXPECT_LE(channelDistance(image.pixelColor(200, 94), pal->accent), 16);
        const QColor under = image.pixelColor(200, 150);
        EXPECT_NE(under, pal->raised);
        EXPECT_GT(channelDistance(under, pal->accent), 64) << "the area is a light tint, not the line colour";
        // Row 20 is above the profile, which is at 94 here, and above the top grid line at 40.
        EXPECT_EQ(image.pixelColor(200, 20), pal->raised) << "nothing above the profile but the grid";
    }
}

TEST(ElevationChartPaint, AProfileThatRunsBackOverItselfStaysFilledWhereItOverlaps)
{
    // The same square twice over: its inside is wound twice, which the even-odd rule would leave
    // empty.
    const QSPalette& pal = QSPalette::light();
    const std::vector<QPointF> loop{{100, 50}, {300, 50}, {300, 150}, {100, 150}, {100, 50}, {300, 50}, {300, 150}, {100, 150}};
    const QImage image = render({400, 210}, loop, pal);
    // The first four points go round the square once. Comparing the two images at the same pixel
    // shows that a second winding neither empties the area nor darkens it.
    const QImage once = render({400, 210}, std::vector<QPointF>(loop.begin(), loop.begin() + 4), pal);
    EXPECT_NE(image.pixelColor(200, 100), pal.raised);
    EXPECT_EQ(image.pixelColor(200, 100), once.pixelColor(200, 100)) << "one tint, as where it is wound once";
}

TEST(ElevationChartPaint, LineWidthsDoNotGrowWithTheCanvas)
{
    // A flat profile at design y 130, at scale 1 and 3: the stroke keeps its 2.5 px and the grid its
    // third of a pixel, while the canvas grows threefold.
    const QSPalette& pal = QSPalette::light();
    // 130 is 30 design units from the grid lines at 100 and 160, so the 20 rows searched around
    // the stroke hold no grid line at either scale.
    const std::vector<QPointF> flat{{0, 130}, {400, 130}};
    for (double scale : {1.0, 3.0}) {
        SCOPED_TRACE(scale);
        const QSizeF size(400 * scale, 210 * scale);
        QImage image = render(size, flat, pal);
        const int lineY = int(130 * scale);
        int strokeRows = 0;
        // Rows close to the accent count as stroke. A 2.5 px line fills two or three of them; one
        // that grew with the canvas would be 7.5 px wide at scale 3 and fail the upper bound.
        for (int y = lineY - 10; y < lineY + 10; ++y)
            strokeRows += channelDistance(image.pixelColor(200, y), pal.accent) <= 40;
        EXPECT_GE(strokeRows, 2);
        EXPECT_LE(strokeRows, 3);
        const int gridY = int(40 * scale);
        // A hairline that falls on the border of two pixel rows can tint both, hence up to two
        // marked rows.
        EXPECT_LE(markedRows(image, 200, gridY - 5, gridY + 5, pal.raised), 2);
    }
}

TEST(ElevationChartPaint, DevicePixelRatioOnlySharpensTheSameDrawing)
{
    const QSPalette& pal = QSPalette::light();
    const QImage image = render({341, 179}, kProfile, pal, 3);
    ASSERT_EQ(image.width(), 1023);
    const double sx = 341.0 / 400, sy = 179.0 / 210;
    // pixelColor takes device pixels, so the scaled design point is multiplied by the ratio: 200 *
    // 0.8525 * 3 gives column 511, and 94 * 0.852 * 3 gives row 240.
    EXPECT_LE(channelDistance(image.pixelColor(int(200 * sx * 3), int(94 * sy * 3)), pal.accent), 16);
}
