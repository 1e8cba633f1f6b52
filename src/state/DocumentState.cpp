// DocumentState: start-up (the stored document, the start switches, the start-up content), the
// field writes, the list models and the derived readings.

#include "state/DocumentState.h"

#include "model/CanonicalText.h"
#include "model/K.h"
#include "model/StarterContent.h"
#include "model/TextTable.h"
#include "services/Logging.h"
#include "state/PlaceListModel.h"
#include "state/ShellState.h"
#include "state/StateWiring.h"
#include "state/TestSwitches.h"
#include "state/TripListModel.h"

#include <QCoreApplication>

namespace {
using D = DocumentState;

// Every derived reading with the fields it reads. Sample mode depends on prefs; the switches
// cannot change while the app runs.
const ReadingDependency<DocumentState> kDependencies[] = {
    {&D::isSampleModeChanged, {&D::prefsChanged}},
    {&D::activeTripChanged, {&D::activeTripIdChanged, &D::tripsChanged, &D::tripChanged}},
    {&D::targetPlaceChanged, {&D::placesChanged, &D::placeChanged, &D::targetIdChanged}},
    {&D::nextDefaultPlaceNameChanged, {&D::placesChanged, &D::prefsChanged}},
    {&D::selectedTripChanged,
     {&D::selectedTripIdChanged, &D::previewTripChanged, &D::activeTripIdChanged, &D::tripsChanged, &D::tripChanged}},
    {&D::storedSampleTripChanged, {&D::tripsChanged, &D::tripChanged}},
};
}  // namespace

DocumentState::DocumentState(Setup setup, ShellState& shell, QObject* parent)
    : QObject(parent), m_shell(shell), m_defaults(std::move(setup.defaultsDirectory)), m_now(setup.now ? std::move(setup.now) : std::function<Instant()>(Instant::now)), m_beforeSaveWrite(std::move(setup.beforeSaveWrite)), m_journal(m_defaults.directory() + QLatin1Char('/') + TripJournal::key), m_compactionInterval(setup.compactionInterval), m_savePipeline(std::make_unique<SavePipeline>())
{
    // First of all connections: every later reader of a list finds its row index rebuilt.
    connect(this, &DocumentState::placesChanged, this, [this] { m_placeRows.built = false; });
    connect(this, &DocumentState::tripsChanged, this, [this] {
        m_tripRows.built = false;
        if (!m_tripStatsComeWithChange)
            m_storedTripStats.clear();
        m_activeTally.reset();
    });
    connect(this, &DocumentState::tripChanged, this, [this] {
        m_storedTripStats.clear();
        if (!m_recorderEditing)
            m_activeTally.reset();
    });
    wireReadings(this, this, kDependencies);
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &DocumentState::flushSaves);
    startUp(setup);
}

DocumentState::~DocumentState()
{
    // A read of the trips still running would tell this object when it ends.
    if (m_pendingTrips && m_pendingTrips->reading.valid())
        m_pendingTrips->reading.wait();
    flushSaves();
}

void DocumentState::startUp(Setup& setup)
{
    // A write killed between its temporary file and the rename leaves that file behind for good.
    if (const QStringList strays = m_defaults.removeStrayTemporaries({storeKey, welcomeCompletedKey, TripJournal::key}); !strays.isEmpty())
        qCInfo(lcDiag, "removed what interrupted writes left in %s: %s", qUtf8Printable(m_defaults.directory()),
               qUtf8Printable(strays.join(QStringLiteral(", "))));

    // The stored document, without notification and without saving.
    LoadedStore loaded = setup.storeRead.valid() ? loadStore(m_defaults, setup.storeRead.get()) : loadStore(m_defaults);
    if (loaded.store && setup.storeRead.valid()) {
        m_storedTripStats = setup.storeRead.get().tripStats;
        if (setup.storeRead.get().deferredTrips)
            m_pendingTrips = PendingTrips{setup.storeRead.get().deferredTrips, {}};
    }
    setup.storeRead = {};
    m_hadExistingStore = loaded.store.has_value();
    m_canSave = loaded.canSave;
    const SkerryStore store = loaded.store.value_or(SkerryStore{});
    m_prefs = store.prefs;
    m_places = store.places;
    m_targetId = store.targetId;
    m_trips = store.trips;  // empty while pending
    m_activeTripId = store.activeTripId;
    m_selectedTripId = store.selectedTripId;
    m_calibration = store.calibration;
    m_gpsAnchor = store.gpsAnchor;
    takeUpJournal(loaded);
    // The demonstration and test switches below rework the trips: they are read first.
    if (m_pendingTrips && (environmentValue(QStringLiteral("QS_RESET")) || environmentValue(QStringLiteral("QS_SEED")) || environmentValue(QStringLiteral("QS_STARTER"))))
        takeInPendingTrips();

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
            m_shell.setSelectedTab(*value);
    }

    // Content: the demonstration scenario, the starter content, old starter sources, duplicates.
    // A first launch therefore starts in sample mode with the starter content; a test that wants a
    // bare state stores a document whose prefs say starterContentSeeded (or sets QS_RESET).
    seedScenarioIfRequested();
    seedStarterContentIfNeeded();
    // Trips still being read get the same when they are taken in.
    migrateStarterSources();
    if (!m_pendingTrips) {
        const NormalizedTrips normalized = normalizeTrips(m_trips, m_selectedTripId);
        if (normalized.trips.size() != m_trips.size())
            setTrips(normalized.trips);
        if (normalized.selectedTripId != m_selectedTripId)
            setSelectedTripId(normalized.selectedTripId);
    }

    if (!m_canSave)
        reportSavingImpossible();

    // For screenshots of a toast: one from the start that stays up.
    if (const auto toast = environmentValue(QStringLiteral("QS_TOAST"))) {
        const auto key = fromRawValue<K>(QStringView(*toast));
        m_shell.showToast(key ? ::tr(m_prefs.language, *key) : *toast);
        m_shell.holdToast();
    }
}

// ---- trips read after start-up ---------------------------------------------------------------------

void DocumentState::readPendingTrips()
{
    if (!m_pendingTrips || m_pendingTrips->reading.valid())
        return;
    const auto job = [this, source = m_pendingTrips->source] {
        DeferredTrips::Read read = source->read();
        // Taken in on the GUI thread at its next turn (the destructor waits for this job first).
        QMetaObject::invokeMethod(
            this, [this] {
                if (m_pendingTrips)
                    takeInPendingTrips();
            },
            Qt::QueuedConnection);
        return read;
    };
    try {
        m_pendingTrips->reading = std::async(std::launch::async, job).share();
    } catch (const std::system_error&) {
        // No thread to be had: they are read here when something needs them.
    }
}

void DocumentState::takeInPendingTrips() const
{
    // Cleared first: from here on the trips are read plainly, also by what takeInTrips calls.
    PendingTrips pending = std::move(*m_pendingTrips);
    m_pendingTrips.reset();
    const_cast<DocumentState*>(this)->takeInTrips(pending.reading.valid() ? pending.reading.get() : pending.source->read());
}

void DocumentState::takeInTrips(DeferredTrips::Read read)
{
    if (!read.trips) {
        // Everything else of the document is in use already. Its trips are in no other copy: the
        // document is kept aside as it is stored, and the run goes on without them.
        const UserDefaults::Aside kept = m_defaults.keepAside(storeKey);
        if (kept.path.isEmpty()) {
            m_canSave = false;
            qCWarning(lcDiag, "stored document's trips unreadable (%s); it could not be copied aside (%s): it stays as it was and nothing will be saved in this run",
                      qUtf8Printable(read.trips.error().message), qUtf8Printable(kept.error));
            QMetaObject::invokeMethod(this, &DocumentState::reportSavingImpossible, Qt::QueuedConnection);
        } else {
            qCWarning(lcDiag, "stored document's trips unreadable (%s); the document is kept aside as %s, and this run goes on without them",
                      qUtf8Printable(read.trips.error().message), qUtf8Printable(kept.path));
        }
        read.trips = QList<QSTrip>();
        read.stats.clear();
    }
    // What start-up does to the trips it reads, in its order: the load checks of the ids that
    // name trips, fresh ids for repeated ones, old starter sources, duplicate sample copies.
    SkerryStore store;
    store.trips = std::move(read.trips.value());
    store.activeTripId = m_activeTripId;
    store.selectedTripId = m_selectedTripId;
    SkerryStore::dropTripIdsNamingNothing(store);
    bool changed = false;
    if (const int renamed = giveDuplicatesFreshIds(store)) {
        qCWarning(lcDiag, "stored document holds %d repeated ids; each later record got a new id", renamed);
        changed = true;
    }
    changed = !starterSourcesMoved(store.trips, starterTripIds()).isEmpty() || changed;
    NormalizedTrips normalized = normalizeTrips(store.trips, store.selectedTripId);
    if (normalized.trips.size() != store.trips.size()) {
        read.stats.clear();
        changed = true;
    }
    // Nothing has seen the trips before: they come in without notice, as if read at start-up.
    m_trips = std::move(normalized.trips);
    m_storedTripStats = std::move(read.stats);
    m_tripRows.built = false;
    m_activeTally.reset();
    // The ids were seen: a change of them is told, after the turn of whoever needed the trips.
    const auto tell = [this](auto& field, const auto& value, void (DocumentState::*changedSignal)()) {
        if (field == value)
            return false;
        field = value;
        QMetaObject::invokeMethod(this, changedSignal, Qt::QueuedConnection);
        return true;
    };
    changed = tell(m_activeTripId, store.activeTripId, &DocumentState::activeTripIdChanged) || changed;
    changed = tell(m_selectedTripId, normalized.selectedTripId, &DocumentState::selectedTripIdChanged) || changed;
    if (changed)
        persist();
}

bool DocumentState::mayHoldTripOfKind(QStringView kind) const
{
    if (!m_pendingTrips)
        return std::any_of(m_trips.cbegin(), m_trips.cend(), [&](const QSTrip& t) { return t.kind == kind; });
    const QByteArray wanted = kind.toUtf8();
    const auto& kinds = m_pendingTrips->source->kinds;
    return std::any_of(kinds.cbegin(), kinds.cend(), [&](const std::optional<QByteArray>& k) { return !k || *k == wanted; });
}

// ---- writes ------------------------------------------------------------------------------------

void DocumentState::setPrefs(const QSPreferences& prefs)
{
    write(m_prefs, prefs, &DocumentState::prefsChanged, Save::document, Notify::always);
}
void DocumentState::setPlaces(const QList<QSPlace>& places)
{
    write(m_places, places, &DocumentState::placesChanged, Save::document);
}
void DocumentState::appendPlace(const QSPlace& place)
{
    m_places.append(place);
    emit placesChanged();
    persist();
}
void DocumentState::setTargetId(const std::optional<QString>& id)
{
    write(m_targetId, id, &DocumentState::targetIdChanged, Save::document);
}
void DocumentState::setTrips(const QList<QSTrip>& trips)
{
    write(editableTrips(), trips, &DocumentState::tripsChanged, Save::document);
}
void DocumentState::setActiveTripId(const std::optional<QString>& id)
{
    write(m_activeTripId, id, &DocumentState::activeTripIdChanged, Save::document);
}
void DocumentState::setSelectedTripId(const std::optional<QString>& id)
{
    write(m_selectedTripId, id, &DocumentState::selectedTripIdChanged, Save::document);
}
void DocumentState::setCalibration(const std::optional<double>& metres)
{
    write(m_calibration, metres, &DocumentState::calibrationChanged, Save::document);
}
void DocumentState::setGpsAnchor(const std::optional<ElevationAnchor>& anchor)
{
    write(m_gpsAnchor, anchor, &DocumentState::gpsAnchorChanged, Save::document);
}
void DocumentState::placeGpsAnchor(const ElevationAnchor& anchor)
{
    if (!m_walkRecorded)
        return setGpsAnchor(anchor);
    // A crash before the next whole save leaves the anchor before, which the next fix replaces.
    write(m_gpsAnchor, std::optional<ElevationAnchor>(anchor), &DocumentState::gpsAnchorChanged, Save::no);
    m_anchorAwaitsWholeSave = true;
}
void DocumentState::setPreviewTrip(const std::optional<QSTrip>& trip)
{
    write(m_previewTrip, trip, &DocumentState::previewTripChanged, Save::no);
}

// ---- list models and row lookups -------------------------------------------------------------------

PlaceListModel* DocumentState::placeList() const
{
    if (!m_placeList)
        m_placeList = new PlaceListModel(const_cast<DocumentState*>(this), const_cast<DocumentState*>(this));
    return m_placeList;
}

TripListModel* DocumentState::tripList() const
{
    if (!m_tripList)
        m_tripList = new TripListModel(const_cast<DocumentState*>(this), const_cast<DocumentState*>(this));
    return m_tripList;
}

template <typename Record>
qsizetype DocumentState::firstEqual(const QList<Record>& list, RowIndex& index, const Record& item)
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
template qsizetype DocumentState::firstEqual(const QList<QSPlace>&, RowIndex&, const QSPlace&);
template qsizetype DocumentState::firstEqual(const QList<QSTrip>&, RowIndex&, const QSTrip&);

// ---- derived readings ------------------------------------------------------------------------------

bool DocumentState::isSampleMode() const
{
    return m_prefs.showSampleData.value_or(false) || environmentValue(QStringLiteral("QS_SEED"))
           || environmentValue(QStringLiteral("QS_SAMPLE"));
}

void DocumentState::setShowSampleData(bool on)
{
    updatePrefs([on](QSPreferences& p) { p.showSampleData = on; });
    m_shell.showToast(::tr(m_prefs.language, on ? K::fieldSampleDataOn : K::fieldSampleDataOff));
}

std::optional<QSTrip> DocumentState::activeTrip() const
{
    const qsizetype row = activeTripRow();
    return row < 0 ? std::nullopt : std::optional<QSTrip>(trips().at(row));
}

qsizetype DocumentState::activeTripRow() const
{
    if (!m_activeTripId)
        return -1;
    const QList<QSTrip>& list = trips();
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i).id == *m_activeTripId && list.at(i).status == QSTripStatus::active)
            return i;
    return -1;
}

void DocumentState::resetPreview()
{
    // The reset empties the trips: whatever goes on for one of them stops first.
    emit resetting();
    setPrefs(QSPreferences::defaults());
    setPlaces({});
    setTargetId(std::nullopt);
    setTrips({});
    setActiveTripId(std::nullopt);
    setSelectedTripId(std::nullopt);
    setCalibration(std::nullopt);
    setGpsAnchor(std::nullopt);
    m_shell.showToast(::tr(m_prefs.language, K::resetDone));
}

QString DocumentState::languageText() const { return rawValue(m_prefs.language); }
