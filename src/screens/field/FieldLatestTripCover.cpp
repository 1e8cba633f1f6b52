/*
 * Draws the cover back to front: gradient, guide grid, then route, with one outline path shaping
 * the fill and clipping the rest. The geometry comes from small functions of the size alone, and
 * the QML item just forwards its segments, palette and language to the free painting function.
 */
#include "screens/field/FieldLatestTripCover.h"

#include "design/QSShape.h"
#include "screens/field/FieldRouteArt.h"

#include <QLinearGradient>
#include <QPainter>

namespace M = FieldLatestTripCoverMetrics;

QPainterPath latestTripCoverGrid(QSizeF size)
{
    const double w = size.width(), h = size.height();
    QPainterPath grid;
    for (const double x : {w * 0.25, (w * 2) * 0.25, (w * 3) * 0.25}) {
        grid.moveTo(x, 0);
        grid.lineTo(x, h);
    }
    for (const double y : {h / 3, (h * 2) / 3}) {
        grid.moveTo(0, y);
        grid.lineTo(w, y);
    }
    return grid;
}

QPainterPath latestTripCoverOutline(QSizeF size)
{
    // The card's outline continues below the cover; only its top corners fall inside. The card is
    // taken tall enough that its lower corners lie wholly below the cover.
    const QRectF cover(QPointF(0, 0), size);
    // With the 20-point radius this adds 51.2 points, so a 144-point cover is cut from a card
    // 195.2 points high.
    const double below = 2 * 1.28 * M::cornerRadius;
    QPainterPath card = continuousRoundedRect(cover.adjusted(0, 0, 0, below), M::cornerRadius);
    QPainterPath box;
    box.addRect(cover);
    return card.intersected(box);
}

QRectF latestTripCoverRouteFrame(QSizeF size)
{
    return QRectF(QPointF(0, 0), size).adjusted(M::routeInsetX, M::routeInsetY, -M::routeInsetX, -M::routeInsetY);
}

void paintLatestTripCover(QPainter& painter, QSizeF size, const QList<QSSegment>& segments,
                          const QSPalette& palette, Lang lang)
{
    if (size.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = latestTripCoverOutline(size);

    QLinearGradient gradient(0, 0, 1, 1);
    // Object mode maps the unit square onto the filled path's bounding box, so the same two stops
    // fit a cover of whatever size.
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, palette.surface2);
    gradient.setColorAt(1, palette.paper);
    painter.fillPath(outline, gradient);

    // The fill gave the corners their soft edge; the clip keeps the rest inside them.
    painter.setClipPath(outline);
    QColor gridColor = palette.line;
    // Multiplying keeps the palette colour's own transparency: an alpha of 0.5 becomes 0.13, not
    // 0.26.
    gridColor.setAlphaF(gridColor.alphaF() * float(M::gridOpacity));
    painter.strokePath(latestTripCoverGrid(size), QPen(gridColor, M::gridWidth));

    paintRouteArt(painter, latestTripCoverRouteFrame(size), segments,
                  {palette, lang, std::nullopt, true, true});
    // Undoes the clip and the antialiasing hint, so the caller gets its painter back as it was.
    painter.restore();
}

FieldLatestTripCover::FieldLatestTripCover(QQuickItem* parent) : FieldRoutePaintedItem(parent) {}

void FieldLatestTripCover::paintPicture(QPainter& painter, QSizeF size) const
{
    paintLatestTripCover(painter, size, segments(), pal(), lang());
}
