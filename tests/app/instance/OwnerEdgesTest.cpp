// The edges of one writer, on the real program: a launch while the owner ends (its orderly quit
// of a large save, a kill) starts and owns the data; a launch reaches the owner whatever its own
// runtime folder or its spelling of the data folder, and is told why when the owner runs as
// another user; a quit signal ignored at launch stays ignored, and one at any moment of start-up
// ends the program in an orderly quit; a launch leaves the welcome flag as it was.
#include "AppCopy.h"

#include "app/SingleInstance.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <atomic>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QProcessEnvironment firstFrameOnly(QProcessEnvironment env)
{
    env.insert("FELLMARK_FIRST_FRAME", "1");
    return env;
}

/// Whether a copy that quits at its first frame started, owned the data and ended well.
QString startedAndEnded(Copy& copy)
{
    // A launch showing its notice stays until the notice is closed.
    copy.waitFor([&] { return copy.err.contains("fellmark: Fellmark is already open"); });
    if (copy.process.state() != QProcess::NotRunning)
        copy.process.kill();
    const int code = copy.finish();
    const QByteArray out = copy.process.readAllStandardOutput();
    if (code == 0 && out.startsWith("first-frame ") && !copy.err.contains("already open"))
        return {};
    return QStringLiteral("exit %1, stdout \"%2\": %3").arg(code).arg(QString::fromUtf8(out.trimmed()), QString::fromUtf8(copy.err));
}

/// The connections waiting at the listening socket of the process `owner`, its listening end
/// among them (the kernel's table, where a connection not yet accepted carries the address it was
/// made to).
int socketsAt(pid_t owner)
{
    QSet<QByteArray> inodes;
    const QString fds = QStringLiteral("/proc/%1/fd").arg(owner);
    for (const QString& fd : QDir(fds).entryList(QDir::System | QDir::NoDotAndDotDot)) {
        const QByteArray target = QFile::encodeName(QFile::symLinkTarget(fds + "/" + fd));
        if (target.contains("socket:["))
            inodes << target.mid(target.indexOf('[') + 1).chopped(1);
    }
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    QList<QList<QByteArray>> rows;
    for (const QByteArray& line : table.readAll().split('\n'))
        if (const QList<QByteArray> fields = line.simplified().split(' '); fields.size() >= 8)
            rows << fields;
    QByteArray address;
    for (const QList<QByteArray>& fields : rows)
        if (fields[3] == "00010000" && inodes.contains(fields[6]))
            address = fields[7];
    return address.isEmpty() ? 0 : int(std::count_if(rows.cbegin(), rows.cend(), [&](const auto& f) { return f[7] == address; }));
}

// ---- a launch while the owner ends -----------------------------------------------------------------

enum class End {
    orderlyQuit,       ///< SIGTERM during the save of a large store, the launch 20 ms later
    killedAtOnce,      ///< kill -9, the launch at once, without waiting for the killed copy
    killedWhileAsked,  ///< stopped, asked by the launch, then kill -9
};

struct Ending {
    const char* name;
    End end;
};

class SecondLaunchWhileTheOwnerEnds : public ::testing::TestWithParam<Ending> {};

// Each run on a data folder of its own; a launch that says "already open" or does not open is a
// wrong one. Twenty runs, because the launch meets the owner's end at a different moment each time.
TEST_P(SecondLaunchWhileTheOwnerEnds, StartsAndOwnsTheData)
{
    const End end = GetParam().end;
    static const QByteArray large = largeStoreBytes();
    QStringList wrong;
    for (int run = 0; run < 20; ++run) {
        Sandbox box;
        if (end == End::orderlyQuit)
            writeStore(box.store(), large);
        Copy owner(box.env);
        // The owner is at its first save: it listens by then.
        ASSERT_TRUE(owner.waitFor([&] { return !box.temporaries().isEmpty() || QFileInfo::exists(box.store()); }))
            << owner.err.constData();
        if (end == End::orderlyQuit) {
            ASSERT_TRUE(owner.waitFor([&] { return !box.temporaries().isEmpty(); })) << owner.err.constData();
        }
        std::optional<Copy> next;
        switch (end) {
        case End::orderlyQuit:
            ASSERT_EQ(::kill(owner.pid(), SIGTERM), 0);
            QThread::msleep(20);
            next.emplace(firstFrameOnly(box.env));
            break;
        case End::killedAtOnce:
            ASSERT_EQ(::kill(owner.pid(), SIGKILL), 0);
            next.emplace(firstFrameOnly(box.env));
            break;
        case End::killedWhileAsked: {
            ASSERT_EQ(::kill(owner.pid(), SIGSTOP), 0);
            next.emplace(firstFrameOnly(box.env));
            // The launch's connection waits in the stopped owner's queue beside its listening end.
            ASSERT_TRUE(next->waitFor([&] { return socketsAt(owner.pid()) >= 2; })) << next->err.constData();
            ASSERT_EQ(::kill(owner.pid(), SIGKILL), 0);
            break;
        }
        }
        if (const QString problem = startedAndEnded(*next); !problem.isEmpty())
            wrong << QStringLiteral("run %1: %2").arg(run).arg(problem);
        if (end == End::orderlyQuit) {
            EXPECT_EQ(owner.finish(), 0) << owner.err.constData();
            const auto stored = storedDocument(box.store());
            ASSERT_TRUE(stored) << "run " << run;
            EXPECT_EQ(stored->trips.size(), 50) << "run " << run;
            EXPECT_EQ(stored->prefs.starterContentSeeded, std::optional<bool>(true)) << "run " << run;
        } else {
            owner.finish();
        }
        EXPECT_FALSE(QFileInfo::exists(box.lockFile())) << "run " << run;
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " wrong of 20:\n"
                                 << qPrintable(wrong.join(u'\n'));
}

INSTANTIATE_TEST_SUITE_P(Ends, SecondLaunchWhileTheOwnerEnds,
                         ::testing::Values(Ending{"orderlyQuitOfALargeSave", End::orderlyQuit},
                                           Ending{"killedAndLaunchedAtOnce", End::killedAtOnce},
                                           Ending{"killedWhileAsked", End::killedWhileAsked}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the owner's answer -------------------------------------------------------------------------

// The owner's end on a thread of its own (the asking end blocks): an owner at work raises its
// window and says "ok"; one that has begun to quit takes no raise and says so.
TEST(HandOver, AnOwnerThatIsQuittingTakesNoRaise)
{
    for (const bool quitting : {false, true}) {
        QTemporaryDir dir;
        const QString path = dir.filePath("owner.socket");
        QThread thread;
        QObject onThread;
        onThread.moveToThread(&thread);
        thread.start();
        std::atomic<int> raises = 0;
        SingleInstance::Server* server = nullptr;
        QMetaObject::invokeMethod(
            &onThread,
            [&] {
                server = new SingleInstance::Server;
                QObject::connect(server, &SingleInstance::Server::raiseRequested, [&raises] { ++raises; });
                EXPECT_TRUE(server->listen(path));
                if (quitting)
                    server->setQuitting();
            },
            Qt::BlockingQueuedConnection);
        const SingleInstance::HandOverResult result = SingleInstance::handOver(path, std::chrono::seconds(10));
        EXPECT_EQ(result.outcome, quitting ? SingleInstance::HandOver::quitting : SingleInstance::HandOver::raised) << quitting;
        QMetaObject::invokeMethod(
            &onThread, [&] { delete server; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
        EXPECT_EQ(raises.load(), quitting ? 0 : 1) << quitting;
    }
}

// ---- a launch reaches the owner ------------------------------------------------------------------

struct Reach {
    const char* name;
    /// Sets up the sandbox before the owner starts and the second launch's environment.
    void (*prepare)(Sandbox& box, QProcessEnvironment& second);
};

class ASecondLaunch : public ::testing::TestWithParam<Reach> {};

void throughALink(Sandbox& box, QProcessEnvironment& second)
{
    ASSERT_TRUE(QFile::link(box.home.filePath("data"), box.home.filePath("linked")));
    second.insert("XDG_DATA_HOME", box.home.filePath("linked"));
}

TEST_P(ASecondLaunch, RaisesTheOwner)
{
    Sandbox box;
    QProcessEnvironment second = box.env;
    GetParam().prepare(box, second);
    Copy owner(box.env);
    ASSERT_TRUE(owner.waitFor([&] { return QFileInfo::exists(box.store()); })) << owner.err.constData();

    Copy next(second);
    EXPECT_EQ(next.finish(20'000), 0) << next.err.constData();
    EXPECT_TRUE(next.err.contains("its window is raised, and this launch ends")) << next.err.constData();
    EXPECT_TRUE(next.err.contains("(process " + QByteArray::number(qint64(owner.pid())) + ")")) << next.err.constData();
    EXPECT_TRUE(owner.logged("another launch on this data folder: the window is raised")) << owner.err.constData();

    ::kill(owner.pid(), SIGTERM);
    EXPECT_EQ(owner.finish(), 0) << owner.err.constData();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ASecondLaunch,
    ::testing::Values(
        Reach{"withAnotherRuntimeFolder",
              [](Sandbox& box, QProcessEnvironment& second) {
                  const QString other = box.home.filePath("runtime-other");
                  ASSERT_TRUE(QDir().mkpath(other));
                  QFile::setPermissions(other, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                  second.insert("XDG_RUNTIME_DIR", other);
              }},
        Reach{"withoutARuntimeFolder", [](Sandbox&, QProcessEnvironment& second) { second.remove("XDG_RUNTIME_DIR"); }},
        Reach{"throughALinkToTheDataFolder", throughALink},
        // Nothing recorded: the socket's name alone must lead there.
        Reach{"throughALinkWhereTheLockFileCannotServe",
              [](Sandbox& box, QProcessEnvironment& second) {
                  ASSERT_TRUE(QDir().mkpath(box.lockFile()));
                  throughALink(box, second);
              }}),
    [](const auto& info) { return std::string(info.param.name); });

// An owner running as another user cannot be asked: the launch says so at once, names it and
// touches nothing. Only root can start a copy as another user.
TEST(ASecondLaunch, SaysWhyWhenTheOwnerRunsAsAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to start a copy as another user";
    Sandbox box;
    const QString home = box.home.path();
    ASSERT_EQ(::chown(QFile::encodeName(home).constData(), 65534, 65534), 0);
    for (const char* folder : {"data", "cache", "config", "runtime"})
        ASSERT_EQ(::chown(QFile::encodeName(box.home.filePath(folder)).constData(), 65534, 65534), 0);
    Copy owner(box.env, [] {
        defaultQuitSignals();
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(99);
    });
    ASSERT_TRUE(owner.waitFor([&] { return QFileInfo::exists(box.store()); })) << owner.err.constData();

    Copy next(box.env);
    EXPECT_TRUE(next.logged("run by another user (uid 65534)")) << next.err.constData();
    EXPECT_TRUE(next.err.contains("(process " + QByteArray::number(qint64(owner.pid())) + ")")) << next.err.constData();
    EXPECT_FALSE(next.err.contains("did not answer")) << next.err.constData();
    next.process.kill();
    next.finish();
    ::kill(owner.pid(), SIGTERM);
    EXPECT_EQ(owner.finish(), 0) << owner.err.constData();
}

// ---- the quit signals ----------------------------------------------------------------------------

/// Whether the signal `number` is in the set `field` ("SigIgn", "SigBlk", ...) of the process.
bool inSignalSet(pid_t pid, const char* field, int number)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(QByteArray(field) + ':'))
            return (line.mid(qsizetype(qstrlen(field)) + 1).trimmed().toULongLong(nullptr, 16) >> (number - 1)) & 1;
    return false;
}

// As under nohup: HUP ignored by whoever started the program stays ignored (and the program keeps
// working after one); TERM still quits it.
TEST(QuitSignals, OneIgnoredAtLaunchStaysIgnored)
{
    Sandbox box;
    Copy owner(box.env, [] {
        defaultQuitSignals();
        std::signal(SIGHUP, SIG_IGN);
    });
    ASSERT_TRUE(owner.waitFor([&] { return QFileInfo::exists(box.store()); })) << owner.err.constData();
    EXPECT_TRUE(inSignalSet(owner.pid(), "SigIgn", SIGHUP));
    EXPECT_FALSE(inSignalSet(owner.pid(), "SigCgt", SIGHUP));
    ASSERT_EQ(::kill(owner.pid(), SIGHUP), 0);

    // Still there: a later launch raises it.
    Copy next(box.env);
    EXPECT_EQ(next.finish(20'000), 0) << next.err.constData();
    EXPECT_TRUE(next.err.contains("its window is raised, and this launch ends")) << next.err.constData();

    ASSERT_EQ(::kill(owner.pid(), SIGTERM), 0);
    EXPECT_EQ(owner.finish(), 0) << owner.err.constData();
    EXPECT_TRUE(owner.err.contains("SIGTERM: quitting as when the window closes")) << owner.err.constData();
    EXPECT_FALSE(owner.err.contains("SIGHUP")) << owner.err.constData();
}

class QuitSignalDuringStartUp : public ::testing::TestWithParam<int> {};

// TERM at a moment of start-up, counted from when the program holds the signals (its first
// instruction; before it, the dynamic loader and the libraries' initialisers run, and the
// system's default still ends it): an orderly quit, exit 0, the document whole and the seeding
// the launch made saved, nothing half-written left.
TEST_P(QuitSignalDuringStartUp, EndsInAnOrderlyQuit)
{
    static const QByteArray small = largeStoreBytes(2);
    Sandbox box;
    writeStore(box.store(), small);
    Copy copy(box.env);
    ASSERT_TRUE(copy.process.waitForStarted());
    ASSERT_TRUE(copy.waitFor([&] { return inSignalSet(copy.pid(), "SigBlk", SIGTERM); }, 30'000)) << copy.err.constData();
    QThread::msleep(GetParam());
    ASSERT_EQ(::kill(copy.pid(), SIGTERM), 0);
    EXPECT_EQ(copy.finish(), 0) << copy.err.constData();
    EXPECT_TRUE(copy.err.contains("SIGTERM: quitting as when the window closes")) << copy.err.constData();
    const auto stored = storedDocument(box.store());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->trips.size(), 2);
    EXPECT_EQ(stored->prefs.starterContentSeeded, std::optional<bool>(true));
    EXPECT_TRUE(box.temporaries().isEmpty()) << qPrintable(box.temporaries().join(' '));
    EXPECT_FALSE(QFileInfo::exists(box.lockFile()));
}

INSTANTIATE_TEST_SUITE_P(Moments, QuitSignalDuringStartUp, ::testing::Values(0, 5, 10, 20, 40),
                         [](const auto& info) { return "at" + std::to_string(info.param) + "ms"; });

// ---- the welcome flag ----------------------------------------------------------------------------

// A launch on a document stored before finds the flag set and leaves its file alone (the same
// file, not a copy of it written anew).
TEST(WelcomeFlag, ALaterLaunchLeavesItsFileAsItWas)
{
    Sandbox box;
    writeStore(box.store(), largeStoreBytes(1));
    const QString flag = box.defaults() + "/" + DocumentState::welcomeCompletedKey;
    {
        Copy first(firstFrameOnly(box.env));
        ASSERT_EQ(first.finish(), 0) << first.err.constData();
    }
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(flag).constData(), &before), 0);
    {
        Copy second(firstFrameOnly(box.env));
        ASSERT_EQ(second.finish(), 0) << second.err.constData();
    }
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(flag).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_ctim.tv_sec * 1'000'000'000LL + after.st_ctim.tv_nsec, before.st_ctim.tv_sec * 1'000'000'000LL + before.st_ctim.tv_nsec);
}

}  // namespace
