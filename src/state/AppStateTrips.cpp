// The trip list apart from recording: the selected trip and display names, renaming and deleting,
// GPX import, the unsaved sample preview and the five-point demonstration walk.

#include "state/AppState.h"

#include "model/ISO8601Formatter.h"
#include "model/K.h"
#include "model/StarterContent.h"
#include "model/TextTable.h"
#include "model/TypedName.h"

#include <QSet>
#include <QUuid>
#include <algorithm>

std::optional<QSTrip> AppState::trip(const QString& id) const
{
    if (m_previewTrip && m_previewTrip->id == id)
        return m_previewTrip;
    for (const QSTrip& t : m_trips)
        if (t.id == id)
            return t;
    return std::nullopt;
}

bool AppState::isPreviewTrip(const QString& id) const
{
    return m_previewTrip && m_previewTrip->id == id;
}

std::optional<QSTrip> AppState::selectedTrip() const
{
    if (m_selectedTripId)
        if (auto found = trip(*m_selectedTripId))
            return found;
    if (auto active = activeTrip())
        return active;
    if (!m_trips.isEmpty())
        return m_trips.constLast();
    return std::nullopt;
}

std::optional<QSTrip> AppState::storedSampleTrip() const
{
    const QList<QSSegment> sample{sampleTrackPoints()};
    for (const QSTrip& t : m_trips)
        if (t.source == QStringLiteral("sample") && t.segments == sample)
            return t;
    return std::nullopt;
}

QString AppState::tripDisplayName(const QSTrip& trip) const
{
    if (!trip.name.isEmpty())
        return shownName(trip.name);
    const qsizetype index = firstEqual(m_trips, m_tripRows, trip);
    return ::tr(m_prefs.language, K::defaultTripName, u"n", QString::number(index < 0 ? 1 : index + 1));
}

void AppState::renameTrip(const QSTrip& trip, const QString& name)
{
    // By id, not by equality: the trip being recorded changes with every fix while the dialog is open.
    const auto it = std::find_if(m_trips.cbegin(), m_trips.cend(), [&](const QSTrip& t) { return t.id == trip.id; });
    if (it == m_trips.cend())
        return;
    const qsizetype row = it - m_trips.cbegin();
    m_trips[row].name = firstCharacters(name, nameCharacterLimit);
    tripEditedInPlace(row);
    showToast(::tr(m_prefs.language, K::tripRenamed));
}

void AppState::deleteTrip(const QSTrip& trip)
{
    // The caller may pass an element of the list being replaced: keep only its id.
    const QString id = trip.id;
    // Deleting the trip being recorded ends the recording: otherwise the observer and background
    // location would run on for a trip that no longer exists.
    if (m_isRecording && m_activeTripId && *m_activeTripId == id)
        stopRecording();
    QList<QSTrip> kept = m_trips;
    kept.removeIf([&](const QSTrip& t) { return t.id == id; });
    setTrips(kept);
    if (m_activeTripId && *m_activeTripId == id)
        setActiveTripId(std::nullopt);
    if (m_selectedTripId && *m_selectedTripId == id)
        setSelectedTripId(std::nullopt);
    showToast(::tr(m_prefs.language, K::tripDeleted));
}

void AppState::requestGPXImport()
{
    if (m_selectedTab != MainTab::trail)
        setSelectedTab(MainTab::trail);
    raiseGpxImportRequest();
}

void AppState::applyImport(const GPXImportBundle& bundle)
{
    applyImport(prepareImport(m_trips, m_places, bundle));
}

namespace {
// One QSTripStats of a 10,000-point trip takes most of a millisecond: below this many points the
// screens work a trip's figures out faster than they would look them up.
constexpr qsizetype pointsWorthStats = 2000;

// The stored records, then the imported ones, each imported record with an id that no stored one
// has and no imported one before it: parsed records come without ids, and the same bundle applied
// twice (or ids that are already stored) must not repeat one either. The import's own list is
// the one extended: an import of a million records is never copied whole.
template <typename Record> QList<Record> joined(const QList<Record>& stored, QList<Record>&& imported)
{
    QSet<QString> taken;
    taken.reserve(stored.size());
    for (const Record& r : stored)
        taken.insert(r.id);
    for (Record& r : imported) {
        if (!r.id.isEmpty() && !taken.contains(r.id)) {
            taken.insert(r.id);
            continue;
        }
        do
            r.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        while (taken.contains(r.id));
        // A fresh id is not noted: 122 random bits do not repeat within any file under the cap.
    }
    QList<Record> all = std::move(imported);
    const qsizetype count = all.size();
    all.append(stored);  // grows in place where the allocator can
    std::rotate(all.begin(), all.begin() + count, all.end());
    return all;
}
}  // namespace

AppState::PreparedImport AppState::prepareImport(const QList<QSTrip>& trips, const QList<QSPlace>& places,
                                                 GPXImportBundle bundle)
{
    PreparedImport prepared;
    prepared.baseTrips = trips;
    prepared.basePlaces = places;
    prepared.addedTrips = bundle.trips.size();
    prepared.addedPlaces = bundle.places.size();
    prepared.trips = joined(trips, std::move(bundle.trips));
    prepared.places = joined(places, std::move(bundle.places));
    for (qsizetype i = trips.size(); i < prepared.trips.size(); ++i) {
        const QSTrip& trip = prepared.trips.at(i);
        qsizetype points = 0;
        for (const QSSegment& segment : trip.segments)
            points += segment.size();
        if (points >= pointsWorthStats)
            prepared.tripStats.append(QSTripStatsOf::of(trip));
    }
    return prepared;
}

void AppState::applyImport(PreparedImport prepared)
{
    // One change per list however many items came: views insert the new rows in one step.
    setPreviewTrip(std::nullopt);
    // A list that still shares its storage with the base is the very list the import was built on.
    const auto unchanged = [](const auto& now, const auto& base) {
        return now.size() == base.size() && now.constData() == base.constData();
    };
    if (prepared.addedTrips > 0) {
        if (unchanged(m_trips, prepared.baseTrips))
            m_trips = std::move(prepared.trips);
        else
            appendWithUnusedIds(m_trips, prepared.trips.sliced(prepared.baseTrips.size()));
        prepared.baseTrips = {};
        m_storedTripStats.append(prepared.tripStats);
        m_tripStatsComeWithChange = true;
        emit tripsChanged();
        m_tripStatsComeWithChange = false;
        persist();
        setSelectedTripId(m_trips.constLast().id);
    }
    if (prepared.addedPlaces > 0) {
        if (unchanged(m_places, prepared.basePlaces))
            m_places = std::move(prepared.places);
        else
            appendWithUnusedIds(m_places, prepared.places.sliced(prepared.basePlaces.size()));
        prepared.basePlaces = {};
        emit placesChanged();
        persist();
    }
    showToast(::tr(m_prefs.language, K::gpxImportedSummary,
                   {{QStringLiteral("trips"), QString::number(prepared.addedTrips)},
                    {QStringLiteral("places"), QString::number(prepared.addedPlaces)}}));
}

void AppState::startSamplePreview()
{
    if (activeTrip()) {
        showToast(::tr(m_prefs.language, K::tripAlreadyActive));
        return;
    }
    QSTrip preview;
    preview.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    preview.name = ::tr(m_prefs.language, K::fieldSampleTripName);
    preview.status = QSTripStatus::finished;
    preview.source = QStringLiteral("sample");
    preview.kind = QStringLiteral("track");
    preview.segments = {sampleTrackPoints()};
    preview.startedAt = QStringLiteral("2026-09-05T09:00:00Z");
    preview.endedAt = QStringLiteral("2026-09-05T11:47:00Z");
    setPreviewTrip(preview);
    setSelectedTripId(preview.id);
    if (m_selectedTab != MainTab::trail)
        setSelectedTab(MainTab::trail);
    pushRoute(Route::tripDetail(preview.id));
    showToast(::tr(m_prefs.language, K::fieldSamplePreviewReady));
}

void AppState::keepPreviewTrip()
{
    if (!m_previewTrip)
        return;
    const QSTrip preview = *m_previewTrip;
    if (const auto stored = storedSampleTrip()) {
        setPreviewTrip(std::nullopt);
        setSelectedTripId(stored->id);
    } else {
        m_trips.append(preview);
        emit tripsChanged();
        persist();
        setPreviewTrip(std::nullopt);
        setSelectedTripId(preview.id);
    }
    showToast(::tr(m_prefs.language, K::fieldSamplePreviewKept));
}

void AppState::openSampleTrip()
{
    const auto stored = storedSampleTrip();
    if (!stored)
        return;
    setPreviewTrip(std::nullopt);
    setSelectedTripId(stored->id);
    QList<Route> path = currentPath();
    if (!path.isEmpty() && path.constLast().kind == Route::Kind::tripDetail)
        path.last() = Route::tripDetail(stored->id);
    else
        path << Route::tripDetail(stored->id);
    setCurrentPath(path);
}

void AppState::tripEditedInPlace(qsizetype index)
{
    emit tripChanged(int(index));
    persist();
}

qsizetype AppState::activeTripIndex() const
{
    // The same lookup as activeTrip(): the first element equal to that trip is this one.
    if (!m_activeTripId)
        return -1;
    for (qsizetype i = 0; i < m_trips.size(); ++i)
        if (m_trips.at(i).id == *m_activeTripId && m_trips.at(i).status == QSTripStatus::active)
            return i;
    return -1;
}

void AppState::finishActiveTrip(qsizetype index)
{
    m_trips[index].status = QSTripStatus::finished;
    m_trips[index].endedAt = sharedISO8601Formatter().write(now());
    tripEditedInPlace(index);
    setActiveTripId(std::nullopt);
}

void AppState::addNextSamplePoint()
{
    const qsizetype index = activeTripIndex();
    if (index < 0) {
        showToast(::tr(m_prefs.language, K::noActiveTrip));
        return;
    }
    qsizetype n = 0;
    for (const QSSegment& segment : m_trips.at(index).segments)
        n += segment.size();
    if (n >= sampleWalkPoints().size()) {
        showToast(::tr(m_prefs.language, K::sampleComplete));
        return;
    }
    QList<QSSegment>& segments = m_trips[index].segments;
    // A walk without any segment starts one, as a recorded trip would.
    if (segments.isEmpty())
        segments.append(QSSegment{});
    segments.last().append(sampleWalkPoints().at(n));
    tripEditedInPlace(index);
    showToast(::tr(m_prefs.language, K::nextSampleAdded));
}

void AppState::finishSampleWalk()
{
    const qsizetype index = activeTripIndex();
    const bool hasPoint = index >= 0
        && std::any_of(m_trips.at(index).segments.cbegin(), m_trips.at(index).segments.cend(),
                       [](const QSSegment& s) { return !s.isEmpty(); });
    if (!hasPoint) {
        showToast(::tr(m_prefs.language, K::noActiveTrip));
        return;
    }
    finishActiveTrip(index);
    showToast(::tr(m_prefs.language, K::sampleWalkFinished));
}
