#pragma once
// A piece of a card: the part of the card chrome (shadow, surface, hairline border and rim light,
// as QSCardChrome draws them for FieldCard) that falls inside this item's box. `card` is the whole
// card's rectangle in the item's coordinates; in a list whose rows each draw their own piece of one
// card around the group it reaches beyond the row above and below, so that only the first and the
// last row show the rounded corners. A piece of a long card (a list of a thousand rows) may be
// given the whole card: pieces far from its ends share their images (cardPiece).
//
// Why one item instead of a card cut with `clip`: a clip gives each row a clip of its own and four
// textures (shadow, fill, border, rim) that overlap the next row's, so no two rows draw together;
// one unclipped image per row draws the rows of a list in a few batches. The drawing is made once
// per size, card and palette and shared by every piece alike (the middle rows of a list all are).
// Sizes are logical pixels. Thread rule: paintCardSlice is pure; the item lives on the GUI thread.

#include "design/QSDirectPaintedItem.h"
#include "design/QSPalette.h"
#include "design/QSShape.h"

#include <QImage>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

/// Where a card's rim light fades (QSShape.h): from the card's top to its middle.
QSRimFade rimFadeOf(const QRectF& card);

/// Draws the chrome of a card occupying `card` with `pal`'s colours and `cornerRadius` corners.
void paintCardSlice(QPainter& painter, const QRectF& card, const QSPalette& pal, double cornerRadius,
                    double devicePixelRatio, const QSRimFade& rim);

/// What a piece of (0, 0, size) shows of `card` drawn the same way from a shorter card, where the
/// card reaches so far beyond the piece above and below that no corner, nor the shadow's curve,
/// shows in it: the card cut to `reach` beyond the piece, and the rim light's fade moved by at
/// most 1/128 of its length (under one colour level), so that all the pieces of a long card
/// share a few images. Otherwise the card and its fade as they are.
struct QSCardPiece {
    QRectF card;
    QSRimFade rim;
};
QSCardPiece cardPiece(const QSizeF& size, const QRectF& card, double reach = 40);

/// The part of that drawing inside (0, 0, size), in an image at `devicePixelRatio`, shared by
/// every caller asking for the same (a null image for an empty size).
QImage cardSliceImage(const QSizeF& size, const QRectF& card, const QSPalette& pal, double cornerRadius,
                      double devicePixelRatio = 1);

class QSCardSlice : public QSDirectPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QSPalette pal READ pal WRITE setPal NOTIFY changed)
    Q_PROPERTY(QRectF card READ card WRITE setCard NOTIFY changed)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY changed)

public:
    explicit QSCardSlice(QQuickItem* parent = nullptr);

    QSPalette pal() const { return m_pal; }
    QRectF card() const { return m_card; }
    double cornerRadius() const { return m_cornerRadius; }
    void setPal(const QSPalette& v);
    void setCard(const QRectF& v);
    void setCornerRadius(double v);

signals:
    void changed();

protected:
    Painting painting() const override;
    QImage sharedImage() const override;

private:
    QSPalette m_pal = QSPalette::light();
    QRectF m_card;
    double m_cornerRadius = 20;
};
