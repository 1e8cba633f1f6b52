#pragma once
// The parsing state of one GPX import: it receives the GPX elements that the XML reader found (already
// reduced to their local name, see GPXImport.cpp) and collects finished tracks, routes and
// waypoints as the records the import hands out, counting the summary as it goes. It knows nothing
// of XML syntax, so it can be driven directly in tests.
//
// The collecting rules: points outside a `trkseg` of an open track form a segment of their own when
// the track ends; segments are never empty; a track or route whose points were all dropped
// disappears; a `name` met while a point is open belongs to that point and is not used.
// Memory: each finished record is built once, in place, without an id (see GPXImportBundle). A
// list's first element gets a block of its exact size, so a file of many tiny tracks costs the
// records and little on top (a one-point track: the trip record, and one small block each for
// its segment list and its point, as malloc rounds them); long lists grow in place (the records
// are relocatable) and are never copied to trim them, since the room they grew into is not
// touched and costs no memory. A point costs its 40 bytes, its time included (see PointTime).
// Thread rule: one builder per import; not shared.

#include "model/QSPlace.h"
#include "model/QSTrip.h"
#include "model/QSTripPoint.h"
#include "services/GPXImport.h"

#include <QList>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

enum class GPXElement {
    trk,
    trkseg,
    rte,
    trkpt,
    rtept,
    wpt,
    ele,
    time,
    name,
    other
};

class GPXBuilder {
public:
    struct TrackContext {
        QString name;
        QList<QSSegment> segments;
        QSSegment currentSegment;
        bool inSegment = false;
    };
    struct WaypointContext {
        std::optional<double> lat, lon, ele;
        PointTime time;               ///< readable as an ISO-8601 time
        bool timeUnreadable = false;  ///< the time given did not read: the waypoint is dropped
        QString name;
    };
    struct PointContext {
        std::optional<double> lat, lon, ele;
        PointTime time;               ///< readable as an ISO-8601 time
        bool timeUnreadable = false;  ///< the time given did not read: the point is dropped
    };

    std::optional<TrackContext> track;
    QSSegment routePoints;
    QString routeName;
    std::optional<WaypointContext> waypoint;
    std::optional<PointContext> pointContext;
    std::string textBuffer;    ///< UTF-8 character data of the current element
    QList<QSTrip> trips;       ///< finished tracks and routes, complete records but for their ids
    QList<QSPlace> places;     ///< finished waypoints, complete records but for their ids
    GPXImportSummary summary;  ///< the counts of `trips` and `places`

    /// `lat` and `lon` are the raw attribute values, absent when the attribute is missing.
    void startElement(GPXElement element, std::optional<std::string_view> lat = std::nullopt,
                      std::optional<std::string_view> lon = std::nullopt);
    /// Every element start, GPX or not, empties the text buffer; call this for the others.
    void startOtherElement() { textBuffer.clear(); }
    void characters(std::string_view utf8) { textBuffer.append(utf8); }
    void endElement(GPXElement element);

    /// A point (without its time, which the caller checks and sets) when latitude (±90°) and
    /// longitude (±180°) are present and finite and the elevation, if any, is finite and within
    /// ±12,000 m.
    static std::optional<QSTripPoint> makePoint(std::optional<double> lat, std::optional<double> lon,
                                                std::optional<double> ele);

    /// A decimal number that fills the whole text ("46.5", "-5", "+1e3"); nothing for blanks or
    /// anything else.
    static std::optional<double> readDecimal(std::string_view text);

    /// The text with white space and line breaks (any Unicode space) removed at both ends.
    static std::string_view trimmed(std::string_view utf8);

private:
    void appendPoint(QSSegment& segment, QSTripPoint&& point);
    void closeSegment(TrackContext& t);
    void finishTrip(const QString& kind, const QString& name, QList<QSSegment>&& segments);

    qsizetype m_lastSegmentSize = 0;  ///< points of the last finished segment, to reserve the next
};
