#pragma once
// The dividers between the rows of a card, from what the window shows: every hairline (QSLine)
// that is visible and not faded out, matched to the row whose bottom edge it runs along. A group
// of rows has one divider under each row but the last, which ends the card instead.
//
//   dividers::expectBetweenRowsOnly(w.ui.window()->contentItem(), {rowA, rowB, rowC}, 50);
#include <QQuickItem>
#include <QRectF>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <vector>

namespace dividers {

/// Whether the user can see `item`: shown, and neither it nor a parent fully transparent.
inline bool seen(const QQuickItem* item)
{
    if (!item->isVisible())
        return false;
    for (; item; item = item->parentItem())
        if (item->opacity() <= 0)
            return false;
    return true;
}

/// The boxes (scene coordinates) of the hairlines in `root`'s tree that the user can see.
inline std::vector<QRectF> visibleLines(const QQuickItem* root)
{
    std::vector<QRectF> lines;
    if (!root->isVisible())
        return lines;
    if (root->inherits("QSLine") && seen(root))
        lines.push_back(root->mapRectToScene(QRectF(0, 0, root->width(), root->height())));
    for (const QQuickItem* child : root->childItems())
        for (const QRectF& line : visibleLines(child))
            lines.push_back(line);
    return lines;
}

/// The lines that run along the bottom edge of `row` (within a pixel of it, inside its width).
inline std::vector<QRectF> under(const QQuickItem* row, const std::vector<QRectF>& lines)
{
    const QRectF r = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
    std::vector<QRectF> found;
    for (const QRectF& line : lines)
        if (std::abs(line.bottom() - r.bottom()) < 1 && line.left() >= r.left() - 0.5 && line.right() <= r.right() + 0.5)
            found.push_back(line);
    return found;
}

/// `rows` are one group: each but the lowest has one divider beginning `inset` in from its
/// leading edge and running to its end; the lowest has none.
inline void expectBetweenRowsOnly(const QQuickItem* root, std::vector<const QQuickItem*> rows, double inset)
{
    ASSERT_GE(rows.size(), 2u) << "a group of one row shows no divider either way";
    for (std::size_t i = 0; i < rows.size(); ++i)
        ASSERT_NE(rows[i], nullptr) << "row " << i << " does not show";
    std::sort(rows.begin(), rows.end(), [](const QQuickItem* a, const QQuickItem* b) {
        return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
    });
    const std::vector<QRectF> lines = visibleLines(root);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i]->objectName().toStdString());
        const std::vector<QRectF> found = under(rows[i], lines);
        if (i + 1 == rows.size()) {
            EXPECT_TRUE(found.empty()) << "a divider under the last row";
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << "row " << i << " of " << rows.size();
        const QRectF r = rows[i]->mapRectToScene(QRectF(0, 0, rows[i]->width(), rows[i]->height()));
        EXPECT_NEAR(found[0].left() - r.left(), inset, 0.05);
        EXPECT_NEAR(found[0].right(), r.right(), 0.05);
    }
}

}  // namespace dividers
