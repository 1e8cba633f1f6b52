/*
 * Turns a list of design-space points into grid lines, a closed area and an open profile line,
 * then paints them in that order so the line ends up on top. The geometry is rebuilt from the
 * stored points on each paint, so a resize needs no cached shape to be refreshed. The item's
 * setters only store a value and emit changed, which schedules the repaint.
 */
#include "screens/pages/ElevationChartView.h"

#include <QPainter>
#include <QPen>

ElevationChartGeometry ElevationChartGeometry::make(QSizeF size, std::span<const QPointF> points)
{
    // For an item of 800 x 210, sx is 2 and sy is 1, so the design point (100, 40) lands at (200,
    // 40).
    const double sx = size.width() / designWidth;
    const double sy = size.height() / designHeight;
    const auto at = [sx, sy](QPointF p) { return QPointF(p.x() * sx, p.y() * sy); };

    ElevationChartGeometry g;
    for (std::size_t i = 0; i < gridDesignY.size(); ++i)
        g.grid[i] = QLineF(0, gridDesignY[i] * sy, designWidth * sx, gridDesignY[i] * sy);
    // The grid is already filled in at this stage; the code below calls points.front(), which an
    // empty span does not allow.
    if (points.empty())
        return g;

    // A profile that runs back over itself stays filled where it overlaps.
    g.area.setFillRule(Qt::WindingFill);
    g.area.moveTo(points.front().x() * sx, designHeight * sy);
    for (const QPointF& p : points)
        g.area.lineTo(at(p));
    g.area.lineTo(designWidth * sx, designHeight * sy);
    g.area.closeSubpath();

    if (points.size() >= 2) {
        g.line.moveTo(at(points.front()));
        for (const QPointF& p : points.subspan(1))
            g.line.lineTo(at(p));
    }
    return g;
}

void paintElevationChart(QPainter& painter, QSizeF size, std::span<const QPointF> points, const QSPalette& palette)
{
    const ElevationChartGeometry g = ElevationChartGeometry::make(size, points);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    QColor gridColor = palette.line;
    // Multiplying keeps any transparency the palette colour already has: an alpha of 0.5 becomes
    // 0.35.
    gridColor.setAlphaF(gridColor.alphaF() * ElevationChartGeometry::gridOpacity);
    painter.setPen(QPen(gridColor, ElevationChartGeometry::gridWidth));
    painter.drawLines(g.grid.data(), int(g.grid.size()));

    QColor areaColor = palette.accent;
    areaColor.setAlphaF(areaColor.alphaF() * ElevationChartGeometry::areaOpacity);
    painter.fillPath(g.area, areaColor);

    if (!g.line.isEmpty()) {
        QPen pen(palette.accent, ElevationChartGeometry::lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setMiterLimit(10);
        painter.strokePath(g.line, pen);
    }
    painter.restore();
}

ElevationChartView::ElevationChartView(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &ElevationChartView::changed, this, [this] { update(); });
}

void ElevationChartView::paint(QPainter* painter)
{
    paintElevationChart(*painter, size(), m_points, m_palette);
}

void ElevationChartView::setPal(const QSPalette& palette)
{
    // An equal value stops here, so a binding that delivers the same data again causes neither a
    // signal nor a repaint.
    if (m_palette == palette)
        return;
    m_palette = palette;
    emit changed();
}

void ElevationChartView::setPoints(const QList<QPointF>& points)
{
    if (m_points == points)
        return;
    m_points = points;
    emit changed();
}
