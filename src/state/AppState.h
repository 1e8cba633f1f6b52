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
// atomically under "skerry.v3". flushSaves() writes whatever is pending and waits; it runs on quit
// and should run when the app is suspended. A stored document that cannot be read, or that was
// written by a newer version, is kept aside byte for byte before the first save replaces it.
//
// Thread rule: main thread only; the save worker sees only snapshots.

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
#include "state/Announcer.h"
#include "state/MainTab.h"
#include "state/QSDialog.h"
#include "state/Route.h"
#include "state/SavePipeline.h"
#include "state/UserDefaults.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>

class AppState : public QObject {
    Q_OBJECT

public:
    /// The user-defaults key of the stored document.
    static inline const QString storeKey = QStringLiteral("skerry.v3");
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
    };
    static std::unique_ptr<HeadingProviding> defaultHeadingProvider();
    static std::unique_ptr<LocationProviding> defaultLocationProvider(UndulationFunction undulation);
    static std::unique_ptr<EnvironmentProviding> defaultEnvironmentProvider();

    explicit AppState(QObject* parent = nullptr);
    explicit AppState(Setup setup, QObject* parent = nullptr);
    ~AppState() override;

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

    // ---- persistence -----------------------------------------------------------------------
    /// Asks for a save of the whole document at the end of this event-loop turn.
    void persist();
    /// Saves what is pending now and waits until every save has been written.
    void flushSaves();
    /// Number of documents handed to the save worker so far (for tests and benchmarks).
    int savesSubmitted() const { return m_savesSubmitted; }

    /// Encodes a snapshot and writes it under storeKey; an encoding failure is logged and leaves
    /// the stored bytes as they were. Runs on the save worker.
    static void writeStore(const SkerryStore& store, const UserDefaults& defaults);

    struct LoadedStore {
        std::optional<SkerryStore> store;
        QString keptAsidePath;  ///< where an unusable or newer document was kept, if any
    };
    /// Reads the stored document; nothing when there is none or it cannot be read.
    static LoadedStore loadStore(const UserDefaults& defaults);

    /// Restores the first-run state of the stored data and shows the toast `resetDone`.
    void resetPreview();

signals:
    void prefsChanged();
    void placesChanged();
    void targetIdChanged();
    void tripsChanged();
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

private:
    enum class Notify { whenDifferent, always };
    enum class Save { no, document };

    template <typename T>
    void write(T& field, const T& value, void (AppState::*changed)(), Save save,
               Notify notify = Notify::whenDifferent);

    void runStartUp(Setup& setup);
    void submitPendingSave();
    void clearToastIfStill(const QString& text);

    UserDefaults m_defaults;
    std::shared_ptr<Announcer> m_announcer;

    // Document fields, in document order.
    QSPreferences m_prefs;
    QList<QSPlace> m_places;
    std::optional<QString> m_targetId;
    QList<QSTrip> m_trips;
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
    int m_savesSubmitted = 0;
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
