#include "screens/field/FieldTripStatsCache.h"

#include <QHash>
#include <optional>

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

// The entry of `entries` that holds for `trip`, by an index of their storage built on the first
// search: most updates (a recorded fix, a rename) find every trip in its own row and search none.
class StorageSearch {
public:
    explicit StorageSearch(const QList<QSTripStatsOf>& entries) : m_entries(entries) {}

    const QSTripStatsOf* findFor(const QSTrip& trip)
    {
        if (m_entries.isEmpty())
            return nullptr;
        if (!m_index)
            m_index = byStorage(m_entries);
        const auto it = m_index->constFind(trip.segments.constData());
        return it != m_index->cend() && m_entries[*it].holdsFor(trip.segments) ? &m_entries[*it] : nullptr;
    }

private:
    const QList<QSTripStatsOf>& m_entries;
    std::optional<QHash<const QSSegment*, qsizetype>> m_index;
};
}  // namespace

qsizetype FieldTripStatsCache::update(const QList<QSTrip>& trips, const QList<QSTripStatsOf>& known,
                                     qsizetype liveRow, const QSTripStats* liveStats)
{
    StorageSearch old(m_entries);
    StorageSearch given(known);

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
        qsizetype kept = -1;
        if (row < m_entries.size() && m_entries[row].holdsFor(trip.segments))
            kept = row;
        else if (const QSTripStatsOf* moved = old.findFor(trip))
            kept = moved - m_entries.constData();
        if (kept >= 0) {
            entries.append(m_entries[kept]);
            facts.append(m_facts[kept]);
            continue;
        }
        if (const QSTripStatsOf* figures = given.findFor(trip)) {
            entries.append(*figures);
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
