#pragma once
// The one north-up drawing of a trip's route: every point of every segment fitted into the frame
// its caller gives it, with a start dot, an end flag, and a short note when the trip has fewer than
// two points. The trip row's thumbnail, the latest trip card, the trip pages and the share card all
// draw it through paintRouteArt().
//
// Geometry (canvas points, origin top-left, y down; latitudes and longitudes in degrees):
// a 6-point margin on every side (a room of at least 1 point on each axis), spans of at least
// 0.00001 degrees, one scale for both axes (no cosine of latitude: a degree of longitude is drawn
// as long as a degree of latitude), the fitted box centred. Each segment is its own sub-path; the
// start is the first point of segment 0 (none when that segment is empty), the end the last point
// of the last non-empty segment. Points whose latitude or longitude is not finite are not part of
// the route: they are neither counted nor projected.
//
// Drawing cost: a long polyline is thinned to the device resolution (a point closer than one device
// pixel to the last one kept is dropped; every segment keeps its first and last point) and, in an
// opaque colour, stroked in pieces of 16 lines, because QPainter strokes one long self-crossing
// antialiased polyline in quadratic time. The pieces meet with round caps, so the pixels are those
// of one stroke.
//
// The item (FieldRouteArt in QML) draws the same picture and keeps it in a render cache keyed by
// the route's content, the frame size, the device pixel ratio, the colours and the switches; it is
// hidden from accessibility. Thread rule: the geometry and painter are pure functions of their
// arguments; the item lives on the GUI thread (its picture may be painted on the render thread).

#include "design/QSPalette.h"
#include "model/K.h"
#include "model/QSTrip.h"
#include "model/Vocabularies.h"
#include "screens/field/FieldRoutePaintedItem.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <optional>

class QPainter;

namespace FieldRouteArtMetrics {
inline constexpr double margin = 6;              // on each side
inline constexpr double smallestRoom = 1;        // points, per axis
inline constexpr double smallestSpan = 0.00001;  // degrees, per axis
inline constexpr double lineWidth = 2.4;
inline constexpr double startDot = 7, startRing = 10, ringWidth = 1.5;
inline constexpr double flagWidth = 1.8, endDot = 6;
inline constexpr double singleDisc = 14, singleRing = 17, singleInner = 5;
inline constexpr double noteTop = 12;
inline constexpr int strokePiece = 16;  // lines per stroked piece
}  // namespace FieldRouteArtMetrics

/// The fit of a route into a canvas. Only a route of two or more points has a fit; for fewer,
/// `pointCount` says how many there are and the other fields stay zero.
struct FieldRouteGeometry {
    qsizetype pointCount = 0;
    double minLat = 0, maxLat = 0, minLon = 0, maxLon = 0;
    double latSpan = 0, lonSpan = 0;  // after the smallest-span rule
    double roomW = 0, roomH = 0;      // after the smallest-room rule
    double scale = 0;                 // points per degree, both axes
    double left = 0, bottom = 0;
    std::optional<QPointF> start, end;

    static FieldRouteGeometry fit(const QList<QSSegment>& segments, QSizeF canvas);

    bool hasFit() const { return pointCount >= 2; }
    QPointF project(double lat, double lon) const
    {
        return {left + scale * (lon - minLon), bottom - scale * (lat - minLat)};
    }
};

/// Whether a point takes part in the route (finite latitude and longitude).
inline bool isRoutePoint(const QSTripPoint& p)
{
    return qIsFinite(p.lat) && qIsFinite(p.lon);
}

/// The projected polylines of the route, one per segment with points, each thinned: a point closer
/// than `minStep` canvas points to the last kept point is dropped; a segment's first and last
/// points are always kept. `minStep` 0 keeps every point.
QList<QPolygonF> fieldRoutePolylines(const QList<QSSegment>& segments,
                                     const FieldRouteGeometry& geometry, double minStep);

/// The note under the top edge: fieldRouteEmpty for no point, fieldRouteSingle for one, none else.
std::optional<K> fieldRouteNoteKey(qsizetype pointCount);
/// The texts the drawing of `segments` shows: its note, if any, in `lang`.
QStringList fieldRouteArtTexts(const QList<QSSegment>& segments, Lang lang);

/// The marker shapes, around a projected start or end point or the canvas centre.
struct FieldRouteMarkers {
    static QRectF startDot(QPointF start);
    static QRectF startRing(QPointF start);
    /// The open flag outline: mast up 10, tip at (+8, -7), back to the mast at -4. Where its
    /// stroke would leave the canvas (a walk that ends at the top or right edge of the room: the
    /// margin is smaller than the flag), it is mirrored: hanging down, or flying to the left.
    static QPolygonF endFlag(QPointF end, QSizeF canvas);
    static QRectF endDot(QPointF end);
    static QRectF singleDisc(QSizeF canvas);
    static QRectF singleRing(QSizeF canvas);
    static QRectF singleInner(QSizeF canvas);
};

/// How paintRouteArt colours and annotates the drawing.
struct FieldRouteArtStyle {
    QSPalette palette = QSPalette::light();  // accent, surface, signal, muted
    Lang lang = Lang::zh;                    // language of the note
    std::optional<QColor> routeColor;        // the line and the single-point disc; accent if absent
    bool showsEndpoints = true;              // start dot, end flag and single-point marker
    bool showsNote = true;                   // the fewer-than-two-points note
};

/// Draws the route of `segments` fitted into `frame` (in the painter's current coordinates), then
/// the note when the style asks for it. The thinning follows the painter's device resolution, so
/// a caller painting at 3x (an image with device pixel ratio 3, or a scaled painter) gets a
/// drawing as fine as its pixels. The painter's state is restored afterwards.
void paintRouteArt(QPainter& painter, const QRectF& frame, const QList<QSSegment>& segments,
                   const FieldRouteArtStyle& style);

/// The route drawing as a QML item: `route` (from a trips model), `pal`, `language` ("zh"/"en"),
/// `routeColor` (unset: the accent) and `showsEndpoints`.
class FieldRouteArt : public FieldRoutePaintedItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit FieldRouteArt(QQuickItem* parent = nullptr);

protected:
    int pictureKind() const override { return 1; }
    void paintPicture(QPainter& painter, QSizeF size) const override;
};
