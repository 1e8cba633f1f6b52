#pragma once
// The model of the trail screen (FieldTrailView): every trip newest first, the totals over the
// user's own trips, the latest trip as a card and the others as rows, or the invitation to record
// or import when there is no trip.
//
// What it shows is derived from the document's trips, active trip and preferences (units, language)
// and from the QS_NORECORD switch; every derived value notifies through contentChanged, which the
// table in stateAttached() fires for each of those inputs. Texts notify through textsChanged.
// Statistics are kept per trip (FieldTripStatsCache): a recorded fix recomputes one trip.
// Slots for the recording and import features: showsRecordRow and showsRecordingCard say when the
// screen shows the record row and the recording card.
// Recording: the card's mode, held flag, note and pause button follow the active trip and the
// recording's paused and interrupted flags (recordingChanged); each button calls its operation once.
// Import: the screen's own view state. Each new value of the shell's import counter opens the file
// picker once (pickerRequested), checked when the screen comes on screen and when the counter or
// the selected tab changes; the picked file becomes the pending bundle under review, or a toast.
// The file is read on a pool thread (FieldImportWorker) while the screen shows importBusy; only a
// file picked while another is read replaces it. The read goes on when the user looks elsewhere
// (another tab, a page pushed over the screen): its toast shows wherever the user is, and its
// review waits on this screen for the user to come back; a file is dropped unread only with the
// screen itself (the app quits). Nothing is stored before confirmImport, which takes the bundle out
// first, so a second tap adds nothing; the records are built on a pool thread and handed to the
// state in one step (importChanged).
// Trips' menus: askRenameTrip and askDeleteTrip raise the state's dialogs (FieldTripActions).
// Thread rule: main thread.

#include "model/QSTrip.h"
#include "screens/field/FieldImportFlow.h"
#include "screens/field/FieldImportWorker.h"
#include "screens/field/FieldOlderTripList.h"
#include "screens/field/FieldRecordingControls.h"
#include "screens/field/FieldRoutePaintedItem.h"
#include "screens/field/FieldTrailSummary.h"
#include "screens/field/FieldTripStatsCache.h"
#include "screens/field/FieldTripText.h"
#include "state/DocumentState.h"
#include "state/SensorState.h"
#include "state/RecordingState.h"
#include "state/ShellState.h"
#include "state/ScreenModel.h"

#include <QtQml/qqmlregistration.h>

// property name, text key
#define FIELD_TRAIL_TEXTS(X)                    \
    X(title, trailTitleDevice)                  \
    X(starterNoteText, starterTripNotCounted)   \
    X(recentTripLabel, fieldRecentTrip)         \
    X(olderTripsLabel, fieldOlderTrips)         \
    X(totalDistanceLabel, fieldTotalDistance)   \
    X(tripCountLabel, fieldTripCount)           \
    X(totalAscentLabel, fieldTotalAscent)       \
    X(highestPointLabel, fieldHighestPoint)     \
    X(emptyTitle, fieldEmptyTrailTitle)         \
    X(emptyBody, fieldEmptyTrailBody)           \
    X(recordLabel, recordTripAction)            \
    X(importLabel, importGpx)                   \
    X(openTripLabel, openTrip)                  \
    X(statDistanceLabel, fieldStatDistance)     \
    X(statAscentLabel, fieldStatAscent)         \
    X(statDurationLabel, fieldStatDuration)     \
    X(finishRecordingLabel, finishRecordedTrip) \
    X(addNextLabel, addNext)                    \
    X(finishWalkLabel, finishWalk)              \
    X(importTitle, importTitle)                 \
    X(importDescription, importDescription)     \
    X(cancelLabel, cancel)                      \
    X(importActionLabel, importAction)          \
    X(renameLabel, renameAction)                \
    X(deleteTripLabel, deleteTripAction)

class FieldTrailViewModel : public ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // The parts read beyond the document: sensors, recording, shell.
    Q_PROPERTY(SensorState* sensors READ sensors WRITE setSensors NOTIFY partsChanged)
    Q_PROPERTY(RecordingState* recording READ recording WRITE setRecording NOTIFY partsChanged)
    Q_PROPERTY(ShellState* shell READ shell WRITE setShell NOTIFY partsChanged)

    Q_PROPERTY(bool hasTrips READ hasTrips NOTIFY contentChanged)
    Q_PROPERTY(bool showsStarterNote READ showsStarterNote NOTIFY contentChanged)
    /// The record button (empty state) and the record row exist only without QS_NORECORD.
    Q_PROPERTY(bool showsRecordButton READ showsRecordButton NOTIFY contentChanged)
    Q_PROPERTY(bool showsRecordRow READ showsRecordRow NOTIFY contentChanged)
    Q_PROPERTY(bool showsRecordingCard READ showsRecordingCard NOTIFY contentChanged)

    Q_PROPERTY(QString totalDistanceText READ totalDistanceText NOTIFY contentChanged)
    Q_PROPERTY(int tripCount READ tripCount NOTIFY contentChanged)
    Q_PROPERTY(QString tripCountText READ tripCountText NOTIFY contentChanged)
    Q_PROPERTY(QString totalAscentText READ totalAscentText NOTIFY contentChanged)
    Q_PROPERTY(QString highestPointText READ highestPointText NOTIFY contentChanged)

    Q_PROPERTY(QString latestTripId READ latestTripId NOTIFY contentChanged)
    Q_PROPERTY(QString latestTitle READ latestTitle NOTIFY contentChanged)
    Q_PROPERTY(QString latestCaption READ latestCaption NOTIFY contentChanged)
    Q_PROPERTY(QString latestDistance READ latestDistance NOTIFY contentChanged)
    Q_PROPERTY(QString latestAscent READ latestAscent NOTIFY contentChanged)
    Q_PROPERTY(QString latestDuration READ latestDuration NOTIFY contentChanged)
    Q_PROPERTY(FieldRouteData latestRoute READ latestRoute NOTIFY contentChanged)
    /// The latest card's description for assistive technology: its title and its menu's hint.
    Q_PROPERTY(QString latestAccessibleDescription READ latestAccessibleDescription NOTIFY contentChanged)

    /// The trips after the latest one, in screen order.
    Q_PROPERTY(FieldOlderTripList* olderTrips READ olderTrips CONSTANT)
    Q_PROPERTY(int olderTripCount READ olderTripCount NOTIFY contentChanged)

    /// "none" (no active trip), "recorded" or "sampleWalk": which buttons the recording card holds.
    Q_PROPERTY(QString recordingMode READ recordingMode NOTIFY recordingChanged)
    /// Paused, or else interrupted: the pause button resumes.
    Q_PROPERTY(bool recordingHeld READ recordingHeld NOTIFY recordingChanged)
    /// The card's note while held ("" otherwise).
    Q_PROPERTY(QString recordingNote READ recordingNote NOTIFY recordingChanged)
    Q_PROPERTY(QString pauseLabel READ pauseLabel NOTIFY recordingChanged)
    Q_PROPERTY(QString pauseSymbol READ pauseSymbol NOTIFY recordingChanged)

    /// Whether the screen is the visible top page; set by the view. Coming on screen checks for
    /// an import request not yet handled. (A name starting with "on" would read in QML as a
    /// signal handler.)
    Q_PROPERTY(bool shownOnScreen READ shownOnScreen WRITE setShownOnScreen NOTIFY shownOnScreenChanged)
    Q_PROPERTY(bool showsImporter READ showsImporter NOTIFY importChanged)
    Q_PROPERTY(int handledImportRequest READ handledImportRequest NOTIFY importChanged)
    /// A parsed file awaits the user's decision: the review dialog shows.
    Q_PROPERTY(bool showsImportReview READ showsImportReview NOTIFY importChanged)
    Q_PROPERTY(QStringList importSummaryLines READ importSummaryLines NOTIFY importChanged)
    /// A picked file is being read, or a confirmed import built: the screen shows it is working.
    Q_PROPERTY(bool importBusy READ importBusy NOTIFY importChanged)

public:
    using ScreenModel::setRecording;
    using ScreenModel::setSensors;
    using ScreenModel::setShell;
    explicit FieldTrailViewModel(QObject* parent = nullptr);

    SCREEN_TEXTS(FIELD_TRAIL_TEXTS)

    bool hasTrips() const { return m_latestRow >= 0; }
    bool showsStarterNote() const { return m_showsStarterNote; }
    bool showsRecordButton() const;
    bool showsRecordRow() const { return showsRecordButton() && !m_hasActiveTrip; }
    bool showsRecordingCard() const { return m_hasActiveTrip; }

    FieldTrailTotals totals() const { return m_totals; }
    QString totalDistanceText() const;
    int tripCount() const { return m_totals.tripCount; }
    QString tripCountText() const { return QString::number(m_totals.tripCount); }
    QString totalAscentText() const;
    QString highestPointText() const;

    QString latestTripId() const;
    QString latestTitle() const;
    QString latestCaption() const;
    QString latestDistance() const { return m_latestFigures.distance; }
    QString latestAscent() const { return m_latestFigures.ascent; }
    QString latestDuration() const { return m_latestFigures.duration; }
    FieldRouteData latestRoute() const;
    QString latestAccessibleDescription() const;

    FieldOlderTripList* olderTrips() { return &m_older; }
    int olderTripCount() const { return m_older.count(); }

    /// Selects the trip and opens its detail page on the current tab (the places screen's route
    /// rows call it too). An id that names no trip opens nothing.
    Q_INVOKABLE void openTrip(const QString& id);
    static void openTrip(const StateParts& state, const QString& id);
    /// The text of a key (by its name) in the interface language: the label of full-width buttons.
    Q_INVOKABLE QString localizedButtonTitle(const QString& key) const;
    QString localizedButtonTitle(K key) const { return text(key); }
    Q_INVOKABLE void startRecording();
    Q_INVOKABLE void requestGPXImport();
    /// The menu of a listed trip: the rename dialog, or the delete confirmation, of that trip.
    Q_INVOKABLE void askRenameTrip(const QString& id);
    Q_INVOKABLE void askDeleteTrip(const QString& id);
    /// Whether the screenshot switch QS_DIALOG names `name` (a menu the screen opens at launch).
    Q_INVOKABLE bool opensAtLaunch(const QString& name) const;

    FieldRecordingState recordingState() const { return m_recording; }
    QString recordingMode() const { return fieldRecordingModeName(m_recording.mode); }
    bool recordingHeld() const { return m_recording.held; }
    QString recordingNote() const { return m_recording.note ? text(*m_recording.note) : QString(); }
    QString pauseLabel() const { return text(m_recording.pauseLabel); }
    QString pauseSymbol() const { return m_recording.pauseSymbol; }
    /// Resumes when `held` (the flag of the render that drew the button), else pauses.
    Q_INVOKABLE void togglePause(bool held);
    Q_INVOKABLE void finishTrip();
    Q_INVOKABLE void addNextSamplePoint();
    Q_INVOKABLE void finishSampleWalk();

    bool shownOnScreen() const { return m_shownOnScreen; }
    void setShownOnScreen(bool shown);
    bool showsImporter() const { return m_showsImporter; }
    int handledImportRequest() const { return m_handledImportRequest; }
    bool showsImportReview() const { return m_pendingImport.has_value(); }
    const std::optional<GPXImportBundle>& pendingImport() const { return m_pendingImport; }
    QStringList importSummaryLines() const;
    bool importBusy() const { return m_reading.isRunning() || m_applying.isRunning(); }

    /// Opens the picker when the state's import counter has a value not yet acted on.
    Q_INVOKABLE void handleImportRequest();
    /// The picker chose a file: read and parse it away from the main thread; then review it or
    /// show the toast. A file still being read is dropped for this one.
    Q_INVOKABLE void handleImportResult(const QUrl& url);
    /// The picker reported a failure or was closed without a choice: back to idle, no toast.
    Q_INVOKABLE void handlePickerFailure();
    /// The review's cancel button and its scrim: the pending bundle is dropped.
    Q_INVOKABLE void cancelImport();
    /// The review's import button: the pending bundle is taken out, its records built away from
    /// the main thread, then applied. Imports confirmed while one is built follow it in order.
    Q_INVOKABLE void confirmImport();

signals:
    void contentChanged();
    void recordingChanged();
    void shownOnScreenChanged();
    void importChanged();
    /// The view opens the file picker.
    void pickerRequested();

protected:
    void partsAttached(const StateParts& state) override;

private:
    bool m_tookSwitchImport = false;
    void refresh();
    void refreshRecording();
    void closePicker();
    void importRead(FieldImportFlow::Result result);
    void applyNextImport();
    const QSTrip* latestTrip() const;
    QSUnits units() const;

    FieldTripStatsCache m_cache;
    FieldOlderTripList m_older{m_cache};
    qsizetype m_latestRow = -1;
    bool m_showsStarterNote = false;
    bool m_hasActiveTrip = false;
    FieldTrailTotals m_totals;
    FieldTripFigures m_latestFigures;
    FieldRecordingState m_recording;
    bool m_shownOnScreen = false;
    bool m_showsImporter = false;
    int m_handledImportRequest = 0;
    std::optional<GPXImportBundle> m_pendingImport;
    QList<GPXImportBundle> m_confirmedImports;  ///< waiting for the one being built
    FieldImportWorker m_reading{this};
    FieldImportWorker m_applying{this};
};
