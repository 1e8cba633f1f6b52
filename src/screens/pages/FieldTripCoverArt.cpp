/*
 * Paints a trip cover in layers, from the bottom up: the ground with its picture, a vertical shade
 * that darkens or fades the lower part, then the outline. The sample flag selects both the picture
 * and the shade's colours. The item adds nothing to the drawing; it hands its own segments,
 * palette and language to the painting function.
 */
#include "screens/pages/FieldTripCoverArt.h"

#include "design/FieldRidgePicture.h"
#include "design/QSPaintedProperty.h"
#include "design/QSShape.h"
#include "screens/field/FieldRouteArt.h"

#include <QLinearGradient>
#include <QPainter>

namespace M = FieldTripCoverMetrics;

namespace {
// Scales the colour's own alpha instead of replacing it: 0.5 scaled by 0.16 gives 0.08.
QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(c.alphaF() * alpha));
    return c;
}
}  // namespace

void paintTripCoverArt(QPainter& painter, QSizeF size, const QList<QSSegment>& segments, const QSPalette& palette,
                       Lang lang, bool sample)
{
    if (size.isEmpty())
        return;
    const QRectF rect(QPointF(0, 0), size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPainterPath outline = continuousRoundedRect(rect, M::cornerRadius);
    painter.setClipPath(outline);
    QLinearGradient shade(rect.topLeft(), rect.bottomLeft());
    if (sample) {
        paintFieldRidgePicture(painter, rect);
        shade.setStops({{0, Qt::transparent}, {0.5, QColor(0, 0, 0, 61)}, {1, QColor(0, 0, 0, 199)}});
    } else {
        QLinearGradient ground(rect.topLeft(), rect.bottomRight());
        ground.setStops({{0, palette.bgSoft}, {0.5, palette.surface2}, {1, palette.surface}});
        painter.fillPath(outline, ground);
        painter.setOpacity(M::routeOpacity);
        // On a cover 350 wide and 208 high the route gets 314 by 128, since the large bottom inset
        // keeps it off the lower strip.
        paintRouteArt(painter,
                      rect.adjusted(M::routeInsetX, M::routeInsetTop, -M::routeInsetX, -M::routeInsetBottom),
                      segments, {palette, lang, std::nullopt, true, true});
        // Without this the shade and the outline would be drawn at the route's opacity too.
        painter.setOpacity(1);
        shade.setStops({{0, withAlpha(palette.surface, 0)},
                        {0.5, withAlpha(palette.surface, 0.16)},
                        {1, withAlpha(palette.surface, 0.92)}});
    }
    painter.fillRect(rect, shade);
    // The pen is centred on the outline, so the clip would cut away the outer half of the line.
    painter.setClipping(false);
    painter.setPen(QPen(palette.line, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
    painter.restore();
}

FieldTripCoverArt::FieldTripCoverArt(QQuickItem* parent) : FieldRoutePaintedItem(parent) {}

void FieldTripCoverArt::setSample(bool sample)
{
    setPaintedProperty(*this, &FieldTripCoverArt::pictureChanged, m_sample, sample);
}

void FieldTripCoverArt::paintPicture(QPainter& painter, QSizeF size) const
{
    paintTripCoverArt(painter, size, segments(), pal(), lang(), m_sample);
}
