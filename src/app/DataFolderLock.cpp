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
#include <unistd.h>
#include <utility>

namespace {

enum class Got {
    yes,
    busy,
    unsupported
};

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
    if (empty)
        *empty = length <= 0;
    long pid = 0;
    if (length <= 0)
        return std::nullopt;
    const auto [end, error] = std::from_chars(text, text + length, pid);
    if (error != std::errc() || pid <= 0 || (end != text + length && *end != '\n'))
        return std::nullopt;
    return pid;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

QString errorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}  // namespace

DataFolderLock DataFolderLock::acquire(const QString& folder)
{
    DataFolderLock lock;
    const QString filePath = folder + QLatin1Char('/') + QLatin1String(fileName);
    QDir().mkpath(folder);
    lock.m_folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock.m_folderFd < 0) {
        qCWarning(lcDiag, "data folder lock: cannot open %s (%s); another copy could write it at the same time",
                  qUtf8Printable(folder), qUtf8Printable(errorText(errno)));
        return lock;
    }
    const Got folderLock = lockNow(lock.m_folderFd);
    const int folderError = errno;
    if (folderLock == Got::busy) {
        lock.m_state = State::held;
        const int fd = ::openat(lock.m_folderFd, fileName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd >= 0) {
            lock.m_ownerPid = pidIn(fd);
            ::close(fd);
        }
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
            lock.m_state = State::held;
            lock.m_ownerPid = pidIn(fd);
            ::close(fd);
            return lock;
        }
        if (fileLock == Got::unsupported) {
            fileProblem = QStringLiteral("not to be locked (%1)").arg(errorText(errno));
            ::close(fd);
            break;
        }
        struct stat named {};
        if (::fstatat(lock.m_folderFd, fileName, &named, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(named, opened)) {
            ::close(fd);
            fileLock = Got::unsupported;
            continue;
        }
        bool empty = true;
        const std::optional<long> previous = pidIn(fd, &empty);
        if (previous)
            qCInfo(lcDiag, "data folder lock: took over %s from process %ld, which has ended", qUtf8Printable(filePath),
                   *previous);
        else if (!empty)
            qCInfo(lcDiag, "data folder lock: took over %s, which held no process id and had no owner",
                   qUtf8Printable(filePath));
        const QByteArray pid = QByteArray::number(static_cast<qint64>(::getpid())) + '\n';
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.constData(), size_t(pid.size()), 0) != pid.size())
            qCInfo(lcDiag, "data folder lock: could not write the process id into %s", qUtf8Printable(filePath));
        lock.m_fileFd = fd;
    }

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

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : m_state(other.m_state),
      m_ownerPid(other.m_ownerPid),
      m_folderFd(std::exchange(other.m_folderFd, -1)),
      m_fileFd(std::exchange(other.m_fileFd, -1))
{
}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept
{
    if (this != &other) {
        release();
        m_state = other.m_state;
        m_ownerPid = other.m_ownerPid;
        m_folderFd = std::exchange(other.m_folderFd, -1);
        m_fileFd = std::exchange(other.m_fileFd, -1);
    }
    return *this;
}

DataFolderLock::~DataFolderLock() { release(); }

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
