#pragma once
// The room a card or a row leaves around what it holds, from the items' geometry in the window:
// the distance from each edge of the outer box to the box around the inner items, as the user
// sees it. Screens state their paddings as a table of cases; an edge a case does not lay out is
// `any`.
//
//   insets::expect({"target card", insets::box(card), insets::around({tile, open, clear}), 16, 16, 16, 16});
#include <QQuickItem>
#include <QRectF>
#include <QVariant>
#include <gtest/gtest.h>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace insets {

/// An edge that a case leaves unchecked.
inline constexpr double any = std::numeric_limits<double>::quiet_NaN();

/// An item's box in scene coordinates; an empty box for a missing item.
inline QRectF box(const QQuickItem* item)
{
    return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
}

/// The box around all these items; an empty box when one is missing.
inline QRectF around(std::initializer_list<const QQuickItem*> items)
{
    QRectF united;
    for (const QQuickItem* item : items) {
        if (!item)
            return QRectF();
        united |= box(item);
    }
    return united;
}

struct Case {
    const char* what;
    QRectF outer;  ///< the card or row (scene coordinates)
    QRectF inner;  ///< what stands inside it
    double left, top, right, bottom;
};

inline void expect(const Case& c)
{
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.outer.isEmpty()) << "no outer box";
    ASSERT_FALSE(c.inner.isEmpty()) << "no inner box";
    const double measured[] = {c.inner.left() - c.outer.left(), c.inner.top() - c.outer.top(),
                               c.outer.right() - c.inner.right(), c.outer.bottom() - c.inner.bottom()};
    const double wanted[] = {c.left, c.top, c.right, c.bottom};
    const char* edges[] = {"left", "top", "right", "bottom"};
    int checked = 0;
    for (int e = 0; e < 4; ++e) {
        if (std::isnan(wanted[e]))
            continue;
        ++checked;
        EXPECT_NEAR(measured[e], wanted[e], 0.05) << edges[e];
    }
    EXPECT_GT(checked, 0) << "the case checks no edge";
}

/// The first visible item in `root`'s tree (itself included) whose `property` equals `value`.
inline QQuickItem* itemWith(QQuickItem* root, const char* property, const QVariant& value)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (root->property(property) == value)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = itemWith(child, property, value))
            return found;
    return nullptr;
}

/// The nearest ancestor of `item` (itself included) made from the QML type `type` or one built on
/// it; nullptr when there is none.
inline QQuickItem* enclosing(QQuickItem* item, const char* type)
{
    const QByteArray prefix = QByteArray(type) + "_QMLTYPE_";
    for (; item; item = item->parentItem())
        for (const QMetaObject* m = item->metaObject(); m; m = m->superClass())
            if (QByteArray(m->className()).startsWith(prefix) || qstrcmp(m->className(), type) == 0)
                return item;
    return nullptr;
}

}  // namespace insets
