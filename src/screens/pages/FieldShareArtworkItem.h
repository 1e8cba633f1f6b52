#pragma once
// The share card's live preview on the share page: paintShareArtwork of the page model's card at
// the item's width (at most 350 points, as the page frames it) and the window's device pixel
// ratio. The item's implicit height is the card's height at that width; it repaints when the
// model's card changes (a style, a switch, the trip, the language). Its drawn texts are what a
// screen reader reads of it (the page names its node with them).
// Thread rule: GUI thread; paint() runs on the render thread while the GUI thread waits.

#include "screens/pages/FieldShareArtwork.h"

#include <QPointer>
#include <QStringList>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class FieldTripShareViewModel;
Q_MOC_INCLUDE("screens/pages/FieldTripShareViewModel.h")

class FieldShareArtworkItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(FieldTripShareViewModel* model READ model WRITE setModel NOTIFY modelChanged)
    /// The opacity of the black shadow the page lays under the preview (the file has none).
    Q_PROPERTY(double shadowOpacity READ shadowOpacity NOTIFY shadowOpacityChanged)
    /// The texts the card draws, in reading order (fieldShareArtworkTexts); empty without a trip.
    Q_PROPERTY(QStringList drawnTexts READ drawnTexts NOTIFY drawnTextsChanged)
    /// The same joined by spaces, as a screen reader is given them.
    Q_PROPERTY(QString spokenText READ spokenText NOTIFY drawnTextsChanged)

public:
    explicit FieldShareArtworkItem(QQuickItem* parent = nullptr);

    FieldTripShareViewModel* model() const { return m_model; }
    void setModel(FieldTripShareViewModel* model);
    double shadowOpacity() const { return fieldShareColors(m_card.style).shadowOpacity; }
    QStringList drawnTexts() const { return m_drawnTexts; }
    QString spokenText() const { return m_drawnTexts.join(u' '); }
    void paint(QPainter* painter) override;

signals:
    void modelChanged();
    void shadowOpacityChanged();
    void drawnTextsChanged();

private:
    void cardChanged();

    QPointer<FieldTripShareViewModel> m_model;
    FieldShareArtwork m_card;
    QStringList m_drawnTexts;
};
