#pragma once
// The cover of the trail screen's latest trip card: a soft diagonal gradient, a thin guide grid and
// the trip's route drawing, painted by one painter because the card clips its content to rounded
// top corners of the continuous kind, which Qt Quick cannot clip to.
//
// The cover is `coverHeight` points high at the card's full width. The gradient runs from
// surface2 at the top-leading corner to paper at the bottom-trailing corner, in the cover's own
// unit square (its iso-lines join the other two corners). The grid is one path of three upright
// lines at a quarter, a half and three quarters of the width and two level lines at a third and
// two thirds of the height, stroked once in `line` at 26 per cent, a third of a point wide. The
// route is drawn inset 26 points left and right and 18 top and bottom, with its endpoints. The top
// corners follow the card's 20-point continuous corners; the bottom edge is straight.
// Thread rule: the painter is a pure function; the item lives on the GUI thread.

#include "screens/field/FieldRoutePaintedItem.h"

#include <QPainterPath>
#include <QRectF>

namespace FieldLatestTripCoverMetrics {
inline constexpr double coverHeight = 144;
inline constexpr double cornerRadius = 20;
inline constexpr double routeInsetX = 26, routeInsetY = 18;
inline constexpr double gridOpacity = 0.26;
inline constexpr double gridWidth = 1.0 / 3.0;
}  // namespace FieldLatestTripCoverMetrics

/// The five guide lines of a cover of `size`, as one path.
QPainterPath latestTripCoverGrid(QSizeF size);

/// The cover's outline: the card's continuous corners at the top, square corners at the bottom.
QPainterPath latestTripCoverOutline(QSizeF size);

/// The rectangle the route drawing is fitted into.
QRectF latestTripCoverRouteFrame(QSizeF size);

/// Paints the whole cover into the rectangle (0, 0, size) of the painter's coordinates; nothing
/// falls outside the outline.
void paintLatestTripCover(QPainter& painter, QSizeF size, const QList<QSSegment>& segments,
                          const QSPalette& palette, Lang lang);

/// The cover as a QML item, with the route art's inputs (the endpoints are always shown).
class FieldLatestTripCover : public FieldRoutePaintedItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit FieldLatestTripCover(QQuickItem* parent = nullptr);

protected:
    int pictureKind() const override { return 2; }
    void paintPicture(QPainter& painter, QSizeF size) const override;
};
