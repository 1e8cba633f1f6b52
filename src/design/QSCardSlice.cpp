#include "design/QSCardSlice.h"

#include "design/QSImageCache.h"
#include "design/QSPaintedProperty.h"
#include "design/QSShadow.h"
#include "design/QSShape.h"

#include <QPainter>
#include <QQuickWindow>
#include <algorithm>
#include <cmath>

QSRimFade rimFadeOf(const QRectF& card)
{
    return {card.top(), card.top() + card.height() * 0.5};
}

QSCardPiece cardPiece(const QSizeF& size, const QRectF& card, double reach)
{
    const QSRimFade rim = rimFadeOf(card);
    if (!(card.top() < -reach && card.bottom() > size.height() + reach) || !(rim.to > rim.from))
        return {card, rim};
    // The fade at the piece's top, rounded to 1/64 of its length (past its end all is clear).
    const double length = rim.to - rim.from;
    const double at = std::clamp(std::round(-rim.from / length * 64) / 64, 0.0, 1.0);
    return {QRectF(card.left(), -reach, card.width(), size.height() + 2 * reach), {-at * length, (1 - at) * length}};
}

void paintCardSlice(QPainter& painter, const QRectF& card, const QSPalette& pal, double cornerRadius,
                    double devicePixelRatio, const QSRimFade& rimFade)
{
    // The layers of QSCardChrome with FieldCard's fill, in its order; the border and the rim
    // light are separate shapes there, so they are drawn one after the other here too.
    paintShadow(painter, card, QSShadowStyle{cornerRadius, false, pal.cardShadow, 5, 0, 2}, devicePixelRatio);
    QSShapeStyle fill;
    fill.radius = cornerRadius;
    fill.fill = pal.surface;
    paintShape(painter, card, fill);
    QSShapeStyle border;
    border.radius = cornerRadius;
    border.stroke = pal.line;
    border.strokeWidth = 1.0 / 3;
    paintShape(painter, card, border);
    QSShapeStyle rim;
    rim.radius = cornerRadius;
    rim.rimColor = pal.edge;
    rim.rimWidth = 1.0 / 3;
    rim.rimOpacity = 0.75;
    rim.rimSpan = rimFade;
    paintShape(painter, card, rim);
}

namespace {

struct SliceKey {
    QSize pixels;
    QRectF card;
    QSRimFade rim;
    double radius;
    QRgb shadow, surface, line, edge;
    double dpr;
    friend bool operator==(const SliceKey&, const SliceKey&) = default;
};
size_t qHash(const SliceKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.pixels.width(), k.pixels.height(), k.card.x(), k.card.y(), k.card.width(),
                      k.card.height(), k.rim.from, k.rim.to, k.radius, k.shadow, k.surface, k.line, k.edge, k.dpr);
}
QSImageCache<SliceKey> sliceCache(qsizetype{8} * 1024 * 1024);

}  // namespace

QImage cardSliceImage(const QSizeF& size, const QRectF& card, const QSPalette& pal, double cornerRadius,
                      double devicePixelRatio)
{
    const double dpr = std::max(1.0, devicePixelRatio);
    const QSize pixels(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr)));
    if (pixels.isEmpty())
        return {};
    const QSCardPiece piece = cardPiece(size, card);
    const SliceKey key{pixels, piece.card, piece.rim, cornerRadius, pal.cardShadow.rgba(), pal.surface.rgba(), pal.line.rgba(),
                       pal.edge.rgba(), dpr};
    return sliceCache.obtain(key, [&] {
        QImage image = QSDirectPaintedItem::blankImage(size, dpr);
        if (!image.isNull()) {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            paintCardSlice(painter, piece.card, pal, cornerRadius, dpr, piece.rim);
        }
        return image;
    });
}

QSCardSlice::QSCardSlice(QQuickItem* parent) : QSDirectPaintedItem(parent)
{
    setAntialiasing(true);
    // A piece is its image pixel for pixel, in a row of a list that is moved, never scaled:
    // the nearest texel is that pixel, which costs less to sample than a filtered one.
    setSmooth(false);
}

void QSCardSlice::setPal(const QSPalette& v) { setPaintedProperty(*this, &QSCardSlice::changed, m_pal, v); }
void QSCardSlice::setCard(const QRectF& v) { setPaintedProperty(*this, &QSCardSlice::changed, m_card, v); }
void QSCardSlice::setCornerRadius(double v) { setPaintedProperty(*this, &QSCardSlice::changed, m_cornerRadius, v); }

QImage QSCardSlice::sharedImage() const
{
    return cardSliceImage(size(), m_card, m_pal, m_cornerRadius, window() ? window()->effectiveDevicePixelRatio() : 1.0);
}

QSDirectPaintedItem::Painting QSCardSlice::painting() const
{
    const QImage image = sharedImage();
    if (image.isNull())
        return {};
    return [image](QPainter& painter) { painter.drawImage(QPointF(0, 0), image); };
}
