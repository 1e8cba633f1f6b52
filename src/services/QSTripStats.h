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
#include <deque>
#include <optional>

struct QSTripStats {
    qsizetype points = 0;    ///< points in all segments
    qsizetype segments = 0;  ///< non-empty segments
    double length = 0;
    std::optional<double> ascent;
    bool hasElevation = false;  ///< some point has an elevation
    std::optional<double> duration;
    bool hasTime = false;                 ///< some point has a time text (readable or not)
    double originDistance = 0;            ///< from the last point back to the first; 0 without points
    std::optional<double> originBearing;  ///< from the last point to the first; absent under 1 m
    std::optional<double> highest;        ///< the largest point elevation; absent when no point has one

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

/// The statistics of one trip that grows at its end and, at a recording's point cap, loses points
/// at its start, kept up to date from the changed points alone: a fix costs the same in a 100-point
/// and in a 10,000-point trip. Built whole from a trip, then told of every point appended and of
/// every point dropped from the front of a one-segment trip; stats() then equals QSTripStats of the
/// trip as it stands. Appending adds in the whole computation's own order, so the figures are the
/// same to the bit; dropping subtracts a dropped pair's distance and climb, which rounds
/// differently, and every `resyncInterval` drops the sums are added up afresh from the kept pairs.
/// Thread rule: a plain value.
class QSTripStatsTally {
public:
    static constexpr qsizetype resyncInterval = 1024;

    QSTripStatsTally() = default;
    explicit QSTripStatsTally(const QSTrip& trip);

    /// `point` was appended to the trip; `startsSegment` when it is the first point of a segment.
    void append(const QSTripPoint& point, bool startsSegment);
    /// Whether dropFront() can follow the trip: it has one non-empty segment and nothing else.
    bool canDropFront() const { return m_segments == 1; }
    /// The first `count` points of `segment`, the trip's only segment, are about to be removed
    /// (fewer than it holds): called while they are still there.
    void dropFront(const QSSegment& segment, qsizetype count);

    QSTripStats stats() const;
    /// Points in all segments.
    qsizetype points() const { return m_points; }

private:
    // What one pair of neighbouring points of the last segment adds.
    struct Pair {
        double distance = 0;
        double climb = 0;  // counted only when both points have an elevation
        bool climbCounted = false;
        bool backStep = false;
    };
    struct Height {
        qsizetype ordinal = 0;
        double ele = 0;
    };
    void resync();

    qsizetype m_points = 0;
    qsizetype m_segments = 0;
    qsizetype m_withElevation = 0;
    qsizetype m_timed = 0;
    qsizetype m_backSteps = 0;
    qsizetype m_climbPairs = 0;
    double m_length = 0;
    double m_climb = 0;
    double m_closedTime = 0;  // the time spans of the segments before the last, summed in order
    double m_firstLat = 0, m_firstLon = 0;
    QSTripPoint m_last;
    std::optional<Instant> m_segmentFirstTime;
    std::optional<Instant> m_lastTime;
    qsizetype m_segmentSize = 0;
    std::deque<Pair> m_pairs;  // of the last segment, oldest first
    // The largest elevation of the points not dropped: the earliest of the largest first, then
    // the later points that are higher than all that follow them.
    std::deque<Height> m_highest;
    qsizetype m_appended = 0;  // ordinal of the next point
    qsizetype m_dropped = 0;   // ordinal of the first point
    qsizetype m_dropsSinceResync = 0;
};
