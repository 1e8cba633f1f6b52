// Recording control: start, pause, resume and finish a recorded walk, and the observer that offers
// every location fix of the walk to the recording filter.
//
// The observer chains itself onto the location provider's callback: the previous callback (the
// state's own location handler) runs first, then the delivered fix is posted to the state with its
// own queued call. The filter thus runs outside the provider's call, one fix at a time and in
// order, and fixes that arrive in one burst are each offered. Cancelling the observer puts the
// previous callback back and drops fixes still queued for it.

#include "state/RecordingState.h"
#include "services/Logging.h"

#include "state/DocumentState.h"
#include "state/SensorState.h"
#include "state/ShellState.h"
#include "state/StateWiring.h"

#include "model/ISO8601Formatter.h"
#include "model/K.h"
#include "model/TextTable.h"
#include "state/TestSwitches.h"

#include <QPointer>
#include <QUuid>
#include <cmath>

namespace {
using R = RecordingState;
using D = DocumentState;
const ReadingDependency<RecordingState> kOwnInputs[] = {{&R::isRecordingInterruptedChanged, {&R::isRecordingChanged}}};
const ReadingDependency<RecordingState, DocumentState> kDocumentInputs[] = {
    {&R::isRecordingInterruptedChanged, {&D::activeTripIdChanged, &D::tripsChanged, &D::tripChanged}},
};
}  // namespace

RecordingState::RecordingState(DocumentState& document, SensorState& sensors, ShellState& shell, QObject* parent)
    : QObject(parent), m_document(document), m_sensors(sensors), m_shell(shell)
{
    wireReadings(this, this, kOwnInputs);
    wireReadings(this, &m_document, kDocumentInputs);
    // Deleting the trip being recorded, or all trips, ends the recording: otherwise the observer
    // and background location would run on for a trip that no longer exists.
    connect(&m_document, &DocumentState::removingTrip, this, [this](const QString& id) {
        if (m_isRecording && m_document.activeTripId() == id)
            stopRecording();
    });
    connect(&m_document, &DocumentState::resetting, this, [this] {
        if (m_isRecording)
            stopRecording();
    });
}

RecordingState::~RecordingState() = default;

void RecordingState::setRecording(bool recording)
{
    const bool changed = std::exchange(m_isRecording, recording) != recording;
    m_document.setWalkRecorded(m_isRecording && !m_recordingPaused);
    if (changed)
        emit isRecordingChanged();
}

void RecordingState::setRecordingPaused(bool paused)
{
    const bool changed = std::exchange(m_recordingPaused, paused) != paused;
    m_document.setWalkRecorded(m_isRecording && !m_recordingPaused);
    if (changed)
        emit recordingPausedChanged();
}

bool RecordingState::isRecordingInterrupted() const
{
    if (noRecordSwitch() || m_isRecording)
        return false;
    const qsizetype index = m_document.activeTripRow();
    return index >= 0 && m_document.trips().at(index).source == QStringLiteral("recorded");
}

void RecordingState::startRecording()
{
    if (noRecordSwitch())
        return;
    if (m_document.activeTrip()) {
        m_shell.showToast(::tr(m_document.prefs().language, K::tripAlreadyActive));
        return;
    }
    const std::optional<LocationFix> fix = m_sensors.usableLiveFix();
    if (!fix) {
        m_shell.setDialog(QSDialog::recordingNeedsFix());
        return;
    }
    m_document.setPreviewTrip(std::nullopt);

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
    first.time = PointTime::fromUtf8(sharedISO8601Formatter().write(m_sensors.now(), timeBuffer));
    trip.segments = {QSSegment{first}};
    trip.startedAt = sharedISO8601Formatter().write(m_sensors.now());
    m_document.appendTrip(trip);
    m_document.setActiveTripId(trip.id);
    m_document.setSelectedTripId(trip.id);

    setRecording(true);
    setRecordingPaused(false);
    m_recordingSession.pendingSplit = false;
    startRecordingObserver();
    if (m_sensors.locationProvider())
        m_sensors.locationProvider()->setBackgroundUpdates(true);
    m_shell.showToast(::tr(m_document.prefs().language, K::recordingStarted));
}

void RecordingState::pauseRecording()
{
    if (noRecordSwitch() || !m_isRecording || m_recordingPaused)
        return;
    setRecordingPaused(true);
    m_recordingSession.pendingSplit = false;
    m_document.persist();  // what the journal holds goes into the document
}

void RecordingState::resumeRecording()
{
    if (noRecordSwitch())
        return;
    const qsizetype index = m_document.activeTripRow();
    if (index < 0 || m_document.trips().at(index).source != QStringLiteral("recorded")) {
        m_shell.showToast(::tr(m_document.prefs().language, K::noActiveTrip));
        return;
    }
    if (!m_sensors.usableLiveFix()) {
        m_shell.showToast(::tr(m_document.prefs().language, K::recordingNeedsFix));
        return;
    }
    setRecordingPaused(false);
    m_recordingSession.pendingSplit = true;
    if (!m_isRecording) {
        setRecording(true);
        m_document.setSelectedTripId(m_document.trips().at(index).id);
        startRecordingObserver();
    }
    if (m_sensors.locationProvider())
        m_sensors.locationProvider()->setBackgroundUpdates(true);
    m_shell.showToast(::tr(m_document.prefs().language, K::recordingStarted));
}

void RecordingState::finishTrip()
{
    const qsizetype index = m_document.activeTripRow();
    if (index < 0 || m_document.trips().at(index).source != QStringLiteral("recorded")) {
        m_shell.showToast(::tr(m_document.prefs().language, K::noActiveTrip));
        return;
    }
    m_document.finishActiveTrip(index);
    stopRecording();
    m_shell.showToast(::tr(m_document.prefs().language, K::recordingFinished));
}

void RecordingState::stopRecording()
{
    setRecording(false);
    setRecordingPaused(false);
    m_recordingSession.pendingSplit = false;
    cancelRecordingObserver();
    if (m_sensors.locationProvider())
        m_sensors.locationProvider()->setBackgroundUpdates(false);
}

void RecordingState::cancelRecordingObserver()
{
    if (!m_recordingObserver)
        return;
    if (m_sensors.locationProvider())
        m_sensors.locationProvider()->setOnUpdate(m_recordingObserver->previous);
    m_recordingObserver.reset();
}

void RecordingState::startRecordingObserver()
{
    cancelRecordingObserver();
    if (!m_sensors.locationProvider())
        return;
    const quint64 generation = ++m_recordingGeneration;
    LocationProviding::UpdateCallback previous = m_sensors.locationProvider()->onUpdate();
    m_recordingObserver = RecordingObserver{generation, previous};
    m_sensors.locationProvider()->setOnUpdate(
        [self = QPointer<RecordingState>(this), previous, generation](LocationAvailability availability,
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

void RecordingState::handleRecordingSignal(quint64 generation, const std::optional<LocationFix>& fix)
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
    if (m_sensors.locationAvailability() != LocationAvailability::active || !m_sensors.locationFix())
        return;
    // A delivery without a fix (a change of availability) offers the kept fix, as it stands now.
    recordFix(fix ? *fix : *m_sensors.locationFix());
}

void RecordingState::recordFix(const LocationFix& fix)
{
    if (!m_isRecording || m_recordingPaused)
        return;
    const qsizetype index = m_document.activeTripRow();
    if (index < 0 || m_document.trips().at(index).source != QStringLiteral("recorded"))
        return;

    RecordingFix offered;
    offered.lat = fix.lat;
    offered.lon = fix.lon;
    // Recorded points, like GPX <ele>, hold the height above sea level, not the ellipsoidal one.
    offered.ele = fix.altitudeMSL;
    offered.time = fix.timestamp;
    offered.horizontalAccuracyM = fix.horizontalAccuracy;
    m_document.recordPoint(index, offered, m_recordingSession);
}
