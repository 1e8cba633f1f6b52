#pragma once
// The soft drop shadow under a rounded rectangle or capsule.
//
// `blur` is the shadow's radius as designers give it; the shape's silhouette is blurred with a
// Gaussian of sigma blur / 2 (three box passes), tinted with `color` and moved by the offset.
// A shadow spreads beyond its shape, so the item is larger than the shape by `bleed` on every
// side; place it with `anchors.fill: shape; anchors.margins: -bleed`.
// The pure painter (paintShadow) is shared by the item and the tests; the item draws straight into
// the window where it can (QSDirectPaintedItem). Sizes are logical pixels.
// Thread rule: paintShadow is pure; the item lives on the GUI thread.

#include "design/QSDirectPaintedItem.h"
#include "design/QSPaintedProperty.h"

#include <QColor>
#include <QImage>
#include <QtQml/qqmlregistration.h>
#include <array>
#include <span>

struct QSShadowStyle {
    double radius = 0;
    bool capsule = false;
    QColor color = Qt::transparent;
    double blur = 0;
    double offsetX = 0;
    double offsetY = 0;
};

/// How far a shadow can reach beyond its shape.
double shadowBleed(const QSShadowStyle& style);

/// One axis of a shadow image made short: the `flatLength` columns (or rows) of the image from
/// `flat` on are all alike, and the whole shadow has `removed` more of them there.
struct QSShadowSlices {
    int flat = 0;
    int flatLength = 0;
    int removed = 0;
};

/// A finished shadow: its blurred, tinted image (at the device pixel ratio) and where its top left
/// corner goes. Along a shape's straight middle its shadow does not change, so the image is made
/// with that middle shortened (by `columns.removed` and `rows.removed` pixels) and stretched back
/// to the whole size when painted (a nine-slice). Images are shared by every shadow of one size
/// and style.
struct QSShadowImage {
    QImage image;
    QPointF topLeft;
    QSShadowSlices columns;
    QSShadowSlices rows;

    /// The whole shadow's size in pixels.
    QSize pixels() const;
    /// The whole shadow in one image, as large as `pixels()`.
    QImage fullImage() const;
    /// Draws the whole shadow, exactly as `fullImage()` drawn at `topLeft` would be. `covered`
    /// (painter coordinates) is where an opaque shape drawn over the shadow hides it entirely: the
    /// shadow may leave those whole device pixels undrawn (it does where its image is drawn in
    /// pieces on whole device pixels), every other pixel is drawn as ever.
    void paint(QPainter& painter, std::span<const QRectF> covered = {}) const;
};

/// The shadow of a shape that occupies `shapeRect`, at `devicePixelRatio` pixels per unit (none
/// for an empty shape or a clear colour).
QSShadowImage shadowImage(const QRectF& shapeRect, const QSShadowStyle& style, double devicePixelRatio = 1);

/// Where an opaque shape that occupies `shapeRect` (the style's radius or capsule) covers every
/// pixel, even with the shadow drawn up to a pixel off it: the two bands between its corners, 2
/// pixels in from its straight edges (each empty where the corners leave no room).
std::array<QRectF, 2> coveredByShape(const QRectF& shapeRect, const QSShadowStyle& style);

/// Draws the shadow of a shape that occupies `shapeRect`, at `devicePixelRatio` pixels per unit.
void paintShadow(QPainter& painter, const QRectF& shapeRect, const QSShadowStyle& style,
                 double devicePixelRatio = 1);

class QSShadow : public QSDirectPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY styleChanged)
    Q_PROPERTY(bool capsule READ capsule WRITE setCapsule NOTIFY styleChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY styleChanged)
    Q_PROPERTY(double blur READ blur WRITE setBlur NOTIFY styleChanged)
    Q_PROPERTY(double offsetX READ offsetX WRITE setOffsetX NOTIFY styleChanged)
    Q_PROPERTY(double offsetY READ offsetY WRITE setOffsetY NOTIFY styleChanged)
    Q_PROPERTY(double bleed READ bleed NOTIFY styleChanged)
    /// Whether an opaque shape of this shadow's outline (the item less its bleed, the same radius
    /// or capsule) is drawn right over it, at the shadow's own opacity: a card's face over its
    /// shadow. Where the window is drawn directly, the shadow then leaves undrawn the pixels that
    /// shape covers entirely, which it would only paint for the shape to paint over again.
    Q_PROPERTY(bool underOpaqueShape READ underOpaqueShape WRITE setUnderOpaqueShape NOTIFY styleChanged)

public:
    explicit QSShadow(QQuickItem* parent = nullptr);

    double radius() const { return m_style.radius; }
    bool capsule() const { return m_style.capsule; }
    QColor color() const { return m_style.color; }
    double blur() const { return m_style.blur; }
    double offsetX() const { return m_style.offsetX; }
    double offsetY() const { return m_style.offsetY; }
    double bleed() const { return shadowBleed(m_style); }
    bool underOpaqueShape() const { return m_underOpaqueShape; }
    void setUnderOpaqueShape(bool v) { set(m_underOpaqueShape, v); }
    void setRadius(double v) { set(m_style.radius, v); }
    void setCapsule(bool v) { set(m_style.capsule, v); }
    void setColor(const QColor& v) { set(m_style.color, v); }
    void setBlur(double v) { set(m_style.blur, v); }
    void setOffsetX(double v) { set(m_style.offsetX, v); }
    void setOffsetY(double v) { set(m_style.offsetY, v); }

signals:
    void styleChanged();

protected:
    Painting painting() const override;

private:
    template <typename T> void set(T& field, const T& value)
    {
        setPaintedProperty(*this, &QSShadow::styleChanged, field, value);
    }
    QSShadowStyle m_style;
    bool m_underOpaqueShape = false;
};
