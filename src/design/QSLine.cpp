#include "design/QSLine.h"

#include <QQuickWindow>
#include <QSGRectangleNode>
#include <QSGRendererInterface>
#include <algorithm>
#include <cmath>

namespace {

/// Across the line: the one device pixel that holds the centre of [from, from + extent).
std::pair<double, double> acrossSpan(double from, double extent, double ratio)
{
    const double pixel = std::floor((from + extent / 2) * ratio);
    return {pixel / ratio, 1 / ratio};
}

/// Along the line: from the device pixel edge nearest its start to the one nearest its end, at
/// least one pixel long.
std::pair<double, double> alongSpan(double from, double extent, double ratio)
{
    const double start = std::round(from * ratio);
    const double end = std::max(std::round((from + extent) * ratio), start + 1);
    return {start / ratio, (end - start) / ratio};
}

}  // namespace

QRectF hairlineSceneRect(const QRectF& box, double devicePixelRatio)
{
    if (!(devicePixelRatio > 0) || !box.isValid() || (box.width() <= 0 && box.height() <= 0))
        return {};
    if (box.width() >= box.height()) {
        const auto [x, w] = alongSpan(box.x(), box.width(), devicePixelRatio);
        const auto [y, h] = acrossSpan(box.y(), box.height(), devicePixelRatio);
        return {x, y, w, h};
    }
    const auto [x, w] = acrossSpan(box.x(), box.width(), devicePixelRatio);
    const auto [y, h] = alongSpan(box.y(), box.height(), devicePixelRatio);
    return {x, y, w, h};
}

QSLine::QSLine(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    setImplicitHeight(1.0 / 3);
}

void QSLine::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
    emit colorChanged();
}

void QSLine::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    update();
}

void QSLine::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange)
        return;
    disconnect(m_frames);
    // A move of an ancestor (a list scrolled, a page sliding in) reaches no item below it: look
    // at the placement before each frame is taken over by the renderer.
    if (value.window)
        m_frames = connect(value.window, &QQuickWindow::afterAnimating, this, &QSLine::checkPlacement);
}

void QSLine::checkPlacement()
{
    if (!isVisible() || !window())
        return;
    // A line moved by whole device pixels (a list scrolled by whole pixels) covers the same
    // pixels of its own as before: its node stays as it is, and the renderer has nothing to redo.
    const double ratio = window()->effectiveDevicePixelRatio();
    const QRectF box = mapRectToScene(boundingRect());
    const auto whole = [ratio](double logical) {
        const double pixels = logical * ratio;
        return std::abs(pixels - std::round(pixels)) < 1e-6;
    };
    if (ratio != m_placedRatio || box.size() != m_placedFor.size() || !whole(box.x() - m_placedFor.x())
        || !whole(box.y() - m_placedFor.y()))
        update();
}

QSGNode* QSLine::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    // The GUI thread waits while nodes are updated: the item's placement can be read here.
    auto* node = static_cast<QSGRectangleNode*>(oldNode);
    if (!node)
        node = window()->createRectangleNode();
    m_placedFor = mapRectToScene(boundingRect());
    m_placedRatio = window()->effectiveDevicePixelRatio();
    const QRectF scene = hairlineSceneRect(m_placedFor, m_placedRatio);
    node->setRect(scene.isEmpty() ? QRectF() : mapRectFromScene(scene));
    // The software renderer leaves the last frame's row behind when an opaque rectangle moves
    // within a moving parent (a scrolled list): it treats the old row as covered. A line one
    // 255th short of opaque is never taken as covering anything, and looks the same.
    QColor color = m_color;
    const QSGRendererInterface* renderer = window()->rendererInterface();
    if (color.alpha() == 255 && renderer && renderer->graphicsApi() == QSGRendererInterface::Software)
        color.setAlpha(254);
    node->setColor(color);
    return node;
}
