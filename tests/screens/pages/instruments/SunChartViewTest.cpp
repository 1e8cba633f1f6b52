/*
 * Checks the sun chart's geometry and then its painting. Positions are given on a 400 by 240 plane
 * and scale with the canvas, while the disc and the label offsets keep their pixel sizes. Two
 * helpers measure the curve by walking along it, because a path offers no direct way to ask for y
 * at a given x. The paint tests render the chart with and without the disc and compare pixels,
 * with the raised background standing for unpainted.
 */
#include "PixelDistance.h"
#include "screens/pages/SunChartView.h"

#include "design/QSType.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

const SunChartTexts kTexts{"East · sunrise", "West · sunset", "24° high"};

// The y of the sun path where it crosses x, and its highest point, found along the path.
double pathYAt(const QPainterPath& path, double x)
{
    // Bisects the fraction of the path's length until it lands on x. This needs a path whose x
    // only grows from start to end. Sixty halvings narrow the range to about the precision of a
    // double.
    double lo = 0, hi = 1;
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        (path.pointAtPercent(mid).x() < x ? lo : hi) = mid;
    }
    return path.pointAtPercent(lo).y();
}

QPointF pathPeak(const QPainterPath& path)
{
    // The smallest y is the highest point, as y grows downward. The path is sampled at 4001 evenly
    // spaced fractions; near the top it is almost level, so a sample slightly beside the peak has
    // nearly the same y.
    QPointF best = path.pointAtPercent(0);
    for (int i = 0; i <= 4000; ++i) {
        const QPointF p = path.pointAtPercent(i / 4000.0);
        if (p.y() < best.y())
            best = p;
    }
    return best;
}

QImage render(QSizeF size, const QSPalette& pal, bool disc)
{
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(pal.raised);
    QPainter painter(&image);
    paintSunChart(painter, size, pal, disc, kTexts);
    painter.end();
    return image;
}

}  // namespace

TEST(SunChartGeometry, PositionsScaleButSizesDoNot)
{
    struct Case {
        QSizeF size;
        double k;  // the scale of positions
    };
    // At half scale the disc's centre moves to (153, 41.5), yet the disc stays 20 by 20.
    for (const Case& c : {Case{{400, 240}, 1.0}, Case{{200, 120}, 0.5}}) {
        SCOPED_TRACE(c.k);
        const auto g = SunChartGeometry::make(c.size);
        EXPECT_EQ(g.disc.center(), QPointF(306, 83) * c.k);
        EXPECT_EQ(g.disc.size(), QSizeF(20, 20));
        EXPECT_EQ(g.eastCentre, QPointF(70, 208) * c.k);
        EXPECT_EQ(g.westCentre, QPointF(330, 208) * c.k);
        // Only the anchor scales; the offsets of 2 and -24 px do not. At half scale this gives
        // (155, 17.5).
        EXPECT_EQ(g.elevationBottom, QPointF(306 * c.k + 2, 83 * c.k - 24));
        EXPECT_EQ(g.horizon, QLineF(15 * c.k, 180 * c.k, 385 * c.k, 180 * c.k));
        // The curve passes 0.45 below the disc's centre at full size, so the two are checked
        // against separate numbers.
        EXPECT_NEAR(pathYAt(g.path, 306 * c.k), 83.45 * c.k, 0.01);
        const QPointF peak = pathPeak(g.path);
        // Looser in x than in y, because on the level top many x values share almost the same
        // height.
        EXPECT_NEAR(peak.x(), 200 * c.k, 0.5);
        EXPECT_NEAR(peak.y(), 27.5 * c.k, 0.01);
        // The sky is the curve closed along the bottom edge.
        EXPECT_EQ(g.sky.boundingRect().bottom(), 240 * c.k);
        EXPECT_EQ(g.sky.boundingRect().left(), 25 * c.k);
        EXPECT_EQ(g.sky.boundingRect().right(), 375 * c.k);
    }
    // centredOn puts the box's middle on the point: 70 - 20 = 50 and 208 - 8 = 200. standingOn
    // puts the middle of its bottom edge there: 308 - 20 = 288 and 59 - 16 = 43.
    EXPECT_EQ(SunChartGeometry::centredOn({70, 208}, {40, 16}), QRectF(50, 200, 40, 16));
    EXPECT_EQ(SunChartGeometry::standingOn({308, 59}, {40, 16}), QRectF(288, 43, 40, 16));
}

TEST(SunChartPaint, DiscAndItsLabelAreAllThatTheDiscAdds)
{
    for (const QSPalette* pal : {&QSPalette::light(), &QSPalette::dark()}) {
        const QSizeF size(400, 240);
        const QImage with = render(size, *pal, true);
        const QImage without = render(size, *pal, false);
        EXPECT_EQ(with.pixelColor(306, 83), pal->accent);
        // Seven pixels above the centre is inside the disc, whose radius is 10, but clear of the
        // arc. At the centre itself the arc's own accent could show without a disc.
        EXPECT_NE(without.pixelColor(306, 76), pal->accent);

        const QRect disc = SunChartGeometry::make(size).disc.toAlignedRect();
        // toAlignedRect rounds outward, so the blended edge pixels of the disc and the label fall
        // inside their boxes and are not counted as stray differences.
        const QRect label = sunChartElevationLabelBox(size, kTexts.elevation, QSType::captionSemibold12()).toAlignedRect();
        int labelInk = 0, outsideDiffers = 0;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x) {
                const bool differs = with.pixel(x, y) != without.pixel(x, y);
                // Every pixel is sorted once: label first, then outside the disc. Differences
                // within the disc are expected and not counted.
                if (label.contains(x, y))
                    labelInk += differs;
                else if (!disc.contains(x, y))
                    outsideDiffers += differs;
            }
        EXPECT_GT(labelInk, 20) << "the elevation label is drawn with the disc";
        EXPECT_EQ(outsideDiffers, 0);
    }
}

TEST(SunChartPaint, SkyIsTintedUnderTheArcDownToTheBottomEdge)
{
    const QSPalette& pal = QSPalette::light();
    const QImage image = render({400, 240}, pal, false);
    const QColor sky = image.pixelColor(200, 120);
    EXPECT_NE(sky, pal.raised);
    EXPECT_EQ(image.pixelColor(200, 239), sky);
    // The sky spans x 25 to 375, so column 30 is just inside its foot and column 10 outside.
    EXPECT_EQ(image.pixelColor(30, 239), sky);
    EXPECT_EQ(image.pixelColor(200, 10), pal.raised) << "above the arc";
    EXPECT_EQ(image.pixelColor(10, 239), pal.raised) << "beside the arc's foot";
    EXPECT_LE(channelDistance(image.pixelColor(200, 27), pal.accent), 16) << "the arc's top";
    EXPECT_EQ(SunChartGeometry::make({400, 240}).sky.fillRule(), Qt::WindingFill);
    // The end labels sit in the band under the horizon, in the muted colour.
    int muted = 0;
    // A window of 60 by 16 px around (70, 208), the centre of the east label. Thin glyphs are
    // mostly blended edges, so just a few pixels need to come close to the muted colour.
    for (int x = 40; x < 100; ++x)
        for (int y = 200; y < 216; ++y)
            muted += channelDistance(image.pixelColor(x, y), pal.muted) <= 24;
    EXPECT_GT(muted, 10);
}
