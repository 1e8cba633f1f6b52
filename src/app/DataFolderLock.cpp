/*
 * Claims a data folder for one process through two flock locks, and tells a process that comes
 * second who the owner is. acquire() tries the folder's lock first; if that is busy it only reads
 * the owner's record, otherwise it goes on to check, lock and rewrite the lock file. publish() and
 * markQuitting() later append lines to that file, which recordIn() parses in the other process.
 * The locks live as long as the open descriptors, so a move hands the descriptors over and
 * release() gives them up.
 */
#include "app/DataFolderLock.h"

#include "services/Logging.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace {

// Busy means that someone else has the lock; unsupported stands for any other failure, after which
// acquire() can still rely on its second lock.
enum class Got {
    yes,
    busy,
    unsupported
};

// Tries without blocking and repeats only when a signal interrupts the call. On failure errno is
// still the one flock set, and acquire() reads it for its messages, so nothing that changes errno
// may come between.
Got lockNow(int fd)
{
    int result;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return Got::yes;
    return errno == EWOULDBLOCK ? Got::busy : Got::unsupported;
}

/// The process id a lock file holds ("1234\n"), if its start is one.
std::optional<long> pidIn(int fd, bool* empty = nullptr)
{
    char text[32];
    const ssize_t length = ::pread(fd, text, sizeof text, 0);
    // A failed read counts as empty too.
    if (empty)
        *empty = length <= 0;
    long pid = 0;
    if (length <= 0)
        return std::nullopt;
    const auto [end, error] = std::from_chars(text, text + length, pid);
    // The number must end at a newline or at the end of the text: "1234\n" and "1234" give 1234,
    // while "12ab", "0" and "-5" give nothing.
    if (error != std::errc() || pid <= 0 || (end != text + length && *end != '\n'))
        return std::nullopt;
    return pid;
}

/// What an owner's lock file records after its process id.
struct Record {
    std::optional<long> pid;
    QString socket;
    bool quitting = false;
};

Record recordIn(int fd)
{
    Record record;
    record.pid = pidIn(fd);
    char text[4096];
    const ssize_t length = ::pread(fd, text, sizeof text, 0);
    if (length <= 0)
        return record;
    // Whole lines only: the owner may be writing the last one.
    const QList<QByteArray> lines = QByteArray(text, length).split('\n');
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        if (lines[i].startsWith("socket "))
            record.socket = QFile::decodeName(lines[i].mid(7));
        else if (lines[i] == "quitting")
            record.quitting = true;
    }
    return record;
}

/// The process that holds an exclusive flock on the file (device, inode), as the kernel's table of
/// locks says (pids as this process sees them); none when there is no such lock or no table.
std::optional<long> flockHolder(const struct stat& file)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    // The table writes device numbers in hexadecimal with at least two digits and the inode in
    // decimal: device 254:0 with inode 10955704 gives "fe:00:10955704".
    const QByteArray where = QByteArray::number(major(file.st_dev), 16).rightJustified(2, '0') + ':'
                             + QByteArray::number(minor(file.st_dev), 16).rightJustified(2, '0') + ':'
                             + QByteArray::number(qulonglong(file.st_ino));
    // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:10955704 0 EOF"; a waiter's line has "->" after the number.
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Field 1 is the kind of lock, 3 its mode, 4 the process and 5 the file. A waiter's arrow
        // pushes FLOCK on to field 2, so a waiter is not taken for the holder.
        if (fields.size() >= 6 && fields[1] == "FLOCK" && fields[3] == "WRITE" && fields[5] == where) {
            bool ok = false;
            const long pid = fields[4].toLong(&ok);
            if (ok && pid > 0)
                return pid;
        }
    }
    return std::nullopt;
}

/// The user a process runs as (its /proc entry's owner), when it can be known.
std::optional<unsigned> uidOf(long pid)
{
    struct stat process {};
    if (::stat(QByteArray("/proc/" + QByteArray::number(qint64(pid))).constData(), &process) != 0)
        return std::nullopt;
    return unsigned(process.st_uid);
}

// Inode numbers are unique only within one device, so both are compared.
bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

QString errorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}  // namespace

DataFolderLock DataFolderLock::acquire(const QString& folder)
{
    DataFolderLock lock;
    const auto takeRecord = [&lock](const Record& record, std::optional<long> holder) {
        // The kernel's answer goes before the number in the file, which counts only when the table
        // named nobody.
        lock.m_ownerPid = holder ? holder : record.pid;
        lock.m_ownerSocket = record.socket;
        lock.m_ownerQuitting = record.quitting;
    };
    const QString filePath = folder + QLatin1Char('/') + QLatin1String(fileName);
    // The result is not tested: a folder that could not be made fails to open on the next line.
    QDir().mkpath(folder);
    // O_CLOEXEC matters for the lock: a program started from this one would otherwise inherit the
    // descriptor and keep the folder locked after this process ends.
    lock.m_folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock.m_folderFd < 0) {
        qCWarning(lcDiag, "data folder lock: cannot open %s (%s); another copy could write it at the same time",
                  qUtf8Printable(folder), qUtf8Printable(errorText(errno)));
        return lock;
    }
    const Got folderLock = lockNow(lock.m_folderFd);
    // Kept now, because the calls on the lock file change errno before the messages at the end
    // need it.
    const int folderError = errno;
    if (folderLock == Got::busy) {
        lock.m_state = State::held;
        struct stat folderStat {};
        const std::optional<long> holder = ::fstat(lock.m_folderFd, &folderStat) == 0 ? flockHolder(folderStat) : std::nullopt;
        // Opened for reading and without O_CREAT, since the file belongs to the owner. O_NONBLOCK
        // keeps a named pipe of this name from stalling the launch.
        const int fd = ::openat(lock.m_folderFd, fileName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        struct stat fileStat {};
        if (fd >= 0 && ::fstat(fd, &fileStat) == 0 && S_ISREG(fileStat.st_mode)) {
            // The record is the owner's only when the owner holds the file too; without a table of
            // locks, only when it is a file of this user.
            const bool owners = holder ? flockHolder(fileStat) == holder : fileStat.st_uid == ::geteuid();
            if (owners)
                takeRecord(recordIn(fd), holder);
        }
        if (fd >= 0)
            ::close(fd);
        // Still empty when the record was not believed: the folder's holder is then named alone,
        // without a socket or a quitting mark.
        if (!lock.m_ownerPid)
            lock.m_ownerPid = holder;
        if (lock.m_ownerPid)
            lock.m_ownerUid = uidOf(*lock.m_ownerPid);
        // m_fileFd is still -1 here, so release() will close the folder but not remove the owner's
        // file.
        return lock;
    }

    Got fileLock = Got::unsupported;
    QString fileProblem;
    // More than once only when an owner's release removed the file between our open and lock.
    for (int attempt = 0; attempt < 8 && fileLock != Got::yes && fileProblem.isEmpty(); ++attempt) {
        const int fd = ::openat(lock.m_folderFd, fileName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY,
                                0600);
        if (fd < 0) {
            fileProblem = errno == ELOOP    ? QStringLiteral("a symbolic link")
                          : errno == EISDIR ? QStringLiteral("a folder")
                                            : QStringLiteral("not to be opened (%1)").arg(errorText(errno));
            break;
        }
        // Asks the open descriptor, not the name, so that the file judged is the very one locked
        // below.
        struct stat opened {};
        ::fstat(fd, &opened);
        if (!S_ISREG(opened.st_mode))
            fileProblem = QStringLiteral("not a regular file");
        else if (opened.st_uid != ::geteuid())
            fileProblem = QStringLiteral("a file of another user (uid %1)").arg(opened.st_uid);
        if (!fileProblem.isEmpty()) {
            ::close(fd);
            break;
        }
        fileLock = lockNow(fd);
        if (fileLock == Got::busy) {
            // Only on a file system that cannot lock folders: the file's lock alone tells.
            lock.m_state = State::held;
            const std::optional<long> holder = flockHolder(opened);
            takeRecord(recordIn(fd), holder);
            if (lock.m_ownerPid)
                lock.m_ownerUid = uidOf(*lock.m_ownerPid);
            ::close(fd);
            return lock;
        }
        if (fileLock == Got::unsupported) {
            fileProblem = QStringLiteral("not to be locked (%1)").arg(errorText(errno));
            ::close(fd);
            break;
        }
        // A lock belongs to the file, not to its name. If the old owner removed the file after our
        // open, we hold a nameless one while another launch could create and lock a new one, so
        // the name must still lead to the file we opened.
        struct stat named {};
        if (::fstatat(lock.m_folderFd, fileName, &named, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(named, opened)) {
            ::close(fd);
            // Takes back the "yes", which would end the loop; after eight such rounds the folder's
            // lock alone decides.
            fileLock = Got::unsupported;
            continue;
        }
        bool empty = true;
        // Read before the file is emptied. Since its lock is now ours, a process id found here is
        // no longer that of an owner.
        const std::optional<long> previous = pidIn(fd, &empty);
        if (previous)
            qCInfo(lcDiag, "data folder lock: took over %s from process %ld, which has ended", qUtf8Printable(filePath),
                   *previous);
        else if (!empty)
            qCInfo(lcDiag, "data folder lock: took over %s, which held no process id and had no owner",
                   qUtf8Printable(filePath));
        const QByteArray pid = QByteArray::number(static_cast<qint64>(::getpid())) + '\n';
        // Emptied first, or the rest of a longer record would remain: "77\n" written over "1234\n"
        // would leave "77\n4\n". A failure is only logged, as the lock holds without the record.
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.constData(), size_t(pid.size()), 0) != pid.size())
            qCInfo(lcDiag, "data folder lock: could not write the process id into %s", qUtf8Printable(filePath));
        // Stored only once the file is checked and locked, because release() removes the file
        // behind this descriptor.
        lock.m_fileFd = fd;
    }

    // Either lock is enough. If the file had a problem, it was the folder's lock that succeeded.
    if (folderLock == Got::yes || fileLock == Got::yes) {
        lock.m_state = State::owned;
        if (!fileProblem.isEmpty())
            qCWarning(lcDiag, "data folder lock: %s is %s; it is left alone, and the data folder itself is locked instead",
                      qUtf8Printable(filePath), qUtf8Printable(fileProblem));
        else if (folderLock != Got::yes)
            qCInfo(lcDiag, "data folder lock: %s cannot be locked itself (%s); its lock file serves alone",
                   qUtf8Printable(folder), qUtf8Printable(errorText(folderError)));
        return lock;
    }
    qCWarning(lcDiag, "data folder lock: neither %s (%s) nor its lock file (%s) can be locked; another copy could "
                      "write it at the same time",
              qUtf8Printable(folder), qUtf8Printable(errorText(folderError)),
              qUtf8Printable(fileProblem.isEmpty() ? QStringLiteral("it kept changing") : fileProblem));
    return lock;
}

// The path must not contain a newline, because recordIn() splits the record there.
void DataFolderLock::publish(const QString& socketPath) { append("socket " + QFile::encodeName(socketPath) + '\n'); }

void DataFolderLock::markQuitting() { append("quitting\n"); }

// Writes at the end that fstat reports; the locked file has this process as its one writer, so
// lines do not overlap. An owner that holds only the folder's lock has no file here and records
// nothing.
void DataFolderLock::append(const QByteArray& line)
{
    struct stat now {};
    if (m_state != State::owned || m_fileFd < 0 || ::fstat(m_fileFd, &now) != 0)
        return;
    if (::pwrite(m_fileFd, line.constData(), size_t(line.size()), now.st_size) != line.size())
        qCInfo(lcDiag, "data folder lock: could not record \"%s\" in the lock file", line.trimmed().constData());
}

// The -1 left in the source keeps its destructor from closing the descriptors or removing the
// file. Its m_state stays as it was, but append() stops at the missing descriptor.
DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : m_state(other.m_state),
      m_ownerPid(other.m_ownerPid),
      m_ownerUid(other.m_ownerUid),
      m_ownerSocket(std::move(other.m_ownerSocket)),
      m_ownerQuitting(other.m_ownerQuitting),
      m_folderFd(std::exchange(other.m_folderFd, -1)),
      m_fileFd(std::exchange(other.m_fileFd, -1))
{
}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept
{
    if (this != &other) {
        // Gives up the present claim first; overwriting the descriptors would leave them open and
        // their locks held. The test for self-assignment keeps an object from dropping its own
        // claim here.
        release();
        m_state = other.m_state;
        m_ownerPid = other.m_ownerPid;
        m_ownerUid = other.m_ownerUid;
        m_ownerSocket = std::move(other.m_ownerSocket);
        m_ownerQuitting = other.m_ownerQuitting;
        m_folderFd = std::exchange(other.m_folderFd, -1);
        m_fileFd = std::exchange(other.m_fileFd, -1);
    }
    return *this;
}

DataFolderLock::~DataFolderLock() { release(); }

// The folder's descriptor is closed last, since looking up and removing the file go through it and
// its lock keeps other launches out meanwhile. A second call finds both at -1 and does nothing.
void DataFolderLock::release()
{
    if (m_fileFd >= 0) {
        // Only our own file: one that replaced it (by hand) is not ours to remove.
        struct stat mine {
        }, named{};
        if (::fstat(m_fileFd, &mine) == 0 && ::fstatat(m_folderFd, fileName, &named, AT_SYMLINK_NOFOLLOW) == 0
            && sameFile(mine, named))
            ::unlinkat(m_folderFd, fileName, 0);
        ::close(std::exchange(m_fileFd, -1));
    }
    if (m_folderFd >= 0)
        ::close(std::exchange(m_folderFd, -1));
}
