#pragma once
// Making file writes fail, three ways:
//   InjectedFault   the write helper's fault hook fails one step (open, write, sync, close,
//                   rename, folder sync) with an errno, for targets whose path contains a text;
//   underFileSizeLimit  a child process whose files cannot grow past a limit (`ulimit -f`, with
//                   SIGXFSZ ignored): writes past it fail with EFBIG, as on a full disk, and a small
//                   buffered write that a library does not check comes out short;
//   SmallDisk       a real tmpfs of a few pages, filled up until it is full.
#include "services/WholeFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

class InjectedFault {
public:
    InjectedFault(WholeFile::Step step, int error, QString pathPart = {})
    {
        state() = {step, error, std::move(pathPart), 0};
        WholeFile::setFaultHook(&InjectedFault::hook);
    }
    ~InjectedFault() { WholeFile::setFaultHook(nullptr); }
    InjectedFault(const InjectedFault&) = delete;
    InjectedFault& operator=(const InjectedFault&) = delete;

    /// How many times the step failed.
    int hits() const { return state().hits; }

private:
    struct State {
        WholeFile::Step step;
        int error;
        QString pathPart;
        int hits;
    };
    static State& state()
    {
        static State s{};
        return s;
    }
    static int hook(WholeFile::Step step, const QString& target)
    {
        State& s = state();
        if (step != s.step || !target.contains(s.pathPart))
            return 0;
        ++s.hits;
        return s.error;
    }
};

/// The name of a step, for a trace.
inline const char* stepName(WholeFile::Step step)
{
    switch (step) {
    case WholeFile::Step::open: return "open";
    case WholeFile::Step::write: return "write";
    case WholeFile::Step::sync: return "sync";
    case WholeFile::Step::close: return "close";
    case WholeFile::Step::rename: return "rename";
    case WholeFile::Step::syncFolder: return "folder sync";
    }
    return "?";
}

/// Every step of a write, each with an error it can meet.
struct StepFault {
    WholeFile::Step step;
    int error;
};
inline constexpr StepFault everyStep[] = {
    {WholeFile::Step::open, EMFILE},
    {WholeFile::Step::write, ENOSPC},
    {WholeFile::Step::sync, EIO},
    {WholeFile::Step::close, EDQUOT},
    {WholeFile::Step::rename, EROFS},
    {WholeFile::Step::syncFolder, EIO},
};

/// Runs `body` in a forked child whose files cannot grow past `limit` bytes and gives its result
/// (0 to 125), or -1 when the child did not end normally. Besides, the child checks that the
/// limit bites: a plain write of limit + 1 bytes must come out short, else the result is 126.
inline int underFileSizeLimit(rlim_t limit, const std::function<int()>& body, const QString& scratchFolder)
{
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit cap{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &cap) != 0)
            ::_exit(127);
        const QByteArray probe = QFile::encodeName(scratchFolder + "/limit-probe");
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const QByteArray bytes(qsizetype(limit + 1), 'x');
        const bool bites = fd >= 0 && ::write(fd, bytes.constData(), std::size_t(bytes.size())) < bytes.size();
        ::close(fd);
        ::unlink(probe.constData());
        ::_exit(bites ? body() : 126);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

/// A tmpfs of `bytes` mounted on a fresh folder while this lives; ok() false (why() says why)
/// where this process may not mount one.
class SmallDisk {
public:
    explicit SmallDisk(qsizetype bytes)
    {
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        if (::mount("tmpfs", QFile::encodeName(m_mountPoint.path()).constData(), "tmpfs", 0, options.constData()) == 0)
            m_mounted = true;
        else
            m_why = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_mountPoint.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool ok() const { return m_mounted; }
    const QString& why() const { return m_why; }
    QString path() const { return m_mountPoint.path(); }

    /// Writes a filler file until the disk is full; true when a write then failed with ENOSPC.
    bool fill()
    {
        const int fd = ::open(QFile::encodeName(filler()).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'f');
        int error = 0;
        while (true) {
            if (::write(fd, block.constData(), 4096) < 0) {
                error = errno;
                break;
            }
        }
        // A last few bytes of a page, too.
        while (::write(fd, "f", 1) == 1) {
        }
        ::close(fd);
        return error == ENOSPC;
    }
    /// Gives the space back.
    void makeRoom() { QFile::remove(filler()); }

private:
    QString filler() const { return m_mountPoint.path() + "/filler"; }

    QTemporaryDir m_mountPoint;
    bool m_mounted = false;
    QString m_why;
};
