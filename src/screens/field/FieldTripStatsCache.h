#pragma once
// The statistics of every trip in a list, kept between updates so that a change of one trip
// recomputes only that trip: one QSTripStats of a 10,000-point trip takes most of a millisecond,
// and a recorded fix changes one trip of possibly hundreds.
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

#include <QList>

class FieldTripStatsCache {
public:
    /// Brings the entries in line with `trips`; returns how many trips were computed afresh. A
    /// trip that has no entry takes its figures from `known` where they hold for it (figures
    /// worked out elsewhere, such as while the stored document was read). The trip at `liveRow`
    /// takes `liveStats` (the figures the state keeps of the trip being recorded, fix by fix); its
    /// entry keeps no storage, so that appending a fix to that trip never copies its points.
    qsizetype update(const QList<QSTrip>& trips, const QList<QSTripStatsOf>& known = {},
                     qsizetype liveRow = -1, const QSTripStats* liveStats = nullptr);

    /// The statistics of `trip`, the trip now at `row`: the kept entry when it is still that
    /// trip's, else computed afresh and kept (a list model may ask before the next update).
    const QSTripStats& statsOf(qsizetype row, const QSTrip& trip);

    /// The statistics and facts of the trip at `row` as of the last update.
    const QSTripStats& stats(qsizetype row) const { return m_entries.at(row).stats; }
    const QList<FieldTripFacts>& facts() const { return m_facts; }
    qsizetype size() const { return m_entries.size(); }

private:
    QList<QSTripStatsOf> m_entries;
    QList<FieldTripFacts> m_facts;
};
