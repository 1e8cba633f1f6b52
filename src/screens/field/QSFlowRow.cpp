/*
 * Breaks a list of child sizes into rows, derives a wanted size and positions from them, and
 * applies both to the visible children of a Qt Quick item. flowRows alone decides the breaks;
 * flowSizeThatFits calls it with the proposed width and flowPlacements with the granted one, so
 * their row counts can differ when those widths do. In the item, child signals, setters and size
 * changes all lead to relayout, which does nothing before the component is complete.
 */
#include "screens/field/QSFlowRow.h"

#include <algorithm>
#include <cmath>

namespace {

double length(double x) { return std::isfinite(x) && x > 0 ? x : 0; }

QSizeF measured(QSizeF size) { return {length(size.width()), length(size.height())}; }

// NaN and negative proposals count as 0; +Infinity stays (everything on one row).
double maxWidthOf(std::optional<double> proposal)
{
    if (!proposal)
        return qInf();
    const double w = *proposal;
    return std::isnan(w) || w < 0 ? 0 : w;
}

double rowWidth(const QSFlowLine& row, double spacing)
{
    if (row.isEmpty())
        return 0;
    double width = spacing * double(row.size() - 1);
    for (const QSFlowEntry& e : row)
        width += e.size.width();
    return width;
}

double rowHeight(const QSFlowLine& row)
{
    double height = 0;
    for (const QSFlowEntry& e : row)
        height = std::max(height, e.size.height());
    return height;
}

}  // namespace

QList<QSFlowLine> flowRows(std::span<const QSizeF> sizes, double maxWidth, double spacing)
{
    const double limit = maxWidthOf(maxWidth);
    QList<QSFlowLine> rows(1);
    double x = 0;
    for (qsizetype i = 0; i < qsizetype(sizes.size()); ++i) {
        const QSizeF size = measured(sizes[i]);
        // With a limit of 100 and spacing 8, widths 46 and 46 share a row: 54 + 46 is 100, not
        // above it. A third child of width 10 finds x at 108 and starts a new row.
        if (x > 0 && x + size.width() > limit) {
            rows.append(QSFlowLine());
            x = 0;
        }
        rows.last().append({i, size});
        x += size.width() + spacing;
    }
    return rows;
}

QSizeF flowSizeThatFits(std::span<const QSizeF> sizes, std::optional<double> proposedWidth, double spacing,
                        double lineSpacing)
{
    const double maxWidth = maxWidthOf(proposedWidth);
    const QList<QSFlowLine> rows = flowRows(sizes, maxWidth, spacing);
    double width = 0;
    // rows has at least one entry, so the number of gaps cannot go negative; without children the
    // height is 0.
    double height = lineSpacing * double(rows.size() - 1);
    for (const QSFlowLine& row : rows) {
        width = std::max(width, rowWidth(row, spacing));
        height += rowHeight(row);
    }
    // A lone child of width 120 in a proposal of 100 gives 100 here, while the child itself keeps
    // its 120.
    return {std::min(maxWidth, width), height};
}

QList<QPointF> flowPlacements(std::span<const QSizeF> sizes, const QRectF& bounds, double spacing,
                              double lineSpacing)
{
    QList<QPointF> places(qsizetype(sizes.size()));
    double y = bounds.top();
    for (const QSFlowLine& row : flowRows(sizes, bounds.width(), spacing)) {
        const double height = rowHeight(row);
        double x = bounds.left();
        for (const QSFlowEntry& e : row) {
            // In a row 30 high a child 20 high moves down by 5. The entry's index leads back to
            // the child's slot, so the result keeps child order.
            places[e.index] = QPointF(x, y + (height - e.size.height()) * 0.5);
            x += e.size.width() + spacing;
        }
        y += height + lineSpacing;
    }
    return places;
}

// ---- the item ------------------------------------------------------------------------------------

QSFlowRow::QSFlowRow(QQuickItem* parent) : QQuickItem(parent) {}

QList<QQuickItem*> QSFlowRow::laidOutChildren() const
{
    QList<QQuickItem*> children;
    // isVisible is also false while an ancestor is hidden, so the list is then empty.
    for (QQuickItem* child : childItems())
        if (child->isVisible())
            children.append(child);
    return children;
}

void QSFlowRow::relayout()
{
    // Setting a child's size may make it report a new implicit size, which calls back here.
    if (m_inLayout || !isComponentComplete())
        return;
    m_inLayout = true;
    const QList<QQuickItem*> children = laidOutChildren();
    QList<QSizeF> sizes;
    sizes.reserve(children.size());
    for (QQuickItem* child : children)
        sizes.append(measured(QSizeF(child->implicitWidth(), child->implicitHeight())));

    const QSizeF wanted = flowSizeThatFits(sizes, m_proposedWidth, m_spacing, m_lineSpacing);
    // Set before the bounds are read: an item without an explicit width follows its implicit
    // width, so the placement below sees the new size. The geometry change this causes is stopped
    // by m_inLayout.
    setImplicitSize(wanted.width(), wanted.height());

    const QRectF bounds(0, 0, width(), height());
    const QList<QPointF> places = flowPlacements(sizes, bounds, m_spacing, m_lineSpacing);
    for (qsizetype i = 0; i < children.size(); ++i) {
        children[i]->setPosition(places[i]);
        children[i]->setSize(sizes[i]);
    }
    const int rows = int(flowRows(sizes, bounds.width(), m_spacing).size());
    // Cleared before the signal, so a handler that changes the spacing or the proposal gets a full
    // layout.
    m_inLayout = false;
    if (rows != m_rowCount) {
        m_rowCount = rows;
        emit rowCountChanged();
    }
}

void QSFlowRow::componentComplete()
{
    // The base call marks the component complete; without it first, relayout would return at once.
    QQuickItem::componentComplete();
    relayout();
}

void QSFlowRow::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemChildAddedChange) {
        QQuickItem* child = value.item;
        connect(child, &QQuickItem::implicitWidthChanged, this, &QSFlowRow::relayout);
        connect(child, &QQuickItem::implicitHeightChanged, this, &QSFlowRow::relayout);
        connect(child, &QQuickItem::visibleChanged, this, &QSFlowRow::relayout);
        relayout();
    } else if (change == ItemChildRemovedChange) {
        // Drops every connection from the leaving child to this item, so its later changes cause
        // no layout here and adding it again does not connect twice.
        disconnect(value.item, nullptr, this, nullptr);
        relayout();
    }
}

void QSFlowRow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        relayout();
}

void QSFlowRow::setSpacing(double v)
{
    if (v == m_spacing)
        return;
    m_spacing = v;
    emit spacingChanged();
    relayout();
}

void QSFlowRow::setLineSpacing(double v)
{
    if (v == m_lineSpacing)
        return;
    m_lineSpacing = v;
    emit lineSpacingChanged();
    relayout();
}

void QSFlowRow::setProposedWidth(double v)
{
    // NaN never equals itself, so without the second test setting NaN again would emit and lay out
    // each time.
    if (v == m_proposedWidth || (std::isnan(v) && std::isnan(m_proposedWidth)))
        return;
    m_proposedWidth = v;
    emit proposedWidthChanged();
    relayout();
}
