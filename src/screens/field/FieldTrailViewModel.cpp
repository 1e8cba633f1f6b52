#include "screens/field/FieldTrailViewModel.h"

#include "model/Formatters.h"
#include "screens/field/FieldTripActions.h"
#include "state/DocumentState.h"
#include "state/RecordingState.h"
#include "state/SensorState.h"
#include "state/ShellState.h"
#include "state/StateParts.h"
#include "state/TestSwitches.h"
#include "state/TripListModel.h"

#include <QTimeZone>

FieldTrailViewModel::FieldTrailViewModel(QObject* parent) : ScreenModel(parent)
{
    // The language moves dates, "—" and the default trip names.
    connect(this, &ScreenModel::textsChanged, this, [this] { refresh(); m_older.detailsChanged(); });
    connect(this, &ScreenModel::attachmentChanged, this, [this] {
        m_older.setState(parts());  // detached: no rows (attached: done in stateAttached)
        refresh();
        refreshRecording();
        if (m_shownOnScreen)
            handleImportRequest();
    });
    // The note, the pause label and the summary lines are texts too.
    connect(this, &ScreenModel::textsChanged, this, &FieldTrailViewModel::recordingChanged);
    connect(this, &ScreenModel::textsChanged, this, &FieldTrailViewModel::importChanged);
}

void FieldTrailViewModel::partsAttached(const StateParts& state)
{
    // What the screen shows depends on these inputs, and on nothing else of the state. The trips
    // are followed through the trips list model's own notifications, made after the older list's
    // (it connects first), so each refresh finds the rows, the older list and the state's list in
    // line: a refresh on the state's own signal could run before the list model took the change.
    m_older.setState(&state);
    const TripListModel* trips = state.document().tripList();
    connectState(trips, &QAbstractItemModel::rowsInserted, [this] { refresh(); });
    connectState(trips, &QAbstractItemModel::rowsRemoved, [this] { refresh(); });
    connectState(trips, &QAbstractItemModel::rowsMoved, [this] { refresh(); });
    connectState(trips, &QAbstractItemModel::modelReset, [this] { refresh(); });
    connectState(trips, &QAbstractItemModel::dataChanged, [this] { refresh(); });
    // The active trip's points and the list are followed above; its id may name no row (the list
    // then tells nothing). activeTripChanged would add a second refresh to every recorded fix.
    connectState(&state.document(), &DocumentState::activeTripIdChanged, [this] { refresh(); });
    // The recording card reads these.
    connectState(&state.document(), &DocumentState::activeTripChanged, [this] { refreshRecording(); });
    connectState(&state.recording(), &RecordingState::recordingPausedChanged, [this] { refreshRecording(); });
    connectState(&state.recording(), &RecordingState::isRecordingInterruptedChanged, [this] { refreshRecording(); });
    // The import request observer: a new counter value, or a tab change that brought us on screen.
    connectState(&state.shell(), &ShellState::gpxImportRequestChanged, [this] { handleImportRequest(); });
    connectState(&state.shell(), &ShellState::selectedTabChanged, [this] { handleImportRequest(); });
    connectState(&state.document(), &DocumentState::prefsChanged, [this, units = state.document().prefs().units]() mutable {
        if (std::exchange(units, parts()->document().prefs().units) == parts()->document().prefs().units)
            return;
        refresh();
        m_older.detailsChanged();
    });
}

QSUnits FieldTrailViewModel::units() const
{
    return parts() ? parts()->document().prefs().units : QSUnits::metric;
}

bool FieldTrailViewModel::showsRecordButton() const
{
    return !noRecordSwitch();
}

void FieldTrailViewModel::refresh()
{
    const StateParts* state = parts();
    static const QList<QSTrip> none;
    static const QList<QSTripStatsOf> noneKnown;
    const QList<QSTrip>& trips = state ? state->document().trips() : none;
    m_cache.update(trips, state ? state->document().storedTripStats() : noneKnown, state ? state->document().activeTripRow() : -1,
                   state ? state->document().activeTripStats() : nullptr);
    m_latestRow = FieldTrailSummary::newestRow(trips);
    m_older.setLatestRow(m_latestRow);
    m_showsStarterNote = FieldTrailSummary::showsStarterNote(trips);
    m_hasActiveTrip = state && state->document().activeTrip().has_value();
    m_totals = FieldTrailSummary::totals(trips, m_cache.facts());
    m_latestFigures = m_latestRow >= 0
                          ? FieldTripText::figures(m_cache.stats(m_latestRow, trips[m_latestRow]), language(), units())
                          : FieldTripFigures{};
    emit contentChanged();
}

const QSTrip* FieldTrailViewModel::latestTrip() const
{
    const StateParts* state = parts();
    if (!state || m_latestRow < 0 || m_latestRow >= state->document().trips().size())
        return nullptr;
    return &state->document().trips().at(m_latestRow);
}

QString FieldTrailViewModel::totalDistanceText() const
{
    return formatDistance(units(), m_totals.totalDistance);
}

QString FieldTrailViewModel::totalAscentText() const
{
    return m_totals.totalAscent ? formatElevation(units(), *m_totals.totalAscent) : text(K::unknownValue);
}

QString FieldTrailViewModel::highestPointText() const
{
    return m_totals.highestPoint ? formatElevation(units(), *m_totals.highestPoint) : text(K::unknownValue);
}

QString FieldTrailViewModel::latestTripId() const
{
    const QSTrip* trip = latestTrip();
    return trip ? trip->id : QString();
}

QString FieldTrailViewModel::latestTitle() const
{
    const QSTrip* trip = latestTrip();
    return trip ? parts()->document().tripDisplayName(*trip) : QString();
}

QString FieldTrailViewModel::latestCaption() const
{
    const QSTrip* trip = latestTrip();
    return trip ? FieldTripText::caption(*trip, language(), parts()->sensors().timeZone()) : QString();
}

FieldRouteData FieldTrailViewModel::latestRoute() const
{
    const QSTrip* trip = latestTrip();
    return trip ? FieldRouteData{trip->segments} : FieldRouteData{};
}

QString FieldTrailViewModel::latestAccessibleDescription() const
{
    return latestTrip() ? FieldTripText::accessibleDescription(latestTitle(), language()) : QString();
}

void FieldTrailViewModel::openTrip(const QString& id)
{
    if (const StateParts* state = parts())
        openTrip(*state, id);
}

void FieldTrailViewModel::openTrip(const StateParts& state, const QString& id)
{
    if (!state.document().trip(id))
        return;
    state.document().setSelectedTripId(id);
    state.shell().pushRoute(Route::tripDetail(id));
}

QString FieldTrailViewModel::localizedButtonTitle(const QString& key) const
{
    const std::optional<K> k = fromRawValue<K>(QStringView(key));
    return k ? text(*k) : key;
}

void FieldTrailViewModel::startRecording()
{
    if (parts())
        parts()->recording().startRecording();
}

void FieldTrailViewModel::requestGPXImport()
{
    if (parts())
        parts()->shell().requestGPXImport();
}

void FieldTrailViewModel::askRenameTrip(const QString& id)
{
    if (const StateParts* state = parts())
        FieldTripActions::askRename(*state, id);
}

void FieldTrailViewModel::askDeleteTrip(const QString& id)
{
    if (const StateParts* state = parts())
        FieldTripActions::askDelete(*state, id);
}

bool FieldTrailViewModel::opensAtLaunch(const QString& name) const
{
    return parts() && parts()->shell().testDialog() == name;
}

void FieldTrailViewModel::refreshRecording()
{
    const StateParts* state = parts();
    const std::optional<QSTrip> active = state ? state->document().activeTrip() : std::nullopt;
    FieldRecordingInputs in;
    in.hasActiveTrip = active.has_value();
    in.recordedSource = active && active->source == QStringLiteral("recorded");
    in.paused = state && state->recording().recordingPaused();
    in.interrupted = state && state->recording().isRecordingInterrupted();
    in.noRecord = !showsRecordButton();
    m_recording = fieldRecordingState(in);
    emit recordingChanged();
}

void FieldTrailViewModel::togglePause(bool held)
{
    if (!parts())
        return;
    if (held)
        parts()->recording().resumeRecording();
    else
        parts()->recording().pauseRecording();
}

void FieldTrailViewModel::finishTrip()
{
    if (parts())
        parts()->recording().finishTrip();
}

void FieldTrailViewModel::addNextSamplePoint()
{
    if (parts())
        parts()->document().addNextSamplePoint();
}

void FieldTrailViewModel::finishSampleWalk()
{
    if (parts())
        parts()->document().finishSampleWalk();
}

void FieldTrailViewModel::setShownOnScreen(bool shown)
{
    if (m_shownOnScreen == shown)
        return;
    m_shownOnScreen = shown;
    emit shownOnScreenChanged();
    // Leaving does not touch a file being read: the user picked it and is told how it went.
    if (shown)
        handleImportRequest();
    // QS_IMPORT names a file taken as if picked, once, when the screen first shows.
    if (const auto path = environmentValue(QStringLiteral("QS_IMPORT")); shown && path && !m_tookSwitchImport) {
        m_tookSwitchImport = true;
        handleImportResult(QUrl::fromLocalFile(*path));
    }
}

QStringList FieldTrailViewModel::importSummaryLines() const
{
    return m_pendingImport ? FieldImportFlow::summaryLines(m_pendingImport->summary, language()) : QStringList();
}

void FieldTrailViewModel::handleImportRequest()
{
    // Compared with the counter only: one request may arrive as a tab change and a counter change,
    // and the second finds it handled.
    const StateParts* state = parts();
    if (!state || state->shell().gpxImportRequest() == m_handledImportRequest)
        return;
    m_handledImportRequest = state->shell().gpxImportRequest();
    m_showsImporter = true;
    emit importChanged();
    emit pickerRequested();
}

void FieldTrailViewModel::closePicker()
{
    if (!std::exchange(m_showsImporter, false))
        return;
    emit importChanged();
}

void FieldTrailViewModel::handleImportResult(const QUrl& url)
{
    closePicker();
    m_reading.start([url](const std::atomic<bool>& stop) { return FieldImportFlow::readPicked(url, &stop); },
                    [this](FieldImportFlow::Result result) { importRead(std::move(result)); });
    emit importChanged();
}

void FieldTrailViewModel::importRead(FieldImportFlow::Result result)
{
    if (result.toast) {
        emit importChanged();
        if (parts())
            parts()->shell().showToast(text(*result.toast));
        return;
    }
    m_pendingImport = std::move(result.bundle);
    emit importChanged();
}

void FieldTrailViewModel::handlePickerFailure() { closePicker(); }

void FieldTrailViewModel::cancelImport()
{
    if (!m_pendingImport)
        return;
    m_pendingImport.reset();
    emit importChanged();
}

void FieldTrailViewModel::confirmImport()
{
    // Taken out before applying: a second tap while the dialog fades finds nothing to add.
    std::optional<GPXImportBundle> bundle = std::exchange(m_pendingImport, std::nullopt);
    if (!bundle)
        return;
    m_confirmedImports.append(std::move(*bundle));
    if (!m_applying.isRunning())
        applyNextImport();
    emit importChanged();
}

void FieldTrailViewModel::applyNextImport()
{
    const StateParts* state = parts();
    if (!state) {
        m_confirmedImports.clear();
        return;
    }
    if (m_confirmedImports.isEmpty())
        return;
    // The lists are taken here, on the main thread; the pool thread only reads its copies.
    m_applying.start(
        [trips = state->document().trips(), places = state->document().places(), bundle = m_confirmedImports.takeFirst()](
            const std::atomic<bool>&) mutable { return DocumentState::prepareImport(trips, places, std::move(bundle)); },
        [this](DocumentState::PreparedImport prepared) {
            if (const StateParts* state = parts())
                state->document().applyImport(std::move(prepared));
            applyNextImport();
            emit importChanged();
        });
}
