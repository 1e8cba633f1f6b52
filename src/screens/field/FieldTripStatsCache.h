#pragma once
// The statistics of every trip in a list, kept between updates so that a change of one trip
// recomputes only that trip: one QSTripStats of a 10,000-point trip takes most of a millisecond,
// and a recorded fix changes one trip of possibly hundreds.
//
// Each row keeps the facts the totals add up (length, ascent, highest point) and the storage of
// the trip's segments they were worked out from; the whole statistics only of trips long enough
// that working them out again costs more than keeping them, and of the trip being recorded. A
// short trip's statistics are worked out when asked: an import of a million one-point tracks
// keeps 64 bytes a trip here, not 180.
//
// An entry is reused when the trip's segments are the very storage it was computed from. The
// entry keeps that storage (shared, not copied), so while it is kept any change to the trip's
// points makes the trip detach from it: the same storage means the same points, whatever the
// count. Entries belong to positions in the list, never to ids, so two trips with the same id
// keep their own figures.
// Thread rule: main thread (a plain object without locks).

#include "model/QSTrip.h"
#include "screens/field/FieldTrailSummary.h"
#include "services/QSTripStats.h"

#include <QHash>
#include <QList>

class FieldTripStatsCache {
public:
    /// From this many points on a trip's whole statistics are kept (the state's own threshold for
    /// figures worth looking up rather than working out).
    static constexpr qsizetype pointsWorthKeeping = 2000;

    /// Brings the entries in line with `trips`; returns how many trips were computed afresh. A
    /// trip that has no entry takes its figures from `known` where they hold for it (figures
    /// worked out elsewhere, such as while the stored document was read). The trip at `liveRow`
    /// takes `liveStats` (the figures the state keeps of the trip being recorded, fix by fix); its
    /// entry keeps no storage, so that appending a fix to that trip never copies its points.
    qsizetype update(const QList<QSTrip>& trips, const QList<QSTripStatsOf>& known = {},
                     qsizetype liveRow = -1, const QSTripStats* liveStats = nullptr);

    /// The statistics of `trip`, the trip now at `row`: the kept entry when it is still that
    /// trip's, else computed afresh and kept (a list model may ask before the next update).
    QSTripStats statsOf(qsizetype row, const QSTrip& trip);

    /// The statistics of the trip at `row` as of the last update (`trip` is that trip, whose
    /// statistics are worked out when they were not worth keeping).
    QSTripStats stats(qsizetype row, const QSTrip& trip) const;
    const QList<FieldTripFacts>& facts() const { return m_facts; }
    qsizetype size() const { return m_entries.size(); }

private:
    struct Entry {
        QList<QSSegment> segments;
        bool holdsFor(const QList<QSSegment>& tripSegments) const
        {
            return segments.size() == tripSegments.size() && segments.constData() == tripSegments.constData();
        }
    };
    const QSTripStats* keptStats(qsizetype row) const;

    QList<Entry> m_entries;
    QList<FieldTripFacts> m_facts;
    QHash<qsizetype, QSTripStats> m_kept;  ///< by row
};
