// DocumentState: the stored document. Saving (a snapshot on the main thread, written on the save
// pipeline's thread), reading it at start-up (on a thread of its own), and keeping aside what
// cannot be used, so that no save replaces it.

#include "state/DocumentState.h"
#include "services/Logging.h"

#include "state/ShellState.h"

#include "model/K.h"
#include "model/OnThreads.h"
#include "model/TextTable.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

// The active trip of a document as DocumentState finds it (the first active trip with that id), or -1.
qsizetype activeIndexIn(const SkerryStore& store)
{
    if (!store.activeTripId)
        return -1;
    for (qsizetype i = 0; i < store.trips.size(); ++i)
        if (store.trips.at(i).id == *store.activeTripId && store.trips.at(i).status == QSTripStatus::active)
            return i;
    return -1;
}

qsizetype pointsOf(const QSTrip& trip)
{
    qsizetype n = 0;
    for (const QSSegment& segment : trip.segments)
        n += segment.size();
    return n;
}

}  // namespace

// ---- persistence -----------------------------------------------------------------------------------

SkerryStore DocumentState::snapshot() const
{
    SkerryStore store;
    store.version = SkerryStore::currentVersion;
    store.prefs = m_prefs;
    store.places = m_places;
    store.targetId = m_targetId;
    store.trips = trips();
    store.activeTripId = m_activeTripId;
    store.selectedTripId = m_selectedTripId;
    store.calibration = m_calibration;
    store.gpsAnchor = m_gpsAnchor;
    return store;
}

void DocumentState::persist()
{
    if (m_savePending || !m_canSave)
        return;
    m_savePending = true;
    QMetaObject::invokeMethod(this, &DocumentState::submitPendingSave, Qt::QueuedConnection);
}

void DocumentState::submitPendingSave()
{
    if (!m_savePending)
        return;
    // Trips still being read come in first: trips that cannot be read, in a document that cannot
    // be kept aside, end saving for this run, and this save must not write over it.
    trips();
    m_savePending = false;
    if (!m_canSave)
        return;
    ++m_savesSubmitted;
    // The journal starts over after this document for its active recorded trip, if it has one.
    m_journaledSinceWhole = 0;
    m_anchorAwaitsWholeSave = false;
    m_lastWholeSave = now();
    const qsizetype active = activeTripRow();
    m_journalTripId = active >= 0 && trips().at(active).source == QStringLiteral("recorded")
                          ? std::optional<QString>(trips().at(active).id)
                          : std::nullopt;
    const quint64 number = ++m_newestSave;
    m_savePipeline->submit([this, number, store = snapshot()] {
        // A later save is queued behind this one and carries the whole document: writing this
        // one as well would only delay it.
        if (number != m_newestSave.load())
            return;
        noteSaveOutcome(writeNumberedSave(number, store, m_savedTexts, true));
    });
}

bool DocumentState::writeNumberedSave(quint64 number, const SkerryStore& store, RecordJson::ChunkTextCache& cache,
                                      bool onWorker)
{
    if (number <= m_writtenSave.load())
        return true;  // a flush wrote it, or a later one, while this one waited its turn
    // The encode, the long part, runs outside the lock: a flush that stopped waiting for a starved
    // worker waits at most for the worker's write itself.
    const auto encoded = SkerryStore::encode(store, cache);
    if (onWorker && m_beforeSaveWrite)
        m_beforeSaveWrite();
    const std::lock_guard lock(m_storeWriteMutex);
    if (number <= m_writtenSave.load())
        return true;  // a later document is on disk already
    const DocumentStamp stamp = encoded ? DocumentStamp::of(encoded.value()) : DocumentStamp{};
    // The journal's points are all in this document: a mark says so before it replaces the stored
    // one, for a crash that comes before the journal starts over.
    if (encoded && m_canJournal && m_journal.canMark()) {
        const qsizetype active = store.activeTripId ? activeIndexIn(store) : -1;
        if (const QString why = m_journal.mark(stamp, active >= 0 ? pointsOf(store.trips.at(active)) : 0); !why.isEmpty())
            qCWarning(lcDiag, "recording journal: %s", qUtf8Printable(why));
    }
    bool inPlace = false;
    const bool written = writeStoreBytes(encoded, m_defaults, &inPlace);
    if (inPlace) {
        m_placedSave.store(number);
        m_storedBytes.store(qint64(stamp.length));
        restartJournal(store, stamp);
    } else if (encoded) {
        m_wholeSavesNeeded.store(true);  // the next points retry it with the whole document
    }
    // Only now: a flush that finds this number done returns at once, and the bytes must be there.
    m_writtenSave.store(number);
    return written;
}

void DocumentState::reportSavingImpossible()
{
    if (std::exchange(m_toldSavingImpossible, true))
        return;
    m_shell.showToast(::tr(m_prefs.language, K::saveUnavailable));
}

void DocumentState::reportSavingWorksAgain()
{
    m_toldSavingImpossible = false;
    qCInfo(lcDiag, "save of %s: no write error in the latest save, after the failure above", qUtf8Printable(storeKey));
}

void DocumentState::settleSaves()
{
    submitPendingSave();
    m_savePipeline->waitUntilIdle();
}

void DocumentState::flushSaves()
{
    // Quitting (or suspended): the points only the journal holds go into the document.
    if ((m_journaledSinceWhole > 0 || m_anchorAwaitsWholeSave) && m_canSave)
        m_savePending = true;
    submitPendingSave();
    const quint64 newest = m_newestSave.load();
    if (m_writtenSave.load() >= newest || m_savePipeline->waitUntilIdle(flushPatience))
        return;
    // The document has not changed since it was handed over (every change asks for a save, and
    // the pending one was handed over above): a snapshot now is that save's document.
    qCInfo(lcDiag, "save worker still busy after %lld ms; the document is written on this thread",
           static_cast<long long>(flushPatience.count()));
    RecordJson::ChunkTextCache cache;
    noteSaveOutcome(writeNumberedSave(newest, snapshot(), cache, false));
}

// ---- the recording journal -------------------------------------------------------------------------

void DocumentState::saveRecordedPoint(const JournalPoint& point)
{
    if (!m_canSave)
        return;
    const Instant t = now();
    if (m_lastWholeSave && t < *m_lastWholeSave)
        m_lastWholeSave = t;  // the clock went back: count from now
    const bool compactionDue = m_journaledSinceWhole > 0 && m_lastWholeSave
                               && t - *m_lastWholeSave >= double(m_compactionInterval.count())
                               && m_journaledSinceWhole * TripJournal::bytesPerAppend >= 2 * m_storedBytes.load();
    // A whole save this turn holds the point anyway.
    if (m_savePending || compactionDue || !m_canJournal || m_wholeSavesNeeded.load() || !m_journalTripId
        || m_journalTripId != m_activeTripId) {
        persist();
        return;
    }
    ++m_journaledSinceWhole;
    m_savePipeline->submit([this, before = m_newestSave.load(), point] { appendToJournal(before, point); });
}

void DocumentState::appendToJournal(quint64 before, const JournalPoint& point)
{
    const std::lock_guard lock(m_storeWriteMutex);
    if (m_placedSave.load() > before)
        return;  // stored since with the whole document (a flush that wrote it)
    const bool open = m_journal.isOpen();
    const QString why = open ? m_journal.append(point) : QString();
    if (open && why.isEmpty()) {
        noteSaveOutcome(true);
        return;
    }
    // The point goes with the whole document instead, and so do the next ones until a whole save
    // succeeds and the journal starts over.
    m_wholeSavesNeeded.store(true);
    if (open) {
        qCWarning(lcDiag, "save failed: could not append a recorded point to the journal: %s; the document is saved whole instead",
                  qUtf8Printable(why));
        noteSaveOutcome(false);
    }
    QMetaObject::invokeMethod(this, &DocumentState::persist, Qt::QueuedConnection);
}

void DocumentState::restartJournal(const SkerryStore& store, DocumentStamp stamp)
{
    if (!m_canJournal)
        return;  // a journal this run could not keep aside stays as it is
    const qsizetype active = activeIndexIn(store);
    if (active < 0 || store.trips.at(active).source != QStringLiteral("recorded")) {
        if (!m_journal.remove())
            qCWarning(lcDiag, "recording journal: could not remove %s", qUtf8Printable(m_journal.path()));
        m_wholeSavesNeeded.store(false);
        return;
    }
    const WholeFileWrite started = m_journal.start(store.trips.at(active).id, stamp, pointsOf(store.trips.at(active)));
    if (started) {
        m_wholeSavesNeeded.store(false);
        return;
    }
    // Its points are all in the document now: an old journal left beside it would only mislead.
    qCWarning(lcDiag, "recording journal could not start over: %s; points are saved with the whole document",
              qUtf8Printable(started.error));
    m_journal.remove();
    m_wholeSavesNeeded.store(true);
}

void DocumentState::takeUpJournal(const LoadedStore& loaded)
{
    m_canJournal = loaded.canJournal;
    if (loaded.journalGoesOn) {
        const WholeFileWrite adopted = m_journal.adopt(loaded.journalGoesOn->first, loaded.journalGoesOn->second);
        if (adopted)
            m_journalTripId = m_activeTripId;
        else
            qCWarning(lcDiag, "recording journal: %s; points are saved with the whole document", qUtf8Printable(adopted.error));
    }
    m_storedBytes.store(loaded.storedBytes);
    // What the journal added goes into the document at once; then the journal starts over.
    m_lastWholeSave = now();
    if (loaded.replayedPoints > 0)
        persist();
}

void DocumentState::noteSaveOutcome(bool written)
{
    // The user hears of each episode once: its first failed save, and again after a save that
    // went through (space came back, then ran out again). Told on the GUI thread, at once when
    // this is it (a flush at quit has no event loop turn left).
    if (m_saveFailing.exchange(!written) != !written)
        QMetaObject::invokeMethod(this, written ? &DocumentState::reportSavingWorksAgain : &DocumentState::reportSavingImpossible,
                                  Qt::AutoConnection);
}

bool DocumentState::writeStore(const SkerryStore& store, const UserDefaults& defaults, RecordJson::ChunkTextCache& cache)
{
    return writeStoreBytes(SkerryStore::encode(store, cache), defaults);
}

bool DocumentState::writeStoreBytes(const CodecResult<QByteArray>& encoded, const UserDefaults& defaults, bool* inPlace)
{
    if (!encoded) {
        qCWarning(lcDiag, "save skipped: %s", qUtf8Printable(encoded.error().message));
        return true;  // the document's own fault, already logged; the storage is fine
    }
    const WholeFileWrite written = defaults.write(storeKey, encoded.value());
    if (inPlace)
        *inPlace = written.replaced;
    if (written)
        return true;
    qCWarning(lcDiag, "save failed: could not write %s in %s: %s; %s", qUtf8Printable(storeKey),
              qUtf8Printable(defaults.directory()), qUtf8Printable(written.error),
              written.replaced ? "the new bytes are in place" : "the stored bytes are as they were");
    return false;
}

namespace {

// Memory touched for the first time is slow on the devices we measured (tens of microseconds per
// page, one fault each), and a decoded document lives in fresh memory. Asking the kernel for the
// pages in one call costs a small part of that. So, before each thread's part of a large decode:
// keep the allocator from returning memory or serving large lists from separate mappings, and have
// the thread's heap hold enough ready pages for its part. The records, their texts and the lists'
// growth take about 0.6 bytes per byte of JSON (a point's time lives inside the point); 0.75 leaves
// room for documents with more text. Measured on an 11 MB document: about 600 faults beside the
// ready pages with 0.75 as with 1.5, 800 with 0.5; more only adds pages that stay unused, and
// they count in the process's memory. The trips read once the first frame is up get half a byte
// per byte: their faults no longer hold up a frame, while their ready pages come on top of all
// that frame took (the whole launch's peak with that document: 67.5 MiB instead of 69.6).
void readyHeapPages(qsizetype jsonBytes, double bytesPerByte)
{
#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE)
    constexpr qsizetype worthIt = 1 << 20;
    if (jsonBytes < worthIt)
        return;
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    const auto size = std::size_t(double(jsonBytes) * bytesPerByte);
    if (void* block = std::malloc(size)) {
        // The whole pages inside the block, reached from the block's own pointer.
        const std::uintptr_t page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(block);
        const std::uintptr_t begin = (address + page - 1) & ~(page - 1);
        const std::uintptr_t end = (address + size) & ~(page - 1);
        if (end > begin)
            ::madvise(static_cast<char*>(block) + (begin - address), end - begin, MADV_POPULATE_WRITE);
        std::free(block);
    }
#else
    Q_UNUSED(jsonBytes);
    Q_UNUSED(bytesPerByte);
#endif
}
void readyHeapFor(qsizetype jsonBytes) { readyHeapPages(jsonBytes, 0.75); }
void readyHeapAfterFirstFrame(qsizetype jsonBytes) { readyHeapPages(jsonBytes, 0.5); }

}  // namespace

StoreRead DocumentState::readStore(const UserDefaults& defaults, int threads, bool readyHeap, bool deferTrips)
{
    StoreRead read;
    MappedFile file = defaults.read(storeKey);
    read.status = file.status();
    read.reason = file.reason();
    // A journal is there only after a recording that did not end with a whole save (a crash), or
    // while a trip is active; then, and only then, the document's stamp is worked out.
    const MappedFile journal = defaults.read(TripJournal::key);
    if (journal.status() == MappedFile::Status::present) {
        read.journal = TripJournal::read(journal.bytes());
        if (!journal.intact())
            read.journal->unusable = QStringLiteral("it changed while it was read");
        read.journal->notOurs = TripJournal::notOursAt(defaults.directory() + QLatin1Char('/') + TripJournal::key);
    } else if (journal.status() == MappedFile::Status::unreadable) {
        read.journal = TripJournal::Contents{};
        read.journal->unusable = journal.reason();
    }
    if (file.status() != MappedFile::Status::present)
        return read;
    read.bytes = file.bytes().size();
    if (read.journal)
        read.stamp = DocumentStamp::of(file.bytes());
    // A journal is replayed onto the trips at start-up: then they are read at once.
    if (deferTrips && !read.journal) {
        auto deferred = std::make_shared<DeferredTrips>();
        CodecResult<SkerryStore> rest = SkerryStore::decodeAllButTrips(file.bytes(), deferred->span);
        if (rest && file.intact()) {
            read.decoded = std::move(rest);
            if (deferred->span.elements.empty()) {
                SkerryStore::dropTripIdsNamingNothing(read.decoded->value());
                return read;
            }
            deferred->kinds.reserve(deferred->span.elements.size());
            for (const auto& element : deferred->span.elements) {
                const std::optional<QByteArrayView> kind = RecordJson::plainTripKind(file.bytes(), element);
                deferred->kinds.push_back(kind ? std::optional<QByteArray>(kind->toByteArray()) : std::nullopt);
            }
            deferred->threads = threads;
            // Until the trips are read, the document's pages need not stay in memory.
            file.releasePages();
            deferred->file = std::move(file);
            read.deferredTrips = std::move(deferred);
            return read;
        }
    }
    read.decoded = SkerryStore::decode(file.bytes(), threads, readyHeap ? readyHeapFor : RecordJson::BeforeRead());
    // Another program writing the file in place while we read it: what we read is no document.
    if (!file.intact())
        read.decoded = CodecError{QStringLiteral("the file changed while it was read"), -1};
    return read;
}

namespace {

// Every trip's figures, worked out on up to `threads` threads (trip i on thread i mod threads,
// which spreads long and short trips alike).
QList<QSTripStatsOf> statsOf(const QList<QSTrip>& trips, int threads)
{
    QList<QSTripStatsOf> stats(trips.size());
    QSTripStatsOf* const out = stats.data();
    const auto parts = std::size_t(std::clamp<qsizetype>(trips.size() / 2, 1, threads));
    runOnThreads(parts, [&](std::size_t first) {
        for (auto i = qsizetype(first); i < trips.size(); i += qsizetype(parts))
            out[i] = QSTripStatsOf::of(trips[i]);
    });
    return stats;
}

}  // namespace

DeferredTrips::Read DeferredTrips::read() const
{
    Read result;
    // Each trip's bytes are read from the file into a buffer of its thread, not through the mapping:
    // the stored bytes and the trips made of them are never in memory together (they are read once
    // the first frame is up, beside all that frame took). The mapping stays for a refusal's reading.
    result.trips = RecordJson::decodeTrips(file.bytes(), span, threads, readyHeapAfterFirstFrame,
                                           [this](qsizetype begin, qsizetype end, QByteArray& into) {
                                               return file.readRange(begin, end, into);
                                           });
    if (result.trips && !file.intact())
        result.trips = CodecError{QStringLiteral("the file changed while it was read"), -1};
    if (result.trips)
        result.stats = statsOf(result.trips.value(), threads);
    return result;
}

std::shared_future<StoreRead> DocumentState::readStoreInBackground(const UserDefaults& defaults, bool deferTrips)
{
    const auto job = [defaults, deferTrips] {
        // The trips are read on up to four threads: more gain little on a document of this size.
        const int threads = int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
        StoreRead read = readStore(defaults, threads, true, deferTrips);
        // The trip lists show every trip's figures: the GUI thread need not work them out.
        if (read.decoded && *read.decoded && !read.deferredTrips)
            read.tripStats = statsOf(read.decoded->value().trips, threads);
        return read;
    };
    try {
        return std::async(std::launch::async, job).share();
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, job).share();  // no thread to be had: read when asked
    }
}

DocumentState::LoadedStore DocumentState::loadStore(const UserDefaults& defaults)
{
    return loadStore(defaults, readStore(defaults));
}

namespace {

DocumentState::LoadedStore loadDocument(const UserDefaults& defaults, const StoreRead& read);

QString describe(DocumentStamp stamp)
{
    return QStringLiteral("%1 bytes, CRC-32 %2").arg(stamp.length).arg(stamp.crc, 8, 16, QLatin1Char('0'));
}

// The recording journal beside the document that `result` holds: its points applied to the active
// trip when it belongs to that document; else kept aside (renamed, which needs no room on the
// disk) and logged, or removed when it holds no point at all. A journal that is not a plain file
// of ours (a link) is renamed aside too, after its points were applied where they belong.
void replayJournal(const UserDefaults& defaults, const StoreRead& read, DocumentState::LoadedStore& result)
{
    const TripJournal::Contents& journal = *read.journal;
    const auto moveAside = [&](const QString& why) {
        if (journal.unusable.isEmpty() && journal.points.isEmpty()) {
            defaults.remove(TripJournal::key);
            qCInfo(lcDiag, "recording journal %s and holds no point; removed", qUtf8Printable(why));
            return;
        }
        const UserDefaults::Aside kept = defaults.moveAside(TripJournal::key);
        if (kept.path.isEmpty()) {
            result.canJournal = false;
            qCWarning(lcDiag, "recording journal %s; it could not be moved aside (%s): it stays as it was, and recorded points are saved with the whole document in this run",
                      qUtf8Printable(why), qUtf8Printable(kept.error));
            return;
        }
        qCWarning(lcDiag, "recording journal %s; kept aside as %s", qUtf8Printable(why), qUtf8Printable(kept.path));
    };
    if (!journal.unusable.isEmpty())
        return moveAside(QStringLiteral("cannot be read (%1)").arg(journal.unusable));
    if (!result.store || !read.stamp)
        return moveAside(QStringLiteral("has no stored document to extend"));
    SkerryStore& store = *result.store;

    // The last start or mark that names the stored document: the points after it are not in it.
    const TripJournal::Start* match = nullptr;
    for (const TripJournal::Start& start : journal.starts)
        if (start.document == *read.stamp)
            match = &start;
    if (!match)
        return moveAside(QStringLiteral("does not belong to the stored document (it extends one of %1; the stored one has %2)")
                             .arg(describe(journal.starts.constFirst().document), describe(*read.stamp)));
    const qsizetype active = activeIndexIn(store);
    const bool forActiveTrip = active >= 0 && store.trips.at(active).id == journal.tripId
                               && store.trips.at(active).source == QStringLiteral("recorded");
    const qsizetype pending = journal.points.size() - match->after;
    if (pending > 0 && (!forActiveTrip || pointsOf(store.trips.at(active)) != match->points))
        return moveAside(QStringLiteral("holds points of trip %1, which is not the stored document's active recorded trip with %2 points")
                             .arg(journal.tripId)
                             .arg(match->points));
    const bool damaged = journal.tail == TripJournal::Contents::Tail::damaged || !journal.passedOver.isEmpty();
    if (!journal.notOurs.isEmpty()) {
        // Read through, never written through: the link (or the other name) itself goes aside,
        // as the stored document's own does, and the journal starts over as a file of ours.
        moveAside(QStringLiteral("is %1, not a file of this app's own").arg(journal.notOurs));
    } else if (damaged) {
        // Its good records are used; the journal as it was is kept first.
        const UserDefaults::Aside kept = defaults.keepAside(TripJournal::key);
        const qsizetype at = journal.passedOver.isEmpty() ? journal.tailOffset : journal.passedOver.constFirst().offset;
        if (kept.path.isEmpty()) {
            result.canJournal = false;
            qCWarning(lcDiag, "recording journal is damaged at byte %lld and could not be copied aside (%s); it stays as it was",
                      static_cast<long long>(at), qUtf8Printable(kept.error));
        } else if (journal.tail == TripJournal::Contents::Tail::damaged) {
            qCWarning(lcDiag, "recording journal is damaged at byte %lld (%lld bytes from there are not used); a copy is kept as %s",
                      static_cast<long long>(journal.tailOffset), static_cast<long long>(journal.bytes - journal.tailOffset),
                      qUtf8Printable(kept.path));
        } else {
            qCWarning(lcDiag, "recording journal is damaged at byte %lld; the good records after the damage are used; a copy is kept as %s",
                      static_cast<long long>(at), qUtf8Printable(kept.path));
        }
    } else if (journal.tail == TripJournal::Contents::Tail::torn) {
        qCInfo(lcDiag, "recording journal ends in a torn record (%lld bytes at %lld); it is dropped",
               static_cast<long long>(journal.bytes - journal.tailOffset), static_cast<long long>(journal.tailOffset));
    }
    if (pending > 0) {
        QList<QSSegment>& segments = store.trips[active].segments;
        for (qsizetype i = match->after; i < journal.points.size(); ++i)
            TripJournal::apply(segments, journal.points.at(i));
        result.replayedPoints = pending;
        qCInfo(lcDiag, "recording journal: %lld recorded points of trip %s applied to the stored document",
               static_cast<long long>(pending), qUtf8Printable(journal.tripId));
    }
    // As a damaged store is told: what could not be read, in the log, beside the copy kept.
    if (journal.lostPoints > 0)
        qCWarning(lcDiag, "recording journal: %lld recorded points of trip %s could not be read (damaged); the points after them are applied",
                  static_cast<long long>(journal.lostPoints), qUtf8Printable(journal.tripId));
    // A journal read past damage is not gone on with: its damage would be read again at every
    // launch. The whole save that follows the replay starts it over.
    if (forActiveTrip && result.canJournal && journal.notOurs.isEmpty() && journal.passedOver.isEmpty()) {
        const qsizetype good = journal.tail == TripJournal::Contents::Tail::clean ? journal.bytes : journal.tailOffset;
        result.journalGoesOn = std::pair(good, quint64(journal.points.size()) + 1);
    }
}

}  // namespace

DocumentState::LoadedStore DocumentState::loadStore(const UserDefaults& defaults, const StoreRead& read)
{
    LoadedStore result = loadDocument(defaults, read);
    result.storedBytes = read.bytes;
    // Not while the document is kept from being written over: nothing of this run will be saved.
    if (read.journal && result.canSave)
        replayJournal(defaults, read, result);
    if (result.store) {
        if (const int renamed = giveDuplicatesFreshIds(*result.store))
            qCWarning(lcDiag, "stored document holds %d repeated ids; each later record got a new id", renamed);
    }
    return result;
}

namespace {

DocumentState::LoadedStore loadDocument(const UserDefaults& defaults, const StoreRead& read)
{
    using LoadedStore = DocumentState::LoadedStore;
    const QString& storeKey = DocumentState::storeKey;
    LoadedStore result;
    if (read.status == MappedFile::Status::missing)
        return result;

    // Whatever cannot be used is kept: copied where it can be read, else moved by renaming. When
    // that fails, the run must not save, or the first save would replace it: a document that could
    // be read but not copied (a full disk) stays where it is, as it is.
    const auto keep = [&](bool canCopy) {
        const UserDefaults::Aside kept = canCopy ? defaults.keepAside(storeKey) : defaults.moveAside(storeKey);
        result.keptAsidePath = kept.path;
        if (kept.path.isEmpty()) {
            result.canSave = false;
            qCWarning(lcDiag, "stored document could not be %s (%s); it stays as it was and nothing will be saved in this run",
                      canCopy ? "copied aside" : "moved aside", qUtf8Printable(kept.error));
        }
    };
    // Where it went, or that it stayed where it was (the warning before says why).
    const auto where = [&](const char* kept) {
        return result.keptAsidePath.isEmpty() ? QStringLiteral("nothing could be kept aside")
                                              : QString::fromLatin1(kept) + result.keptAsidePath;
    };
    if (read.status == MappedFile::Status::unreadable) {
        keep(false);
        qCWarning(lcDiag, "stored document cannot be read (%s); %s", qUtf8Printable(read.reason),
                  qUtf8Printable(where("moved aside as ")));
        return result;
    }
    const CodecResult<SkerryStore>& decoded = *read.decoded;
    if (!decoded) {
        // A link to something that is no document is moved aside as the link itself: a copy
        // would leave the link in place, and the next save would write through it over a file
        // that is not ours. (A link to a readable document goes on being used, and saved through.)
        keep(!QFileInfo(defaults.directory() + QLatin1Char('/') + storeKey).isSymLink());
        qCWarning(lcDiag, "stored document unreadable (%s); %s", qUtf8Printable(decoded.error().message),
                  qUtf8Printable(where("kept aside as ")));
        return result;
    }
    if (decoded.value().version > SkerryStore::currentVersion) {
        keep(true);
        qCWarning(lcDiag, "stored document has version %lld; %s", static_cast<long long>(decoded.value().version),
                  qUtf8Printable(where("a copy is kept as ")));
    }
    result.store = decoded.value();
    return result;
}

}  // namespace
