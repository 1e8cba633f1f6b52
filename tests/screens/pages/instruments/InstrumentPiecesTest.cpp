// The shared instrument pieces in a window: sizes, shrinking and how the texts share their rows.
#include "QmlWindow.h"
#include "design/QSPalette.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace {

// A missing item gives an invalid QVariant, which converts to zero, false or a default value, so a
// comparison fails instead of dereferencing null.
QVariant prop(QQuickItem* item, const char* name) { return item ? item->property(name) : QVariant(); }

}  // namespace

// Both readouts get the same 200 px from their column and differ only in the length of the value.
// The short one shows the unshrunk font, the long one what happens once the smallest scale is
// reached.
TEST(InstrumentPieces, ReadoutIsOneLineOfFixedBoldThatShrinksToHalf)
{
    QmlWindow w;
    w.load(R"(Column {
        width: 200
        Readout { objectName: "short"; pal: QSAppearance.light; value: "1,842 m" }
        Readout { objectName: "long"; pal: QSAppearance.light; value: "1,842,000,000,000 m" }
    })");
    QQuickItem* shortOne = w.find("short");
    QQuickItem* longOne = w.find("long");
    ASSERT_TRUE(shortOne && longOne);
    const QFont font = prop(shortOne, "font").value<QFont>();
    EXPECT_EQ(font.pixelSize(), 54);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_NEAR(font.letterSpacing(), -1.4, 1.0 / 64);  // QFont keeps 1/64 px
    EXPECT_EQ(shortOne->width(), 200);
    EXPECT_EQ(prop(longOne, "lineCount").toInt(), 1);
    // Half size is the floor. A value that is still too wide there is cut, so this scale and the
    // truncated flag belong together, while the short value stays above half and whole.
    EXPECT_DOUBLE_EQ(longOne->scale(), 0.5);
    EXPECT_TRUE(prop(longOne, "truncated").toBool());
    EXPECT_GT(shortOne->scale(), 0.5);
    EXPECT_FALSE(prop(shortOne, "truncated").toBool());
    // A second line of text would make the long readout clearly taller. The extra pixel allows for
    // rounding in the text layout.
    EXPECT_LT(prop(longOne, "contentHeight").toDouble(), prop(shortOne, "contentHeight").toDouble() + 1);
    w.expectNoWarnings();
}

TEST(InstrumentPieces, CaptionTextsShareTheRowEqually)
{
    QmlWindow w;
    w.load(R"(Column {
        width: 336
        ChartCaption { objectName: "one"; pal: QSAppearance.light; leading: "Illustrated path" }
        ChartCaption { objectName: "two"; pal: QSAppearance.light; leading: "Illustrated path"; trailing: "Calculated" }
        ChartCaption { objectName: "three"; pal: QSAppearance.light; leading: "12:00"; center: "Elevation profile"; trailing: "12:08" }
    })");
    struct Case {
        const char* row;
        int present;
    };
    for (const Case& c : {Case{"one", 1}, Case{"two", 2}, Case{"three", 3}}) {
        SCOPED_TRACE(c.row);
        QQuickItem* row = w.find(c.row);
        ASSERT_TRUE(row);
        // The row loses 36 px of its width and 12 px for each gap, and the rest is split equally:
        // 300 for one text, (300 - 12) / 2 = 144 for two and (300 - 24) / 3 = 92 for three.
        const double cell = (336.0 - 36 - 12 * (c.present - 1)) / c.present;
        const auto children = row->childItems();
        int visible = 0;
        double tallest = 0;
        for (QQuickItem* text : children) {
            // A text that was not given may still exist as a hidden child. It must take no share
            // of the width, so it is left out of both the count and the tallest height.
            if (!text->isVisible())
                continue;
            ++visible;
            tallest = std::max(tallest, text->implicitHeight());
            EXPECT_DOUBLE_EQ(text->width(), cell);
        }
        EXPECT_EQ(visible, c.present);
        // The row's height follows its tallest visible text, with 12 and 14 px added around it.
        EXPECT_DOUBLE_EQ(row->implicitHeight(), 12 + tallest + 14);
    }
    w.expectNoWarnings();
}

TEST(InstrumentPieces, TilesShareTheirRowAndTheCardSpansIt)
{
    QmlWindow w;
    // The tiles split what the 10 px gap leaves of 353, so each is 171.5 wide. The second value is
    // far too long for that width on purpose. The card gets no width here and must take the
    // column's.
    w.load(R"(Column {
        width: 353
        Row {
            spacing: 10
            InstrumentStatTile { objectName: "a"; width: (353 - 10) / 2; pal: QSAppearance.light; label: "Ascent"; value: "32 m" }
            InstrumentStatTile { objectName: "b"; width: (353 - 10) / 2; pal: QSAppearance.light; label: "Station pressure"; value: "812.6 hPa 812.6 hPa 812.6 hPa" }
        }
        InstrumentInfoCard { objectName: "card"; pal: QSAppearance.light; title: "Short"; body: "Note" }
        InstrumentNoFixRow { objectName: "noFix"; pal: QSAppearance.light; text: "No fix" }
    })");
    QQuickItem* a = w.find("a");
    QQuickItem* b = w.find("b");
    ASSERT_TRUE(a && b);
    EXPECT_DOUBLE_EQ(a->width(), b->width());
    EXPECT_DOUBLE_EQ(a->height(), b->height()) << "a long value shrinks on its one line";
    for (QQuickItem* tile : {a, b}) {
        QQuickItem* value = nullptr;
        // The value sits somewhere inside the tile, so it is searched for by object name among all
        // descendants, separately for each tile because both use the same name.
        for (QQuickItem* item : tile->findChildren<QQuickItem*>())
            if (item->objectName() == "tile.value")
                value = item;
        ASSERT_TRUE(value);
        EXPECT_EQ(prop(value, "lineCount").toInt(), 1);
        // Shrinks to 0.7 of its size and never past it.
        const int smallest = prop(value, "minimumPixelSize").toInt();
        // The minimum is a whole number of pixels, so it must be the first integer not below the
        // limit. For a 22 px font the limit is 15.4: 16 passes, 15 fails the first check and 17
        // the second.
        const double limit = prop(value, "font").value<QFont>().pixelSize() * 0.7;
        EXPECT_GE(smallest, limit);
        EXPECT_LT(smallest - 1, limit);
    }

    QQuickItem* card = w.find("card");
    ASSERT_TRUE(card);
    EXPECT_DOUBLE_EQ(card->width(), 353);
    QQuickItem* title = nullptr;
    QQuickItem* body = nullptr;
    for (QQuickItem* item : card->findChildren<QQuickItem*>()) {
        if (item->objectName() == "info.title")
            title = item;
        if (item->objectName() == "info.body")
            body = item;
    }
    ASSERT_TRUE(title && body);
    // Mapped into the card's coordinates, so the 16 px inset holds however deeply the two texts
    // are nested.
    EXPECT_DOUBLE_EQ(title->mapToItem(card, {0, 0}).x(), 16);
    EXPECT_DOUBLE_EQ(body->mapToItem(card, {0, 0}).x(), 16);

    // Looked up by its own object name, not by the one given to the row above. It has to hug its
    // text at the left edge instead of filling the 353 px column.
    QQuickItem* pill = w.find("instrument.noFix");
    ASSERT_TRUE(pill);
    EXPECT_DOUBLE_EQ(pill->x(), 0);
    EXPECT_LT(pill->width(), 353);
    EXPECT_EQ(prop(pill, "dotColor").value<QColor>(), QSPalette::light().muted);
    // Comes last, so that warnings raised while the items were loaded and read count too.
    w.expectNoWarnings();
}
