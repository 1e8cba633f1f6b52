#pragma once
// The picture layers of the trip detail page's cover (FieldTripCover.qml lays the date and title
// over it): for a sample trip the ridge picture under a dark shade (clear, black 24 %, black 78 %),
// for any other trip a diagonal gradient (bgSoft, surface2, surface) with the route drawing at
// 92 % (inset 18 left and right, 22 at the top, 58 at the bottom) under a shade of the surface
// colour (clear, 16 %, 92 %); all clipped to continuous corners of 18 and outlined in `line`.
// Thread rule: the painter is a pure function; the item lives on the GUI thread.

#include "screens/field/FieldRoutePaintedItem.h"

#include <QtQml/qqmlregistration.h>

namespace FieldTripCoverMetrics {
inline constexpr double height = 208, cornerRadius = 18;
inline constexpr double routeInsetX = 18, routeInsetTop = 22, routeInsetBottom = 58;
inline constexpr double routeOpacity = 0.92;
}  // namespace FieldTripCoverMetrics

/// Paints the cover's picture into (0, 0, size).
void paintTripCoverArt(QPainter& painter, QSizeF size, const QList<QSSegment>& segments, const QSPalette& palette,
                       Lang lang, bool sample);

class FieldTripCoverArt : public FieldRoutePaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool sample READ sample WRITE setSample NOTIFY pictureChanged)

public:
    explicit FieldTripCoverArt(QQuickItem* parent = nullptr);
    bool sample() const { return m_sample; }
    void setSample(bool sample);
    /// The sample's picture is the ridge: no route, no note.
    QStringList drawnTexts() const override { return m_sample ? QStringList() : FieldRoutePaintedItem::drawnTexts(); }

protected:
    // Sample and plain covers are different pictures in the shared cache.
    int pictureKind() const override { return m_sample ? 11 : 10; }
    void paintPicture(QPainter& painter, QSizeF size) const override;

private:
    bool m_sample = false;
};
