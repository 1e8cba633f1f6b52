// The trip list apart from recording: the selected trip and display names, renaming and deleting,
// GPX import, the unsaved sample preview and the five-point demonstration walk.

#include "state/DocumentState.h"
#include "services/Logging.h"

#include "state/ShellState.h"

#include "model/ISO8601Formatter.h"
#include "model/K.h"
#include "model/StarterContent.h"
#include "model/TextTable.h"
#include "model/TypedName.h"

#include <QSet>
#include <QUuid>
#include <algorithm>

std::optional<QSTrip> DocumentState::trip(const QString& id) const
{
    if (m_previewTrip && m_previewTrip->id == id)
        return m_previewTrip;
    for (const QSTrip& t : trips())
        if (t.id == id)
            return t;
    return std::nullopt;
}

bool DocumentState::isPreviewTrip(const QString& id) const
{
    return m_previewTrip && m_previewTrip->id == id;
}

std::optional<QSTrip> DocumentState::selectedTrip() const
{
    if (m_selectedTripId)
        if (auto found = trip(*m_selectedTripId))
            return found;
    if (auto active = activeTrip())
        return active;
    if (!trips().isEmpty())
        return trips().constLast();
    return std::nullopt;
}

std::optional<QSTrip> DocumentState::storedSampleTrip() const
{
    const QList<QSSegment> sample{sampleTrackPoints()};
    for (const QSTrip& t : trips())
        if (t.source == QStringLiteral("sample") && t.segments == sample)
            return t;
    return std::nullopt;
}

QString DocumentState::tripDisplayName(const QSTrip& trip) const
{
    if (!trip.name.isEmpty())
        return shownName(trip.name);
    const qsizetype index = firstEqual(trips(), m_tripRows, trip);
    return ::tr(m_prefs.language, K::defaultTripName, u"n", QString::number(index < 0 ? 1 : index + 1));
}

void DocumentState::renameTrip(const QSTrip& trip, const QString& name)
{
    // By id, not by equality: the trip being recorded changes with every fix while the dialog is open.
    const auto it = std::find_if(trips().cbegin(), trips().cend(), [&](const QSTrip& t) { return t.id == trip.id; });
    if (it == trips().cend())
        return;
    const qsizetype row = it - trips().cbegin();
    editableTrips()[row].name = firstCharacters(name, nameCharacterLimit);
    tripEditedInPlace(row);
    m_shell.showToast(::tr(m_prefs.language, K::tripRenamed));
}

void DocumentState::deleteTrip(const QSTrip& trip)
{
    // The caller may pass an element of the list being replaced: keep only its id.
    const QString id = trip.id;
    // Deleting the trip being recorded ends the recording: otherwise the observer and background
    // location would run on for a trip that no longer exists.
    emit removingTrip(id);
    QList<QSTrip> kept = trips();
    kept.removeIf([&](const QSTrip& t) { return t.id == id; });
    setTrips(kept);
    if (m_activeTripId && *m_activeTripId == id)
        setActiveTripId(std::nullopt);
    if (m_selectedTripId && *m_selectedTripId == id)
        setSelectedTripId(std::nullopt);
    m_shell.showToast(::tr(m_prefs.language, K::tripDeleted));
}

void DocumentState::applyImport(const GPXImportBundle& bundle)
{
    applyImport(prepareImport(trips(), m_places, bundle));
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

DocumentState::PreparedImport DocumentState::prepareImport(const QList<QSTrip>& trips, const QList<QSPlace>& places,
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

void DocumentState::applyImport(PreparedImport prepared)
{
    // One change per list however many items came: views insert the new rows in one step.
    setPreviewTrip(std::nullopt);
    // A list that still shares its storage with the base is the very list the import was built on.
    const auto unchanged = [](const auto& now, const auto& base) {
        return now.size() == base.size() && now.constData() == base.constData();
    };
    if (prepared.addedTrips > 0) {
        if (unchanged(trips(), prepared.baseTrips))
            editableTrips() = std::move(prepared.trips);
        else
            appendWithUnusedIds(editableTrips(), prepared.trips.sliced(prepared.baseTrips.size()));
        prepared.baseTrips = {};
        m_storedTripStats.append(prepared.tripStats);
        m_tripStatsComeWithChange = true;
        emit tripsChanged();
        m_tripStatsComeWithChange = false;
        persist();
        setSelectedTripId(trips().constLast().id);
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
    m_shell.showToast(::tr(m_prefs.language, K::gpxImportedSummary,
                           {{QStringLiteral("trips"), QString::number(prepared.addedTrips)},
                            {QStringLiteral("places"), QString::number(prepared.addedPlaces)}}));
}

void DocumentState::startSamplePreview()
{
    if (activeTrip()) {
        m_shell.showToast(::tr(m_prefs.language, K::tripAlreadyActive));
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
    if (m_shell.selectedTab() != MainTab::trail)
        m_shell.setSelectedTab(MainTab::trail);
    m_shell.pushRoute(Route::tripDetail(preview.id));
    m_shell.showToast(::tr(m_prefs.language, K::fieldSamplePreviewReady));
}

void DocumentState::keepPreviewTrip()
{
    if (!m_previewTrip)
        return;
    const QSTrip preview = *m_previewTrip;
    if (const auto stored = storedSampleTrip()) {
        setPreviewTrip(std::nullopt);
        setSelectedTripId(stored->id);
    } else {
        editableTrips().append(preview);
        emit tripsChanged();
        persist();
        setPreviewTrip(std::nullopt);
        setSelectedTripId(preview.id);
    }
    m_shell.showToast(::tr(m_prefs.language, K::fieldSamplePreviewKept));
}

void DocumentState::openSampleTrip()
{
    const auto stored = storedSampleTrip();
    if (!stored)
        return;
    setPreviewTrip(std::nullopt);
    setSelectedTripId(stored->id);
    QList<Route> path = m_shell.currentPath();
    if (!path.isEmpty() && path.constLast().kind == Route::Kind::tripDetail)
        path.last() = Route::tripDetail(stored->id);
    else
        path << Route::tripDetail(stored->id);
    m_shell.setCurrentPath(path);
}

void DocumentState::tripEditedInPlace(qsizetype index)
{
    emit tripChanged(int(index));
    persist();
}

void DocumentState::finishActiveTrip(qsizetype index)
{
    editableTrips()[index].status = QSTripStatus::finished;
    editableTrips()[index].endedAt = sharedISO8601Formatter().write(now());
    tripEditedInPlace(index);
    setActiveTripId(std::nullopt);
}

void DocumentState::addNextSamplePoint()
{
    const qsizetype index = activeTripRow();
    if (index < 0) {
        m_shell.showToast(::tr(m_prefs.language, K::noActiveTrip));
        return;
    }
    qsizetype n = 0;
    for (const QSSegment& segment : trips().at(index).segments)
        n += segment.size();
    if (n >= sampleWalkPoints().size()) {
        m_shell.showToast(::tr(m_prefs.language, K::sampleComplete));
        return;
    }
    QList<QSSegment>& segments = editableTrips()[index].segments;
    // A walk without any segment starts one, as a recorded trip would.
    if (segments.isEmpty())
        segments.append(QSSegment{});
    segments.last().append(sampleWalkPoints().at(n));
    tripEditedInPlace(index);
    m_shell.showToast(::tr(m_prefs.language, K::nextSampleAdded));
}

void DocumentState::finishSampleWalk()
{
    const qsizetype index = activeTripRow();
    const bool hasPoint = index >= 0
                          && std::any_of(trips().at(index).segments.cbegin(), trips().at(index).segments.cend(),
                                         [](const QSSegment& s) { return !s.isEmpty(); });
    if (!hasPoint) {
        m_shell.showToast(::tr(m_prefs.language, K::noActiveTrip));
        return;
    }
    finishActiveTrip(index);
    m_shell.showToast(::tr(m_prefs.language, K::sampleWalkFinished));
}

// ---- the recorder's writes and the active trip's figures ------------------------------------------

void DocumentState::appendTrip(const QSTrip& trip)
{
    editableTrips().append(trip);
    emit tripsChanged();
    persist();
}

void DocumentState::recordPoint(qsizetype index, const RecordingFix& offered, RecordingSession& session)
{
    // The filter changes the segments only when it adds a point, so the result says whether the
    // trip changed: no comparison of whole trips, and the points are appended where they lie.
    // The figures follow the new point alone; whatever still holds the points (the statistics read
    // with the document) lets go first, so that the append finds the list unshared.
    ActiveTripTally& live = activeTripTally(index);
    m_storedTripStats.clear();
    QList<QSSegment>& segments = editableTrips()[index].segments;
    const bool hadSegments = !segments.isEmpty();
    const RecordingAppendResult result = session.append(
        offered, segments, RecordingSession::defaultMaxAccuracy, RecordingSession::defaultMinDistance,
        RecordingSession::defaultGapInterval, RecordingSession::defaultMaxSpeed);
    switch (result) {
    case RecordingAppendResult::rejected: session.pendingSplit = true; return;
    case RecordingAppendResult::skipped: return;
    case RecordingAppendResult::appended:
    case RecordingAppendResult::newSegment: session.pendingSplit = false; break;
    }
    const QSSegment& grown = segments.constLast();
    const JournalPoint added{grown.constLast(), result == RecordingAppendResult::newSegment || !hadSegments};
    live.tally.append(grown.constLast(), grown.size() == 1);
    const qsizetype total = live.tally.points();
    bool tallied = true;
    if (total > RecordingSession::maxPoints) {
        // A capped trip is one segment: dropping its oldest points in place gives what capPoints
        // gives without copying the 10,000 points on every fix.
        const qsizetype excess = total - RecordingSession::maxPoints;
        if (segments.size() == 1 && live.tally.canDropFront()) {
            live.tally.dropFront(segments.constFirst(), excess);
            segments.first().remove(0, excess);
        } else {
            segments = RecordingSession::capPoints(segments);
            tallied = false;  // segments joined into one: worked out whole when next asked
        }
    }
    if (tallied)
        live.stats = live.tally.stats();
    else
        m_activeTally.reset();
    // One row changed: views redraw that trip, the list stays as it is. The point is saved on its
    // own (the journal), not with the whole document.
    m_recorderEditing = tallied;
    emit tripChanged(int(index));
    m_recorderEditing = false;
    saveRecordedPoint(added);
}

DocumentState::ActiveTripTally& DocumentState::activeTripTally(qsizetype index) const
{
    const QSTrip& trip = trips().at(index);
    if (!m_activeTally || m_activeTally->index != index || m_activeTally->id != trip.id) {
        // Built whole and moved in, not emplaced empty: the optional's type was settled inside
        // the class, before its member initialisers were complete, and clang then holds the
        // nested struct not default-constructible.
        QSTripStatsTally tally(trip);
        QSTripStats stats = tally.stats();
        m_activeTally = ActiveTripTally{trip.id, index, std::move(tally), stats};
    }
    return *m_activeTally;
}

const QSTripStats* DocumentState::activeTripStats() const
{
    const qsizetype index = activeTripRow();
    return index < 0 ? nullptr : &activeTripTally(index).stats;
}

QSTripStats DocumentState::tripStats(const QSTrip& trip) const
{
    // The same storage as the active trip's means the same points: `trip` holds it, so it cannot
    // have been freed and reused.
    const qsizetype index = activeTripRow();
    if (index >= 0 && trip.id == trips().at(index).id
        && trip.segments.constData() == trips().at(index).segments.constData()
        && trip.segments.size() == trips().at(index).segments.size())
        return activeTripTally(index).stats;
    return QSTripStats(trip);
}
