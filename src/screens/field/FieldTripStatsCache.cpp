#include "screens/field/FieldTripStatsCache.h"

#include <QHash>

namespace {
// Segments that are never the storage of a trip: an entry with them holds for no trip.
QList<QSSegment> notStorage() { return QList<QSSegment>{QSSegment{}}; }

// Entries by the storage of their segments: rows that moved (a trip deleted above them) are found
// by it.
QHash<const QSSegment*, qsizetype> byStorage(const QList<QSTripStatsOf>& entries)
{
    QHash<const QSSegment*, qsizetype> index;
    index.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        index.insert(entries[i].segments.constData(), i);
    return index;
}

const QSTripStatsOf* findFor(const QList<QSTripStatsOf>& entries, const QHash<const QSSegment*, qsizetype>& index,
                             const QSTrip& trip)
{
    const auto it = index.constFind(trip.segments.constData());
    return it != index.cend() && entries[*it].holdsFor(trip.segments) ? &entries[*it] : nullptr;
}
}  // namespace

qsizetype FieldTripStatsCache::update(const QList<QSTrip>& trips, const QList<QSTripStatsOf>& known,
                                     qsizetype liveRow, const QSTripStats* liveStats)
{
    const QHash<const QSSegment*, qsizetype> oldByStorage = byStorage(m_entries);
    const QHash<const QSSegment*, qsizetype> knownByStorage = byStorage(known);

    QList<QSTripStatsOf> entries;
    QList<FieldTripFacts> facts;
    entries.reserve(trips.size());
    facts.reserve(trips.size());
    qsizetype computed = 0;
    for (qsizetype row = 0; row < trips.size(); ++row) {
        const QSTrip& trip = trips[row];
        if (row == liveRow && liveStats) {
            entries.append({notStorage(), *liveStats});
            facts.append(FieldTripFacts::of(trip, *liveStats));
            continue;
        }
        qsizetype old = -1;
        if (row < m_entries.size() && m_entries[row].holdsFor(trip.segments))
            old = row;
        else if (const QSTripStatsOf* moved = findFor(m_entries, oldByStorage, trip))
            old = moved - m_entries.constData();
        if (old >= 0) {
            entries.append(m_entries[old]);
            facts.append(m_facts[old]);
            continue;
        }
        if (const QSTripStatsOf* given = findFor(known, knownByStorage, trip)) {
            entries.append(*given);
        } else {
            ++computed;
            entries.append(QSTripStatsOf::of(trip));
        }
        facts.append(FieldTripFacts::of(trip, entries.last().stats));
    }
    m_entries = std::move(entries);
    m_facts = std::move(facts);
    return computed;
}

const QSTripStats& FieldTripStatsCache::statsOf(qsizetype row, const QSTrip& trip)
{
    if (row < 0)
        row = m_entries.size();
    if (row >= m_entries.size()) {
        m_entries.resize(row + 1);
        m_facts.resize(row + 1);
        m_entries[row].segments = notStorage();
    }
    QSTripStatsOf& entry = m_entries[row];
    if (!entry.holdsFor(trip.segments)) {
        entry = QSTripStatsOf::of(trip);
        m_facts[row] = FieldTripFacts::of(trip, entry.stats);
    }
    return entry.stats;
}
