#pragma once
// The stored document and its saving: the preferences, the places and the target, the trips with
// the active and the selected one, the manual calibration and the elevation anchor; the unsaved
// sample preview; the list models over places and trips; the start-up content; and the
// operations on places and trips that write nothing but these (and the shell's toast).
//
// Change tracking: every field has its own NOTIFY signal. A write notifies only when the value
// differs, except `prefs`, whose every write notifies; an in-place change (one member of prefs,
// one place or trip) always notifies. Derived readings (sample mode, the active, target, selected
// and stored sample records, the next default name) keep nothing: each notifies from every input
// it reads.
//
// Saving: every write of a document field, changed or not, asks for a save. Requests within one
// event-loop turn are merged: at the end of the turn the document is snapshotted once (an O(1)
// copy of implicitly shared lists) and handed to the save worker, which encodes it and writes it
// atomically under storeKey. flushSaves() writes whatever is pending and waits, for a bounded
// time: a worker still busy by then (a machine whose cores other programs keep busy) leaves the
// newest document to be written on the calling thread. It runs on quit and on suspend. A stored
// document that cannot be decoded, or that was written by a newer version, is kept aside byte for
// byte before the first save replaces it (one copy per distinct content); one that cannot even be
// opened is moved aside. When neither works, nothing is saved for the whole run, so the user's
// bytes are never written over; that is logged once and told once in a toast, as is the first
// save that fails.
//
// Thread rule: main thread only; the save worker sees only snapshots (and the texts it keeps of
// them from one save to the next, which only it touches), the save numbers (atomic) and the lock
// that lets one thread at a time write the store.

#include "model/QSPlace.h"
#include "model/QSPreferences.h"
#include "model/QSTrip.h"
#include "model/SkerryStore.h"
#include "services/GPXImport.h"
#include "model/ElevationAnchor.h"
#include "model/Instant.h"
#include "services/QSTripStats.h"
#include "services/RecordingSession.h"
#include "state/SavePipeline.h"
#include "state/TripJournal.h"
#include "state/UserDefaults.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

class PlaceListModel;
class ShellState;
class TripListModel;

/// The trips of a stored document left to be read after start-up (DocumentState::readStore with
/// deferTrips): the document as mapped, where its trips stand, and the kind of each as far as the
/// quick scan can tell without reading its points.
struct DeferredTrips {
    MappedFile file;
    RecordJson::TripListSpan span;
    std::vector<std::optional<QByteArray>> kinds;  ///< RecordJson::plainTripKind of each
    int threads = 1;

    struct Read {
        CodecResult<QList<QSTrip>> trips = CodecError{QString(), -1};
        QList<QSTripStatsOf> stats;  ///< of each read trip
    };
    /// Reads the trips and works out their statistics, on up to `threads` threads (any thread;
    /// once).
    Read read() const;
};

/// What reading the stored document found (DocumentState::readStore).
struct StoreRead {
    MappedFile::Status status = MappedFile::Status::missing;
    QString reason;                                   ///< unreadable: why
    std::optional<CodecResult<SkerryStore>> decoded;  ///< present: the decoded document, or why not
    qint64 bytes = 0;                                 ///< present: the document's size
    /// Read in the background: each decoded trip's statistics, worked out on that thread too.
    QList<QSTripStatsOf> tripStats;
    /// The recording journal beside the document, when there is one, and then the document's stamp.
    std::optional<TripJournal::Contents> journal;
    std::optional<DocumentStamp> stamp;
    /// Read with deferTrips: the trips left for later (`decoded` then holds the rest with an empty
    /// list and without the load checks that need the trips). None when everything was read.
    std::shared_ptr<DeferredTrips> deferredTrips;
};

class DocumentState : public QObject {
    Q_OBJECT
    QML_ANONYMOUS

public:
    /// The user-defaults key of the stored document.
    static inline const QString storeKey = QStringLiteral("skerry.v3");
    /// The user-defaults key of the onboarding flag (written by the root view's model).
    static inline const QString welcomeCompletedKey = QStringLiteral("skerry.welcome.completed");
    /// The demonstration position, and the elevation shown without any other.
    static constexpr double sampleLatitude = 46.497;
    static constexpr double sampleLongitude = 9.841;
    static constexpr double defaultElevationM = 1842.0;
    /// Typed names keep at most this many user-perceived characters.
    static constexpr int nameCharacterLimit = 40;

    /// Recording: each accepted point is appended to the journal (TripJournal) and synced, instead
    /// of a save of the whole document. The whole document is written for every other change, at
    /// pause, finish and quit (flushSaves), and, while recording, once at least this long has
    /// passed since the last whole save and the journal's appends have cost the storage twice what
    /// one whole save does (TripJournal::bytesPerAppend each): so compactions add at most half the
    /// appends' bytes, however long the history (a long one is compacted at pause, finish or quit).
    /// After any failed write, points are saved with the whole document until a whole save
    /// succeeds and the journal starts over.
    static constexpr std::chrono::seconds compactionInterval{300};
    /// How long a flush waits for the save worker. A save of the large test document (11 MB)
    /// takes the worker about 0.1 s alone, and about 1 s beside four busy programs on its two
    /// cores (bench_save_busy); past this bound the worker is starved, and a user who sees a quit
    /// hang kills the app and loses the change. Writing on the calling thread then costs one
    /// encode (and, while the worker still encodes, the memory of a second one).
    static constexpr std::chrono::milliseconds flushPatience{2000};

    struct Setup {
        QString defaultsDirectory = UserDefaults::defaultDirectory();
        /// The stored document already being read (readStoreInBackground() of the same folder);
        /// none: start-up reads it itself.
        std::shared_future<StoreRead> storeRead;
        /// The clock of finish times and of the journal's compactions.
        std::function<Instant()> now = Instant::now;
        /// Tests: runs on the save worker after each document is encoded, before it is written.
        std::function<void()> beforeSaveWrite;
        /// The shortest time between two compactions while recording (see compactionInterval).
        std::chrono::seconds compactionInterval = DocumentState::compactionInterval;
    };

    /// Reads the stored document (or takes what `setup.storeRead` read), applies the start-up
    /// switches and content, and tells its toasts through `shell`.
    DocumentState(Setup setup, ShellState& shell, QObject* parent = nullptr);
    ~DocumentState() override;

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
    /// Appends one place (one change of the list, one save).
    void appendPlace(const QSPlace& place);

    const std::optional<QString>& targetId() const { return m_targetId; }
    void setTargetId(const std::optional<QString>& id);

    /// The trips. After a start-up that left them to be read after its first frame
    /// (tripsPending()), the first read of them, or of anything made of them, waits until they
    /// are in, as if they had been read at start-up.
    const QList<QSTrip>& trips() const
    {
        if (m_pendingTrips)
            takeInPendingTrips();
        return m_trips;
    }
    /// Whether the stored trips are still being read, which start-up left for after the first frame.
    bool tripsPending() const { return m_pendingTrips.has_value(); }
    /// Starts reading the trips left for later (tripsPending) on threads of their own; they are
    /// taken in when read, or before, when something needs them. Once; nothing when none wait.
    void readPendingTrips();
    /// Whether any trip is, or while they are pending may be, of `kind`, without waiting for them
    /// (a kind the quick scan cannot read counts as any).
    bool mayHoldTripOfKind(QStringView kind) const;
    void setTrips(const QList<QSTrip>& trips);
    /// The statistics worked out while the stored document was read in the background (and those
    /// of long trips a prepared import brought), each with the segments it holds for; let go at the
    /// next change of the trips or of one trip.
    const QList<QSTripStatsOf>& storedTripStats() const { return m_storedTripStats; }
    /// The statistics of the active trip, kept up to date fix by fix while it is recorded (worked
    /// out whole only after any other change of the trips); nullptr without an active trip.
    const QSTripStats* activeTripStats() const;
    /// The row of the active trip in trips() (the first active trip with activeTripId), or -1.
    qsizetype activeTripRow() const;
    /// The statistics of `trip`: the kept ones when it is the active trip as the state holds it now,
    /// else worked out.
    QSTripStats tripStats(const QSTrip& trip) const;

    const std::optional<QString>& activeTripId() const { return m_activeTripId; }
    void setActiveTripId(const std::optional<QString>& id);
    const std::optional<QString>& selectedTripId() const { return m_selectedTripId; }
    void setSelectedTripId(const std::optional<QString>& id);
    /// The interface language's raw value ("zh", "en").
    QString languageText() const;
    QString targetIdText() const { return m_targetId.value_or(QString()); }
    QString activeTripIdText() const { return m_activeTripId.value_or(QString()); }
    QString selectedTripIdText() const { return m_selectedTripId.value_or(QString()); }

    const std::optional<double>& calibration() const { return m_calibration; }
    void setCalibration(const std::optional<double>& metres);

    const std::optional<ElevationAnchor>& gpsAnchor() const { return m_gpsAnchor; }
    void setGpsAnchor(const std::optional<ElevationAnchor>& anchor);
    /// A GPS anchor found while a walk is recorded: it goes with the next whole save (a
    /// compaction, the pause, the finish, quit), not with one of its own, which would cost the
    /// whole history each time. Elsewhere as setGpsAnchor.
    void placeGpsAnchor(const ElevationAnchor& anchor);
    /// Whether a walk is being recorded now (not paused): told by the recorder.
    void setWalkRecorded(bool recorded) { m_walkRecorded = recorded; }

    /// The document as it stands now, version 3.
    SkerryStore snapshot() const;

    /// The saved places and the trips as list models (the same objects for the part's lifetime).
    PlaceListModel* placeList() const;
    TripListModel* tripList() const;

    // ---- start-up facts ----------------------------------------------------------------------
    bool hadExistingStore() const { return m_hadExistingStore; }
    /// Whether saving is on: off for the run when an unusable document could not be kept aside.
    bool canSave() const { return m_canSave; }

    // ---- derived readings ----------------------------------------------------------------------
    /// prefs.showSampleData, or the switch QS_SEED or QS_SAMPLE present (looked up at every read).
    bool isSampleMode() const;
    /// The demo-readings switch: writes a present true or false and shows its toast.
    void setShowSampleData(bool on);
    /// The first trip with activeTripId whose status is active.
    std::optional<QSTrip> activeTrip() const;
    /// The first place whose id is targetId.
    std::optional<QSPlace> targetPlace() const;
    /// The name, or the numbered default name when it is empty (numbered by the position of the
    /// first equal place in the list). The positions are indexed once per change of the list.
    QString placeDisplayName(const QSPlace& place) const;
    QString nextDefaultPlaceName() const;
    /// The selected trip (also the preview), else the active trip, else the last trip.
    std::optional<QSTrip> selectedTrip() const;
    /// The preview when it has this id, else the first stored trip with it.
    std::optional<QSTrip> trip(const QString& id) const;
    bool isPreviewTrip(const QString& id) const;
    /// The first stored "sample" trip whose segments are exactly the built-in sample track.
    std::optional<QSTrip> storedSampleTrip() const;
    /// As placeDisplayName, over the trips.
    QString tripDisplayName(const QSTrip& trip) const;

    // ---- places and target -----------------------------------------------------------------------
    void toggleTarget(const QSPlace& place);
    void deletePlace(const QSPlace& place);
    /// Renames the stored place with the given place's id (it may have changed since the dialog opened).
    void renamePlace(const QSPlace& place, const QString& name);

    // ---- trips: operations, import and sample preview ---------------------------------------------
    const std::optional<QSTrip>& previewTrip() const { return m_previewTrip; }
    void setPreviewTrip(const std::optional<QSTrip>& trip);
    /// Renames the stored trip with the given trip's id.
    void renameTrip(const QSTrip& trip, const QString& name);
    /// Removes every trip with that id; tells removingTrip first (the recorder stops for it).
    void deleteTrip(const QSTrip& trip);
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
    void startSamplePreview();
    void keepPreviewTrip();
    void openSampleTrip();
    /// The demonstration walk: one more point of the sample walk, up to five.
    void addNextSamplePoint();
    void finishSampleWalk();

    // ---- the recorder's writes -------------------------------------------------------------------
    /// Appends `trip` (a recording's first point) as a whole change of the list, and saves.
    void appendTrip(const QSTrip& trip);
    /// Marks the trip at `row` finished now and clears activeTripId (three saving writes).
    void finishActiveTrip(qsizetype row);
    /// Offers one fix to `session`'s filter for the active trip at `row`; an added point is
    /// tallied, told as that row's change and saved on its own (the journal).
    void recordPoint(qsizetype row, const RecordingFix& offered, RecordingSession& session);

    // ---- start-up content ------------------------------------------------------------------------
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
    /// Gives the records of `items` kept as "recorded" whose ids are among `starterIds` the source
    /// "starter"; returns their rows.
    template <typename Record>
    static QList<int> starterSourcesMoved(QList<Record>& items, const QStringList& starterIds);
    /// Restores the first-run state of the stored data (telling resetting first) and shows the
    /// toast `resetDone`.
    void resetPreview();

    // ---- persistence -----------------------------------------------------------------------
    /// Asks for a save of the whole document at the end of this event-loop turn.
    void persist();
    /// Saves what is pending now and waits until the newest document has been written: by the
    /// worker within flushPatience, or else on this thread.
    void flushSaves();
    /// Number of documents handed to the save worker so far (for tests and benchmarks).
    int savesSubmitted() const { return m_savesSubmitted; }
    /// Hands over a pending save and waits until the worker has done everything handed to it,
    /// without asking for a whole document (tests and benchmarks; flushSaves() is the quit's).
    void settleSaves();
    /// Encodes a snapshot and writes it under storeKey; an encoding failure is logged and leaves
    /// the stored bytes as they were. Runs on the save worker, with the texts of the points it
    /// wrote before in `cache`. False when the bytes could not be written (logged with the reason).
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
    /// With `deferTrips`, a document without a recording journal beside it is read without its
    /// trips, which are only located (StoreRead::deferredTrips), when it can be so.
    static StoreRead readStore(const UserDefaults& defaults, int threads = 1, bool readyHeap = false,
                               bool deferTrips = false);
    /// readStore() on a thread of its own, started now, with helper threads where the machine has
    /// cores to spare; the decoded trips' statistics are worked out there too (with `deferTrips`,
    /// where the trips are read).
    static std::shared_future<StoreRead> readStoreInBackground(const UserDefaults& defaults, bool deferTrips = false);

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
    void previewTripChanged();
    // Derived readings.
    void isSampleModeChanged();
    void activeTripChanged();
    void targetPlaceChanged();
    void nextDefaultPlaceNameChanged();
    void selectedTripChanged();
    void storedSampleTripChanged();
    /// Before the trips with this id are removed.
    void removingTrip(const QString& id);
    /// Before a reset empties the document.
    void resetting();

private:
    enum class Notify {
        whenDifferent,
        always
    };
    enum class Save {
        no,
        document
    };
    template <typename T>
    void write(T& field, const T& value, void (DocumentState::*changed)(), Save save,
               Notify notify = Notify::whenDifferent);

    void startUp(Setup& setup);
    /// Waits for the pending trips (reading them here when nothing does yet) and takes them in with
    /// the start-up's checks, as start-up would have; notifies only the ids those checks change,
    /// after the caller's turn.
    void takeInPendingTrips() const;
    void takeInTrips(DeferredTrips::Read read);
    /// The trips, for a change of them: taken in first when pending.
    QList<QSTrip>& editableTrips()
    {
        if (m_pendingTrips)
            takeInPendingTrips();
        return m_trips;
    }
    Instant now() const { return m_now(); }
    void submitPendingSave();
    /// Encodes and writes save number `number`, unless a later one is written already; one write
    /// of the store at a time, whichever thread asks. False when the bytes could not be written.
    bool writeNumberedSave(quint64 number, const SkerryStore& store, RecordJson::ChunkTextCache& cache,
                           bool onWorker);
    /// writeStore()'s second half: writes what the encode gave; `inPlace` says whether the new
    /// bytes are on disk (also when a failure came after their rename).
    static bool writeStoreBytes(const CodecResult<QByteArray>& encoded, const UserDefaults& defaults,
                                bool* inPlace = nullptr);
    // ---- the recording journal (DocumentStore.cpp)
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
    /// Emits tripChanged(index) and saves.
    void tripEditedInPlace(qsizetype index);

    ShellState& m_shell;
    UserDefaults m_defaults;
    std::function<Instant()> m_now;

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
    QList<QSTrip> m_trips;  ///< through trips() and editableTrips(), which take in pending ones
    struct PendingTrips {
        std::shared_ptr<DeferredTrips> source;
        std::shared_future<DeferredTrips::Read> reading;  ///< once readPendingTrips() started it
    };
    mutable std::optional<PendingTrips> m_pendingTrips;
    QList<QSTripStatsOf> m_storedTripStats;
    bool m_tripStatsComeWithChange = false;  ///< the stored statistics are for the change being told
    std::optional<QString> m_activeTripId;
    std::optional<QString> m_selectedTripId;
    std::optional<double> m_calibration;
    std::optional<ElevationAnchor> m_gpsAnchor;
    std::optional<QSTrip> m_previewTrip;
    bool m_hadExistingStore = false;
    bool m_walkRecorded = false;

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

template <typename T>
void DocumentState::write(T& field, const T& value, void (DocumentState::*changed)(), Save save, Notify notify)
{
    const bool differs = notify == Notify::always || !(field == value);
    field = value;
    if (differs)
        emit(this->*changed)();
    if (save == Save::document)
        persist();
}
