// AppState: the stored document. Saving (a snapshot on the main thread, written on the save
// pipeline's thread), reading it at start-up (on a thread of its own), and keeping aside what
// cannot be used, so that no save replaces it.

#include "state/AppState.h"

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

// ---- persistence -----------------------------------------------------------------------------------

SkerryStore AppState::snapshot() const
{
    SkerryStore store;
    store.version = SkerryStore::currentVersion;
    store.prefs = m_prefs;
    store.places = m_places;
    store.targetId = m_targetId;
    store.trips = m_trips;
    store.activeTripId = m_activeTripId;
    store.selectedTripId = m_selectedTripId;
    store.calibration = m_calibration;
    store.gpsAnchor = m_gpsAnchor;
    return store;
}

void AppState::persist()
{
    if (m_savePending || !m_canSave)
        return;
    m_savePending = true;
    QMetaObject::invokeMethod(this, &AppState::submitPendingSave, Qt::QueuedConnection);
}

void AppState::submitPendingSave()
{
    if (!m_savePending)
        return;
    m_savePending = false;
    ++m_savesSubmitted;
    const quint64 number = ++m_newestSave;
    m_savePipeline->submit([this, number, store = snapshot()] {
        // A later save is queued behind this one and carries the whole document: writing this
        // one as well would only delay it.
        if (number != m_newestSave.load())
            return;
        noteSaveOutcome(writeNumberedSave(number, store, m_savedTexts, true));
    });
}

bool AppState::writeNumberedSave(quint64 number, const SkerryStore& store, RecordJson::ChunkTextCache& cache,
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
    const bool written = writeStoreBytes(encoded, m_defaults);
    // Only now: a flush that finds this number done returns at once, and the bytes must be there.
    m_writtenSave.store(number);
    return written;
}

void AppState::reportSavingImpossible()
{
    if (std::exchange(m_toldSavingImpossible, true))
        return;
    showToast(::tr(m_prefs.language, K::saveUnavailable));
}

void AppState::reportSavingWorksAgain()
{
    m_toldSavingImpossible = false;
    qCInfo(lcDiag, "save of %s: no write error in the latest save, after the failure above", qUtf8Printable(storeKey));
}

void AppState::flushSaves()
{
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

void AppState::noteSaveOutcome(bool written)
{
    // The user hears of each episode once: its first failed save, and again after a save that
    // went through (space came back, then ran out again). Told on the GUI thread, at once when
    // this is it (a flush at quit has no event loop turn left).
    if (m_saveFailing.exchange(!written) != !written)
        QMetaObject::invokeMethod(this, written ? &AppState::reportSavingWorksAgain : &AppState::reportSavingImpossible,
                                  Qt::AutoConnection);
}

bool AppState::writeStore(const SkerryStore& store, const UserDefaults& defaults, RecordJson::ChunkTextCache& cache)
{
    return writeStoreBytes(SkerryStore::encode(store, cache), defaults);
}

bool AppState::writeStoreBytes(const CodecResult<QByteArray>& encoded, const UserDefaults& defaults)
{
    if (!encoded) {
        qCWarning(lcDiag, "save skipped: %s", qUtf8Printable(encoded.error().message));
        return true;  // the document's own fault, already logged; the storage is fine
    }
    const WholeFileWrite written = defaults.write(storeKey, encoded.value());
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
// they count in the process's memory.
void readyHeapFor(qsizetype jsonBytes)
{
#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE)
    constexpr qsizetype worthIt = 1 << 20;
    if (jsonBytes < worthIt)
        return;
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    const std::size_t size = std::size_t(jsonBytes) * 3 / 4;
    if (void* block = std::malloc(size)) {
        const std::uintptr_t page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
        const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
        const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(block) + size) & ~(page - 1);
        if (end > begin)
            ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
        std::free(block);
    }
#else
    Q_UNUSED(jsonBytes);
#endif
}

}  // namespace

StoreRead AppState::readStore(const UserDefaults& defaults, int threads, bool readyHeap)
{
    StoreRead read;
    const MappedFile file = defaults.read(storeKey);
    read.status = file.status();
    read.reason = file.reason();
    if (file.status() != MappedFile::Status::present)
        return read;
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

std::shared_future<StoreRead> AppState::readStoreInBackground(const UserDefaults& defaults)
{
    const auto job = [defaults] {
        // The trips are read on up to four threads: more gain little on a document of this size.
        const int threads = int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
        StoreRead read = readStore(defaults, threads, true);
        // The trip lists show every trip's figures: the GUI thread need not work them out.
        if (read.decoded && *read.decoded)
            read.tripStats = statsOf(read.decoded->value().trips, threads);
        return read;
    };
    try {
        return std::async(std::launch::async, job).share();
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, job).share();  // no thread to be had: read when asked
    }
}

AppState::LoadedStore AppState::loadStore(const UserDefaults& defaults)
{
    return loadStore(defaults, readStore(defaults));
}

AppState::LoadedStore AppState::loadStore(const UserDefaults& defaults, const StoreRead& read)
{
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
    if (const int renamed = giveDuplicatesFreshIds(*result.store))
        qCWarning(lcDiag, "stored document holds %d repeated ids; each later record got a new id", renamed);
    return result;
}
