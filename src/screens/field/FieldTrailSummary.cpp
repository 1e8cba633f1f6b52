/*
 * Orders a list of trips and adds up their figures. sortDate reduces a trip to one comparable
 * number; sortedOrder sorts positions by it, while newestRow finds the greatest in one pass, and
 * both must settle ties alike. totals does not look at the points: it adds facts worked out
 * beforehand, matched to the trips by position.
 */
#include "screens/field/FieldTrailSummary.h"

#include "screens/field/FieldTripText.h"
#include "services/QSTripStats.h"

#include <algorithm>
#include <limits>
#include <numeric>

FieldTripFacts FieldTripFacts::of(const QSTrip& trip)
{
    return of(trip, QSTripStats(trip));
}

FieldTripFacts FieldTripFacts::of(const QSTrip& trip, const QSTripStats& stats)
{
    // All three figures come from the statistics, so the caller must pass those of this very trip;
    // a mismatch goes unnoticed.
    Q_UNUSED(trip);
    return {stats.length, stats.ascent, stats.highest};
}

double FieldTrailSummary::sortDate(const QSTrip& trip)
{
    if (trip.status == QSTripStatus::active)
        return std::numeric_limits<double>::infinity();
    const std::optional<Instant> time = FieldTripText::listedTime(trip);
    return time ? time->secondsSince1970 : -std::numeric_limits<double>::infinity();
}

QList<qsizetype> FieldTrailSummary::sortedOrder(const QList<QSTrip>& trips)
{
    QList<double> dates;
    // Worked out once per trip, so that the comparisons of the sort only look numbers up.
    dates.reserve(trips.size());
    for (const QSTrip& trip : trips)
        dates.append(sortDate(trip));
    QList<qsizetype> order(trips.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    // The comparison must stay strict for equal dates, two infinities included, to count as ties:
    // 5, +infinity, 5 gives the order 1, 0, 2.
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return dates[a] > dates[b]; });
    return order;
}

qsizetype FieldTrailSummary::newestRow(const QList<QSTrip>& trips)
{
    qsizetype best = -1;
    double bestDate = 0;
    for (qsizetype i = 0; i < trips.size(); ++i) {
        const double date = sortDate(trips[i]);
        // The first row is taken whatever its date; compared with the initial 0, a list of trips
        // without a time would give -1.
        if (best < 0 || date > bestDate) {  // strictly later: ties keep the earlier row
            best = i;
            bestDate = date;
        }
    }
    return best;
}

bool FieldTrailSummary::isCounted(const QSTrip& trip)
{
    return trip.source != u"sample" && trip.source != u"starter";
}

bool FieldTrailSummary::showsStarterNote(const QList<QSTrip>& trips)
{
    return std::any_of(trips.begin(), trips.end(),
                       [](const QSTrip& t) { return t.source == u"starter"; });
}

std::optional<double> FieldTrailSummary::highestElevation(const QSTrip& trip)
{
    // Starts absent rather than at 0, so points at -5 and -3 give -3.
    std::optional<double> highest;
    for (const QSSegment& segment : trip.segments)
        for (const QSTripPoint& p : segment)
            if (p.ele && (!highest || *p.ele > *highest))
                highest = p.ele;
    return highest;
}

FieldTrailTotals FieldTrailSummary::totals(const QList<QSTrip>& trips,
                                           const QList<FieldTripFacts>& facts)
{
    FieldTrailTotals totals;
    const qsizetype n = std::min(trips.size(), facts.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (!isCounted(trips[i]))
            continue;
        const FieldTripFacts& f = facts[i];
        totals.totalDistance += f.length;
        ++totals.tripCount;
        // The sum becomes present with the first ascent that exists, even one of 0; trips without
        // one leave it as it is.
        if (f.ascent)
            totals.totalAscent = totals.totalAscent.value_or(0) + *f.ascent;
        if (f.highest && (!totals.highestPoint || *f.highest > *totals.highestPoint))
            totals.highestPoint = f.highest;
    }
    return totals;
}
