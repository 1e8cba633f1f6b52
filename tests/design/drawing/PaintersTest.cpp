// Pixel probes of the painters that cards, buttons, shadows, icons and the brand mark share.
#include "design/QSCompassBrandMark.h"
#include "design/QSIcon.h"
#include "design/QSShadow.h"
#include "design/QSShape.h"

#include <QImage>
#include <QPainter>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

// Names the plugin class so that a static build links it in. The macro declares symbols of its
// own, so it has to stand at global scope, outside the namespace below.
Q_IMPORT_QML_PLUGIN(Fellmark_DesignPlugin)

namespace {

// The pixel ratio stays at 1, so painter units and pixel indices are the same and each probe can
// be worked out from the geometry.
QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory; without this fill the probes for zero alpha would
    // read garbage.
    image.fill(Qt::transparent);
    return image;
}

TEST(QSShape, ContinuousCornersStayInsideAndCapsulesAreRound)
{
    const QRectF rect(0, 0, 100, 60);
    const QPainterPath card = continuousRoundedRect(rect, 20);
    EXPECT_EQ(card.boundingRect(), rect);
    EXPECT_TRUE(card.contains(QPointF(50, 30)));
    // With a circular corner of radius 20 centred on (20, 20), this point would lie about 25.5
    // from the centre, well outside.
    EXPECT_FALSE(card.contains(QPointF(2, 2)));
    // Along the edges well away from the corners the outline is straight.
    EXPECT_TRUE(card.contains(QPointF(50, 0.5)));
    EXPECT_TRUE(card.contains(QPointF(0.5, 30)));

    QSShapeStyle capsule;
    capsule.capsule = true;
    capsule.radius = 3;  // ignored: a capsule uses half the shorter side
    EXPECT_DOUBLE_EQ(effectiveRadius(QRectF(0, 0, 120, 50), capsule), 25);
    const QPainterPath pill = continuousRoundedRect(QRectF(0, 0, 120, 50), 25);
    // About 31 from the end's centre at (25, 25), so beyond the radius of 25.
    EXPECT_FALSE(pill.contains(QPointF(3, 3)));
    EXPECT_TRUE(pill.contains(QPointF(25, 25)));
    // A rectangle without width gives an empty path, not a degenerate outline.
    EXPECT_TRUE(continuousRoundedRect(QRectF(0, 0, 0, 10), 4).isEmpty());
}

TEST(QSShape, FillsStrokesInsideAndFadesTheRimTowardsTheMiddle)
{
    QImage image = canvas(120, 80);
    QSShapeStyle style;
    style.radius = 10;
    style.fill = QColor(0, 0, 255);
    style.stroke = QColor(255, 0, 0);
    style.strokeWidth = 2;
    {
        // The inner block ends the painter before the image is read.
        QPainter p(&image);
        paintShape(p, QRectF(10, 10, 100, 60), style);
    }
    EXPECT_EQ(image.pixelColor(60, 40), QColor(0, 0, 255));
    // The shape spans y 10 to 70 and the stroke lies wholly inside it, covering rows 10 and 11. A
    // stroke centred on the edge would spill into row 9 and fail the next check.
    EXPECT_EQ(image.pixelColor(60, 10), QColor(255, 0, 0));  // the stroke's outer pixel row
    EXPECT_EQ(image.pixelColor(60, 9).alpha(), 0);           // nothing outside the edge
    EXPECT_EQ(image.pixelColor(9, 40).alpha(), 0);

    QImage rim = canvas(120, 80);
    QSShapeStyle light;
    light.radius = 10;
    light.rimColor = QColor(255, 255, 255);
    light.rimWidth = 2;
    // Half of the 60 high shape: the rim has faded out by y 40, so row 25 still shows some and row
    // 50 none. With no fill or stroke set, whatever alpha is found comes from the rim.
    light.rimFade = 0.5;
    light.rimOpacity = 0.75;
    {
        QPainter p(&rim);
        paintShape(p, QRectF(10, 10, 100, 60), light);
    }
    EXPECT_NEAR(rim.pixelColor(60, 10).alphaF(), 0.75, 0.03);  // full rim colour at the top
    EXPECT_GT(rim.pixelColor(10, 25).alpha(), 0);              // fading down the sides
    EXPECT_EQ(rim.pixelColor(10, 50).alpha(), 0);              // clear below the middle
    EXPECT_EQ(rim.pixelColor(60, 69).alpha(), 0);
}

TEST(QSShadow, FallsBelowItsShapeAndEndsWithinTheBleed)
{
    QSShadowStyle style;
    style.radius = 12;
    style.color = QColor(0, 0, 0, 255);
    style.blur = 12;
    style.offsetY = 5;
    const double bleed = shadowBleed(style);
    EXPECT_EQ(bleed, 23);  // 1.5 * blur + offset

    const QRectF shape(bleed, bleed, 100, 40);
    // The bleed is a whole 23, so the image is exactly 146 by 86 with the shape at y 23 to 63, and
    // nothing is lost in the conversion to int.
    QImage image = canvas(int(100 + 2 * bleed), int(40 + 2 * bleed));
    {
        QPainter p(&image);
        paintShadow(p, shape, style);
    }
    const int cx = int(shape.center().x());
    // The shadow's own outline is 5 lower, at y 28 to 68. Row 19 is therefore well outside it
    // while row 67 is still just inside.
    const int above = image.pixelColor(cx, int(shape.top()) - 4).alpha();
    const int below = image.pixelColor(cx, int(shape.bottom()) + 4).alpha();
    EXPECT_GT(below, above);
    EXPECT_GT(image.pixelColor(cx, int(shape.center().y())).alpha(), 200);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(image.pixelColor(cx, 0).alpha(), 0);
    // The lower tail ends right at the image's edge, so a trace is tolerated here; at the top the
    // offset leaves 10 clear rows.
    EXPECT_LT(image.pixelColor(cx, image.height() - 1).alpha(), 3);
}

// Every symbol name the screens use, with a drawing of the project's own.
const char* const kSymbols[] = {
    "plus", "mappin", "mappin.and.ellipse", "safari", "figure.hiking", "gearshape",
    "square.and.arrow.down", "square.and.arrow.up", "chevron.left", "chevron.right", "scope",
    "flag.fill", "location.fill", "location.circle", "arrow.up", "pencil", "trash",
    "point.topleft.down.to.point.bottomright.curvepath", "record.circle", "play.fill", "pause.fill",
    "stop.fill", "checkmark", "doc.on.doc", "arrow.down.to.line", "info.circle",
    "questionmark.circle", "hand.raised", "doc.text", "ellipsis"};

// Sums alpha instead of counting pixels, so a line that only covers its edge pixels more strongly
// also counts as thicker.
long totalInk(const QImage& image)
{
    long sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += image.pixelColor(x, y).alpha();
    return sum;
}

// Counts a pixel however faint, antialiased edges included.
int inkedPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y).alpha() > 0;
    return n;
}

TEST(QSIcon, EverySymbolIsDrawnInTheGivenColourOnly)
{
    const QColor tint(0xD0, 0x34, 0x2C);
    for (const char* name : kSymbols) {
        ASSERT_TRUE(hasIcon(name)) << name;
        QImage image = canvas(48, 48);
        {
            QPainter p(&image);
            ASSERT_TRUE(paintIcon(p, QRectF(0, 0, 48, 48), name, tint)) << name;
        }
        const int inked = inkedPixels(image);
        // Between 48 and 1728 of the 2304 pixels: this rules out both a blank drawing and a nearly
        // solid block.
        EXPECT_GT(inked, 48) << name;
        EXPECT_LT(inked, 48 * 48 * 3 / 4) << name;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                const QColor c = image.pixelColor(x, y);
                // Only opaque pixels keep their exact colour. Premultiplied storage rounds the
                // others: at alpha 1 a red of 208 is stored as 1 and reads back as 255.
                if (c.alpha() == 255) {
                    ASSERT_EQ(c.rgb(), tint.rgb()) << name << " at " << x << "," << y;
                }
            }
    }
    // The loop has found each listed name, so equal counts also catch an icon that was added
    // without being listed here.
    EXPECT_EQ(iconNames().size(), qsizetype(std::size(kSymbols)));
    QImage image = canvas(24, 24);
    QPainter p(&image);
    EXPECT_FALSE(paintIcon(p, QRectF(0, 0, 24, 24), "no.such.symbol", Qt::black));
}

TEST(QSIcon, HeavierWeightsDrawThickerLines)
{
    auto ink = [](int weight) {
        QImage image = canvas(48, 48);
        QPainter p(&image);
        paintIcon(p, QRectF(0, 0, 48, 48), "chevron.right", Qt::black, weight);
        // The painter would otherwise live until the lambda returns, after the image has been
        // measured.
        p.end();
        return totalInk(image);
    };
    EXPECT_LT(ink(300), ink(400));
    EXPECT_LT(ink(400), ink(600));
    EXPECT_DOUBLE_EQ(iconStrokeWidth(400), 1.8);
}

TEST(QSCompassBrandMark, NeedleTipsAndProportionsAtSize100)
{
    // At this size coordinates read as percentages of the mark.
    const QRectF square(0, 0, 100, 100);
    const QRectF north = QSCompassNeedleNorth::path(square).boundingRect();
    const QRectF south = QSCompassNeedleSouth::path(square).boundingRect();
    EXPECT_NEAR(north.top(), 14, 1e-9);
    EXPECT_NEAR(south.bottom(), 84, 1e-9);
    // The two bases overlap around the centre, where the pin covers them.
    EXPECT_GT(north.bottom(), south.top());
    // Together with the checks around it this holds both bases between y 48 and 55, under the pin,
    // which spans 44 to 56.
    EXPECT_LT(north.bottom(), 55);
    EXPECT_GT(south.top(), 48);
}

TEST(QSCompassBrandMark, DrawsRingNeedlesAndPinInPaletteColours)
{
    const QSPalette& pal = QSPalette::dark();
    QImage image = canvas(100, 100);
    {
        QPainter p(&image);
        paintBrandMark(p, QPointF(0, 0), 100, pal);
    }
    // The ring: a circle 84 across with a 5 px stroke straddling it (y 5.5 to 10.5 on top).
    EXPECT_EQ(image.pixelColor(50, 8).rgb(), pal.ink.rgb());
    EXPECT_EQ(image.pixelColor(50, 3).alpha(), 0);
    EXPECT_EQ(image.pixelColor(50, 30).rgb(), pal.accent.rgb());  // north needle
    EXPECT_EQ(image.pixelColor(50, 72).rgb(), pal.ink.rgb());     // south needle
    EXPECT_EQ(image.pixelColor(50, 50).rgb(), pal.paper.rgb());   // pin, 12 across
    // The pin's top edge is at y 44, so this pixel lies on the outline; antialiasing may blend it
    // slightly, hence the tolerance.
    const QColor outline = image.pixelColor(50, 44);              // its 1.8 px outline
    EXPECT_NEAR(outline.red(), pal.ink.red(), 8);
    EXPECT_NEAR(outline.green(), pal.ink.green(), 8);
    // Between the ring's inner edge at x 10.5 and the needles the mark is see-through, with no
    // backing disc.
    EXPECT_EQ(image.pixelColor(25, 50).alpha(), 0);

    QImage empty = canvas(10, 10);
    {
        QPainter p(&empty);
        paintBrandMark(p, QPointF(0, 0), 0, pal);
    }
    EXPECT_EQ(inkedPixels(empty), 0);
    QSCompassBrandMark item;
    item.setSize(0);
    EXPECT_EQ(item.implicitWidth(), 0);
    // Growing again from 0 shows that the implicit width follows each change of size.
    item.setSize(64);
    EXPECT_EQ(item.implicitWidth(), 64);
}

}  // namespace
