// Recording control: start, pause, resume and finish a recorded walk, and the observer that offers
// every location fix of the walk to the recording filter.
//
// The observer chains itself onto the location provider's callback: the previous callback (the
// state's own location handler) runs first, then the delivered fix is posted to the state with its
// own queued call. The filter thus runs outside the provider's call, one fix at a time and in
// order, and fixes that arrive in one burst are each offered. Cancelling the observer puts the
// previous callback back and drops fixes still queued for it.

#include "state/AppState.h"

#include "model/ISO8601Formatter.h"
#include "model/K.h"
#include "model/TextTable.h"
#include "state/TestSwitches.h"

#include <QPointer>
#include <QUuid>
#include <cmath>

void AppState::setRecording(bool recording)
{
    write(m_isRecording, recording, &AppState::isRecordingChanged, Save::no);
}

void AppState::setRecordingPaused(bool paused)
{
    write(m_recordingPaused, paused, &AppState::recordingPausedChanged, Save::no);
}

bool AppState::isRecordingInterrupted() const
{
    if (noRecordSwitch() || m_isRecording)
        return false;
    const qsizetype index = activeTripIndex();
    return index >= 0 && m_trips.at(index).source == QStringLiteral("recorded");
}

void AppState::startRecording()
{
    if (noRecordSwitch())
        return;
    if (activeTrip()) {
        showToast(::tr(m_prefs.language, K::tripAlreadyActive));
        return;
    }
    const std::optional<LocationFix> fix = usableLiveFix();
    if (!fix) {
        setDialog(QSDialog::recordingNeedsFix());
        return;
    }
    setPreviewTrip(std::nullopt);

    QSTrip trip;
    trip.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    trip.status = QSTripStatus::active;
    trip.source = QStringLiteral("recorded");
    trip.kind = QStringLiteral("track");
    QSTripPoint first;
    first.lat = fix->lat;
    first.lon = fix->lon;
    // The start point has its height like every later point, so that the walk has an ascent.
    if (fix->altitudeMSL && std::isfinite(*fix->altitudeMSL))
        first.ele = fix->altitudeMSL;
    char timeBuffer[ISO8601Formatter::textLength];
    first.time = PointTime::fromUtf8(sharedISO8601Formatter().write(now(), timeBuffer));
    trip.segments = {QSSegment{first}};
    trip.startedAt = sharedISO8601Formatter().write(now());
    m_trips.append(trip);
    emit tripsChanged();
    persist();
    setActiveTripId(trip.id);
    setSelectedTripId(trip.id);

    setRecording(true);
    setRecordingPaused(false);
    m_recordingSession.pendingSplit = false;
    startRecordingObserver();
    if (m_locationProvider)
        m_locationProvider->setBackgroundUpdates(true);
    showToast(::tr(m_prefs.language, K::recordingStarted));
}

void AppState::pauseRecording()
{
    if (noRecordSwitch() || !m_isRecording || m_recordingPaused)
        return;
    setRecordingPaused(true);
    m_recordingSession.pendingSplit = false;
    persist();  // what the journal holds goes into the document
}

void AppState::resumeRecording()
{
    if (noRecordSwitch())
        return;
    const qsizetype index = activeTripIndex();
    if (index < 0 || m_trips.at(index).source != QStringLiteral("recorded")) {
        showToast(::tr(m_prefs.language, K::noActiveTrip));
        return;
    }
    if (!usableLiveFix()) {
        showToast(::tr(m_prefs.language, K::recordingNeedsFix));
        return;
    }
    setRecordingPaused(false);
    m_recordingSession.pendingSplit = true;
    if (!m_isRecording) {
        setRecording(true);
        setSelectedTripId(m_trips.at(index).id);
        startRecordingObserver();
    }
    if (m_locationProvider)
        m_locationProvider->setBackgroundUpdates(true);
    showToast(::tr(m_prefs.language, K::recordingStarted));
}

void AppState::finishTrip()
{
    const qsizetype index = activeTripIndex();
    if (index < 0 || m_trips.at(index).source != QStringLiteral("recorded")) {
        showToast(::tr(m_prefs.language, K::noActiveTrip));
        return;
    }
    finishActiveTrip(index);
    stopRecording();
    showToast(::tr(m_prefs.language, K::recordingFinished));
}

void AppState::stopRecording()
{
    setRecording(false);
    setRecordingPaused(false);
    m_recordingSession.pendingSplit = false;
    cancelRecordingObserver();
    if (m_locationProvider)
        m_locationProvider->setBackgroundUpdates(false);
}

void AppState::cancelRecordingObserver()
{
    if (!m_recordingObserver)
        return;
    if (m_locationProvider)
        m_locationProvider->setOnUpdate(m_recordingObserver->previous);
    m_recordingObserver.reset();
}

void AppState::startRecordingObserver()
{
    cancelRecordingObserver();
    if (!m_locationProvider)
        return;
    const quint64 generation = ++m_recordingGeneration;
    LocationProviding::UpdateCallback previous = m_locationProvider->onUpdate();
    m_recordingObserver = RecordingObserver{generation, previous};
    m_locationProvider->setOnUpdate(
        [self = QPointer<AppState>(this), previous, generation](LocationAvailability availability,
                                                                const std::optional<LocationFix>& fix) {
            if (previous)
                previous(availability, fix);
            if (!self)
                return;
            QMetaObject::invokeMethod(
                self.data(), [self, generation, fix] {
                    if (self)
                        self->handleRecordingSignal(generation, fix);
                },
                Qt::QueuedConnection);
        });
}

void AppState::handleRecordingSignal(quint64 generation, const std::optional<LocationFix>& fix)
{
    if (!m_recordingObserver || m_recordingObserver->generation != generation)
        return;  // queued for an observer that has been cancelled or replaced
    if (!m_isRecording) {
        cancelRecordingObserver();
        return;
    }
    // Without an active location the signal is skipped and the observer keeps listening, so that
    // isRecording stays true only while an observer runs and recording continues once location
    // comes back.
    if (m_locationAvailability != LocationAvailability::active || !m_locationFix)
        return;
    // A delivery without a fix (a change of availability) offers the kept fix, as it stands now.
    recordFix(fix ? *fix : *m_locationFix);
}

void AppState::recordFix(const LocationFix& fix)
{
    if (!m_isRecording || m_recordingPaused)
        return;
    const qsizetype index = activeTripIndex();
    if (index < 0 || m_trips.at(index).source != QStringLiteral("recorded"))
        return;

    RecordingFix offered;
    offered.lat = fix.lat;
    offered.lon = fix.lon;
    // Recorded points, like GPX <ele>, hold the height above sea level, not the ellipsoidal one.
    offered.ele = fix.altitudeMSL;
    offered.time = fix.timestamp;
    offered.horizontalAccuracyM = fix.horizontalAccuracy;

    // The filter changes the segments only when it adds a point, so the result says whether the
    // trip changed: no comparison of whole trips, and the points are appended where they lie.
    // The figures follow the new point alone; whatever still holds the points (the statistics read
    // with the document) lets go first, so that the append finds the list unshared.
    ActiveTripTally& live = activeTripTally(index);
    m_storedTripStats.clear();
    QList<QSSegment>& segments = m_trips[index].segments;
    const bool hadSegments = !segments.isEmpty();
    const RecordingAppendResult result = m_recordingSession.append(
        offered, segments, RecordingSession::defaultMaxAccuracy, RecordingSession::defaultMinDistance,
        RecordingSession::defaultGapInterval, RecordingSession::defaultMaxSpeed);
    switch (result) {
    case RecordingAppendResult::rejected: m_recordingSession.pendingSplit = true; return;
    case RecordingAppendResult::skipped: return;
    case RecordingAppendResult::appended:
    case RecordingAppendResult::newSegment: m_recordingSession.pendingSplit = false; break;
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

AppState::ActiveTripTally& AppState::activeTripTally(qsizetype index) const
{
    const QSTrip& trip = m_trips.at(index);
    if (!m_activeTally || m_activeTally->index != index || m_activeTally->id != trip.id) {
        // Built whole and moved in, not emplaced empty: the optional's type was settled inside
        // AppState, before its member initialisers were complete, and clang then holds the
        // nested struct not default-constructible.
        QSTripStatsTally tally(trip);
        QSTripStats stats = tally.stats();
        m_activeTally = ActiveTripTally{trip.id, index, std::move(tally), std::move(stats)};
    }
    return *m_activeTally;
}

const QSTripStats* AppState::activeTripStats() const
{
    const qsizetype index = activeTripIndex();
    return index < 0 ? nullptr : &activeTripTally(index).stats;
}

QSTripStats AppState::tripStats(const QSTrip& trip) const
{
    // The same storage as the active trip's means the same points: `trip` holds it, so it cannot
    // have been freed and reused.
    const qsizetype index = activeTripIndex();
    if (index >= 0 && trip.id == m_trips.at(index).id
        && trip.segments.constData() == m_trips.at(index).segments.constData()
        && trip.segments.size() == m_trips.at(index).segments.size())
        return activeTripTally(index).stats;
    return QSTripStats(trip);
}
