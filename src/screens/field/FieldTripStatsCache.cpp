#include "screens/field/FieldTripStatsCache.h"

#include <QHash>

namespace {
bool sameStorage(const QList<QSSegment>& a, const QList<QSSegment>& b)
{
    return a.size() == b.size() && a.constData() == b.constData();
}
}  // namespace

qsizetype FieldTripStatsCache::update(const QList<QSTrip>& trips)
{
    // Rows that moved (a trip deleted above them) are found by their storage.
    QHash<const QSSegment*, qsizetype> oldByStorage;
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        oldByStorage.insert(m_entries[i].segments.constData(), i);

    QList<Entry> entries;
    QList<FieldTripFacts> facts;
    entries.reserve(trips.size());
    facts.reserve(trips.size());
    qsizetype computed = 0;
    for (qsizetype row = 0; row < trips.size(); ++row) {
        const QSTrip& trip = trips[row];
        qsizetype old = -1;
        if (row < m_entries.size() && sameStorage(m_entries[row].segments, trip.segments))
            old = row;
        else if (const auto it = oldByStorage.constFind(trip.segments.constData());
                 it != oldByStorage.cend() && sameStorage(m_entries[*it].segments, trip.segments))
            old = *it;
        if (old >= 0) {
            entries.append(m_entries[old]);
            facts.append(m_facts[old]);
            continue;
        }
        ++computed;
        entries.append({trip.segments, QSTripStats(trip)});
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
        m_entries[row].segments = QList<QSSegment>{QSSegment{}};  // never the storage of a trip
    }
    Entry& entry = m_entries[row];
    if (!sameStorage(entry.segments, trip.segments)) {
        entry = {trip.segments, QSTripStats(trip)};
        m_facts[row] = FieldTripFacts::of(trip, entry.stats);
    }
    return entry.stats;
}
