#include "screens/field/FieldTripStatsCache.h"

#include <optional>

namespace {
// Segments that are never the storage of a trip: an entry with them holds for no trip.
QList<QSSegment> notStorage() { return QList<QSSegment>{QSSegment{}}; }

bool worthKeeping(const QSTripStats& stats) { return stats.points >= FieldTripStatsCache::pointsWorthKeeping; }

// The entry of `entries` (anything with `segments` and holdsFor) that holds for `trip`, by an
// index of their storage built on the first search: most updates (a recorded fix, a rename) find
// every trip in its own row and search none.
template <typename Entry> class StorageSearch {
public:
    explicit StorageSearch(const QList<Entry>& entries) : m_entries(entries) {}

    /// The entry's index, or -1.
    qsizetype findFor(const QSTrip& trip)
    {
        if (m_entries.isEmpty())
            return -1;
        if (!m_index) {
            m_index.emplace();
            m_index->reserve(m_entries.size());
            for (qsizetype i = 0; i < m_entries.size(); ++i)
                m_index->insert(m_entries[i].segments.constData(), i);
        }
        const auto it = m_index->constFind(trip.segments.constData());
        return it != m_index->cend() && m_entries[*it].holdsFor(trip.segments) ? *it : -1;
    }

private:
    const QList<Entry>& m_entries;
    std::optional<QHash<const QSSegment*, qsizetype>> m_index;
};
}  // namespace

qsizetype FieldTripStatsCache::update(const QList<QSTrip>& trips, const QList<QSTripStatsOf>& known,
                                      qsizetype liveRow, const QSTripStats* liveStats)
{
    StorageSearch<Entry> old(m_entries);
    StorageSearch<QSTripStatsOf> given(known);

    // Most updates keep every trip in its row (a recorded fix, a rename, an import added at the
    // end): the entries then change in place, where new lists beside the old ones would take as
    // much memory again (for a million imported trips, 64 MB) and copy every entry.
    bool inPlace = trips.size() >= m_entries.size();
    for (qsizetype row = 0; inPlace && row < trips.size(); ++row)
        inPlace = row == liveRow || (row < m_entries.size() && m_entries[row].holdsFor(trips[row].segments))
                  || old.findFor(trips[row]) < 0;

    QList<Entry> entries;
    QList<FieldTripFacts> facts;
    QHash<qsizetype, QSTripStats> kept;
    (inPlace ? m_entries : entries).reserve(trips.size());
    (inPlace ? m_facts : facts).reserve(trips.size());
    const auto put = [&](qsizetype row, Entry entry, const FieldTripFacts& fact, const QSTripStats* whole) {
        if (!inPlace) {
            entries.append(std::move(entry));
            facts.append(fact);
            if (whole)
                kept.insert(row, *whole);
            return;
        }
        if (row < m_entries.size()) {
            m_entries[row] = std::move(entry);
            m_facts[row] = fact;
        } else {
            m_entries.append(std::move(entry));
            m_facts.append(fact);
        }
        if (whole)
            m_kept.insert(row, *whole);
        else
            m_kept.remove(row);
    };

    qsizetype computed = 0;
    for (qsizetype row = 0; row < trips.size(); ++row) {
        const QSTrip& trip = trips[row];
        if (row == liveRow && liveStats) {
            put(row, {notStorage()}, FieldTripFacts::of(trip, *liveStats), liveStats);
            continue;
        }
        if (row < m_entries.size() && m_entries[row].holdsFor(trip.segments)) {
            if (!inPlace)
                put(row, m_entries[row], m_facts[row], keptStats(row));
            continue;
        }
        if (const qsizetype moved = inPlace ? -1 : old.findFor(trip); moved >= 0) {
            put(row, m_entries[moved], m_facts[moved], keptStats(moved));
            continue;
        }
        QSTripStats stats;
        if (const qsizetype figures = given.findFor(trip); figures >= 0) {
            stats = known[figures].stats;
        } else {
            ++computed;
            stats = QSTripStats(trip);
        }
        put(row, {trip.segments}, FieldTripFacts::of(trip, stats), worthKeeping(stats) ? &stats : nullptr);
    }
    if (!inPlace) {
        m_entries = std::move(entries);
        m_facts = std::move(facts);
        m_kept = std::move(kept);
    }
    return computed;
}

const QSTripStats* FieldTripStatsCache::keptStats(qsizetype row) const
{
    const auto it = m_kept.constFind(row);
    return it != m_kept.cend() ? &*it : nullptr;
}

QSTripStats FieldTripStatsCache::stats(qsizetype row, const QSTrip& trip) const
{
    const QSTripStats* whole = keptStats(row);
    return whole ? *whole : QSTripStats(trip);
}

QSTripStats FieldTripStatsCache::statsOf(qsizetype row, const QSTrip& trip)
{
    if (row < 0)
        row = m_entries.size();
    if (row >= m_entries.size()) {
        m_entries.resize(row + 1, Entry{notStorage()});
        m_facts.resize(row + 1);
    }
    Entry& entry = m_entries[row];
    if (entry.holdsFor(trip.segments))
        return stats(row, trip);
    QSTripStats stats(trip);
    entry.segments = trip.segments;
    m_facts[row] = FieldTripFacts::of(trip, stats);
    if (worthKeeping(stats))
        m_kept.insert(row, stats);
    else
        m_kept.remove(row);
    return stats;
}
