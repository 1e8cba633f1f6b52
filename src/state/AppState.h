#pragma once
// The one application state: the stored document (preferences, places, target, trips, active and
// selected trip, manual calibration, elevation anchor), the navigation state, the dialogs and the
// toast. Every screen reads its properties and calls its operations; nothing else holds shared state.
//
// Change tracking: every observed field has its own NOTIFY signal. A write notifies only when the
// value differs, except `prefs` and `dialog`, whose every write notifies; an in-place change
// (one member of prefs, one tab's path, the import counter) always notifies.
//
// Saving: every write of a document field, changed or not, asks for a save. Requests within one
// event-loop turn are merged: at the end of the turn the document is snapshotted once (an O(1)
// copy of implicitly shared lists) and handed to the save worker, which encodes it and writes it
// atomically under "skerry.v3". flushSaves() writes whatever is pending and waits, for a bounded
// time: a worker still busy by then (a machine whose cores other programs keep busy) leaves the
// newest document to be written on the calling thread. It runs on quit and on suspend. A stored document that cannot be decoded, or that was
// written by a newer version, is kept aside byte for byte before the first save replaces it (one
// copy per distinct content); one that cannot even be opened is moved aside. When neither works,
// nothing is saved for the whole run, so the user's bytes are never written over; that is logged
// once and told once in a toast, as is the first save that fails.
//
// QML: the singleton AppState of the module Fellmark.State. What QML reads is plain: numbers (NaN
// where C++ has no value), texts ("" where C++ has none), the value types qsPosition, qsPlace,
// qsTrip and qsLocationFix, and the list models `places` and `trips` (PlaceListModel,
// TripListModel), which announce a change of one row as that row's dataChanged. The C++ accessors
// of the same names keep their std::optional results. The singleton handed to an engine is the
// state made last (current()): the app makes one, tests make one per case.
//
// Thread rule: main thread only; the save worker sees only snapshots (and the texts it keeps of
// them from one save to the next, which only it touches), the save numbers (atomic) and the lock
// that lets one thread at a time write the store.

#include "model/QSPlace.h"
#include "model/QSPreferences.h"
#include "model/QSTrip.h"
#include "model/ElevationPolicy.h"
#include "model/SkerryStore.h"
#include "services/EnvironmentProviding.h"
#include "services/GeoidGrid.h"
#include "services/HeadingProviding.h"
#include "services/LocationManager.h"
#include "services/LocationProviding.h"
#include "services/Logging.h"
#include "services/SolarEvents.h"
#include "services/QSTripStats.h"
#include "services/GPXImport.h"
#include "services/RecordingSession.h"
#include "model/ElevationFusion.h"
#include "state/Announcer.h"
#include "state/MainTab.h"
#include "state/QSDialog.h"
#include "state/Route.h"
#include "state/QSPosition.h"
#include "state/SavePipeline.h"
#include "state/StateQmlTypes.h"
#include "state/TripJournal.h"
#include "state/UserDefaults.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

class PlaceListModel;
class TripListModel;

/// What reading the stored document found (AppState::readStore).
struct StoreRead {
    MappedFile::Status status = MappedFile::Status::missing;
    QString reason;                                  ///< unreadable: why
    std::optional<CodecResult<SkerryStore>> decoded;  ///< present: the decoded document, or why not
    qint64 bytes = 0;                                 ///< present: the document's size
    /// Read in the background: each decoded trip's statistics, worked out on that thread too.
    QList<QSTripStatsOf> tripStats;
    /// The recording journal beside the document, when there is one, and then the document's stamp.
    std::optional<TripJournal::Contents> journal;
    std::optional<DocumentStamp> stamp;
};

class AppState : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("state/PlaceListModel.h")
    Q_MOC_INCLUDE("state/TripListModel.h")

public:
    /// The user-defaults key of the stored document.
    static inline const QString storeKey = QStringLiteral("skerry.v3");
    /// The user-defaults key of the onboarding flag (written by the root view's model).
    static inline const QString welcomeCompletedKey = QStringLiteral("skerry.welcome.completed");
    /// How long a toast stays on screen after the last one was shown.
    static constexpr int toastMilliseconds = 2200;

    /// What the state is built on. The app takes the defaults; tests replace the storage folder,
    /// the providers (with fakes) and the announcer.
    struct Setup {
        QString defaultsDirectory = UserDefaults::defaultDirectory();
        std::shared_ptr<Announcer> announcer;  ///< none: toasts are not announced
        int toastMilliseconds = AppState::toastMilliseconds;
        QString geoidPath = QString::fromLatin1(kGeoidResourcePath);
        std::function<std::unique_ptr<HeadingProviding>()> makeHeadingProvider = defaultHeadingProvider;
        /// Given the geoid lookup, so that a source reporting heights above sea level can report
        /// ellipsoidal heights.
        std::function<std::unique_ptr<LocationProviding>(UndulationFunction)> makeLocationProvider =
            defaultLocationProvider;
        std::function<std::unique_ptr<EnvironmentProviding>()> makeEnvironmentProvider = defaultEnvironmentProvider;
        /// The stored document already being read (readStoreInBackground() of the same folder);
        /// none: start-up reads it itself.
        std::shared_future<StoreRead> storeRead;
        // ---- sensors
        /// The clock of fusion judgements, anchor times and status texts ("now").
        std::function<Instant()> now = Instant::now;
        /// The device's time zone: sun times and clock texts.
        QTimeZone timeZone = QTimeZone::systemTimeZone();
        // ---- end sensors
        /// Tests: runs on the save worker after each document is encoded, before it is written.
        std::function<void()> beforeSaveWrite;
        /// The shortest time between two compactions while recording (see compactionInterval).
        std::chrono::seconds compactionInterval = AppState::compactionInterval;
    };
    static std::unique_ptr<HeadingProviding> defaultHeadingProvider();
    static std::unique_ptr<LocationProviding> defaultLocationProvider(UndulationFunction undulation);
    static std::unique_ptr<EnvironmentProviding> defaultEnvironmentProvider();

    explicit AppState(QObject* parent = nullptr);
    explicit AppState(Setup setup, QObject* parent = nullptr);
    ~AppState() override;

    /// The state made last that still exists (the one the QML singleton hands out), or nullptr.
    static AppState* current();

    // ---- what QML reads of the document and the navigation ----------------------------------------
    Q_PROPERTY(QString language READ languageText NOTIFY prefsChanged)
    Q_PROPERTY(QString theme READ themeText NOTIFY prefsChanged)
    /// The saved places and the trips as list models (the same objects for the state's lifetime).
    Q_PROPERTY(PlaceListModel* places READ placeList CONSTANT)
    Q_PROPERTY(TripListModel* trips READ tripList CONSTANT)
    Q_PROPERTY(QString targetId READ targetIdText NOTIFY targetIdChanged)
    Q_PROPERTY(QString activeTripId READ activeTripIdText NOTIFY activeTripIdChanged)
    Q_PROPERTY(QString selectedTripId READ selectedTripIdText NOTIFY selectedTripIdChanged)
    /// Metres; NaN when none is set.
    Q_PROPERTY(double calibration READ calibrationOrNaN NOTIFY calibrationChanged)
    /// The index of the selected tab in tab order (places, home, trail).
    Q_PROPERTY(int selectedTab READ selectedTabIndex NOTIFY selectedTabChanged)
    Q_PROPERTY(QString toast READ toastText NOTIFY toastChanged)
    QString languageText() const;
    QString themeText() const;
    PlaceListModel* placeList() const;
    TripListModel* tripList() const;
    QString targetIdText() const { return m_targetId.value_or(QString()); }
    QString activeTripIdText() const { return m_activeTripId.value_or(QString()); }
    QString selectedTripIdText() const { return m_selectedTripId.value_or(QString()); }
    double calibrationOrNaN() const;
    int selectedTabIndex() const;
    QString toastText() const { return m_toast.value_or(QString()); }

    // ---- document fields -------------------------------------------------------------------
    const QSPreferences& prefs() const { return m_prefs; }
    void setPrefs(const QSPreferences& prefs);
    /// Changes members of prefs in place: always notifies and saves.
    template <typename Change> void updatePrefs(Change&& change)
    {
        change(m_prefs);
        emit prefsChanged();
        persist();
    }

    const QList<QSPlace>& places() const { return m_places; }
    void setPlaces(const QList<QSPlace>& places);

    const std::optional<QString>& targetId() const { return m_targetId; }
    void setTargetId(const std::optional<QString>& id);

    const QList<QSTrip>& trips() const { return m_trips; }
    /// The statistics worked out while the stored document was read in the background (and those
    /// of long trips a prepared import brought), each with the segments it holds for; let go at the
    /// next change of the trips or of one trip.
    const QList<QSTripStatsOf>& storedTripStats() const { return m_storedTripStats; }
    /// The statistics of the active trip, kept up to date fix by fix while it is recorded (worked
    /// out whole only after any other change of the trips); nullptr without an active trip.
    const QSTripStats* activeTripStats() const;
    /// The row of the active trip in trips(), or -1.
    qsizetype activeTripRow() const { return activeTripIndex(); }
    /// The statistics of `trip`: the kept ones when it is the active trip as the state holds it now,
    /// else worked out.
    QSTripStats tripStats(const QSTrip& trip) const;
    void setTrips(const QList<QSTrip>& trips);

    const std::optional<QString>& activeTripId() const { return m_activeTripId; }
    void setActiveTripId(const std::optional<QString>& id);

    const std::optional<QString>& selectedTripId() const { return m_selectedTripId; }
    void setSelectedTripId(const std::optional<QString>& id);

    const std::optional<double>& calibration() const { return m_calibration; }
    void setCalibration(const std::optional<double>& metres);

    const std::optional<ElevationAnchor>& gpsAnchor() const { return m_gpsAnchor; }
    void setGpsAnchor(const std::optional<ElevationAnchor>& anchor);

    /// The document as it stands now, version 3.
    SkerryStore snapshot() const;

    // ---- navigation ------------------------------------------------------------------------
    MainTab selectedTab() const { return m_selectedTab; }
    void setSelectedTab(MainTab tab);

    const QHash<MainTab, QList<Route>>& navPaths() const { return m_navPaths; }
    /// The pushed pages of one tab; empty when the tab has none.
    QList<Route> path(MainTab tab) const { return m_navPaths.value(tab); }
    /// Replaces the pushed pages of one tab (an in-place change: always notifies).
    void setPath(MainTab tab, const QList<Route>& routes);
    QList<Route> currentPath() const { return path(m_selectedTab); }
    void setCurrentPath(const QList<Route>& routes) { setPath(m_selectedTab, routes); }
    /// Pushes one page on the selected tab.
    void pushRoute(const Route& route) { setCurrentPath(currentPath() << route); }

    int gpxImportRequest() const { return m_gpxImportRequest; }
    /// Adds one to the import counter (an in-place change: always notifies).
    void raiseGpxImportRequest();

    bool showsSavePlace() const { return m_showsSavePlace; }
    void setShowsSavePlace(bool shows);
    const QString& savePlaceName() const { return m_savePlaceName; }
    void setSavePlaceName(const QString& name);
    bool savePlaceAllowsSample() const { return m_savePlaceAllowsSample; }
    void setSavePlaceAllowsSample(bool allows) { m_savePlaceAllowsSample = allows; }

    const std::optional<QSTrip>& previewTrip() const { return m_previewTrip; }
    void setPreviewTrip(const std::optional<QSTrip>& trip);

    const std::optional<QSDialog>& dialog() const { return m_dialog; }
    /// Every write notifies: a dialog has no equality.
    void setDialog(const std::optional<QSDialog>& dialog);

    // ---- toast -----------------------------------------------------------------------------
    const std::optional<QString>& toast() const { return m_toast; }
    /// Shows an already localised text, announces it, and clears it 2.2 s after the last toast.
    void showToast(const QString& text);

    // ---- providers and their last reports -----------------------------------------------------
    HeadingProviding* headingProvider() const { return m_headingProvider.get(); }
    LocationProviding* locationProvider() const { return m_locationProvider.get(); }
    EnvironmentProviding* environmentProvider() const { return m_environmentProvider.get(); }
    const std::optional<GeoidGrid>& geoidGrid() const { return m_geoidGrid; }
    const ElevationPolicy& elevationPolicy() const { return m_elevationPolicy; }

    HeadingAvailability headingAvailability() const { return m_headingAvailability; }
    LocationAvailability locationAvailability() const { return m_locationAvailability; }
    void setLocationAvailability(LocationAvailability availability);
    EnvironmentAvailability environmentAvailability() const { return m_environmentAvailability; }

    // ---- start-up facts ----------------------------------------------------------------------
    bool hadExistingStore() const { return m_hadExistingStore; }
    const std::optional<QString>& testDialog() const { return m_testDialog; }
    double sampleHeading() const { return m_sampleHeading; }
    void setSampleHeading(double degrees);

    // ---- sensors: wiring and live readings ------------------------------------------------------
    // Derived readings keep nothing of their own: each read computes from the fields, and each
    // NOTIFY fires from every input it depends on (readingDependencies() is the one table).
    // In QML: absent numbers are NaN; the fix is meaningful only while hasLiveLocation; the sun
    // events reach QML through the pages' models, which format them.
    Q_PROPERTY(bool isSampleMode READ isSampleMode NOTIFY isSampleModeChanged)
    Q_PROPERTY(double currentHeading READ currentHeadingOrNaN NOTIFY currentHeadingChanged)
    Q_PROPERTY(bool trueNorthUnavailable READ trueNorthUnavailable NOTIFY trueNorthUnavailableChanged)
    Q_PROPERTY(bool hasLiveLocation READ hasLiveLocation NOTIFY hasLiveLocationChanged)
    Q_PROPERTY(LocationFix liveLocationFix READ liveLocationFixOrEmpty NOTIFY liveLocationFixChanged)
    Q_PROPERTY(double currentPressureHPA READ currentPressureHPAOrNaN NOTIFY currentPressureHPAChanged)
    Q_PROPERTY(double currentRelativeAltitude READ currentRelativeAltitudeOrNaN NOTIFY currentRelativeAltitudeChanged)
    /// Degrees; NaN without a sun position.
    Q_PROPERTY(double sunAzimuth READ sunAzimuth NOTIFY sunPositionChanged)
    Q_PROPERTY(double sunAltitude READ sunAltitude NOTIFY sunPositionChanged)
    /// The active trip; a trip with an empty id when there is none.
    Q_PROPERTY(QSTrip activeTrip READ activeTripOrEmpty NOTIFY activeTripChanged)
    double currentHeadingOrNaN() const;
    LocationFix liveLocationFixOrEmpty() const { return liveLocationFix().value_or(LocationFix{}); }
    double currentPressureHPAOrNaN() const;
    double currentRelativeAltitudeOrNaN() const;
    double sunAzimuth() const;
    double sunAltitude() const;
    QSTrip activeTripOrEmpty() const { return activeTrip().value_or(QSTrip{}); }

    /// Each installs its callback (holding the state weakly) and starts the provider, but only
    /// while the state's own copy of that provider's availability is inactive.
    void startHeading();
    void startLocation();  ///< also logs "startLocation: provider=... avail=..." on every call
    void startEnvironment();
    /// Where the platform has no settings page to grant location in: asks the location provider
    /// for permission again, when it was started and has been refused. Logs
    /// "recheckLocation: provider=... avail=..." on every call.
    void recheckLocation();
    /// On return to the foreground: refreshes every provider that is not inactive; stops nothing.
    void refreshSensors();

    void handleHeadingUpdate(HeadingAvailability availability, const std::optional<HeadingReading>& reading);
    void handleLocationUpdate(LocationAvailability availability, const std::optional<LocationFix>& fix);
    void handleEnvironmentUpdate(EnvironmentAvailability availability, const std::optional<PressureReading>& reading);

    /// The last delivered values; only ever replaced, never cleared.
    const std::optional<HeadingReading>& headingReading() const { return m_headingReading; }
    const std::optional<LocationFix>& locationFix() const { return m_locationFix; }
    const std::optional<PressureReading>& environmentReading() const { return m_environmentReading; }
    /// At most the 24 latest station pressures, hPa, oldest first.
    const QList<double>& pressureHistory() const { return m_pressureHistory; }
    static constexpr qsizetype pressureHistoryLimit = 24;
    /// Time of the first pressure reading since the series was last cleared.
    const std::optional<Instant>& environmentSessionStart() const { return m_environmentSessionStart; }

    /// prefs.showSampleData, or the switch QS_SEED or QS_SAMPLE present (looked up at every read).
    bool isSampleMode() const;
    /// Degrees in [0, 360) for the chosen north; none unless heading is active with a reading.
    std::optional<double> currentHeading() const;
    bool trueNorthUnavailable() const;
    bool hasLiveLocation() const;
    std::optional<LocationFix> liveLocationFix() const;
    std::optional<double> currentPressureHPA() const;
    std::optional<double> currentRelativeAltitude() const;
    /// Today's sun events / the sun now at the kept fix; none without a location provider or an
    /// active location (no barometer needed). Both also move with the clock, which notifies nothing.
    std::optional<SolarEvents> solarEvents() const;
    std::optional<SolarEvents::SunPosition> sunPosition() const;
    /// The first trip with activeTripId whose status is active.
    std::optional<QSTrip> activeTrip() const;
    /// The demo-readings switch: writes a present true or false and shows its toast.
    Q_INVOKABLE void setShowSampleData(bool on);

    /// The clock and time zone everything here reads.
    Instant now() const { return m_now(); }
    const QTimeZone& timeZone() const { return m_timeZone; }

    using ChangeSignal = void (AppState::*)();
    using RowChangeSignal = void (AppState::*)(int);
    /// One input of a derived reading: a field's signal, or the in-place change of one row.
    struct ChangeInput {
        ChangeInput(ChangeSignal s) : field(s) {}
        ChangeInput(RowChangeSignal s) : row(s) {}
        ChangeSignal field = nullptr;
        RowChangeSignal row = nullptr;
    };
    struct ReadingDependency {
        ChangeSignal reading;
        std::initializer_list<ChangeInput> inputs;
    };
    /// Which field signals make each derived reading notify; wired once at construction.
    static std::span<const ReadingDependency> readingDependencies();

    // ---- sensors: elevation fusion and reference elevation ---------------------------------------
    Q_PROPERTY(double fusedElevation READ fusedElevation NOTIFY fusedElevationChanged)
    /// "" without an anchor.
    Q_PROPERTY(QString elevationSourceNote READ elevationSourceNoteText NOTIFY elevationSourceNoteChanged)
    QString elevationSourceNoteText() const { return elevationSourceNote().value_or(QString()); }

    /// Metres: the anchor carried to the current pressure, else calibration, else 1842.
    double fusedElevation() const;
    static constexpr double defaultElevationM = 1842.0;
    /// GPS re-anchoring is allowed and a geoid grid is loaded.
    bool fusionIsOn() const { return m_elevationPolicy.enabled && m_geoidGrid.has_value(); }
    /// Judges a delivered fix as an anchor candidate and applies the decision (fusion on only).
    void considerGPSAnchor(const LocationFix& fix);
    /// The verdict on a fix judged at `now` against the current anchor and pressure.
    ElevationFusion::Decision decideGPSAnchor(const LocationFix& fix, Instant now) const;
    /// Writes a replacing candidate unless a GPS anchor was set less than minRefreshInterval ago.
    void applyFusionDecision(const ElevationFusion::Decision& decision, Instant now);
    /// Logs when the barometer suggests the anchor has drifted; changes nothing.
    void checkElevationDrift(double pressureHPA);
    /// Where the shown elevation comes from, in the interface language; none without an anchor.
    std::optional<QString> elevationSourceNote() const;
    /// Metres, -500 to 9,000: becomes a manual anchor when fusion can hold it, else calibration.
    Q_INVOKABLE void setReferenceElevation(double metres);
    Q_INVOKABLE void restoreOriginalElevation();

    // ---- sensors: position and target guidance ---------------------------------------------------
    /// Degrees; metres above sea level when known.
    using Position = QSPosition;
    /// Metres and degrees clockwise from north; distance 0 without bearing reads as no guidance.
    struct Guidance {
        double distance = 0;
        std::optional<double> bearing;
        friend bool operator==(const Guidance&, const Guidance&) = default;
    };
    static constexpr double sampleLatitude = 46.497;
    static constexpr double sampleLongitude = 9.841;
    Q_PROPERTY(QSPosition currentPosition READ currentPosition NOTIFY currentPositionChanged)
    /// The live fix outside sample mode, else the end of the active trip, else the sample position.
    Position currentPosition() const;
    /// Changes announced by targetGuidanceChanged().
    Guidance targetGuidance(const QSPlace& place) const;
    /// The place's elevation minus the current one, metres; changes announced by
    /// targetElevationDifferenceChanged().
    std::optional<double> targetElevationDifference(const QSPlace& place) const;
    // ---- end sensors ----------------------------------------------------------------------------

    // ---- trips: start-up content -----------------------------------------------------------------
    /// Start-up only, once per launch, in this order. The demonstration scenario named by QS_SEED.
    void seedScenarioIfRequested();
    /// The starter places and trips, into empty lists only, on the first launch (or under QS_STARTER).
    void seedStarterContentIfNeeded();
    /// Starter items that older documents kept as "recorded" become "starter".
    void migrateStarterSources();
    struct NormalizedTrips {
        QList<QSTrip> trips;
        std::optional<QString> selectedTripId;
    };
    /// Drops duplicate stored copies of the built-in sample track, keeping the selected one (else the
    /// first); a pure function of its arguments.
    static NormalizedTrips normalizeTrips(const QList<QSTrip>& trips, const std::optional<QString>& selectedTripId);
    /// Gives every place and trip whose id an earlier one of its list already has a fresh id, so
    /// that an operation by id touches one record; the active trip keeps its recording. Returns
    /// how many ids changed.
    static int giveDuplicatesFreshIds(SkerryStore& store);
    /// Appends `incoming` to `list`, giving a fresh id to each appended record whose id is empty
    /// (parsed files carry none), already in `list` or repeating one appended before it.
    template <typename Record>
    static void appendWithUnusedIds(QList<Record>& list, const QList<Record>& incoming);

    // ---- trips: places and target ----------------------------------------------------------------
    // Derived readings here notify through readingDependencies(), like the sensor readings.
    /// In QML a place with an empty id when there is none.
    Q_PROPERTY(QSPlace targetPlace READ targetPlaceOrEmpty NOTIFY targetPlaceChanged)
    Q_PROPERTY(QString nextDefaultPlaceName READ nextDefaultPlaceName NOTIFY nextDefaultPlaceNameChanged)
    /// The first place whose id is targetId.
    std::optional<QSPlace> targetPlace() const;
    QSPlace targetPlaceOrEmpty() const { return targetPlace().value_or(QSPlace{}); }
    /// The name, or the numbered default name when it is empty (numbered by the position of the
    /// first equal place in the list). The positions are indexed once per change of the list.
    Q_INVOKABLE QString placeDisplayName(const QSPlace& place) const;
    QString nextDefaultPlaceName() const;
    /// Opens the save-place dialog, or the needs-fix dialog when there is no fix to save and the
    /// demo position is not allowed.
    Q_INVOKABLE void beginSavePlace(bool allowSample);
    Q_INVOKABLE void savePlace(const QString& name);
    Q_INVOKABLE void toggleTarget(const QSPlace& place);
    Q_INVOKABLE void beginSelectingTargetFromHome();
    Q_INVOKABLE void deletePlace(const QSPlace& place);
    /// Renames the stored place with the given place's id (it may have changed since the dialog opened).
    Q_INVOKABLE void renamePlace(const QSPlace& place, const QString& name);
    /// Typed names keep at most this many user-perceived characters.
    static constexpr int nameCharacterLimit = 40;

    // ---- trips: trip operations, import and sample preview -----------------------------------------
    /// In QML trips with an empty id when there is none.
    Q_PROPERTY(QSTrip selectedTrip READ selectedTripOrEmpty NOTIFY selectedTripChanged)
    Q_PROPERTY(QSTrip storedSampleTrip READ storedSampleTripOrEmpty NOTIFY storedSampleTripChanged)
    QSTrip selectedTripOrEmpty() const { return selectedTrip().value_or(QSTrip{}); }
    QSTrip storedSampleTripOrEmpty() const { return storedSampleTrip().value_or(QSTrip{}); }
    /// The selected trip (also the preview), else the active trip, else the last trip.
    std::optional<QSTrip> selectedTrip() const;
    /// The preview when it has this id, else the first stored trip with it.
    std::optional<QSTrip> trip(const QString& id) const;
    Q_INVOKABLE bool isPreviewTrip(const QString& id) const;
    /// The first stored "sample" trip whose segments are exactly the built-in sample track.
    std::optional<QSTrip> storedSampleTrip() const;
    /// As placeDisplayName, over the trips.
    Q_INVOKABLE QString tripDisplayName(const QSTrip& trip) const;
    /// Renames the stored trip with the given trip's id.
    Q_INVOKABLE void renameTrip(const QSTrip& trip, const QString& name);
    /// Removes every trip with that id; deleting the trip being recorded stops the recording.
    Q_INVOKABLE void deleteTrip(const QSTrip& trip);
    Q_INVOKABLE void requestGPXImport();
    /// Adds a reviewed import as the reader built it; the last imported trip becomes selected.
    void applyImport(const GPXImportBundle& bundle);
    /// A confirmed import made ready away from the main thread: the lists of trips and places as
    /// they are to be, built on the lists the state held when the import was confirmed.
    struct PreparedImport {
        QList<QSTrip> baseTrips, trips;
        QList<QSPlace> basePlaces, places;
        QList<QSTripStatsOf> tripStats;  ///< of the imported trips long enough to be worth it
        qsizetype addedTrips = 0, addedPlaces = 0;
    };
    /// Gives the records of `bundle` ids unused in `trips` and `places` (the state's lists, taken on
    /// the main thread when the import was confirmed) and places them after those. Any thread: it
    /// touches no state.
    static PreparedImport prepareImport(const QList<QSTrip>& trips, const QList<QSPlace>& places,
                                        GPXImportBundle bundle);
    /// The prepared lists replace the state's in one step, when the state's lists are still those
    /// the import was built on; otherwise the imported records are appended to them now. Then as
    /// applyImport(bundle): one change per list, one save, the selection and the toast.
    void applyImport(PreparedImport prepared);
    Q_INVOKABLE void startSamplePreview();
    Q_INVOKABLE void keepPreviewTrip();
    Q_INVOKABLE void openSampleTrip();
    /// The demonstration walk: one more point of the sample walk, up to five.
    Q_INVOKABLE void addNextSamplePoint();
    Q_INVOKABLE void finishSampleWalk();

    // ---- trips: recording ------------------------------------------------------------------------
    // Recording means: activeTripId names an active trip of source "recorded" and isRecording is
    // true, with an observer chained onto the location callback. Every delivered fix is handed to
    // the filter by its own queued call, so fixes that arrive together are each offered.
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(bool recordingPaused READ recordingPaused NOTIFY recordingPausedChanged)
    Q_PROPERTY(bool isRecordingInterrupted READ isRecordingInterrupted NOTIFY isRecordingInterruptedChanged)
    bool isRecording() const { return m_isRecording; }
    bool recordingPaused() const { return m_recordingPaused; }
    const RecordingSession& recordingSession() const { return m_recordingSession; }
    /// An active recorded trip exists but no recording runs for it (after a relaunch).
    bool isRecordingInterrupted() const;
    /// Whether an observer is chained onto the location callback now.
    bool hasRecordingObserver() const { return m_recordingObserver.has_value(); }
    Q_INVOKABLE void startRecording();
    Q_INVOKABLE void pauseRecording();
    Q_INVOKABLE void resumeRecording();
    Q_INVOKABLE void finishTrip();
    /// Replaces the recording observer.
    void startRecordingObserver();
    /// Offers one fix to the filter for the active recorded trip; appends in place and saves.
    void recordFix(const LocationFix& fix);
    // ---- end trips -------------------------------------------------------------------------------

    // ---- persistence -----------------------------------------------------------------------
    /// Asks for a save of the whole document at the end of this event-loop turn.
    void persist();
    /// Saves what is pending now and waits until the newest document has been written: by the
    /// worker within flushPatience, or else on this thread.
    void flushSaves();
    /// How long a flush waits for the save worker. A save of the large test document (11 MB)
    /// takes the worker about 0.1 s alone, and about 1 s beside four busy programs on its two
    /// cores (bench_save_busy); past this bound the worker is starved, and a user who sees a quit
    /// hang kills the app and loses the change. Writing on the calling thread then costs one
    /// encode (and, while the worker still encodes, the memory of a second one).
    static constexpr std::chrono::milliseconds flushPatience{2000};
    /// Number of documents handed to the save worker so far (for tests and benchmarks).
    int savesSubmitted() const { return m_savesSubmitted; }
    /// Hands over a pending save and waits until the worker has done everything handed to it,
    /// without asking for a whole document (tests and benchmarks; flushSaves() is the quit's).
    void settleSaves();

    /// Recording: each accepted point is appended to the journal (TripJournal) and synced, instead
    /// of a save of the whole document. The whole document is written for every other change, at
    /// pause, finish and quit (flushSaves), and, while recording, once at least this long has
    /// passed since the last whole save and the journal's appends have cost the storage twice what
    /// one whole save does (TripJournal::bytesPerAppend each): so compactions add at most half the
    /// appends' bytes, however long the history (a long one is compacted at pause, finish or quit). After any failed write, points
    /// are saved with the whole document until a whole save succeeds and the journal starts over.
    static constexpr std::chrono::seconds compactionInterval{300};

    /// Encodes a snapshot and writes it under storeKey; an encoding failure is logged and leaves
    /// the stored bytes as they were. Runs on the save worker, with the texts of the points it
    /// wrote before in `cache`.
    /// False when the bytes could not be written (logged with the reason).
    static bool writeStore(const SkerryStore& store, const UserDefaults& defaults, RecordJson::ChunkTextCache& cache);

    struct LoadedStore {
        std::optional<SkerryStore> store;
        QString keptAsidePath;  ///< where an unusable or newer document was kept, if any
        /// False when an unusable document could be neither copied nor moved aside: saving
        /// would write over it.
        bool canSave = true;
        /// Points of the active trip that the recording journal held beyond the document (applied).
        qsizetype replayedPoints = 0;
        /// The journal belongs to the document and goes on: its good bytes, its next point number.
        std::optional<std::pair<qsizetype, quint64>> journalGoesOn;
        /// False when a journal that could not be used could not be kept aside either: this run
        /// must not replace it, and saves points with the whole document.
        bool canJournal = true;
        qint64 storedBytes = 0;  ///< the stored document's size
    };
    /// Reads the stored document; nothing when there is none or it cannot be read. Keeps an
    /// unusable one aside and logs what it found; gives later duplicate ids fresh ones.
    static LoadedStore loadStore(const UserDefaults& defaults);
    /// The same from what a read (perhaps on another thread) found.
    static LoadedStore loadStore(const UserDefaults& defaults, const StoreRead& read);
    /// Reads and decodes the stored document, and only that (nothing is kept aside or logged);
    /// the trips on up to `threads` threads, each of which first readies its heap for what it
    /// reads when `readyHeap` says so. Safe on any thread.
    static StoreRead readStore(const UserDefaults& defaults, int threads = 1, bool readyHeap = false);
    /// readStore() on a thread of its own, started now, with helper threads where the machine has
    /// cores to spare; the decoded trips' statistics are worked out there too.
    static std::shared_future<StoreRead> readStoreInBackground(const UserDefaults& defaults);
    /// Whether saving is on: off for the run when an unusable document could not be kept aside.
    bool canSave() const { return m_canSave; }

    /// Restores the first-run state of the stored data and shows the toast `resetDone`.
    void resetPreview();

signals:
    void prefsChanged();
    /// The list of places changed as a whole (replaced, items added or removed).
    void placesChanged();
    /// One place changed in place (renamed, its source moved); the list is otherwise the same.
    void placeChanged(int row);
    void targetIdChanged();
    /// The list of trips changed as a whole (replaced, items added or removed).
    void tripsChanged();
    /// One trip changed in place (a recorded fix, a rename, finished); nothing else changed.
    void tripChanged(int row);
    void activeTripIdChanged();
    void selectedTripIdChanged();
    void calibrationChanged();
    void gpsAnchorChanged();
    void sampleHeadingChanged();
    void selectedTabChanged();
    void navPathsChanged();
    void gpxImportRequestChanged();
    void showsSavePlaceChanged();
    void savePlaceNameChanged();
    void previewTripChanged();
    void dialogChanged();
    void toastChanged();
    void headingAvailabilityChanged();
    void locationAvailabilityChanged();
    void environmentAvailabilityChanged();
    // ---- sensors
    void headingReadingChanged();
    void locationFixChanged();
    void environmentReadingChanged();
    void pressureHistoryChanged();
    void environmentSessionStartChanged();
    void isSampleModeChanged();
    void currentHeadingChanged();
    void trueNorthUnavailableChanged();
    void hasLiveLocationChanged();
    void liveLocationFixChanged();
    void currentPressureHPAChanged();
    void currentRelativeAltitudeChanged();
    void solarEventsChanged();
    void sunPositionChanged();
    void activeTripChanged();
    void fusedElevationChanged();
    void elevationSourceNoteChanged();
    void currentPositionChanged();
    void targetGuidanceChanged();
    void targetElevationDifferenceChanged();
    // ---- end sensors
    // ---- trips
    void isRecordingChanged();
    void recordingPausedChanged();
    void targetPlaceChanged();
    void nextDefaultPlaceNameChanged();
    void selectedTripChanged();
    void storedSampleTripChanged();
    void isRecordingInterruptedChanged();
    // ---- end trips

private:
    enum class Notify { whenDifferent, always };
    enum class Save { no, document };

    template <typename T>
    void write(T& field, const T& value, void (AppState::*changed)(), Save save,
               Notify notify = Notify::whenDifferent);

    void runStartUp(Setup& setup);
    void submitPendingSave();
    /// Encodes and writes save number `number`, unless a later one is written already; one write
    /// of the store at a time, whichever thread asks. False when the bytes could not be written.
    bool writeNumberedSave(quint64 number, const SkerryStore& store, RecordJson::ChunkTextCache& cache,
                           bool onWorker);
    /// writeStore()'s second half: writes what the encode gave; `inPlace` says whether the new
    /// bytes are on disk (also when a failure came after their rename).
    static bool writeStoreBytes(const CodecResult<QByteArray>& encoded, const UserDefaults& defaults,
                                bool* inPlace = nullptr);
    // ---- the recording journal (AppStateStore.cpp)
    /// Saves a point the recorder just added to the active trip: appended to the journal, or with
    /// the whole document when the journal cannot take it or a compaction is due.
    void saveRecordedPoint(const JournalPoint& point);
    /// On the worker: appends the point accepted when save number `before` was the newest, unless
    /// a later document (which holds it) is already stored.
    void appendToJournal(quint64 before, const JournalPoint& point);
    /// Under the store's write lock, after a document was stored: the journal starts over for its
    /// active recorded trip, or is removed when it has none.
    void restartJournal(const SkerryStore& store, DocumentStamp stamp);
    /// Start-up: goes on with the journal the launch found belonging to the document.
    void takeUpJournal(const LoadedStore& loaded);
    /// Tells the user, once per episode of failing saves, that changes are not being saved.
    void reportSavingImpossible();
    /// A save went through after failing ones: the next failure is a new episode.
    void reportSavingWorksAgain();
    /// Whether the latest save was written, from whichever thread wrote it: tells the user when
    /// that begins or ends an episode of failing saves.
    void noteSaveOutcome(bool written);
    void clearToastIfStill(const QString& text);

    UserDefaults m_defaults;
    std::shared_ptr<Announcer> m_announcer;
    QPointer<AppState> m_previousCurrent;

    /// Emits tripChanged(index) and saves.
    void tripEditedInPlace(qsizetype index);
    /// The position of the first record equal to `item` (looked up by id through an index built
    /// once per change of the list), or -1.
    struct RowIndex {
        QHash<size_t, qsizetype> firstRowOfIdHash;  ///< canonical hash of an id -> first row with it
        bool built = false;
    };
    template <typename Record>
    static qsizetype firstEqual(const QList<Record>& list, RowIndex& index, const Record& item);
    mutable RowIndex m_placeRows;
    mutable RowIndex m_tripRows;
    mutable PlaceListModel* m_placeList = nullptr;
    mutable TripListModel* m_tripList = nullptr;

    // Document fields, in document order.
    QSPreferences m_prefs;
    QList<QSPlace> m_places;
    std::optional<QString> m_targetId;
    QList<QSTrip> m_trips;
    QList<QSTripStatsOf> m_storedTripStats;
    bool m_tripStatsComeWithChange = false;  ///< the stored statistics are for the change being told
    std::optional<QString> m_activeTripId;
    std::optional<QString> m_selectedTripId;
    std::optional<double> m_calibration;
    std::optional<ElevationAnchor> m_gpsAnchor;

    ElevationPolicy m_elevationPolicy;
    std::optional<GeoidGrid> m_geoidGrid;
    double m_sampleHeading = 254.0;
    MainTab m_selectedTab = MainTab::places;
    QHash<MainTab, QList<Route>> m_navPaths;
    int m_gpxImportRequest = 0;

    std::unique_ptr<HeadingProviding> m_headingProvider;
    HeadingAvailability m_headingAvailability = HeadingAvailability::inactive;
    std::unique_ptr<LocationProviding> m_locationProvider;
    LocationAvailability m_locationAvailability = LocationAvailability::inactive;
    std::unique_ptr<EnvironmentProviding> m_environmentProvider;
    EnvironmentAvailability m_environmentAvailability = EnvironmentAvailability::inactive;

    // ---- sensors
    void setUpSensors(const Setup& setup);
    std::optional<HeadingReading> m_headingReading;
    std::optional<LocationFix> m_locationFix;
    std::optional<PressureReading> m_environmentReading;
    QList<double> m_pressureHistory;
    std::optional<Instant> m_environmentSessionStart;
    bool m_loggedGeoidStatus = false;
    std::function<Instant()> m_now = Instant::now;
    QTimeZone m_timeZone;
    // ---- end sensors

    // ---- trips
    /// The live fix when location is active and its position is a finite number.
    std::optional<LocationFix> usableLiveFix() const;
    /// Index in m_trips of the active trip, or -1.
    qsizetype activeTripIndex() const;
    /// Marks the trip at `index` finished now and clears activeTripId (three saving writes).
    void finishActiveTrip(qsizetype index);
    void setRecording(bool recording);
    void setRecordingPaused(bool paused);
    /// Ends the recording: flags off, observer removed, background updates off.
    void stopRecording();
    void cancelRecordingObserver();
    void handleRecordingSignal(quint64 generation, const std::optional<LocationFix>& fix);
    bool m_isRecording = false;
    bool m_recordingPaused = false;
    RecordingSession m_recordingSession;
    struct RecordingObserver {
        quint64 generation = 0;
        LocationProviding::UpdateCallback previous;
    };
    std::optional<RecordingObserver> m_recordingObserver;
    quint64 m_recordingGeneration = 0;
    // The active trip's statistics, followed point by point; let go at any change of the trips
    // that is not the recorder's own append.
    struct ActiveTripTally {
        QString id;
        qsizetype index = -1;
        QSTripStatsTally tally;
        QSTripStats stats;
    };
    /// The tally of the active trip at `index`, worked out whole when none holds for it.
    ActiveTripTally& activeTripTally(qsizetype index) const;
    mutable std::optional<ActiveTripTally> m_activeTally;
    bool m_recorderEditing = false;
    // ---- end trips

    std::optional<QString> m_toast;
    bool m_showsSavePlace = false;
    QString m_savePlaceName;
    bool m_savePlaceAllowsSample = false;
    std::optional<QSTrip> m_previewTrip;
    std::optional<QSDialog> m_dialog;
    bool m_hadExistingStore = false;
    std::optional<QString> m_testDialog;

    QTimer m_toastTimer;
    QString m_toastTimerText;

    bool m_savePending = false;
    bool m_canSave = true;
    bool m_toldSavingImpossible = false;
    int m_savesSubmitted = 0;
    // Saves are numbered as they are handed over. The newest number handed over, and the newest
    // written (or found unwritable), the latter changed only under the write mutex once the write
    // is over: whoever writes, the worker or a flush that stopped waiting, never writes an older
    // document over a newer one, and never beside another write of the store.
    std::atomic<quint64> m_newestSave{0};
    std::atomic<quint64> m_writtenSave{0};
    std::mutex m_storeWriteMutex;
    std::function<void()> m_beforeSaveWrite;
    // The save jobs' own, touched on the worker only. Made before the pipeline and ended after
    // it, so it outlives every job (as do the members above).
    RecordJson::ChunkTextCache m_savedTexts;
    /// Whether the last save failed; set by whichever thread wrote it.
    std::atomic<bool> m_saveFailing = false;
    // The recording journal: the writer, used under m_storeWriteMutex; the newest save whose
    // bytes are in place; whether points must go with the whole document (a write failed, or the
    // journal could not start); the stored document's size. On the main thread: the trip the
    // journal is expected to be for, the points appended since the last whole save and when that
    // was handed over, and whether this run may journal at all.
    TripJournal m_journal;
    std::atomic<quint64> m_placedSave{0};
    std::atomic<bool> m_wholeSavesNeeded{false};
    std::atomic<qint64> m_storedBytes{0};
    std::optional<QString> m_journalTripId;
    qsizetype m_journaledSinceWhole = 0;
    bool m_anchorAwaitsWholeSave = false;  ///< a GPS anchor set while recording, not saved yet
    std::optional<Instant> m_lastWholeSave;
    std::chrono::seconds m_compactionInterval = compactionInterval;
    bool m_canJournal = true;
    std::unique_ptr<SavePipeline> m_savePipeline;
};

// Defined here so that every file of the class (it is split by area) can write fields.
template <typename T>
void AppState::write(T& field, const T& value, void (AppState::*changed)(), Save save, Notify notify)
{
    const bool differs = notify == Notify::always || !(field == value);
    field = value;
    if (differs)
        emit(this->*changed)();
    if (save == Save::document)
        persist();
}
