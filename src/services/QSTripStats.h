#pragma once
// The statistics that trip lists, trip pages and share cards show for one trip, derived on demand
// and never stored. Metres, seconds and degrees.
//
//   const QSTripStats stats(trip);
//   stats.length            // metres along the track, within segments only
//   stats.duration          // seconds, summed per segment; absent when times are missing or step back
//
// Empty segments are ignored. `ascent` needs an elevation on every point and at least one pair of
// points; `duration` needs a time text on every point, no time stepping backwards inside a
// segment, and at least two timed points. Times are read with ISO8601Formatter.
// Thread rule: a plain value; building one is a pure function of the trip.

#include "model/QSTrip.h"

#include <QtGlobal>
#include <optional>

struct QSTripStats {
    qsizetype points = 0;    ///< points in all segments
    qsizetype segments = 0;  ///< non-empty segments
    double length = 0;
    std::optional<double> ascent;
    bool hasElevation = false;  ///< some point has an elevation
    std::optional<double> duration;
    bool hasTime = false;  ///< some point has a time text (readable or not)
    double originDistance = 0;  ///< from the last point back to the first; 0 without points
    std::optional<double> originBearing;  ///< from the last point to the first; absent under 1 m

    QSTripStats() = default;
    explicit QSTripStats(const QSTrip& trip);
};

/// A trip's statistics with the segments they were worked out from: they hold for any trip whose
/// segments are that very storage. The segments are kept shared, not copied, so the storage stays
/// while this does, and any change to those points detaches the trip from it.
struct QSTripStatsOf {
    QList<QSSegment> segments;
    QSTripStats stats;

    static QSTripStatsOf of(const QSTrip& trip) { return {trip.segments, QSTripStats(trip)}; }
    bool holdsFor(const QList<QSSegment>& tripSegments) const
    {
        return segments.size() == tripSegments.size() && segments.constData() == tripSegments.constData();
    }
};
