#include "state/AppState.h"

#include "model/CanonicalText.h"
#include "model/K.h"
#include "model/TextTable.h"
#include "state/AppStateSingleton.h"
#include "state/PlaceListModel.h"
#include "state/TestSwitches.h"
#include "state/TripListModel.h"

#include "services/CLHeadingProvider.h"
#include "services/CLLocationProvider.h"
#include "services/CMAltimeterProvider.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {
QPointer<AppState>& currentState()
{
    static QPointer<AppState> state;
    return state;
}

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

QByteArray switchText(const char* name)
{
    const auto value = environmentValue(QString::fromLatin1(name));
    return value ? value->toUtf8() : QByteArrayLiteral("nil");
}
}

std::unique_ptr<HeadingProviding> AppState::defaultHeadingProvider()
{
    return std::make_unique<CLHeadingProvider>();
}

std::unique_ptr<LocationProviding> AppState::defaultLocationProvider(UndulationFunction undulation)
{
    return std::make_unique<CLLocationProvider>(LocationManager::createDefault(std::move(undulation)));
}

std::unique_ptr<EnvironmentProviding> AppState::defaultEnvironmentProvider()
{
    return std::make_unique<CMAltimeterProvider>();
}

AppState::AppState(QObject* parent) : AppState(Setup{}, parent) {}

AppState::AppState(Setup setup, QObject* parent)
    : QObject(parent)
    , m_defaults(std::move(setup.defaultsDirectory))
    , m_announcer(std::move(setup.announcer))
    , m_journal(m_defaults.directory() + QLatin1Char('/') + TripJournal::key)
    , m_compactionInterval(setup.compactionInterval)
    , m_savePipeline(std::make_unique<SavePipeline>())
{
    m_previousCurrent = currentState();
    currentState() = this;
    m_beforeSaveWrite = std::move(setup.beforeSaveWrite);
    // First of all connections: every later reader of a list finds its row index rebuilt.
    connect(this, &AppState::placesChanged, this, [this] { m_placeRows.built = false; });
    connect(this, &AppState::tripsChanged, this, [this] {
        m_tripRows.built = false;
        if (!m_tripStatsComeWithChange)
            m_storedTripStats.clear();
        m_activeTally.reset();
    });
    connect(this, &AppState::tripChanged, this, [this] {
        m_storedTripStats.clear();
        if (!m_recorderEditing)
            m_activeTally.reset();
    });
    m_toastTimer.setSingleShot(true);
    m_toastTimer.setInterval(setup.toastMilliseconds);
    connect(&m_toastTimer, &QTimer::timeout, this, [this] { clearToastIfStill(m_toastTimerText); });
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &AppState::flushSaves);
    setUpSensors(setup);
    runStartUp(setup);
}

AppState::~AppState()
{
    flushSaves();
    if (currentState() == this)
        currentState() = m_previousCurrent;
}

AppState* AppState::current() { return currentState(); }

AppState* AppStateSingleton::create(QQmlEngine*, QJSEngine*)
{
    AppState* state = AppState::current();
    if (!state) {
        qCWarning(lcDiag, "AppState singleton requested before any AppState exists");
        return nullptr;
    }
    QJSEngine::setObjectOwnership(state, QJSEngine::CppOwnership);
    return state;
}

// ---- what QML reads ----------------------------------------------------------------------------

QString AppState::languageText() const { return rawValue(m_prefs.language); }
QString AppState::themeText() const { return rawValue(m_prefs.theme); }

PlaceListModel* AppState::placeList() const
{
    if (!m_placeList)
        m_placeList = new PlaceListModel(const_cast<AppState*>(this), const_cast<AppState*>(this));
    return m_placeList;
}

TripListModel* AppState::tripList() const
{
    if (!m_tripList)
        m_tripList = new TripListModel(const_cast<AppState*>(this), const_cast<AppState*>(this));
    return m_tripList;
}

double AppState::calibrationOrNaN() const { return m_calibration.value_or(notANumber); }

int AppState::selectedTabIndex() const
{
    for (size_t i = 0; i < MainTabs::all.size(); ++i)
        if (MainTabs::all[i] == m_selectedTab)
            return int(i);
    return 0;
}

double AppState::currentHeadingOrNaN() const { return currentHeading().value_or(notANumber); }
double AppState::currentPressureHPAOrNaN() const { return currentPressureHPA().value_or(notANumber); }
double AppState::currentRelativeAltitudeOrNaN() const { return currentRelativeAltitude().value_or(notANumber); }

double AppState::sunAzimuth() const
{
    const auto sun = sunPosition();
    return sun ? sun->azimuth : notANumber;
}

double AppState::sunAltitude() const
{
    const auto sun = sunPosition();
    return sun ? sun->altitude : notANumber;
}

template <typename Record>
qsizetype AppState::firstEqual(const QList<Record>& list, RowIndex& index, const Record& item)
{
    // Equal records have canonically equal ids, so no equal record lies before the first row
    // whose id has the item's canonical hash.
    if (!index.built) {
        index.firstRowOfIdHash.clear();
        index.firstRowOfIdHash.reserve(list.size());
        for (qsizetype i = list.size() - 1; i >= 0; --i)
            index.firstRowOfIdHash.insert(canonicalHash(list.at(i).id), i);
        index.built = true;
    }
    const auto found = index.firstRowOfIdHash.constFind(canonicalHash(item.id));
    if (found == index.firstRowOfIdHash.cend())
        return list.indexOf(item);  // the list changed since and has not told yet
    const qsizetype row = *found;
    // A row handed in by a list model is that very record: no comparison of its points.
    if (row < list.size() && (&list.at(row) == &item || list.at(row) == item))
        return row;
    return list.indexOf(item);
}
template qsizetype AppState::firstEqual(const QList<QSPlace>&, RowIndex&, const QSPlace&);
template qsizetype AppState::firstEqual(const QList<QSTrip>&, RowIndex&, const QSTrip&);

void AppState::runStartUp(Setup& setup)
{
    // First values that depend on the switches.
    m_elevationPolicy.enabled = !environmentValue(QStringLiteral("QS_NOFUSION"));
    m_elevationPolicy.minRefreshInterval = 20;
    m_testDialog = environmentValue(QStringLiteral("QS_DIALOG"));

    // A write killed between its temporary file and the rename leaves that file behind for good.
    if (const QStringList strays = m_defaults.removeStrayTemporaries({storeKey, welcomeCompletedKey, TripJournal::key}); !strays.isEmpty())
        qCInfo(lcDiag, "removed what interrupted writes left in %s: %s", qUtf8Printable(m_defaults.directory()),
               qUtf8Printable(strays.join(QStringLiteral(", "))));

    // The stored document, without notification and without saving.
    LoadedStore loaded = setup.storeRead.valid() ? loadStore(m_defaults, setup.storeRead.get()) : loadStore(m_defaults);
    if (loaded.store && setup.storeRead.valid())
        m_storedTripStats = setup.storeRead.get().tripStats;
    setup.storeRead = {};
    m_hadExistingStore = loaded.store.has_value();
    m_canSave = loaded.canSave;
    const SkerryStore store = loaded.store.value_or(SkerryStore{});
    m_prefs = store.prefs;
    m_places = store.places;
    m_targetId = store.targetId;
    m_trips = store.trips;
    m_activeTripId = store.activeTripId;
    m_selectedTripId = store.selectedTripId;
    m_calibration = store.calibration;
    m_gpsAnchor = store.gpsAnchor;
    takeUpJournal(loaded);

    // Providers: created here, started later by the root view.
    if (setup.makeHeadingProvider)
        m_headingProvider = setup.makeHeadingProvider();
    if (!environmentValue(QStringLiteral("QS_NOLOCATION")) && setup.makeLocationProvider)
        m_locationProvider = setup.makeLocationProvider([this](double lat, double lon) {
            return m_geoidGrid ? m_geoidGrid->undulation(lat, lon) : std::nan("");
        });
    if (!environmentValue(QStringLiteral("QS_NOENV")) && setup.makeEnvironmentProvider)
        m_environmentProvider = setup.makeEnvironmentProvider();

    // A missing or damaged grid leaves fusion without geoid heights; nothing is shown.
    if (auto grid = GeoidGrid::load(setup.geoidPath))
        m_geoidGrid = std::move(grid).value();

    const auto yesNo = [](bool b) { return b ? "true" : "false"; };
    qCInfo(lcDiag, "providers heading=%s location=%s environment=%s QS_NOLOCATION=%s QS_NOENV=%s QS_NORECORD=%s",
           yesNo(m_headingProvider != nullptr), yesNo(m_locationProvider != nullptr),
           yesNo(m_environmentProvider != nullptr),
           switchText("QS_NOLOCATION").constData(), switchText("QS_NOENV").constData(),
           switchText("QS_NORECORD").constData());

    if (environmentValue(QStringLiteral("QS_RESET"))) {
        setPlaces({});
        setTargetId(std::nullopt);
        setTrips({});
        setActiveTripId(std::nullopt);
        setSelectedTripId(std::nullopt);
        setCalibration(std::nullopt);
        setGpsAnchor(std::nullopt);
        setPrefs(QSPreferences::defaults());
    }
    if (const auto theme = environmentValue(QStringLiteral("QS_THEME"))) {
        if (const auto value = fromRawValue<QSTheme>(QStringView(*theme)))
            updatePrefs([&](QSPreferences& p) { p.theme = *value; });
    }
    if (const auto lang = environmentValue(QStringLiteral("QS_LANG"))) {
        if (const auto value = fromRawValue<Lang>(QStringView(*lang)))
            updatePrefs([&](QSPreferences& p) { p.language = *value; });
    }
    if (const auto tab = environmentValue(QStringLiteral("QS_TAB"))) {
        if (const auto value = MainTabs::fromRawValue(*tab))
            setSelectedTab(*value);
    }
    if (environmentValue(QStringLiteral("QS_LOCATION")) == QStringLiteral("denied"))
        setLocationAvailability(LocationAvailability::denied);

    // Content: the demonstration scenario, the starter content, old starter sources, duplicates.
    // A first launch therefore starts in sample mode with the starter content; a test that wants a
    // bare state stores a document whose prefs say starterContentSeeded (or sets QS_RESET).
    seedScenarioIfRequested();
    seedStarterContentIfNeeded();
    migrateStarterSources();
    const NormalizedTrips normalized = normalizeTrips(m_trips, m_selectedTripId);
    if (normalized.trips.size() != m_trips.size())
        setTrips(normalized.trips);
    if (normalized.selectedTripId != m_selectedTripId)
        setSelectedTripId(normalized.selectedTripId);

    if (!m_canSave)
        reportSavingImpossible();

    // For screenshots of a toast: one from the start that stays up.
    if (const auto toast = environmentValue(QStringLiteral("QS_TOAST"))) {
        const auto key = fromRawValue<K>(QStringView(*toast));
        showToast(key ? ::tr(m_prefs.language, *key) : *toast);
        m_toastTimer.stop();
    }
}

// ---- writes ------------------------------------------------------------------------------------

void AppState::setPrefs(const QSPreferences& prefs)
{
    write(m_prefs, prefs, &AppState::prefsChanged, Save::document, Notify::always);
}
void AppState::setPlaces(const QList<QSPlace>& places)
{
    write(m_places, places, &AppState::placesChanged, Save::document);
}
void AppState::setTargetId(const std::optional<QString>& id)
{
    write(m_targetId, id, &AppState::targetIdChanged, Save::document);
}
void AppState::setTrips(const QList<QSTrip>& trips)
{
    write(m_trips, trips, &AppState::tripsChanged, Save::document);
}
void AppState::setActiveTripId(const std::optional<QString>& id)
{
    write(m_activeTripId, id, &AppState::activeTripIdChanged, Save::document);
}
void AppState::setSelectedTripId(const std::optional<QString>& id)
{
    write(m_selectedTripId, id, &AppState::selectedTripIdChanged, Save::document);
}
void AppState::setCalibration(const std::optional<double>& metres)
{
    write(m_calibration, metres, &AppState::calibrationChanged, Save::document);
}
void AppState::setGpsAnchor(const std::optional<ElevationAnchor>& anchor)
{
    write(m_gpsAnchor, anchor, &AppState::gpsAnchorChanged, Save::document);
}
void AppState::setSampleHeading(double degrees)
{
    write(m_sampleHeading, degrees, &AppState::sampleHeadingChanged, Save::no);
}
void AppState::setSelectedTab(MainTab tab)
{
    write(m_selectedTab, tab, &AppState::selectedTabChanged, Save::no);
}
void AppState::setPath(MainTab tab, const QList<Route>& routes)
{
    m_navPaths.insert(tab, routes);
    emit navPathsChanged();
}
void AppState::raiseGpxImportRequest()
{
    ++m_gpxImportRequest;
    emit gpxImportRequestChanged();
}
void AppState::setLocationAvailability(LocationAvailability availability)
{
    write(m_locationAvailability, availability, &AppState::locationAvailabilityChanged, Save::no);
}
void AppState::setShowsSavePlace(bool shows)
{
    write(m_showsSavePlace, shows, &AppState::showsSavePlaceChanged, Save::no);
}
void AppState::setSavePlaceName(const QString& name)
{
    write(m_savePlaceName, name, &AppState::savePlaceNameChanged, Save::no);
}
void AppState::setPreviewTrip(const std::optional<QSTrip>& trip)
{
    write(m_previewTrip, trip, &AppState::previewTripChanged, Save::no);
}
void AppState::setDialog(const std::optional<QSDialog>& dialog)
{
    m_dialog = dialog;
    emit dialogChanged();
}

// ---- toast ---------------------------------------------------------------------------------------

void AppState::showToast(const QString& text)
{
    write(m_toast, std::optional<QString>(text), &AppState::toastChanged, Save::no);
    if (m_announcer)
        m_announcer->announce(text);
    m_toastTimerText = text;
    m_toastTimer.start();  // restarts: the clear counts from the newest toast
}

void AppState::clearToastIfStill(const QString& text)
{
    if (m_toast && *m_toast == text)
        write(m_toast, std::optional<QString>(), &AppState::toastChanged, Save::no);
}

void AppState::resetPreview()
{
    // The reset empties the trips, so a recording would go on for a trip that is gone.
    if (m_isRecording)
        stopRecording();
    setPrefs(QSPreferences::defaults());
    setPlaces({});
    setTargetId(std::nullopt);
    setTrips({});
    setActiveTripId(std::nullopt);
    setSelectedTripId(std::nullopt);
    setCalibration(std::nullopt);
    setGpsAnchor(std::nullopt);
    setSampleHeading(254.0);
    showToast(::tr(m_prefs.language, K::resetDone));
}
