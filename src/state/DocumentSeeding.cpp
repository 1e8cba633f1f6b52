// Start-up content: the demonstration scenarios of QS_SEED, the starter content of a first launch,
// the move of old starter items to the source "starter", and the removal of duplicate stored
// copies of the built-in sample track; and fresh ids for records whose id another already has.

#include "state/DocumentState.h"
#include "services/Logging.h"

#include "state/ShellState.h"

#include "model/K.h"
#include "model/StarterContent.h"
#include "model/TextTable.h"
#include "state/TestSwitches.h"

#include <QSet>
#include <QUuid>
#include <functional>

namespace {

// Lang::en gets the first text and every other value the second, so a further language would show
// Chinese here.
QString pick(Lang lang, const char16_t* en, const char16_t* zh)
{
    return lang == Lang::en ? QString::fromUtf16(en) : QString::fromUtf16(zh);
}

// The source "sample" keeps these places out of migrateStarterSources, which moves only items
// whose source is "recorded".
QSPlace seedPlace(QString id, QString name, double lat, double lon, double ele)
{
    return QSPlace{std::move(id), std::move(name), lat, lon, ele, QStringLiteral("sample")};
}

// All points go into one segment. A null endedAt leaves the trip without an end time, as the
// active scenario needs.
QSTrip seedTrip(QString id, QString name, QSTripStatus status, const char* source, QSSegment points,
                const char* startedAt, const char* endedAt)
{
    QSTrip t;
    t.id = std::move(id);
    t.name = std::move(name);
    t.status = status;
    t.source = QString::fromLatin1(source);
    t.kind = QStringLiteral("track");
    t.segments = {std::move(points)};
    t.startedAt = QString::fromLatin1(startedAt);
    if (endedAt)
        t.endedAt = QString::fromLatin1(endedAt);
    return t;
}

// Source and single segment are just what isSampleTrackCopy looks for, so two such trips count as
// duplicates whatever their ids and names.
QSTrip sampleTrackTrip(QString id, Lang lang)
{
    return seedTrip(std::move(id), ::tr(lang, K::fieldSampleTripName), QSTripStatus::finished, "sample",
                    sampleTrackPoints(), "2026-09-05T09:00:00Z", "2026-09-05T11:47:00Z");
}

// n may not exceed the number of walk points; the scenarios ask for 1, 3 or 5.
QSSegment firstWalkPoints(qsizetype n) { return sampleWalkPoints().first(n); }

// Id, name and times are not compared, so a renamed copy still counts. A trip with the same points
// split into two segments does not.
bool isSampleTrackCopy(const QSTrip& trip)
{
    return trip.source == QStringLiteral("sample") && trip.segments.size() == 1
           && trip.segments.constFirst() == sampleTrackPoints();
}

}  // namespace

// Sets two places and a target for every scenario, then lets the branch for the scenario replace
// what it needs to. A name that no branch knows ends in the last one, with a finished five-point
// trip.
void DocumentState::seedScenarioIfRequested()
{
    const std::optional<QString> scenario = environmentValue(QStringLiteral("QS_SEED"));
    if (!scenario)
        return;
    // startUp has applied QS_LANG by now, so the names come out in the language asked for.
    const Lang lang = m_prefs.language;
    // "samepoint" has no branch below: it only puts the first place on the sample position and
    // then gets the trip of the last branch.
    const bool samePoint = *scenario == QStringLiteral("samepoint");
    setPlaces({
        seedPlace(QStringLiteral("seed-car"), pick(lang, u"Parking spot", u"停车处"),
                  samePoint ? sampleLatitude : 46.491, samePoint ? sampleLongitude : 9.848, 1785),
        seedPlace(QStringLiteral("seed-camp"), pick(lang, u"Camp", u"营地"), 46.499, 9.836, 1812),
    });
    setTargetId(QStringLiteral("seed-car"));

    if (*scenario == QStringLiteral("scroll")) {
        QList<QSPlace> places;
        // Each place lies a little further on and higher: number 20 is at 46.51, 9.86 and 1980.
        for (int i = 1; i <= 20; ++i)
            places << seedPlace(QStringLiteral("seed-scroll-place-%1").arg(i),
                                ::tr(lang, K::samplePlace) + QLatin1Char(' ') + QString::number(i),
                                0.001 * i + 46.49, 0.001 * i + 9.84, 10.0 * i + 1780);
        setPlaces(places);
        // The target set above named a place that this list no longer holds.
        setTargetId(places.constFirst().id);
        QList<QSTrip> trips;
        for (int i = 1; i <= 8; ++i)
            trips << seedTrip(QStringLiteral("seed-scroll-trip-%1").arg(i),
                              ::tr(lang, K::fieldSampleTripName) + QLatin1Char(' ') + QString::number(i),
                              QSTripStatus::finished, "sample", sampleWalkPoints(), "2026-09-05T12:00:00Z",
                              "2026-09-05T12:08:00Z");
        setTrips(trips);
        setSelectedTripId(trips.constFirst().id);
    } else if (*scenario == QStringLiteral("tripsonly")) {
        setPlaces({});
        setTargetId(std::nullopt);
        setTrips({sampleTrackTrip(QStringLiteral("seed-trip-only"), lang)});
        setSelectedTripId(QStringLiteral("seed-trip-only"));
    } else if (*scenario == QStringLiteral("duplicate")) {
        // Both copies go in on purpose: startUp calls normalizeTrips afterwards, which keeps the
        // selected "b" and drops "a".
        setTrips({sampleTrackTrip(QStringLiteral("seed-duplicate-a"), lang),
                  sampleTrackTrip(QStringLiteral("seed-duplicate-b"), lang)});
        setSelectedTripId(QStringLiteral("seed-duplicate-b"));
    } else if (*scenario == QStringLiteral("mixed")) {
        // Only one of the two is a copy of the sample track, so normalizeTrips leaves both.
        setTrips({sampleTrackTrip(QStringLiteral("seed-mixed-sample"), lang),
                  seedTrip(QStringLiteral("seed-mixed-recorded"), pick(lang, u"Weekend ridge", u"周末山径"),
                           QSTripStatus::finished, "recorded", firstWalkPoints(1), "2026-11-29T08:00:00Z",
                           "2026-11-29T09:00:00Z")});
        setSelectedTripId(QStringLiteral("seed-mixed-recorded"));
    } else if (*scenario == QStringLiteral("preview")) {
        // The preview is held apart from the trip list and set without saving; the trips already
        // loaded stay as they are.
        setPreviewTrip(sampleTrackTrip(QStringLiteral("seed-preview-trip"), lang));
        setSelectedTripId(QStringLiteral("seed-preview-trip"));
    } else if (*scenario == QStringLiteral("single")) {
        setTrips({seedTrip(QStringLiteral("seed-single-point"), pick(lang, u"Single-point record", u"单点记录"),
                           QSTripStatus::finished, "recorded", firstWalkPoints(1), "2026-09-05T12:00:00Z",
                           "2026-09-05T12:00:00Z")});
        setActiveTripId(std::nullopt);
        setSelectedTripId(QStringLiteral("seed-single-point"));
    } else {
        // An active trip needs both the status and the active id, or activeTripRow does not find
        // it. It starts with three points, which leaves two of the five walk points to add.
        const bool active = *scenario == QStringLiteral("active");
        setTrips({seedTrip(QStringLiteral("seed-trip-1"), pick(lang, u"Morteratsch ridge", u"Morteratsch 山脊线"),
                           active ? QSTripStatus::active : QSTripStatus::finished, "sample",
                           firstWalkPoints(active ? 3 : 5), "2026-09-05T12:00:00Z",
                           active ? nullptr : "2026-09-05T12:08:00Z")});
        setActiveTripId(active ? std::optional<QString>(QStringLiteral("seed-trip-1")) : std::nullopt);
        setSelectedTripId(QStringLiteral("seed-trip-1"));
    }
}

// QS_STARTER wins over everything, even a stored flag. Otherwise QS_SEED and QS_RESET suppress the
// starter content, and without them it is due until the flag is true.
void DocumentState::seedStarterContentIfNeeded()
{
    bool due;
    if (environmentValue(QStringLiteral("QS_STARTER")))
        due = true;
    else if (environmentValue(QStringLiteral("QS_SEED")) || environmentValue(QStringLiteral("QS_RESET")))
        due = false;
    else
        due = m_prefs.starterContentSeeded != true;
    if (!due)
        return;

    const Lang lang = m_prefs.language;
    // Only an empty list is filled, so stored places or trips are never replaced. A store with
    // places but no trips gets just the starter trips.
    if (m_places.isEmpty())
        setPlaces(starterPlaces(lang));
    // m_trips is empty while stored trips are still being read; testing it directly could take a
    // full store for an empty one.
    if (trips().isEmpty())
        setTrips(starterTrips(lang));
    if (!m_targetId && !m_places.isEmpty())
        setTargetId(m_places.constFirst().id);
    if (!m_selectedTripId)
        setSelectedTripId(trips().isEmpty() ? std::nullopt : std::optional<QString>(trips().constFirst().id));
    updatePrefs([](QSPreferences& p) { p.showSampleData = true; });
    // Once this is saved, a user who deletes the starter items does not get them back at the next
    // start.
    updatePrefs([](QSPreferences& p) { p.starterContentSeeded = true; });
    persist();
}

// Changes the list and returns the changed rows, but sends no signal: takeInTrips uses it on trips
// nothing has seen yet, while migrateStarterSources notifies for each row. A second run finds
// nothing, since the moved items are no longer "recorded".
template <typename Record>
QList<int> DocumentState::starterSourcesMoved(QList<Record>& items, const QStringList& starterIds)
{
    QList<int> rows;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Reading through at() leaves a shared list shared; only a real change below detaches it.
        if (items.at(i).source == QStringLiteral("recorded") && starterIds.contains(items.at(i).id)) {
            items[i].source = QStringLiteral("starter");
            rows.append(int(i));
        }
    }
    return rows;
}

void DocumentState::migrateStarterSources()
{
    // Each move is an in-place change of one item: it notifies and saves. Trips still being read
    // are moved when they are taken in.
    const auto moveToStarter = [this](auto& items, const QStringList& starterIds, void (DocumentState::*changed)(int)) {
        // All items are moved before the first signal goes out, so a receiver never sees a
        // half-moved list.
        const QList<int> rows = starterSourcesMoved(items, starterIds);
        for (const int row : rows) {
            emit(this->*changed)(row);
            persist();
        }
        return !rows.isEmpty();
    };
    // Two separate statements, because joining the calls with || would skip the trips whenever a
    // place had moved.
    const bool placesMoved = moveToStarter(m_places, starterPlaceIds(), &DocumentState::placeChanged);
    const bool tripsMoved = !m_pendingTrips && moveToStarter(m_trips, starterTripIds(), &DocumentState::tripChanged);
    if (placesMoved || tripsMoved)
        persist();
}

// Leaves at most one copy of the sample track and keeps the order of the other trips. It changes
// no state: callers compare the list sizes to learn whether anything was dropped.
DocumentState::NormalizedTrips DocumentState::normalizeTrips(const QList<QSTrip>& trips,
                                                             const std::optional<QString>& selectedTripId)
{
    // The pointers lead into the caller's list, which must stay unchanged until the result is
    // built.
    QList<const QSTrip*> copies;
    for (const QSTrip& trip : trips)
        if (isSampleTrackCopy(trip))
            copies << &trip;
    if (copies.size() < 2)
        return {trips, selectedTripId};

    // The first copy stays unless a copy is selected. With copies a and b, selecting b keeps b;
    // selecting another trip, or none, keeps a.
    const QSTrip* keeper = copies.constFirst();
    if (selectedTripId) {
        for (const QSTrip* copy : copies)
            if (copy->id == *selectedTripId) {
                keeper = copy;
                break;
            }
    }
    // Dropping goes by id, so repeated ids must be gone before: takeInTrips calls
    // giveDuplicatesFreshIds first.
    QSet<QString> dropped;
    for (const QSTrip* copy : copies)
        dropped.insert(copy->id);
    dropped.remove(keeper->id);

    NormalizedTrips result;
    for (const QSTrip& trip : trips)
        if (!dropped.contains(trip.id))
            result.trips << trip;
    result.selectedTripId = selectedTripId && dropped.contains(*selectedTripId)
                                ? std::optional<QString>(keeper->id)
                                : selectedTripId;
    return result;
}

namespace {

QString freshId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

// Gives each record from index `from` on whose id is in `taken` (or repeats one before it) a fresh
// id; returns how many.
template <typename Record>
int renameRepeats(QList<Record>& records, QSet<QString> taken, qsizetype from = 0,
                  const std::function<void(qsizetype)>& renamed = {})
{
    int count = 0;
    for (qsizetype i = from; i < records.size(); ++i) {
        // The first holder keeps its id. With ids A, B, A and nothing taken, only the third record
        // is renamed and the result is 1.
        if (!taken.contains(records.at(i).id)) {
            taken.insert(records.at(i).id);
            continue;
        }
        QString id;
        do
            id = freshId();
        while (taken.contains(id));
        records[i].id = id;
        // The new id is noted too, so a later record that already carries it would be renamed in
        // its turn.
        taken.insert(id);
        ++count;
        // Called after the new id is in place, because the callback reads it from the record.
        if (renamed)
            renamed(i);
    }
    return count;
}

}  // namespace

// Places and trips are checked separately, so a place and a trip may share an id. The target and
// selected ids need no care, as the first record with an id keeps it.
int DocumentState::giveDuplicatesFreshIds(SkerryStore& store)
{
    // The active id names the first active trip that has it; when that trip is a later copy, the
    // id follows it, so that the recording goes on for the same trip.
    qsizetype activeIndex = -1;
    // Searched before any renaming, while the copies still share the id. With a finished X
    // followed by an active X, index 1 is remembered and the active id takes that trip's new id;
    // otherwise it would name the finished one.
    if (store.activeTripId)
        for (qsizetype i = 0; i < store.trips.size() && activeIndex < 0; ++i)
            if (store.trips.at(i).id == *store.activeTripId && store.trips.at(i).status == QSTripStatus::active)
                activeIndex = i;
    int count = renameRepeats(store.places, {});
    count += renameRepeats(store.trips, {}, 0, [&](qsizetype i) {
        if (i == activeIndex)
            store.activeTripId = store.trips.at(i).id;
    });
    return count;
}

// Records already in the list keep their ids; only the appended ones may change. It neither
// notifies nor saves, which is left to the caller.
template <typename Record>
void DocumentState::appendWithUnusedIds(QList<Record>& list, const QList<Record>& incoming)
{
    // The empty id counts as taken, so that a record without one gets one. The ids are given in
    // the list itself: renaming a copy of `incoming` would copy every record once more.
    QSet<QString> taken{QString()};
    // std::as_const keeps the loop from detaching a list that shares its storage.
    for (const Record& r : std::as_const(list))
        taken.insert(r.id);
    // Taken before the append, since it marks where the incoming records begin.
    const qsizetype first = list.size();
    list.append(incoming);
    renameRepeats(list, std::move(taken), first);
}

// The template bodies are in this file, so the types that other files use are instantiated here. A
// further record type needs its own line, or linking fails.
template void DocumentState::appendWithUnusedIds(QList<QSTrip>&, const QList<QSTrip>&);
template void DocumentState::appendWithUnusedIds(QList<QSPlace>&, const QList<QSPlace>&);
template QList<int> DocumentState::starterSourcesMoved(QList<QSTrip>&, const QStringList&);
template QList<int> DocumentState::starterSourcesMoved(QList<QSPlace>&, const QStringList&);
