/*
 * Holds a copy of the model's card between changes and paints from that copy. A new model, a
 * content change or a new width all lead to the same refresh, which updates the copy, the implicit
 * height and the texts, then asks for a repaint.
 */
#include "screens/pages/FieldShareArtworkItem.h"

#include "screens/pages/FieldTripShareViewModel.h"

#include <QPainter>
#include <QQuickWindow>

FieldShareArtworkItem::FieldShareArtworkItem(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &QQuickItem::widthChanged, this, &FieldShareArtworkItem::cardChanged);
}

void FieldShareArtworkItem::setModel(FieldTripShareViewModel* model)
{
    if (model == m_model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model)
        connect(m_model, &FieldTripShareViewModel::contentChanged, this, &FieldShareArtworkItem::cardChanged);
    cardChanged();
    emit modelChanged();
}

void FieldShareArtworkItem::cardChanged()
{
    // The old style is read before the copy is replaced, since the shadow's opacity depends on the
    // style alone and is announced when that differs.
    const FieldShareStyle style = m_card.style;
    m_card = m_model ? m_model->card() : FieldShareArtwork{};
    if (m_card.style != style)
        emit shadowOpacityChanged();
    // Before layout gives the item a width, the height is worked out at the card's 350 points.
    const double w = width() > 0 ? width() : FieldShareArtworkMetrics::width;
    setImplicitHeight(FieldShareArtworkLayout::of(m_card.showsBrand, m_card.showsMetrics, w).size.height());
    QStringList texts = m_model && m_model->exists() ? fieldShareArtworkTexts(m_card) : QStringList();
    if (texts != m_drawnTexts) {
        // The list is moved from here, so it must not be read below.
        m_drawnTexts = std::move(texts);
        emit drawnTextsChanged();
    }
    update();
}

void FieldShareArtworkItem::paint(QPainter* painter)
{
    if (!m_model || !m_model->exists() || width() <= 0)
        return;
    // The painter of a painted item already maps points to device pixels; the card lays its
    // texts out in device pixels, so it is painted untransformed at the ratio.
    const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    painter->save();
    painter->resetTransform();
    paintShareArtwork(*painter, m_card, dpr, width());
    painter->restore();
}
