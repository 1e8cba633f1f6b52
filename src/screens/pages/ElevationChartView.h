#pragma once
// The elevation profile of the altitude page: three grid lines, a tinted area under the profile and
// the profile line on top, drawn in a 400 x 210 design space stretched to the item's size.
//
// x and y scale independently (sx = w / 400, sy = h / 210), so the caller chooses the shape. Line
// widths are logical pixels and do not scale: grid 1/3 px in `line` at 0.7, profile 2.5 px in
// `accent` with round caps and joins. The area runs from the bottom edge under the first point
// through every point to the bottom-right corner (design x 400, whatever the last point's x) and is
// filled with `accent` at 0.12. One point gives grid and area and no line; no point, the grid only.
// Points are design units, in drawing order. Thread rule: the geometry and the painter are pure;
// the item lives on the GUI thread.

#include "design/QSPalette.h"

#include <QLineF>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>
#include <array>
#include <span>

class QPainter;

struct ElevationChartGeometry {
    static constexpr double designWidth = 400;
    static constexpr double designHeight = 210;
    static constexpr std::array<double, 3> gridDesignY{40, 100, 160};
    static constexpr double gridWidth = 1.0 / 3.0;
    static constexpr double gridOpacity = 0.7;
    static constexpr double areaOpacity = 0.12;
    static constexpr double lineWidth = 2.5;

    std::array<QLineF, 3> grid;
    QPainterPath area;  ///< empty without points
    QPainterPath line;  ///< empty with fewer than two points

    static ElevationChartGeometry make(QSizeF size, std::span<const QPointF> points);
};

/// Draws the chart into the rectangle (0, 0, size).
void paintElevationChart(QPainter& painter, QSizeF size, std::span<const QPointF> points, const QSPalette& palette);

class ElevationChartView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QSPalette pal READ pal WRITE setPal NOTIFY changed)
    Q_PROPERTY(QList<QPointF> points READ points WRITE setPoints NOTIFY changed)

public:
    explicit ElevationChartView(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

    QSPalette pal() const { return m_palette; }
    void setPal(const QSPalette& palette);
    QList<QPointF> points() const { return m_points; }
    void setPoints(const QList<QPointF>& points);

signals:
    void changed();

private:
    QSPalette m_palette = QSPalette::light();
    QList<QPointF> m_points;
};
