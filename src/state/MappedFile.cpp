/*
 * Opens a file, hands out its bytes from a private mapping or a heap copy, and can later tell
 * whether those bytes still match the file. Each mapping is entered in a fixed table that a SIGBUS
 * handler searches, so a read past a shrunken file's end gets zeros and sets a flag. The table is
 * shared by the whole process and uses atomics, because the handler may interrupt a thread at any
 * read. Callers open, check the status, use the bytes, and ask intact() last, since damage may
 * only show once a page is touched.
 */
#include "state/MappedFile.h"

#include <QFile>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace {

// The live mappings the fault handler may repair. A handful is plenty: the app maps one document
// at a time; tests map a few.
struct Slot {
    // 0 marks a free slot and all ones a slot being filled; any other value is the mapping's first
    // address.
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> faulted{false};
};
constexpr int slotCount = 16;
Slot liveMaps[slotCount];
// Replaced by the system's value in installHandlerOnce(), which open() runs before claimSlot()
// rounds with it.
std::uintptr_t pageSize = 4096;
struct sigaction previousAction {};

// Runs inside the faulting read, so it takes no lock and allocates nothing through the heap.
void onBusError(int signal, siginfo_t* info, void* context)
{
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (Slot& slot : liveMaps) {
        const std::uintptr_t begin = slot.begin.load(std::memory_order_acquire);
        if (begin == 0 || address < begin || address >= slot.end.load(std::memory_order_acquire))
            continue;
        // The file shrank under this page: put a page of zeros in its place and let the read go on.
        void* page = static_cast<char*>(info->si_addr) - (address & (pageSize - 1));
        // MAP_FIXED swaps just this one page in place. With 4096-byte pages, a fault at 0x5234 has
        // 0x234 taken off and replaces the page at 0x5000.
        if (::mmap(page, pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            slot.faulted.store(true, std::memory_order_release);
            return;
        }
        break;
    }
    // Not ours (or not repairable): whatever would have happened without us.
    if (previousAction.sa_flags & SA_SIGINFO) {
        if (previousAction.sa_sigaction) {
            previousAction.sa_sigaction(signal, info, context);
            return;
        }
    } else if (previousAction.sa_handler != SIG_DFL && previousAction.sa_handler != SIG_IGN) {
        previousAction.sa_handler(signal);
        return;
    }
    // Returning retries the access, which now faults with the default action.
    struct sigaction fallback {};
    // Also reached when the earlier action was to ignore the signal: returning with that in force
    // would repeat the same fault forever.
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(SIGBUS, &fallback, nullptr);
}

void installHandlerOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        pageSize = std::uintptr_t(::sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &previousAction);
    });
}

// Returns the slot's index, or -1 when all are taken. The size must be above zero.
int claimSlot(const char* map, qsizetype size)
{
    const auto begin = reinterpret_cast<std::uintptr_t>(map);
    // Rounded up to whole pages, as the kernel maps them: 5000 bytes with 4096-byte pages cover
    // 8192.
    const std::uintptr_t end = begin + ((std::uintptr_t(size) + pageSize - 1) & ~(pageSize - 1));
    constexpr std::uintptr_t reserved = ~std::uintptr_t(0);  // no address is at or above it
    for (int i = 0; i < slotCount; ++i) {
        std::uintptr_t expected = 0;
        // The exchange lets one thread win a free slot, and the reserved value matches no address
        // while the other fields are being set.
        if (!liveMaps[i].begin.compare_exchange_strong(expected, reserved, std::memory_order_acq_rel))
            continue;
        liveMaps[i].faulted.store(false, std::memory_order_relaxed);
        liveMaps[i].end.store(end, std::memory_order_release);
        // Stored last: a handler that sees this address also sees the matching end and the cleared
        // flag.
        liveMaps[i].begin.store(begin, std::memory_order_release);
        return i;
    }
    return -1;
}

QString errorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec
           && a.st_ino == b.st_ino && a.st_dev == b.st_dev;
}

}  // namespace

MappedFile MappedFile::open(const QString& path)
{
    MappedFile f;
    const QByteArray name = QFile::encodeName(path);
    struct stat link {};
    // lstat looks at the link itself, so a dangling link passes here and fails at open() below,
    // which makes it unreadable.
    if (::lstat(name.constData(), &link) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return f;
        f.m_status = Status::unreadable;
        f.m_reason = errorText(errno);
        return f;
    }
    // Holds for each early return below; only reaching the end changes it to present.
    f.m_status = Status::unreadable;
    // Non-blocking, so that a pipe put in the file's place cannot hold the start-up.
    f.m_fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (f.m_fd < 0) {
        f.m_reason = S_ISLNK(link.st_mode) && errno == ENOENT ? QStringLiteral("a link to nothing") : errorText(errno);
        return f;
    }
    // Taken from the descriptor, not the path, and kept as the baseline for intact().
    if (::fstat(f.m_fd, &f.m_opened) != 0) {
        f.m_reason = errorText(errno);
        return f;
    }
    if (!S_ISREG(f.m_opened.st_mode)) {
        f.m_reason = S_ISDIR(f.m_opened.st_mode) ? QStringLiteral("a directory") : QStringLiteral("not a regular file");
        return f;
    }
    f.m_size = qsizetype(f.m_opened.st_size);
    // An empty file skips both mapping and reading, as mmap refuses a length of zero, and ends up
    // present with no bytes.
    if (f.m_size > 0) {
        installHandlerOnce();
        void* map = ::mmap(nullptr, std::size_t(f.m_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, f.m_fd, 0);
        if (map != MAP_FAILED) {
            f.m_map = static_cast<const char*>(map);
            f.m_slot = claimSlot(f.m_map, f.m_size);
            if (f.m_slot < 0) {  // no room to guard it: reading is the safe way
                ::munmap(map, std::size_t(f.m_size));
                f.m_map = nullptr;
            }
        }
    }
    if (!f.m_map && f.m_size > 0) {
        f.m_read.resize(f.m_size);
        qsizetype done = 0;
        while (done < f.m_size) {
            const ssize_t n = ::read(f.m_fd, f.m_read.data() + done, std::size_t(f.m_size - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                f.m_reason = errorText(errno);
                f.m_read.clear();
                return f;
            }
            if (n == 0)
                break;  // shrank while read: intact() will say so
            done += n;
        }
        // A short read stays visible: 600 bytes read of an expected 1000 leave the two sizes
        // unequal, which intact() reports.
        f.m_read.truncate(done);
    }
    f.m_status = Status::present;
    return f;
}

// The member defaults are set first, so the release() in the assignment finds nothing to free.
MappedFile::MappedFile(MappedFile&& other) noexcept { *this = std::move(other); }

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept
{
    if (this != &other) {
        release();
        // The source is left without descriptor, mapping or slot, so its destructor cannot close
        // or unmap what moved here.
        m_status = std::exchange(other.m_status, Status::missing);
        m_reason = std::move(other.m_reason);
        m_fd = std::exchange(other.m_fd, -1);
        m_map = std::exchange(other.m_map, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_slot = std::exchange(other.m_slot, -1);
        m_read = std::move(other.m_read);
        m_opened = other.m_opened;
    }
    return *this;
}

MappedFile::~MappedFile() { release(); }

void MappedFile::release()
{
    // The slot is freed before unmapping, because the address range may be reused at once and must
    // not still count as ours.
    if (m_map) {
        if (m_slot >= 0)
            liveMaps[m_slot].begin.store(0, std::memory_order_release);
        ::munmap(const_cast<char*>(m_map), std::size_t(m_size));
        m_map = nullptr;
    }
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_slot = -1;
}

QByteArrayView MappedFile::bytes() const
{
    if (m_status != Status::present)
        return {};
    return m_map ? QByteArrayView(m_map, m_size) : QByteArrayView(m_read);
}

void MappedFile::releasePages() const
{
    // The mapping is private and never written: no page of it holds anything the file does not.
    if (m_map)
        ::madvise(const_cast<char*>(m_map), std::size_t(m_size), MADV_DONTNEED);
}

bool MappedFile::readRange(qsizetype begin, qsizetype end, QByteArray& into) const
{
    if (m_status != Status::present || begin < 0 || end < begin || end > m_size)
        return false;
    if (!m_map) {
        into = m_read.sliced(begin, end - begin);
        return true;
    }
    into.resize(end - begin);
    qsizetype done = 0;
    while (done < into.size()) {
        // pread takes its own offset and leaves the descriptor's position alone, which is what
        // lets threads share it.
        const ssize_t n = ::pread(m_fd, into.data() + done, std::size_t(into.size() - done), off_t(begin + done));
        if (n < 0 && errno == EINTR)
            continue;
        // On failure `into` keeps its full length with only the first part filled, so its contents
        // must not be used.
        if (n <= 0)
            return false;  // an error, or the file shrank: intact() tells the caller
        done += n;
    }
    return true;
}

bool MappedFile::intact() const
{
    if (m_status != Status::present)
        return false;
    if (m_slot >= 0 && liveMaps[m_slot].faulted.load(std::memory_order_acquire))
        return false;
    if (!m_map && m_read.size() != m_size)
        return false;
    struct stat now {};
    // Asks the open descriptor, so another file renamed over the path is not a change: the bytes
    // still belong to the file opened.
    return ::fstat(m_fd, &now) == 0 && sameFile(now, m_opened);
}
