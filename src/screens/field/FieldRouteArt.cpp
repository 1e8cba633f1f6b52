/*
 * Fits a route into a frame, thins it to polylines and paints the line, its markers and a note.
 * paintRouteArt() runs the chain: the fit yields one scale and offset, the polylines and both ends
 * are projected through it, and the marker functions build their shapes around those ends. The
 * fit's point count picks the branch: two or more points give a line, a single one gives a centred
 * marker, and none leaves just the note. The QML item feeds its own properties into the same
 * chain.
 */
#include "screens/field/FieldRouteArt.h"

#include "design/QSType.h"
#include "model/TextTable.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace M = FieldRouteArtMetrics;

// Collects the bounds, then takes the smaller of the two axis ratios so that the whole box fits.
// In a 48 by 48 canvas the room is 36 by 36; a route spanning 0.01 degrees of latitude and 0.02 of
// longitude gets min(36 / 0.02, 36 / 0.01) = 1800 points per degree. It is drawn 36 wide and 18
// high, with left = 6 and bottom = 48 - 15 = 33.
FieldRouteGeometry FieldRouteGeometry::fit(const QList<QSSegment>& segments, QSizeF canvas)
{
    FieldRouteGeometry g;
    bool first = true;
    for (const QSSegment& segment : segments) {
        for (const QSTripPoint& p : segment) {
            if (!isRoutePoint(p))
                continue;
            ++g.pointCount;
            // The first valid point seeds all four bounds; starting from the zero defaults would
            // stretch the box to latitude and longitude 0.
            if (first) {
                g.minLat = g.maxLat = p.lat;
                g.minLon = g.maxLon = p.lon;
                first = false;
                continue;
            }
            if (p.lat < g.minLat) g.minLat = p.lat;
            if (p.lat > g.maxLat) g.maxLat = p.lat;
            if (p.lon < g.minLon) g.minLon = p.lon;
            if (p.lon > g.maxLon) g.maxLon = p.lon;
        }
    }
    // A single point has already set the bounds, so everything but the count is reset to keep the
    // promise that the other fields stay zero.
    if (g.pointCount < 2) {
        const qsizetype n = g.pointCount;
        g = FieldRouteGeometry{};
        g.pointCount = n;
        return g;
    }
    const double w = canvas.width(), h = canvas.height();
    g.latSpan = g.maxLat - g.minLat;
    g.lonSpan = g.maxLon - g.minLon;
    // A route due north or due east has no span on one axis, and the division below would be by
    // zero. The floor also caps the scale: 36 points of room allow at most 3.6 million points per
    // degree.
    if (g.latSpan <= M::smallestSpan) g.latSpan = M::smallestSpan;
    if (g.lonSpan <= M::smallestSpan) g.lonSpan = M::smallestSpan;
    g.roomW = w - 2 * M::margin;
    g.roomH = h - 2 * M::margin;
    // A canvas no larger than its two margins (12 points) would give a zero or negative scale.
    if (g.roomW <= M::smallestRoom) g.roomW = M::smallestRoom;
    if (g.roomH <= M::smallestRoom) g.roomH = M::smallestRoom;
    g.scale = std::min(g.roomW / g.lonSpan, g.roomH / g.latSpan);
    g.left = (w - g.lonSpan * g.scale) / 2;
    // Measured from the top edge, because y grows downwards; project() subtracts from it so that
    // north is up.
    g.bottom = h - (h - g.latSpan * g.scale) / 2;

    // The start belongs to segment 0 only; the end to the last segment that has a point.
    if (!segments.isEmpty()) {
        // project() reads scale, left and bottom, so the ends can be projected only from here on.
        const QSSegment& s0 = segments.first();
        const auto it = std::find_if(s0.begin(), s0.end(), isRoutePoint);
        if (it != s0.end())
            g.start = g.project(it->lat, it->lon);
    }
    for (auto s = segments.rbegin(); s != segments.rend() && !g.end; ++s) {
        const auto it = std::find_if(s->rbegin(), s->rend(), isRoutePoint);
        if (it != s->rend())
            g.end = g.project(it->lat, it->lon);
    }
    return g;
}

// Distances are measured from the last kept point, not from the previous one, so many tiny steps
// still add up to a kept point. With minStep 1 and points at x = 0, 0.4, 0.9, 1.5 and 1.8, the
// line keeps 0 and 1.5, and the pending 1.8 is added at the end.
QList<QPolygonF> fieldRoutePolylines(const QList<QSSegment>& segments,
                                     const FieldRouteGeometry& geometry, double minStep)
{
    QList<QPolygonF> lines;
    if (!geometry.hasFit())
        return lines;
    const double minStep2 = minStep * minStep;
    for (const QSSegment& segment : segments) {
        QPolygonF line;
        line.reserve(std::min<qsizetype>(segment.size(), 4096));
        QPointF pending;  // the latest point dropped since the last kept one
        bool hasPending = false;
        for (const QSTripPoint& p : segment) {
            if (!isRoutePoint(p))
                continue;
            const QPointF q = geometry.project(p.lat, p.lon);
            if (line.isEmpty()) {
                line.append(q);
                continue;
            }
            const QPointF d = q - line.last();
            // Strictly less, so that a minStep of 0 drops nothing, not even repeated points.
            if (d.x() * d.x() + d.y() * d.y() < minStep2) {
                pending = q;
                hasPending = true;
                continue;
            }
            line.append(q);
            // The dropped points lie before the one just kept; a stale pending point appended at
            // the end would make the line jump back.
            hasPending = false;
        }
        if (hasPending)
            line.append(pending);  // the segment's last point
        // A segment with one valid point yields a one-point polyline, for which strokeRoute()
        // draws nothing.
        if (!line.isEmpty())
            lines.append(std::move(line));
    }
    return lines;
}

std::optional<K> fieldRouteNoteKey(qsizetype pointCount)
{
    if (pointCount == 0)
        return K::fieldRouteEmpty;
    if (pointCount == 1)
        return K::fieldRouteSingle;
    return std::nullopt;
}

// Counts with the same isRoutePoint() test as the fit, so the text reported here matches the note
// that is painted.
QStringList fieldRouteArtTexts(const QList<QSSegment>& segments, Lang lang)
{
    qsizetype points = 0;
    for (const QSSegment& segment : segments)
        for (const QSTripPoint& p : segment)
            points += isRoutePoint(p) ? 1 : 0;
    if (const std::optional<K> note = fieldRouteNoteKey(points))
        return {::tr(lang, *note)};
    return {};
}

namespace {
QRectF around(QPointF centre, double diameter)
{
    return {centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter};
}
QPointF centreOf(QSizeF canvas)
{
    return {canvas.width() / 2, canvas.height() / 2};
}

// Canvas points per device pixel of the painter's target, for thinning.
double devicePixelsPerPoint(const QPainter& painter)
{
    const QTransform t = painter.deviceTransform();
    // The determinant is the factor by which areas grow, so its root is the factor for lengths: at
    // 3x it is 9, which gives 3. A degenerate transform falls back to 1, because the caller
    // divides by the result.
    const double scale = std::sqrt(std::abs(t.determinant()));
    return scale > 0 && std::isfinite(scale) ? scale : 1.0;
}

// A translucent colour goes down as one path, an opaque one in short pieces, where painting a
// joint twice does not show.
void strokeRoute(QPainter& painter, const QList<QPolygonF>& lines, const QColor& color)
{
    QPen pen(color, M::lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (color.alpha() < 255) {
        // Overlapping pieces would blend twice where they meet: one path, one stroke.
        QPainterPath path;
        for (const QPolygonF& line : lines) {
            if (line.size() < 2)
                continue;
            path.moveTo(line.first());
            for (qsizetype i = 1; i < line.size(); ++i)
                path.lineTo(line[i]);
        }
        painter.drawPath(path);
        return;
    }
    for (const QPolygonF& line : lines) {
        if (line.size() >= 2 && line.boundingRect().isNull()) {
            // All in one place: the round caps of a zero-length line make a dot.
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawEllipse(line.first(), M::lineWidth / 2, M::lineWidth / 2);
            // The dot changed pen and brush; the lines that follow need the stroke's settings
            // back.
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            continue;
        }
        // Neighbouring pieces share a point, hence the extra one in the count. A line of 40 points
        // is drawn as points 0 to 16, 16 to 32 and 32 to 39, which covers its 39 lines without a
        // gap.
        for (qsizetype i = 0; i + 1 < line.size(); i += M::strokePiece) {
            const qsizetype count = std::min<qsizetype>(M::strokePiece + 1, line.size() - i);
            painter.drawPolyline(line.constData() + i, int(count));
        }
    }
}
}  // namespace

QRectF FieldRouteMarkers::startDot(QPointF s) { return around(s, M::startDot); }
QRectF FieldRouteMarkers::startRing(QPointF s) { return around(s, M::startRing); }
QPolygonF FieldRouteMarkers::endFlag(QPointF e, QSizeF canvas)
{
    const auto flag = [e](double right, double up) {
        return QPolygonF{{e, e + QPointF(0, -10 * up), e + QPointF(8 * right, -7 * up), e + QPointF(0, -4 * up)}};
    };
    // The stroke's outline as drawn (butt caps, mitred joins), not the points: the mitre at the
    // mast's top reaches beyond them.
    const auto outline = [](const QPolygonF& line) {
        QPainterPath path;
        path.addPolygon(line);
        QPainterPathStroker stroker;
        // Width, caps and joins have to match the pen paintRouteArt() uses for the flag, or the
        // edge test measures another shape.
        stroker.setWidth(M::flagWidth);
        stroker.setCapStyle(Qt::FlatCap);
        stroker.setJoinStyle(Qt::MiterJoin);
        return stroker.createStroke(path).boundingRect();
    };
    // Both directions are decided from the upright, right-flying flag, independently of each
    // other. In a 48 by 48 canvas, an end at y = 6 puts the mast's top at -4, so the flag hangs
    // down; an end at x = 42 puts the tip at 50, so it flies to the left.
    const QRectF upRight = outline(flag(1, 1));
    const double right = upRight.right() > canvas.width() ? -1 : 1;
    const double up = upRight.top() < 0 ? -1 : 1;
    return flag(right, up);
}
QRectF FieldRouteMarkers::endDot(QPointF e) { return around(e, M::endDot); }
QRectF FieldRouteMarkers::singleDisc(QSizeF c) { return around(centreOf(c), M::singleDisc); }
QRectF FieldRouteMarkers::singleRing(QSizeF c) { return around(centreOf(c), M::singleRing); }
QRectF FieldRouteMarkers::singleInner(QSizeF c) { return around(centreOf(c), M::singleInner); }

void paintRouteArt(QPainter& painter, const QRectF& frame, const QList<QSSegment>& segments,
                   const FieldRouteArtStyle& style)
{
    if (frame.isEmpty())
        return;
    const QSPalette& pal = style.palette;
    const QColor routeColor = style.routeColor.value_or(pal.accent);
    const QSizeF canvas = frame.size();
    const FieldRouteGeometry g = FieldRouteGeometry::fit(segments, canvas);

    painter.save();
    // The fit and the markers work from an origin at (0, 0); this moves them to the frame.
    painter.translate(frame.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);
    auto fillEllipse = [&](const QRectF& r, const QColor& c) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(c);
        painter.drawEllipse(r);
    };
    auto strokeEllipse = [&](const QRectF& r, const QColor& c, double width) {
        painter.setPen(QPen(c, width));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(r);
    };

    if (g.hasFit()) {
        // One device pixel expressed in canvas points, for example a third of a point at 3x.
        const double minStep = 1.0 / devicePixelsPerPoint(painter);
        strokeRoute(painter, fieldRoutePolylines(segments, g, minStep), routeColor);
        if (style.showsEndpoints && g.start) {
            fillEllipse(FieldRouteMarkers::startDot(*g.start), pal.accent);
            // The dot reaches 3.5 from the centre and the ring covers 4.25 to 5.75, so the route
            // stays visible in the narrow gap between them.
            strokeEllipse(FieldRouteMarkers::startRing(*g.start), pal.surface, M::ringWidth);
        }
        if (style.showsEndpoints && g.end) {
            painter.setPen(QPen(pal.signal, M::flagWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPolyline(FieldRouteMarkers::endFlag(*g.end, canvas));
            // Painted after the flag so that it covers the foot of the mast.
            fillEllipse(FieldRouteMarkers::endDot(*g.end), pal.signal);
        }
    } else if (g.pointCount == 1 && style.showsEndpoints) {
        // A lone point has no fit and so no projected place; its marker sits in the middle of the
        // canvas.
        fillEllipse(FieldRouteMarkers::singleDisc(canvas), routeColor);
        strokeEllipse(FieldRouteMarkers::singleRing(canvas), pal.surface, M::ringWidth);
        fillEllipse(FieldRouteMarkers::singleInner(canvas), pal.surface);
    }

    // Independent of showsEndpoints: with the markers off, a route of fewer than two points can
    // still show its note.
    if (const std::optional<K> note = fieldRouteNoteKey(g.pointCount); note && style.showsNote) {
        painter.setFont(QSType::captionMedium12());
        painter.setPen(pal.muted);
        // In a canvas less than 12 points high the rectangle gets no height rather than a negative
        // one.
        painter.drawText(QRectF(0, M::noteTop, canvas.width(), std::max(0.0, canvas.height() - M::noteTop)),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, ::tr(style.lang, *note));
    }
    painter.restore();
}

FieldRouteArt::FieldRouteArt(QQuickItem* parent) : FieldRoutePaintedItem(parent) {}

void FieldRouteArt::paintPicture(QPainter& painter, QSizeF size) const
{
    // The last value is showsNote: the item paints the note that drawnTexts() reports.
    paintRouteArt(painter, QRectF(QPointF(0, 0), size), segments(),
                  {pal(), lang(), optionalRouteColor(), showsEndpoints(), true});
}
