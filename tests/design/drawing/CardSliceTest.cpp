// A card drawn in pieces, one per row of a list, must look like the card drawn whole and cut to
// each piece: the pieces of a long card that share their images (the corners out of reach) are
// compared with the exact cut of the whole card, in the three palettes and at two pixel ratios.
#include "design/QSCardSlice.h"
#include "design/QSDirectPaintedItem.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// The whole card drawn exactly as the card chrome draws it, cut to a piece of `size` whose own
// coordinates put the card at `card`.
QImage exactCut(const QSizeF& size, const QRectF& card, const QSPalette& pal, double dpr)
{
    QImage image(QSize(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintCardSlice(p, card, pal, 20, dpr, rimFadeOf(card));
    return image;
}

// The largest difference of any channel (alpha included) between two images of one size.
int largestDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 256;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return worst;
}

TEST(CardSlice, PiecesOfALongCardMatchTheWholeCardCutToThem)
{
    // Rows of 64 in a card of 1000 rows, 353 wide; a piece has 12 of room beside the card, and
    // above the first row and below the last.
    const double rowHeight = 64, bleed = 12, width = 353, height = 1000 * rowHeight;
    struct Case {
        int row;
        bool shares;  // far enough from both ends that the piece may use a shared image
    };
    const Case cases[] = {{0, false}, {1, true}, {7, true}, {190, true}, {333, true}, {500, true}, {998, true}, {999, false}};
    for (const QSPalette* pal : {&QSPalette::light(), &QSPalette::dark(), &QSPalette::red()})
        for (double dpr : {1.0, 3.0})
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << "row " << c.row << " at " << dpr << "x");
                const double top = c.row * rowHeight - (c.row == 0 ? bleed : 0);
                const QSizeF size(width + 2 * bleed,
                                  rowHeight + (c.row == 0 ? bleed : 0) + (c.row == 999 ? bleed : 0));
                const QRectF card(bleed, -top, width, height);
                const QSCardPiece piece = cardPiece(size, card);
                EXPECT_EQ(piece.card != card, c.shares);
                EXPECT_LE(largestDifference(cardSliceImage(size, card, *pal, 20, dpr), exactCut(size, card, *pal, dpr)), 1);
            }
}

TEST(CardSlice, PiecesAlikeShareOneImageAndAChangeMakesANewOne)
{
    const QSizeF size(377, 64);
    const QSPalette& pal = QSPalette::dark();
    // Two middle rows of a long card and two rows of a card cut 40 beyond each row.
    const QImage a = cardSliceImage(size, QRectF(12, -640, 353, 64000), pal, 20);
    const QImage b = cardSliceImage(size, QRectF(12, -704, 353, 64000), pal, 20);
    EXPECT_EQ(a.cacheKey(), b.cacheKey());
    const QImage c = cardSliceImage(size, QRectF(12, -40, 353, 144), pal, 20);
    EXPECT_EQ(c.cacheKey(), cardSliceImage(size, QRectF(12, -40, 353, 144), pal, 20).cacheKey());
    EXPECT_NE(c.cacheKey(), cardSliceImage(size, QRectF(12, -40, 353, 144), QSPalette::light(), 20).cacheKey());
    // Past the middle of a long card the rim light has faded out: every piece there is alike.
    EXPECT_EQ(cardSliceImage(size, QRectF(12, -40000, 353, 64000), pal, 20).cacheKey(),
              cardSliceImage(size, QRectF(12, -50000, 353, 64000), pal, 20).cacheKey());
    EXPECT_TRUE(cardSliceImage(QSizeF(0, 64), QRectF(12, -40, 353, 144), pal, 20).isNull());
}

}  // namespace

// The face of a piece, the part other scene graphs draw as one opaque rectangle: every pixel in
// it the surface colour, and it reaches the border on either side of the middle row (one more
// pixel would take in the border or the rim). Pieces with corners keep them out of the face.
TEST(CardSlice, TheOpaqueCoreIsThePiecesFaceUpToItsBorder)
{
    const QRectF card(12, -86, 413, 2000);
    const struct {
        const char* name;
        QSizeF size;
        QRectF card;
        double dpr;
    } cases[] = {
        {"middle", {437, 74}, card, 1},
        {"middle at 3x", {437, 74}, card, 3},
        {"first", {437, 86}, QRectF(12, 12, 413, 2000), 1},
        {"last", {437, 86}, QRectF(12, -1914, 413, 1988), 2},
    };
    for (const QSPalette* pal : {&QSPalette::light(), &QSPalette::dark(), &QSPalette::red()})
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const QImage image = cardSliceImage(c.size, c.card, *pal, 20, c.dpr);
            const auto core = QSDirectPaintedItem::opaqueCore(image);
            ASSERT_FALSE(core.pixels.isEmpty());
            EXPECT_EQ(core.colour, pal->surface.rgba());
            for (int y = core.pixels.top(); y <= core.pixels.bottom(); ++y)
                for (int x = core.pixels.left(); x <= core.pixels.right(); ++x)
                    ASSERT_EQ(image.pixel(x, y), core.colour) << x << "," << y;
            const int middle = image.height() / 2;
            EXPECT_NE(image.pixel(core.pixels.left() - 1, middle), core.colour);
            EXPECT_NE(image.pixel(core.pixels.right() + 1, middle), core.colour);
            // Within a device pixel or two of the card's sides.
            EXPECT_LE(std::abs(core.pixels.left() - c.card.left() * c.dpr), 2 * c.dpr);
            EXPECT_LE(std::abs(core.pixels.right() + 1 - c.card.right() * c.dpr), 2 * c.dpr);
            const double top = std::max(0.0, (c.card.top() + 20) * c.dpr), bottom = std::min(image.height() * 1.0, (c.card.bottom() - 20) * c.dpr);
            EXPECT_LE(core.pixels.top(), top + 8 * c.dpr);
            EXPECT_GE(core.pixels.bottom() + 1, bottom - 8 * c.dpr);
        }
    // Nothing opaque in the middle: no core.
    EXPECT_TRUE(QSDirectPaintedItem::opaqueCore(QSDirectPaintedItem::blankImage({64, 64}, 1)).pixels.isEmpty());
}
