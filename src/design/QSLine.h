#pragma once
// A hairline: one device pixel across, on the device pixel grid, as long as the item is wide (or,
// for an item taller than wide, as long as it is high). Separators of rows, cards and bars.
//
// A rectangle a third of a logical pixel high falls between device pixels at most positions: the
// OpenGL renderer then draws nothing, the software renderer a faint or no row. This item draws
// the one device pixel row (column) that holds the centre of its box, from the device pixel edge
// nearest its start to the one nearest its end, whatever its fractional position in the window,
// the window's device pixel ratio and the renderer. Its own box keeps its size (by default a third
// of a logical pixel high), so layouts around it are as before.
// The position is checked again on every frame, so a line that moves without a new layout (in a
// scrolled list) stays on the grid; a move by whole device pixels leaves its node as it is. Coordinates: logical pixels of the window's scene.
// Thread rule: hairlineSceneRect is pure; the item lives on the GUI thread.

#include <QColor>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

/// The device pixels a hairline over `box` (scene coordinates) fills, in scene coordinates, at
/// `devicePixelRatio` device pixels per logical pixel. Empty when the box has no length.
QRectF hairlineSceneRect(const QRectF& box, double devicePixelRatio);

class QSLine : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit QSLine(QQuickItem* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);

signals:
    void colorChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void checkPlacement();

    QColor m_color = Qt::black;
    // What the drawn pixels were placed for: the box in the scene and the window's ratio.
    QRectF m_placedFor;
    double m_placedRatio = 0;
    QMetaObject::Connection m_frames;
};
