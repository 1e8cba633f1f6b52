#include "design/QSShape.h"

#include "design/QSImageCache.h"

#include <QLinearGradient>
#include <QPainter>
#include <QQuickWindow>
#include <algorithm>
#include <cmath>

namespace {
// A continuous corner starts 1.28 radii before the vertex and is one cubic whose control points
// sit 0.277 of that distance from the vertex: its middle passes where a circular corner's would,
// but its curvature rises from the straight edge at about a quarter of a circle's, so there is
// no visible kink. Where the longer corner does not fit (capsules, tight boxes) it falls back to
// the circular arc.
constexpr double kExtent = 1.28;
constexpr double kContinuousControl = 0.277;
constexpr double kCircularControl = 0.4477;  // 1 - 0.5523, the cubic closest to a quarter circle
}  // namespace

double effectiveRadius(const QRectF& rect, const QSShapeStyle& style)
{
    const double half = std::min(rect.width(), rect.height()) / 2;
    return std::clamp(style.capsule ? half : style.radius, 0.0, std::max(half, 0.0));
}

double cornerExtent(const QRectF& rect, double radius)
{
    const double half = std::max(0.0, std::min(rect.width(), rect.height()) / 2);
    radius = std::clamp(radius, 0.0, half);
    return radius * kExtent <= half ? radius * kExtent : radius;
}

QPainterPath continuousRoundedRect(const QRectF& rect, double radius)
{
    QPainterPath path;
    if (rect.isEmpty())
        return path;
    const double half = std::min(rect.width(), rect.height()) / 2;
    radius = std::clamp(radius, 0.0, half);
    if (radius <= 0) {
        path.addRect(rect);
        return path;
    }
    const bool continuous = radius * kExtent <= half;
    const double d = cornerExtent(rect, radius);
    const double k = d * (continuous ? kContinuousControl : kCircularControl);
    const double l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    // in: from the vertex back along the edge arriving at it; out: along the edge leaving it.
    auto corner = [&](QPointF vertex, QPointF in, QPointF out) {
        path.cubicTo(vertex + in * k, vertex + out * k, vertex + out * d);
    };
    path.moveTo(l + d, t);
    path.lineTo(r - d, t);
    corner({r, t}, {-1, 0}, {0, 1});
    path.lineTo(r, b - d);
    corner({r, b}, {0, -1}, {-1, 0});
    path.lineTo(l + d, b);
    corner({l, b}, {1, 0}, {0, -1});
    path.lineTo(l, t + d);
    corner({l, t}, {0, 1}, {1, 0});
    path.closeSubpath();
    return path;
}

void paintShape(QPainter& painter, const QRectF& rect, const QSShapeStyle& style)
{
    if (rect.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = effectiveRadius(rect, style);
    if (style.fill.alpha() > 0)
        painter.fillPath(continuousRoundedRect(rect, radius), style.fill);
    // Strokes sit inside the edge: the outline is inset by half the line width.
    auto strokeInside = [&](double width, const QBrush& brush) {
        const double inset = width / 2;
        const QRectF inner = rect.adjusted(inset, inset, -inset, -inset);
        QPen pen(brush, width);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.strokePath(continuousRoundedRect(inner, std::max(0.0, radius - inset)), pen);
    };
    if (style.strokeWidth > 0 && style.stroke.alpha() > 0)
        strokeInside(style.strokeWidth, style.stroke);
    if (style.rimWidth > 0 && style.rimColor.alpha() > 0 && style.rimOpacity > 0) {
        const QSRimFade span = style.rimSpan.value_or(QSRimFade{rect.top(), rect.top() + rect.height() * style.rimFade});
        QLinearGradient gradient(QPointF(rect.left(), span.from), QPointF(rect.left(), span.to));
        gradient.setColorAt(0, style.rimColor);
        QColor clear = style.rimColor;
        clear.setAlpha(0);
        gradient.setColorAt(1, clear);
        painter.setOpacity(painter.opacity() * style.rimOpacity);
        strokeInside(style.rimWidth, gradient);
    }
    painter.restore();
}

QSShape::QSShape(QQuickItem* parent) : QSDirectPaintedItem(parent)
{
    setAntialiasing(true);
}

namespace {

struct ShapeKey {
    QSize pixels;
    double dpr;
    double radius;
    bool capsule;
    QRgba64 fill, stroke, rimColor;
    double strokeWidth, rimFade, rimWidth, rimOpacity;
    bool hasRimSpan;
    QSRimFade rimSpan;
    friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
};
size_t qHash(const ShapeKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.pixels.width(), k.pixels.height(), k.dpr, k.radius, k.capsule, quint64(k.fill),
                      quint64(k.stroke), quint64(k.rimColor), k.strokeWidth, k.rimFade, k.rimWidth, k.rimOpacity,
                      k.hasRimSpan, k.rimSpan.from, k.rimSpan.to);
}
QSImageCache<ShapeKey> shapeCache(qsizetype{4} * 1024 * 1024);

}  // namespace

QImage QSShape::sharedImage() const
{
    // Small shapes only: the tiles and thumbnails that every row of a list shows alike. A card or
    // a page-wide surface is drawn for its own item.
    const double dpr = std::max(1.0, window() ? window()->effectiveDevicePixelRatio() : 1.0);
    const QSize pixels(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr)));
    if (pixels.isEmpty() || pixels.width() > 128 || pixels.height() > 128)
        return {};
    const ShapeKey key{pixels, dpr, m_style.radius, m_style.capsule, m_style.fill.rgba64(), m_style.stroke.rgba64(),
                       m_style.rimColor.rgba64(), m_style.strokeWidth, m_style.rimFade, m_style.rimWidth,
                       m_style.rimOpacity, m_style.rimSpan.has_value(), m_style.rimSpan.value_or(QSRimFade{})};
    return shapeCache.obtain(key, [&] {
        QImage image = blankImage(size(), dpr);
        if (!image.isNull()) {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, antialiasing());
            paintShape(painter, QRectF(0, 0, width(), height()), m_style);
        }
        return image;
    });
}

QSDirectPaintedItem::Painting QSShape::painting() const
{
    return [rect = QRectF(0, 0, width(), height()), style = m_style](QPainter& p) { paintShape(p, rect, style); };
}

bool QSShape::contains(const QPointF& point) const
{
    const QRectF rect(0, 0, width(), height());
    return continuousRoundedRect(rect, effectiveRadius(rect, m_style)).contains(point);
}
