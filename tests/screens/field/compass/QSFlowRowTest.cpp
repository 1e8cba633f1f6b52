// The wrapping row: breaking, sizing and placement, and the item that applies them.
#include "screens/field/QSFlowRow.h"

#include <QQuickItem>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

QList<QSizeF> three(double h1 = 20, double h2 = 20, double h3 = 30)
{
    return {QSizeF(100, h1), QSizeF(100, h2), QSizeF(100, h3)};
}

QList<int> rowLengths(const QList<QSFlowLine>& rows)
{
    QList<int> lengths;
    for (const auto& row : rows)
        lengths.append(int(row.size()));
    return lengths;
}

TEST(QSFlowRow, SizesForProposals)
{
    struct Case {
        const char* name;
        QList<QSizeF> sizes;
        std::optional<double> proposal;
        QSizeF size;
        QList<int> rows;
    };
    const Case cases[] = {
        {"no children", {}, 320, {0, 0}, {0}},
        {"no children, unspecified", {}, std::nullopt, {0, 0}, {0}},
        {"three fit at 320", three(), 320, {320, 30}, {3}},
        {"the third wraps at 319", three(), 319, {210, 20 + 30}, {2, 1}},
        {"unspecified: one row", three(), std::nullopt, {320, 30}, {3}},
        {"infinite: one row", three(), qInf(), {320, 30}, {3}},
        {"0: one child per row", three(), 0, {0, 70}, {1, 1, 1}},
        {"negative counts as 0", three(), -40, {0, 70}, {1, 1, 1}},
        {"NaN counts as 0", three(), qQNaN(), {0, 70}, {1, 1, 1}},
        {"ends exactly at the edge", {QSizeF(100, 10), QSizeF(90, 10)}, 200, {200, 10}, {2}},
        {"a first child wider than the row", {QSizeF(400, 10), QSizeF(50, 12)}, 300, {300, 22}, {1, 1}},
        {"zero-size children take their spacing", {QSizeF(0, 0), QSizeF(0, 0), QSizeF(5, 5)}, qInf(), {25, 5}, {3}},
        {"bad child sizes count as 0", {QSizeF(qQNaN(), -3), QSizeF(50, qInf())}, qInf(), {60, 0}, {2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(flowSizeThatFits(c.sizes, c.proposal, 10, 0), c.size) << c.name;
        const double maxWidth = c.proposal ? *c.proposal : qInf();
        EXPECT_EQ(rowLengths(flowRows(c.sizes, maxWidth, 10)), c.rows) << c.name;
    }
    // Line spacing goes between rows only.
    EXPECT_EQ(flowSizeThatFits(three(), 0.0, 10, 4), QSizeF(0, 20 + 4 + 20 + 4 + 30));
}

TEST(QSFlowRow, PlacesFromTheTopLeadingCornerCentredOnEachRow)
{
    // Heights 20 and 44 in one row: the short child sits 12 lower. The third wraps at 215.
    const QList<QSizeF> sizes = {QSizeF(100, 20), QSizeF(100, 44), QSizeF(100, 30)};
    const QList<QPointF> places = flowPlacements(sizes, QRectF(5, 7, 215, 100), 10, 3);
    ASSERT_EQ(places.size(), 3);
    EXPECT_EQ(places[0], QPointF(5, 7 + 12));
    EXPECT_EQ(places[1], QPointF(115, 7));
    EXPECT_EQ(places[2], QPointF(5, 7 + 44 + 3));

    // An overflowing first child starts at the left edge; the next one gets a row of its own.
    const QList<QPointF> wide = flowPlacements(QList<QSizeF>{QSizeF(400, 10), QSizeF(50, 10)}, QRectF(0, 0, 300, 50), 10, 0);
    EXPECT_EQ(wide[0], QPointF(0, 0));
    EXPECT_EQ(wide[1], QPointF(0, 10));
    EXPECT_TRUE(flowPlacements({}, QRectF(0, 0, 300, 50), 10, 0).isEmpty());
}

std::unique_ptr<QQuickItem> child(QQuickItem* parent, double w, double h)
{
    auto item = std::make_unique<QQuickItem>();
    item->setImplicitWidth(w);
    item->setImplicitHeight(h);
    item->setParentItem(parent);
    return item;
}

TEST(QSFlowRow, ItemFollowsItsChildrenAndItsWidth)
{
    QSFlowRow row;
    row.setSpacing(10);
    // As QML binds it: the row takes the size it asks for.
    QObject::connect(&row, &QQuickItem::implicitWidthChanged, [&] { row.setWidth(row.implicitWidth()); });
    QObject::connect(&row, &QQuickItem::implicitHeightChanged, [&] { row.setHeight(row.implicitHeight()); });
    auto a = child(&row, 100, 20);
    auto b = child(&row, 100, 44);
    auto c = child(&row, 100, 30);
    EXPECT_EQ(QSizeF(row.implicitWidth(), row.implicitHeight()), QSizeF(320, 44));

    row.setProposedWidth(319);
    EXPECT_EQ(QSizeF(row.implicitWidth(), row.implicitHeight()), QSizeF(210, 74));
    EXPECT_EQ(row.rowCount(), 2);
    EXPECT_EQ(a->position(), QPointF(0, 12));
    EXPECT_EQ(b->position(), QPointF(110, 0));
    EXPECT_EQ(c->position(), QPointF(0, 44));
    EXPECT_EQ(c->size(), QSizeF(100, 30));

    // A child growing (larger text) re-lays the row out at once.
    a->setImplicitWidth(150);
    EXPECT_EQ(row.implicitWidth(), 260);
    EXPECT_EQ(b->position(), QPointF(160, 0));
    // A hidden child takes no place.
    b->setVisible(false);
    EXPECT_EQ(c->position(), QPointF(160, 0));
    EXPECT_EQ(row.rowCount(), 1);
    c.reset();
    EXPECT_EQ(row.implicitWidth(), 150);
}

}  // namespace
