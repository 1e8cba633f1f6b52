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

        std::optional<Instant> previousTime;
        std::optional<Instant> firstTime;
        const QSTripPoint* previous = nullptr;
        for (const QSTripPoint& p : segment) {
            if (p.ele)
                hasElevation = true;
            else
                everyPointHasElevation = false;

            std::optional<Instant> time;
            if (p.time) {
                ++timedPoints;
                time = p.time.instant();
            } else {
                timesUsable = false;
            }

            if (previous) {
                length += haversineDistance(previous->lat, previous->lon, p.lat, p.lon);
                if (previous->ele && p.ele) {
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
    if (everyPointHasElevation && climbCounted)
        ascent = climb;
    if (points > 0 && timesUsable && timedPoints >= 2)
        duration = timeTotal;
    if (first) {
        originDistance = haversineDistance(last->lat, last->lon, first->lat, first->lon);
        originBearing = initialBearing(last->lat, last->lon, first->lat, first->lon);
    }
}
