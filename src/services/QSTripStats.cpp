/*
 * Works out a trip's figures in two ways that must agree: one pass over all points, and a running
 * tally for a trip that changes only at its ends. In the tally, append() compares each new point
 * with the one before it and keeps that pair's share of the sums, so that dropFront() can take the
 * same share out again. stats() then turns the running sums and counts into figures under the same
 * conditions as the full pass. A change to a formula or condition in one path therefore needs the
 * same change in the other.
 */
#include "services/QSTripStats.h"

#include "services/Geodesy.h"

#include <algorithm>

QSTripStats::QSTripStats(const QSTrip& trip)
{
    const QSTripPoint* first = nullptr;
    const QSTripPoint* last = nullptr;
    double climb = 0;
    bool climbCounted = false;
    bool everyPointHasElevation = true;
    bool timesUsable = true;
    qsizetype timedPoints = 0;
    double timeTotal = 0;

    for (const QSSegment& segment : trip.segments) {
        if (segment.isEmpty())
            continue;
        ++segments;
        points += segment.size();
        if (!first)
            first = &segment.front();
        last = &segment.back();

        // Starts afresh in each segment, so the gap between two segments adds no distance, climb
        // or time, and a clock that is earlier in the next segment is not a back step.
        std::optional<Instant> previousTime;
        std::optional<Instant> firstTime;
        const QSTripPoint* previous = nullptr;
        for (const QSTripPoint& p : segment) {
            if (p.ele) {
                hasElevation = true;
                if (!highest || *p.ele > *highest)
                    highest = *p.ele;
            } else
                everyPointHasElevation = false;

            std::optional<Instant> time;
            // A time text counts as present even when no instant can be read from it. Such a point
            // is left out of the back-step check, and a segment that begins or ends with it adds
            // no time.
            if (p.time) {
                ++timedPoints;
                time = p.time.instant();
            } else {
                timesUsable = false;
            }

            if (previous) {
                length += haversineDistance(previous->lat, previous->lon, p.lat, p.lon);
                if (previous->ele && p.ele) {
                    // Only rises count: elevations 100, 105, 103 and 110 add 5 + 0 + 7 = 12.
                    climb += std::max(0.0, *p.ele - *previous->ele);
                    climbCounted = true;
                }
                if (previousTime && time && *time < *previousTime)
                    timesUsable = false;
            } else {
                firstTime = time;
            }
            previous = &p;
            previousTime = time;
        }
        // previousTime is now the segment's last time; a one-point segment spans nothing.
        if (segment.size() >= 2 && firstTime && previousTime)
            timeTotal += *previousTime - *firstTime;
    }

    hasTime = timedPoints > 0;
    // climbCounted tells a level trip, whose ascent is 0, from one made of single-point segments,
    // which has no ascent at all.
    if (everyPointHasElevation && climbCounted)
        ascent = climb;
    if (points > 0 && timesUsable && timedPoints >= 2)
        duration = timeTotal;
    if (first) {
        originDistance = haversineDistance(last->lat, last->lon, first->lat, first->lon);
        originBearing = initialBearing(last->lat, last->lon, first->lat, first->lon);
    }
}

QSTripStatsTally::QSTripStatsTally(const QSTrip& trip)
{
    for (const QSSegment& segment : trip.segments) {
        bool starts = true;
        for (const QSTripPoint& p : segment) {
            append(p, starts);
            starts = false;
        }
    }
}

void QSTripStatsTally::append(const QSTripPoint& p, bool startsSegment)
{
    const std::optional<Instant> time = p.time ? p.time.instant() : std::nullopt;
    if (p.time)
        ++m_timed;
    if (p.ele) {
        ++m_withElevation;
        // Lower heights before this point can never be the maximum again, because they are dropped
        // before it. Equal ones stay: 120, 150, 130, 150 leaves 150, 150, and the front is the
        // largest.
        while (!m_highest.empty() && m_highest.back().ele < *p.ele)
            m_highest.pop_back();
        m_highest.push_back({m_appended, *p.ele});
    }
    ++m_appended;
    if (m_points == 0) {
        m_firstLat = p.lat;
        m_firstLon = p.lon;
    }
    ++m_points;

    // The very first point opens a segment whatever the caller says, since there is no earlier
    // point to pair it with.
    if (startsSegment || m_segments == 0) {
        // The segment before is closed: its time span joins the sum in the whole computation's order.
        if (m_segmentSize >= 2 && m_segmentFirstTime && m_lastTime)
            m_closedTime += *m_lastTime - *m_segmentFirstTime;
        ++m_segments;
        m_segmentSize = 1;
        m_segmentFirstTime = time;
        // Pairs are kept only to be subtracted by dropFront(), which needs a single segment. The
        // sums keep what these pairs added.
        m_pairs.clear();
    } else {
        Pair pair;
        pair.distance = haversineDistance(m_last.lat, m_last.lon, p.lat, p.lon);
        m_length += pair.distance;
        if (m_last.ele && p.ele) {
            pair.climb = std::max(0.0, *p.ele - *m_last.ele);
            pair.climbCounted = true;
            m_climb += pair.climb;
            ++m_climbPairs;
        }
        // Back steps are counted rather than flagged, so the duration can return once the
        // offending pair has been dropped.
        pair.backStep = m_lastTime && time && *time < *m_lastTime;
        m_backSteps += pair.backStep;
        m_pairs.push_back(pair);
        ++m_segmentSize;
    }
    m_last = p;
    m_lastTime = time;
}

void QSTripStatsTally::dropFront(const QSSegment& segment, qsizetype count)
{
    // At least one point must remain, because segment.at(count) becomes the new first point below.
    Q_ASSERT(canDropFront() && count < segment.size() && qsizetype(m_pairs.size()) == segment.size() - 1);
    for (qsizetype i = 0; i < count; ++i) {
        const QSTripPoint& p = segment.at(i);
        if (p.time)
            --m_timed;
        if (p.ele)
            --m_withElevation;
        // The front pair joins point i to point i + 1, so it goes when point i goes.
        const Pair& pair = m_pairs.front();
        m_length -= pair.distance;
        if (pair.climbCounted) {
            m_climb -= pair.climb;
            --m_climbPairs;
        }
        m_backSteps -= pair.backStep;
        m_pairs.pop_front();
    }
    m_points -= count;
    m_segmentSize -= count;
    m_dropped += count;
    // Ordinals number the points ever appended. With 5 appended and 2 dropped, ordinals 2 to 4
    // remain and heights numbered 0 or 1 leave.
    while (!m_highest.empty() && m_highest.front().ordinal < m_dropped)
        m_highest.pop_front();
    const QSTripPoint& first = segment.at(count);
    m_firstLat = first.lat;
    m_firstLon = first.lon;
    m_segmentFirstTime = first.time ? first.time.instant() : std::nullopt;
    m_dropsSinceResync += count;
    if (m_dropsSinceResync >= resyncInterval)
        resync();
}

void QSTripStatsTally::resync()
{
    // The pairs of the only segment, added up left to right as the whole computation does.
    double length = 0;
    double climb = 0;
    for (const Pair& pair : m_pairs) {
        length += pair.distance;
        if (pair.climbCounted)
            climb += pair.climb;
    }
    m_length = length;
    m_climb = climb;
    m_dropsSinceResync = 0;
}

QSTripStats QSTripStatsTally::stats() const
{
    QSTripStats s;
    s.points = m_points;
    s.segments = m_segments;
    s.length = m_length;
    s.hasElevation = m_withElevation > 0;
    s.hasTime = m_timed > 0;
    if (m_withElevation == m_points && m_climbPairs > 0)
        s.ascent = m_climb;
    if (m_points > 0 && m_timed == m_points && m_backSteps == 0 && m_timed >= 2) {
        // The open segment's span is added to a copy, so stats() can be called between appends
        // without closing the segment.
        double total = m_closedTime;
        if (m_segmentSize >= 2 && m_segmentFirstTime && m_lastTime)
            total += *m_lastTime - *m_segmentFirstTime;
        s.duration = total;
    }
    if (m_points > 0) {
        s.originDistance = haversineDistance(m_last.lat, m_last.lon, m_firstLat, m_firstLon);
        s.originBearing = initialBearing(m_last.lat, m_last.lon, m_firstLat, m_firstLon);
        if (!m_highest.empty())
            s.highest = m_highest.front().ele;
    }
    return s;
}
