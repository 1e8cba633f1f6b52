// A shadow made from a shortened image and stretched back when painted must look exactly like the
// whole blurred silhouette: here against a plain full-size reference, and painted under the
// transforms and opacity a window's painter uses.
#include "design/QSShadow.h"
#include "design/QSShape.h"

#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

// One box pass along `count` values `step` bytes apart: each becomes the mean of the window
// around it, rounded down; values beyond the ends count as 0.
void plainBoxPass(uchar* first, int count, qsizetype step, int radius)
{
    std::vector<int> in(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        in[std::size_t(i)] = first[i * step];
    auto at = [&](int i) { return i < 0 || i >= count ? 0 : in[std::size_t(i)]; };
    int sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += at(i);
    for (int i = 0; i < count; ++i) {
        first[i * step] = uchar(sum / (2 * radius + 1));
        sum += at(i + radius + 1) - at(i - radius);
    }
}

// The whole shadow made the straightforward way: the full silhouette in an alpha image as large
// as the shadow, three box passes along every row and then every column, tinted with the colour.
QImage referenceShadow(const QSizeF& shape, const QSShadowStyle& style, double dpr)
{
    const double sigma = style.blur / 2;
    const double spread = std::ceil(3 * sigma);
    const QSize pixels(int(std::ceil((shape.width() + 2 * spread) * dpr)),
                       int(std::ceil((shape.height() + 2 * spread) * dpr)));
    QImage coverage(pixels, QImage::Format_Alpha8);
    coverage.fill(0);
    {
        QPainter p(&coverage);
        p.scale(dpr, dpr);
        QSShapeStyle silhouette;
        silhouette.radius = style.radius;
        silhouette.capsule = style.capsule;
        silhouette.fill = Qt::black;
        paintShape(p, QRectF(QPointF(spread, spread), shape), silhouette);
    }
    const double s = sigma * dpr;
    if (s > 0) {
        const int r = std::max(1, int(std::lround((std::sqrt(4 * s * s + 1) - 1) / 2)));
        for (int y = 0; y < pixels.height(); ++y)
            for (int pass = 0; pass < 3; ++pass)
                plainBoxPass(coverage.scanLine(y), pixels.width(), 1, r);
        for (int x = 0; x < pixels.width(); ++x)
            for (int pass = 0; pass < 3; ++pass)
                plainBoxPass(coverage.bits() + x, pixels.height(), coverage.bytesPerLine(), r);
    }
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(style.color);
    {
        QPainter p(&image);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, coverage);
    }
    image.setDevicePixelRatio(dpr);
    return image;
}

// The largest difference of any channel of any pixel, and where it is; images of different
// sizes differ by 256.
struct Difference {
    int most = 0;
    QPoint at;
};
Difference compare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return {256, {}};
    Difference d;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int diff = std::max({std::abs(qAlpha(pa[x]) - qAlpha(pb[x])), std::abs(qRed(pa[x]) - qRed(pb[x])),
                                       std::abs(qGreen(pa[x]) - qGreen(pb[x])), std::abs(qBlue(pa[x]) - qBlue(pb[x]))});
            if (diff > d.most)
                d = {diff, {x, y}};
        }
    }
    return d;
}

QSShadowStyle shadowStyle(double radius, bool capsule, double blur, double offsetX, double offsetY)
{
    QSShadowStyle style;
    style.radius = radius;
    style.capsule = capsule;
    style.color = QColor(20, 40, 90, 160);
    style.blur = blur;
    style.offsetX = offsetX;
    style.offsetY = offsetY;
    return style;
}

struct ShadowCase {
    const char* name;
    QSizeF shape;
    QSShadowStyle style;
    double dpr;
    bool shortensColumns;
    bool shortensRows;
};

TEST(QSShadow, ShortenedImageMatchesTheWholeBlurredSilhouette)
{
    const ShadowCase cases[] = {
        {"welcome photo", {390, 374.4}, shadowStyle(25, false, 20, 0, 10), 1, true, true},
        {"card 1x", {120, 50}, shadowStyle(12, false, 12, 0, 5), 1, true, false},
        {"card 2x", {140, 120}, shadowStyle(20, false, 10, 0, 5), 2, true, true},
        {"card 3x", {140, 120}, shadowStyle(20, false, 10, 0, 5), 3, true, true},
        {"fractional card 1.5x", {100.5, 61.25}, shadowStyle(20, false, 5, 0, 2), 1.5, true, false},
        {"circular corners (too tight for continuous)", {100, 40}, shadowStyle(16, false, 5, 0, 2), 2, true, false},
        {"sharp corners, no blur", {100, 40}, shadowStyle(0, false, 0, 0, 0), 1, true, true},
        {"wide capsule 1x", {160, 44}, shadowStyle(0, true, 8, 3, 4), 1, true, false},
        {"wide capsule 3x", {160, 44}, shadowStyle(0, true, 8, 3, 4), 3, true, false},
        {"tall capsule 2x", {40, 130}, shadowStyle(0, true, 6, 0, 0), 2, false, true},
        {"round disc", {44, 44}, shadowStyle(0, true, 8, 0, 4), 2, false, false},
        {"blur wider than 256 pixels", {20, 20}, shadowStyle(4, false, 260, 0, 0), 1, false, false},
        {"too small to shorten", {30, 20}, shadowStyle(8, false, 12, 0, 5), 3, false, false},
    };
    for (const ShadowCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QSShadowImage shadow = shadowImage(QRectF(QPointF(7, 3), c.shape), c.style, c.dpr);
        const QImage reference = referenceShadow(c.shape, c.style, c.dpr);
        EXPECT_EQ(shadow.pixels(), reference.size());
        EXPECT_EQ(shadow.columns.removed > 0, c.shortensColumns);
        EXPECT_EQ(shadow.rows.removed > 0, c.shortensRows);
        const QImage full = shadow.fullImage();
        EXPECT_EQ(full.devicePixelRatio(), c.dpr);
        const Difference d = compare(full, reference);
        EXPECT_LE(d.most, 1) << "at " << d.at.x() << "," << d.at.y();
    }
}

TEST(QSShadow, CacheHoldsTheSmallImage)
{
    // The welcome photo's shadow: the image kept is a small fraction of the whole.
    const QSShadowImage shadow = shadowImage(QRectF(0, 0, 390, 374.4), shadowStyle(25, false, 20, 0, 10), 2);
    const QSize whole = shadow.pixels();
    EXPECT_LT(shadow.image.sizeInBytes() * 4, qsizetype(whole.width()) * whole.height() * 4);
    // Asked again, the same image comes back.
    const QSShadowImage again = shadowImage(QRectF(5, 5, 390, 374.4), shadowStyle(25, false, 20, 0, 10), 2);
    EXPECT_EQ(again.image.cacheKey(), shadow.image.cacheKey());
    EXPECT_EQ(again.topLeft - shadow.topLeft, QPointF(5, 5));
}

struct PainterCase {
    const char* name;
    double canvasDpr;
    QTransform transform;
    double opacity;
    bool smooth;
    bool antialiased;
};

// Painting the nine slices draws what the whole image drawn at once does, under the transforms a
// window's painter has: whole and fractional moves, scales, opacity, smooth sampling on and off
// (a stretched slice that sampled past the alike pixels would show as a seam).
TEST(QSShadow, SlicesPaintLikeTheWholeImage)
{
    const PainterCase painters[] = {
        {"scaled, fractional, translucent", 1, QTransform(0.93, 0, 0, 0.93, 3.3, 7.6), 0.6, true, true},
        {"scaled up without smoothing", 1, QTransform(1.37, 0, 0, 1.21, 0.45, 1.7), 0.8, false, false},
        {"fractional move", 1, QTransform::fromTranslate(0.25, 0.75), 1, true, true},
        {"window at 2x", 2, QTransform::fromTranslate(1.5, 0.5), 1, true, true},
        {"window at 2x, translucent", 2, QTransform::fromTranslate(1.5, 0.5), 0.7, true, true},
        {"scaled at 2x", 2, QTransform(0.9, 0, 0, 0.95, 0.3, 0.2), 0.5, true, true},
        {"window at 3x, aliased", 3, QTransform::fromTranslate(1.0 / 3, 2.0 / 3), 1, true, false},
        {"rotated", 1, QTransform().translate(30, 0).rotate(12), 0.9, true, true},
        {"mirrored", 1, QTransform(-1, 0, 0, 1, 290.5, 0), 1, true, true},
        {"scaled far down", 1, QTransform(0.1, 0, 0, 0.12, 0.35, 0.6), 1, true, true},
    };
    struct Shape {
        const char* name;
        QRectF rect;
        QSShadowStyle style;
    };
    const Shape shapes[] = {
        {"rounded rectangle", QRectF(40, 40, 200, 150), shadowStyle(25, false, 20, 0, 10)},
        {"capsule", QRectF(30.5, 50, 180, 44), shadowStyle(0, true, 8, 2.5, 4)},
    };
    for (const PainterCase& pc : painters) {
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(pc.name, shape.name).toStdString());
            const QSShadowImage shadow = shadowImage(shape.rect, shape.style, pc.canvasDpr);
            ASSERT_GT(shadow.columns.removed, 0);
            const QImage full = shadow.fullImage();
            auto draw = [&](auto&& paint) {
                QImage canvas(int(300 * pc.canvasDpr), int(280 * pc.canvasDpr), QImage::Format_ARGB32_Premultiplied);
                canvas.setDevicePixelRatio(pc.canvasDpr);
                canvas.fill(Qt::transparent);
                QPainter p(&canvas);
                p.setTransform(pc.transform);
                p.setOpacity(pc.opacity);
                p.setRenderHint(QPainter::SmoothPixmapTransform, pc.smooth);
                p.setRenderHint(QPainter::Antialiasing, pc.antialiased);
                paint(p);
                p.end();
                return canvas;
            };
            const QImage sliced = draw([&](QPainter& p) { shadow.paint(p); });
            const QImage whole = draw([&](QPainter& p) { p.drawImage(shadow.topLeft, full); });
            const Difference d = compare(sliced, whole);
            EXPECT_LE(d.most, 1) << "at " << d.at.x() << "," << d.at.y();
        }
    }
}

// A shadow under an opaque shape of its outline (a card's face over its shadow) may leave undrawn
// what the shape covers: with the shape drawn over it, every pixel is what the whole shadow under
// the shape gives, under the painters a window has; and where the pieces land on whole pixels the
// middle is left undrawn indeed.
TEST(QSShadow, UnderAnOpaqueShapeOnlyWhatTheShapeCoversIsLeftUndrawn)
{
    struct Case {
        const char* name;
        double dpr;
        QTransform transform;
        double opacity;
        bool leavesMiddle;  // the middle of the shape is left undrawn
    };
    const Case painters[] = {
        {"window at 1x", 1, QTransform::fromTranslate(20, 36), 1, true},
        {"window at 2x, half-pixel move", 2, QTransform::fromTranslate(1.5, 0.5), 1, true},
        {"window at 3x", 3, QTransform::fromTranslate(1.0 / 3, 2.0 / 3), 1, true},
        // Drawn unscaled at 1x, the shadow is put on whole pixels, the shape is not.
        {"fractional move at 1x", 1, QTransform::fromTranslate(0.25, 0.75), 1, true},
        {"scaled", 1, QTransform(0.93, 0, 0, 0.93, 3.3, 7.6), 1, false},
    };
    struct Shape {
        const char* name;
        QRectF rect;
        QSShadowStyle style;
        bool leavesMiddle;
    };
    const Shape shapes[] = {
        {"settings card", QRectF(9, 9, 353, 171.5), shadowStyle(20, false, 5, 0, 2), true},
        {"segment face", QRectF(5, 5, 58.67, 32), shadowStyle(9, false, 2, 0, 1), true},
        {"tight corners", QRectF(9, 9, 100, 44), shadowStyle(20, false, 5, 0, 2), true},
        {"capsule (between its ends only)", QRectF(9, 9, 51, 31), shadowStyle(0, true, 3, 0, 1), true},
        {"disc (no straight edge)", QRectF(9, 9, 31, 31), shadowStyle(0, true, 3, 0, 1), false},
    };
    for (const Case& pc : painters) {
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(pc.name, shape.name).toStdString());
            const QSShadowImage shadow = shadowImage(shape.rect, shape.style, pc.dpr);
            const std::array<QRectF, 2> covered = coveredByShape(shape.rect, shape.style);
            QSShapeStyle face;
            face.radius = shape.style.radius;
            face.capsule = shape.style.capsule;
            face.fill = QColor(250, 248, 240);
            auto draw = [&](bool cover, bool withFace) {
                QImage canvas(int(420 * pc.dpr), int(260 * pc.dpr), QImage::Format_ARGB32_Premultiplied);
                canvas.setDevicePixelRatio(pc.dpr);
                canvas.fill(QColor(30, 90, 60));
                QPainter p(&canvas);
                p.setTransform(pc.transform);
                p.setOpacity(pc.opacity);
                p.setRenderHint(QPainter::Antialiasing);
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                if (cover)
                    shadow.paint(p, covered);
                else
                    shadow.paint(p);
                if (withFace)
                    paintShape(p, shape.rect, face);
                p.end();
                return canvas;
            };
            const Difference d = compare(draw(true, true), draw(false, true));
            EXPECT_EQ(d.most, 0) << "at " << d.at.x() << "," << d.at.y();
            const QPointF middle = pc.transform.map(shape.rect.center()) * pc.dpr;
            const QColor left = draw(true, false).pixelColor(middle.toPoint());
            EXPECT_EQ(left == QColor(30, 90, 60), pc.leavesMiddle && shape.leavesMiddle) << qPrintable(left.name());
        }
    }
}

}  // namespace
