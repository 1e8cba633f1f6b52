// The compass dial: its geometry in dial units and pixel probes of the painter.
#include "screens/field/FieldCompassDial.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>
#include <QRect>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Opaque, far-apart colours so that every probe can tell the roles apart.
QSPalette probePalette()
{
    QSPalette p = QSPalette::light();
    p.line = QColor(0, 0, 255);
    p.ink = QColor(0, 0, 0);
    p.muted = QColor(0, 160, 0);
    p.signal = QColor(255, 0, 0);
    return p;
}

QImage render(const FieldCompassDialInput& input, QSize canvas)
{
    QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintCompassDial(painter, QSizeF(canvas), input, probePalette());
    return image;
}

// A dial of side 320 drawn three times over (as on a 3x screen), so probes land on whole pixels.
constexpr int k = 3;
QImage render3x(const FieldCompassDialInput& input) { return render(input, QSize(320 * k, 320 * k)); }

QColor at(const QImage& image, double x, double y) { return image.pixelColor(int(x * k), int(y * k)); }

bool near(const QColor& a, const QColor& b, int tolerance = 40)
{
    return a.alpha() > 200 && std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance && std::abs(a.blue() - b.blue()) <= tolerance;
}

// The centre, in dial units, of the pixels of `colour` inside a box of dial units.
QPointF inkCentre(const QImage& image, QRectF box, const QColor& colour)
{
    QRect found;
    const QRect pixels(int(box.left() * k), int(box.top() * k), int(box.width() * k), int(box.height() * k));
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            if (near(image.pixelColor(x, y), colour, 60))
                found |= QRect(x, y, 1, 1);
    if (found.isEmpty())
        return {-1, -1};
    return {(found.left() + found.right() + 1) / 2.0 / k, (found.top() + found.bottom() + 1) / 2.0 / k};
}

TEST(FieldCompassDial, GeometryAtSide320)
{
    EXPECT_EQ(compassDialPoint(320, 0, 148), QPointF(160, 12));
    const auto ticks = compassDialTicks(320, 0);
    EXPECT_EQ(ticks[0].kind, CompassDialTick::Kind::major);
    EXPECT_EQ(ticks[0].from, QPointF(160, 13));
    EXPECT_EQ(ticks[0].to, QPointF(160, 28));
    EXPECT_EQ(ticks[3].kind, CompassDialTick::Kind::medium);
    EXPECT_EQ(ticks[1].kind, CompassDialTick::Kind::minor);
    EXPECT_NEAR(QLineF(ticks[3].from, ticks[3].to).length(), 9, 1e-9);
    EXPECT_NEAR(QLineF(ticks[1].from, ticks[1].to).length(), 4.5, 1e-9);

    const auto labels = compassDialLabels(320, 0);
    EXPECT_EQ(labels[0].text, "N");
    EXPECT_EQ(labels[0].centre, QPointF(160, 42));
    EXPECT_EQ(labels[3].text, "E");
    EXPECT_NEAR(labels[3].centre.x(), 278, 1e-9);
    EXPECT_NEAR(labels[3].centre.y(), 160, 1e-9);
    QStringList texts;
    for (const auto& l : labels)
        texts << l.text;
    EXPECT_EQ(texts.join(','), "N,30,60,E,120,150,S,210,240,W,300,330");

    // Heading 90: E at the top, N at the left, S to the right and W at the bottom.
    const auto turned = compassDialLabels(320, 90);
    EXPECT_NEAR(turned[3].centre.x(), 160, 1e-9);
    EXPECT_NEAR(turned[0].centre.x(), 42, 1e-9);
    EXPECT_NEAR(turned[0].centre.y(), 160, 1e-9);
    EXPECT_NEAR(turned[6].centre.x(), 278, 1e-9);
    EXPECT_NEAR(turned[6].centre.y(), 160, 1e-9);
    EXPECT_NEAR(turned[9].centre.x(), 160, 1e-9);
    EXPECT_NEAR(turned[9].centre.y(), 278, 1e-9);

    // The sample heading 254: the major tick of 270 lies 16 degrees clockwise of the top.
    const auto sample = compassDialTicks(320, 254);
    const QPointF expected = compassDialPoint(320, 16, 147);
    EXPECT_NEAR(sample[27].from.x(), expected.x(), 1e-9);
    EXPECT_NEAR(sample[27].from.y(), expected.y(), 1e-9);

    const QPainterPath index = compassDialIndex(320);
    EXPECT_EQ(index.elementAt(0), QPointF(155, 3));
    EXPECT_EQ(QPointF(index.elementAt(1)), QPointF(160, 13));
    EXPECT_EQ(QPointF(index.elementAt(2)), QPointF(165, 3));
    EXPECT_DOUBLE_EQ(compassDialScale(QSizeF(300, 400), 320), 0.9375);
}

TEST(FieldCompassDial, WedgeKeepsEveryCornerWhateverTheFraction)
{
    // Bearings whose half-degree steps do not add up exactly in floating point.
    for (double target : {0.0, 0.1, 33.3, 359.9, 1e-7, 87.0}) {
        const QPainterPath wedge = compassDialWedge(320, 0, target);
        ASSERT_GE(wedge.elementCount(), 38) << target;
        const double a0 = target - 4.5;
        // Move, 18 further outer points ending on a1, then 19 inner points back to a0.
        const QPointF outerEnd = wedge.elementAt(18);
        const QPointF expectedEnd = compassDialPoint(320, a0 + 9, 148);
        EXPECT_NEAR(outerEnd.x(), expectedEnd.x(), 1e-9) << target;
        EXPECT_NEAR(outerEnd.y(), expectedEnd.y(), 1e-9) << target;
        const QPointF innerEnd = wedge.elementAt(37);
        const QPointF expectedInner = compassDialPoint(320, a0, 134);
        EXPECT_NEAR(innerEnd.x(), expectedInner.x(), 1e-9) << target;
        EXPECT_NEAR(innerEnd.y(), expectedInner.y(), 1e-9) << target;
    }
}

TEST(FieldCompassDial, PixelsAtHeadingZero)
{
    const QImage image = render3x({320, 0, std::nullopt, false});
    const QSPalette p = probePalette();
    // The top tick, in ink, from y 13 to 28.
    EXPECT_TRUE(near(at(image, 160, 14), p.ink));
    EXPECT_TRUE(near(at(image, 160, 27.5), p.ink));
    EXPECT_EQ(at(image, 160, 29).alpha(), 0);
    // The outer ring in line; the inner ring (radius 106) in line at 0.6.
    EXPECT_TRUE(near(at(image, 160.2, 12.1), p.line, 10));
    const QColor inner = at(image, 160, 54.1);
    EXPECT_NEAR(inner.alphaF(), 0.6, 0.05);
    EXPECT_EQ(at(image, 160, 50).alpha(), 0);
    EXPECT_EQ(at(image, 160, 58).alpha(), 0);
    // Labels are centred on their points.
    const QPointF n = inkCentre(image, QRectF(145, 30, 30, 24), p.ink);
    EXPECT_NEAR(n.x(), 160, 1.0);
    EXPECT_NEAR(n.y(), 42, 1.5);
    const QPointF e = inkCentre(image, QRectF(265, 148, 24, 24), p.ink);
    EXPECT_NEAR(e.x(), 278, 1.0);
    EXPECT_NEAR(e.y(), 160, 1.5);
    // No index, no wedge.
    EXPECT_EQ(at(image, 160, 8).alpha(), 0);
    EXPECT_FALSE(near(at(image, 160, 20), p.signal));
}

TEST(FieldCompassDial, PixelsAtHeading90)
{
    const QImage image = render3x({320, 90, std::nullopt, false});
    const QSPalette p = probePalette();
    const QPointF n = inkCentre(image, QRectF(30, 148, 24, 24), p.ink);
    EXPECT_NEAR(n.x(), 42, 1.0);
    EXPECT_NEAR(n.y(), 160, 1.5);
    // E has come to the top: its tick is the top tick now.
    EXPECT_TRUE(near(at(image, 160, 20), p.ink));
}

TEST(FieldCompassDial, WedgeLiesOverTheTickAndUnderTheIndex)
{
    const QSPalette p = probePalette();
    const QImage withIndex = render3x({320, 0, 0.0, true});
    EXPECT_TRUE(near(at(withIndex, 160, 20), p.signal));  // over the top tick
    EXPECT_TRUE(near(at(withIndex, 160, 27), p.ink));     // the tick below the wedge
    EXPECT_TRUE(near(at(withIndex, 166, 20), p.signal));  // across the top
    EXPECT_TRUE(near(at(withIndex, 160, 12.1), p.ink));   // the index over the wedge
    EXPECT_TRUE(near(at(withIndex, 160, 6), p.ink));      // the index above the ring
    const QImage withoutIndex = render3x({320, 0, 0.0, false});
    EXPECT_TRUE(near(at(withoutIndex, 160, 12.1), p.signal));
    EXPECT_EQ(at(withoutIndex, 160, 6).alpha(), 0);
    // The wedge spans 4.5 degrees either side: not at 6 degrees.
    const QPointF outside = compassDialPoint(320, 6.5, 141);
    EXPECT_FALSE(near(at(withIndex, outside.x(), outside.y()), p.signal));
    const QPointF inside = compassDialPoint(320, -4, 141);
    EXPECT_TRUE(near(at(withIndex, inside.x(), inside.y()), p.signal));
}

TEST(FieldCompassDial, UnnormalisedAnglesDrawTheSameDial)
{
    EXPECT_EQ(render({320, 720, -30.0, true}, QSize(320, 320)), render({320, 0, 330.0, true}, QSize(320, 320)));
    EXPECT_EQ(render({320, -254, 10.0, true}, QSize(320, 320)), render({320, 106, 370.0, true}, QSize(320, 320)));
}

TEST(FieldCompassDial, NonSquareCanvasScalesIntoItsTopLeftSquare)
{
    const QImage image = render({320, 0, 0.0, true}, QSize(300, 400));
    const QSPalette p = probePalette();
    // The top tick: x 160 * 0.9375 = 150, from y 12.2 to 26.25; the wedge over it.
    EXPECT_TRUE(near(image.pixelColor(150, 20), p.signal));
    EXPECT_GT(image.pixelColor(150, 25).alpha(), 100);  // the tick below the wedge
    EXPECT_FALSE(near(image.pixelColor(150, 25), p.signal));
    for (int y = 301; y < 400; y += 7)
        for (int x = 0; x < 300; x += 7)
            ASSERT_EQ(image.pixelColor(x, y).alpha(), 0) << x << "," << y;
}

TEST(FieldCompassDial, BadInputDrawsNothing)
{
    const QImage blank = [] {
        QImage i(QSize(64, 64), QImage::Format_ARGB32_Premultiplied);
        i.fill(Qt::transparent);
        return i;
    }();
    const FieldCompassDialInput cases[] = {
        {0, 0, std::nullopt, true},
        {-5, 0, 0.0, true},
        {NAN, 0, std::nullopt, true},
        {64, NAN, std::nullopt, true},
        {64, INFINITY, std::nullopt, false},
        {64, 0, NAN, true},
        {64, 0, -INFINITY, true},
    };
    for (const auto& input : cases) {
        EXPECT_FALSE(isDrawable(input));
        EXPECT_EQ(render(input, QSize(64, 64)), blank) << input.side << " " << input.heading;
    }
    EXPECT_TRUE(compassDialWedge(320, NAN, 10).isEmpty());
    EXPECT_TRUE(compassDialWedge(320, 0, INFINITY).isEmpty());
    EXPECT_TRUE(compassDialIndex(0).isEmpty());
    EXPECT_EQ(compassDialScale(QSizeF(0, 0), 64), 0);
    EXPECT_EQ(compassDialScale(QSizeF(100, NAN), 64), 0);
}

// The item keeps its rings on a layer of their own: a new heading repaints the face only.
TEST(FieldCompassDial, ItemRepaintsTheRingsOnlyForASizeOrPaletteChange)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickWindow window;
    window.resize(320, 320);
    FieldCompassDial dial(window.contentItem());
    dial.setSize(QSizeF(320, 320));
    dial.setSide(320);
    dial.setPal(probePalette());
    dial.setShowsIndex(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto frame = [&] { return window.grabWindow(); };
    QImage first = frame();
    EXPECT_EQ(dial.ringPaints(), 1);
    const int facePaints = dial.facePaints();
    EXPECT_GE(facePaints, 1);
    // The rings under the face: the outer ring's top, the index over it.
    EXPECT_EQ(first.pixelColor(160, 6), QColor(0, 0, 0));
    EXPECT_EQ(first.pixelColor(3, 160), QColor(Qt::white));

    dial.setHeading(123);
    dial.setHasTarget(true);
    dial.setTargetBearing(200);
    const QImage turned = frame();
    EXPECT_EQ(dial.ringPaints(), 1);
    EXPECT_GT(dial.facePaints(), facePaints);
    EXPECT_NE(turned, first);
    QImage still(320, 320, QImage::Format_ARGB32_Premultiplied);
    still.fill(Qt::white);
    {
        QPainter p(&still);
        paintCompassDial(p, QSizeF(320, 320), dial.input(), probePalette());
    }
    // The two layers composed in the window look like the one-piece still (within antialiasing).
    int differing = 0;
    for (int y = 0; y < 320; y += 2)
        for (int x = 0; x < 320; x += 2) {
            const QColor a = turned.pixelColor(x, y), b = still.pixelColor(x, y);
            differing += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 30;
        }
    EXPECT_LT(differing, 40);

    QSPalette other = probePalette();
    other.line = QColor(255, 0, 255);
    dial.setPal(other);
    frame();
    EXPECT_EQ(dial.ringPaints(), 2);
}

}  // namespace
