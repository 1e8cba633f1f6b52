/*
 * Replaces a file by building its successor beside it and renaming that into place.
 * writeWholeFile() resolves links with targetOf(), then runs a Writer made for that one write. The
 * Writer keeps the folder open as a descriptor and names both files relative to it, so every step
 * acts on the same folder. System calls pass through attempt() or recorded(), which keep errno in
 * m_error until failed() turns it into text. An early return needs no cleanup of its own: the
 * destructor closes what is open and removes a temporary file not yet renamed.
 */
#include "services/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Stored with release and loaded with acquire, so a thread that sees the hook also sees what was
// written before it was set.
std::atomic<WholeFile::FaultHook> faultHook{nullptr};

// Bounds the walk through links that lead back to themselves: 40 links are followed, and a 41st
// gives up.
constexpr int maxLinkHops = 40;
// A temporary name adds 12 bytes to the target's; names are cut so that it stays within NAME_MAX.
constexpr qsizetype maxNameBytesInTemporary = 200;

QString reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The injected error for `step`, if any, else 0.
int injected(WholeFile::Step step, const QString& target)
{
    const WholeFile::FaultHook hook = faultHook.load(std::memory_order_acquire);
    return hook ? hook(step, target) : 0;
}

QString randomSuffix()
{
    // The array also holds a terminating NUL, hence the -1 below: bounded(62) gives 0 to 61, never
    // the NUL.
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix(6, Qt::Uninitialized);
    for (QChar& c : suffix)
        c = QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet - 1))]);
    return suffix;
}

// The file a write of `path` replaces: `path`, or where its chain of links ends.
std::optional<QFileInfo> targetOf(const QString& path)
{
    QFileInfo info(QFileInfo(path).absoluteFilePath());
    for (int hops = 0; info.isSymLink(); ++hops) {
        if (hops == maxLinkHops)
            return std::nullopt;
        // A link to a file that does not exist yet still resolves to that file's path, so the
        // write creates the file and leaves the link alone.
        info.setFile(info.symLinkTarget());
    }
    return info;
}

// Good for one run(). It owns both descriptors and the temporary file, but only views the bytes,
// which must outlive it.
class Writer {
public:
    // (Copied: QFileInfo has no move constructor in Qt 6.4, and a copy shares its data.)
    Writer(const QFileInfo& target, QByteArrayView bytes, std::optional<unsigned> mode)
        : m_target(target), m_bytes(bytes), m_mode(mode)
    {
    }
    // The folder is closed last because unlinkat() needs its descriptor. By now failed() has
    // already built its text, so errno changes here do no harm.
    ~Writer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_temporary.isEmpty())
            ::unlinkat(m_dirFd, QFile::encodeName(m_temporary).constData(), 0);
        if (m_dirFd >= 0)
            ::close(m_dirFd);
    }
    // A copy would close the same descriptors and remove the same temporary file a second time.
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    WholeFileWrite run()
    {
        using WholeFile::Step;
        const QString folder = m_target.absolutePath();
        const QString name = m_target.fileName();
        const QString path = m_target.absoluteFilePath();

        // This descriptor serves creation, rename, removal and the final folder sync.
        if (!attempt(Step::open, [&] {
                return (m_dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) >= 0;
            }))
            return failed(QStringLiteral("could not open the folder %1").arg(folder));
        struct stat existing {};
        const bool exists = ::fstatat(m_dirFd, QFile::encodeName(name).constData(), &existing, 0) == 0;
        if (exists && S_ISDIR(existing.st_mode))
            return failed(QStringLiteral("%1 is a folder").arg(path), EISDIR);
        // Until its mode is set, the file is open to no one else: its bytes may be private.
        const bool setMode = m_mode || exists;
        // The mask drops the file type bits: 0100644 becomes 0644. With no mode given and no
        // existing file the value is 0 and goes unused, since setMode is false.
        const mode_t finalMode = m_mode ? mode_t(*m_mode & 07777) : mode_t(existing.st_mode & 07777);
        if (!attempt(Step::open, [&] { return createTemporary(name, setMode ? 0600 : 0666); }))
            return failed(QStringLiteral("could not create a temporary file in %1").arg(folder));
        const QString temporary = folder + QLatin1Char('/') + m_temporary;
        // fchmod() ignores the umask, so the file gets exactly finalMode, where the mode passed at
        // creation would be reduced.
        if (setMode && !recorded(::fchmod(m_fd, finalMode) == 0))
            return failed(QStringLiteral("could not set the mode of %1").arg(temporary));

        const char* data = m_bytes.data();
        qsizetype left = m_bytes.size();
        // write() may take fewer bytes than offered: of 10 bytes it may take 4, and the next round
        // offers the remaining 6. Empty content skips the loop and still yields an empty file.
        while (left > 0) {
            ssize_t written = -1;
            if (!attempt(Step::write, [&] {
                    written = ::write(m_fd, data, std::size_t(left));
                    return written >= 0;
                }))
                return failed(QStringLiteral("could not write %1 after %2 of %3 bytes")
                                  .arg(temporary)
                                  .arg(m_bytes.size() - left)
                                  .arg(m_bytes.size()));
            // Taking nothing is not an error to the system, so errno says nothing about it.
            // Stopping here avoids an endless loop, and the 0 keeps an older error out of the
            // message.
            if (written == 0)
                return failed(QStringLiteral("could not write %1: no byte was taken after %2 of %3")
                                  .arg(temporary)
                                  .arg(m_bytes.size() - left)
                                  .arg(m_bytes.size()),
                              0);
            data += written;
            left -= written;
        }
        // Must come before the rename: otherwise a power cut could leave the target's name on
        // bytes that never reached the disk.
        if (!attempt(Step::sync, [&] { return ::fsync(m_fd) == 0; }))
            return failed(QStringLiteral("could not sync %1").arg(temporary));
        struct stat synced {};
        if (!recorded(::fstat(m_fd, &synced) == 0))
            return failed(QStringLiteral("could not read the size of %1").arg(temporary));
        if (synced.st_size != m_bytes.size())
            return failed(QStringLiteral("%1 holds %2 bytes of %3").arg(temporary).arg(synced.st_size).arg(m_bytes.size()), 0);
        if (!attempt(Step::close, [&] {
                // Cleared before the call so that the destructor cannot close the number again,
                // when it may already belong to another file. If the hook fails this step, the
                // exchange never runs and the destructor does the closing.
                const int fd = std::exchange(m_fd, -1);
                return ::close(fd) == 0 || errno == EINTR;  // after EINTR the descriptor is closed all the same
            }))
            return failed(QStringLiteral("could not close %1").arg(temporary));
        if (!attempt(Step::rename, [&] {
                return ::renameat(m_dirFd, QFile::encodeName(m_temporary).constData(), m_dirFd,
                                  QFile::encodeName(name).constData())
                       == 0;
            }))
            return failed(QStringLiteral("could not rename %1 to %2").arg(temporary, path));
        // The temporary name is gone now; forgetting it stops the destructor from trying to unlink
        // it.
        m_temporary.clear();
        // A file system whose folders cannot be synced says so with EINVAL: there is nothing to wait for.
        if (!attempt(Step::syncFolder, [&] { return ::fsync(m_dirFd) == 0 || errno == EINVAL || errno == ENOTSUP; })) {
            WholeFileWrite result = failed(QStringLiteral("%1 holds the new bytes, but its folder could not be synced").arg(path));
            // failed() reports replaced as false, which is wrong once the rename has succeeded.
            result.replaced = true;
            return result;
        }
        return {{}, true};
    }

private:
    // Runs `call` (again after EINTR) unless the hook fails the step; on failure the error is kept
    // for failed().
    template <typename Call>
    bool attempt(WholeFile::Step step, Call&& call)
    {
        // An injected error skips the call entirely and is not retried, even when it is EINTR.
        if (const int error = injected(step, m_target.absoluteFilePath())) {
            m_error = error;
            return false;
        }
        while (true) {
            if (recorded(call()))
                return true;
            // Close is never repeated, because its first call has already given up m_fd.
            if (m_error != EINTR || step == WholeFile::Step::close)
                return false;
        }
    }

    // `ok`, keeping errno when not: what runs before failed() reads it may change errno.
    bool recorded(bool ok)
    {
        if (!ok)
            m_error = errno;
        return ok;
    }

    bool createTemporary(const QString& name, mode_t mode)
    {
        // For "walk.gpx" a candidate looks like ".walk.gpx.aB3dE9.tmp".
        const QString stem = QLatin1Char('.') + WholeFile::leadingBytes(name, maxNameBytesInTemporary) + QLatin1Char('.');
        for (int tries = 0; tries < 100; ++tries) {
            const QString candidate = stem + randomSuffix() + QStringLiteral(".tmp");
            m_fd = ::openat(m_dirFd, QFile::encodeName(candidate).constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            if (m_fd >= 0) {
                // Set only once the file is ours, so cleanup never removes a file that someone
                // else created under a tried name.
                m_temporary = candidate;
                return true;
            }
            // O_EXCL refuses a name already taken, and only that is worth another suffix; other
            // errors would recur.
            if (errno != EEXIST)
                return false;
        }
        return false;
    }

    // The failure `what`, with the text of the kept error (or of `error`; 0 for none).
    WholeFileWrite failed(const QString& what, std::optional<int> error = std::nullopt) const
    {
        // An explicit 0 differs from no argument: it suppresses the error text, while nullopt
        // falls back to m_error.
        const int code = error.value_or(m_error);
        return {code ? QStringLiteral("%1 (%2)").arg(what, reason(code)) : what, false};
    }

    QFileInfo m_target;
    QByteArrayView m_bytes;
    std::optional<unsigned> m_mode;
    int m_dirFd = -1;
    int m_fd = -1;
    int m_error = 0;
    QString m_temporary;  // the temporary file's name in the folder, while it exists
};

}  // namespace

namespace WholeFile {

void setFaultHook(FaultHook hook) { faultHook.store(hook, std::memory_order_release); }

QString temporaryNamePattern(const QString& namePattern)
{
    // The group keeps alternatives together: with "a|b" the dots and suffix apply to both names.
    return QStringLiteral("\\.(?:%1)\\.[A-Za-z0-9]{6}\\.tmp").arg(namePattern);
}

QString leadingBytes(QStringView name, qsizetype bytes)
{
    QString cut;
    qsizetype used = 0;
    // UCS-4 joins surrogate pairs, so no character is split. For "né" and 2 bytes, n uses 1 and é
    // needs 2 more, so the result is "n".
    for (const char32_t c : name.toUcs4()) {
        const qsizetype size = c < 0x80 ? 1 : c < 0x800 ? 2
                                          : c < 0x10000 ? 3
                                                        : 4;
        if (used + size > bytes)
            break;
        cut.append(QStringView(QChar::fromUcs4(c)));
        used += size;
    }
    return cut;
}

}  // namespace WholeFile

WholeFileWrite writeWholeFile(const QString& path, QByteArrayView bytes, std::optional<unsigned> mode)
{
    const std::optional<QFileInfo> target = targetOf(path);
    if (!target)
        return {QStringLiteral("could not follow the links of %1 (%2)").arg(path, reason(ELOOP)), false};
    // The Writer ends with this statement, so its cleanup is done before the caller sees the
    // result.
    return Writer(*target, bytes, mode).run();
}
