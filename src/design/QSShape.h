#pragma once
// A rounded rectangle or capsule with continuous corners: fill, a hairline stroked inside its
// edge, and a rim light (a stroke whose colour fades from `rimColor` at the top to clear at
// `rimFade` of the height). Cards, buttons, fields and glass surfaces are drawn with it.
//
// The painter is a pure function (paintShape) that the item, image renders and tests share; the
// item draws straight into the window where it can (QSDirectPaintedItem).
// Continuous corners start easing into the curve before a circular corner would, so the edge has
// no sudden change of curvature; the corner still ends within `radius` * 1.28 of the vertex.
// Sizes are logical pixels. Thread rule: paintShape is pure; the item lives on the GUI thread.

#include "design/QSDirectPaintedItem.h"
#include "design/QSPaintedProperty.h"

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QtQml/qqmlregistration.h>
#include <optional>

/// The outline of a rounded rectangle with continuous corners (a capsule when `radius` reaches
/// half the shorter side).
QPainterPath continuousRoundedRect(const QRectF& rect, double radius);

/// How far from each vertex the corner of continuousRoundedRect(rect, radius) reaches along both
/// edges; between the corners the outline is the rectangle's straight edges.
double cornerExtent(const QRectF& rect, double radius);

/// Where a rim light fades: from `from` (the rim colour) to `to` (clear), down the painter's y axis.
struct QSRimFade {
    double from = 0;
    double to = 0;
    friend bool operator==(const QSRimFade&, const QSRimFade&) = default;
};

struct QSShapeStyle {
    double radius = 0;
    bool capsule = false;
    QColor fill = Qt::transparent;
    QColor stroke = Qt::transparent;
    double strokeWidth = 0;
    QColor rimColor = Qt::transparent;
    double rimFade = 0.5;  // fraction of the height where the rim light has faded out
    double rimWidth = 0;
    double rimOpacity = 1;
    std::optional<QSRimFade> rimSpan;  // where the fade runs, when not from the top to rimFade
};

/// The corner radius a style draws with in `rect` (capsules use half the shorter side).
double effectiveRadius(const QRectF& rect, const QSShapeStyle& style);

void paintShape(QPainter& painter, const QRectF& rect, const QSShapeStyle& style);

class QSShape : public QSDirectPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY styleChanged)
    Q_PROPERTY(bool capsule READ capsule WRITE setCapsule NOTIFY styleChanged)
    Q_PROPERTY(QColor fill READ fill WRITE setFill NOTIFY styleChanged)
    Q_PROPERTY(QColor stroke READ stroke WRITE setStroke NOTIFY styleChanged)
    Q_PROPERTY(double strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY styleChanged)
    Q_PROPERTY(QColor rimColor READ rimColor WRITE setRimColor NOTIFY styleChanged)
    Q_PROPERTY(double rimFade READ rimFade WRITE setRimFade NOTIFY styleChanged)
    Q_PROPERTY(double rimWidth READ rimWidth WRITE setRimWidth NOTIFY styleChanged)
    Q_PROPERTY(double rimOpacity READ rimOpacity WRITE setRimOpacity NOTIFY styleChanged)

public:
    explicit QSShape(QQuickItem* parent = nullptr);
    /// Inside the outline, so that a button using the shape as its containment mask answers
    /// only to touches on the shape (a capsule's corners stay dead).
    bool contains(const QPointF& point) const override;

    double radius() const { return m_style.radius; }
    bool capsule() const { return m_style.capsule; }
    QColor fill() const { return m_style.fill; }
    QColor stroke() const { return m_style.stroke; }
    double strokeWidth() const { return m_style.strokeWidth; }
    QColor rimColor() const { return m_style.rimColor; }
    double rimFade() const { return m_style.rimFade; }
    double rimWidth() const { return m_style.rimWidth; }
    double rimOpacity() const { return m_style.rimOpacity; }
    void setRadius(double v) { set(m_style.radius, v); }
    void setCapsule(bool v) { set(m_style.capsule, v); }
    void setFill(const QColor& v) { set(m_style.fill, v); }
    void setStroke(const QColor& v) { set(m_style.stroke, v); }
    void setStrokeWidth(double v) { set(m_style.strokeWidth, v); }
    void setRimColor(const QColor& v) { set(m_style.rimColor, v); }
    void setRimFade(double v) { set(m_style.rimFade, v); }
    void setRimWidth(double v) { set(m_style.rimWidth, v); }
    void setRimOpacity(double v) { set(m_style.rimOpacity, v); }

signals:
    void styleChanged();

protected:
    Painting painting() const override;
    QImage sharedImage() const override;

private:
    template <typename T> void set(T& field, const T& value)
    {
        setPaintedProperty(*this, &QSShape::styleChanged, field, value);
    }
    QSShapeStyle m_style;
};
