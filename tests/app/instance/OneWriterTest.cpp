// One writer for the data folder: the lock (which lock files it takes over, which it leaves
// alone, and that a second owner is refused in every case), the folders of the environment made
// absolute, and the real program: a second launch hands over to the first and ends, a killed
// copy does not block the next launch, an owner that does not answer leaves the second launch
// touching nothing, and TERM, INT and HUP during a save quit as closing the window does.
#include "AppCopy.h"
#include "DiagLines.h"

#include "RecordBuilders.h"
#include "app/DataFolder.h"
#include "app/DataFolderLock.h"
#include "model/SkerryStore.h"
#include "state/AppState.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ---- the lock ------------------------------------------------------------------------------------

struct BadLockFile {
    const char* name;
    std::function<void(const QString& path)> make;  ///< puts it at the lock file's path
    const char* logPart;                            ///< what the owner's log says of it
    std::function<bool(const QString& path)> leftAlone;
};

class DataFolderLockFiles : public ::testing::TestWithParam<BadLockFile> {};

bool isFileWith(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
}

// Whatever is at the lock file's path, the first acquire owns the folder (the launch goes on, with
// a log line) and a second one is refused: two writers never. What is not a usable lock file
// stays as it was; a plain file nobody holds is taken over and removed on release.
TEST_P(DataFolderLockFiles, TheLaunchGoesOnAndASecondOwnerIsRefused)
{
    const BadLockFile& bad = GetParam();
    QTemporaryDir dir;
    const QString folder = dir.filePath("data");
    const QString path = folder + "/" + DataFolderLock::fileName;
    ASSERT_TRUE(QDir().mkpath(folder));
    bad.make(path);

    DiagLines log;
    {
        const DataFolderLock first = DataFolderLock::acquire(folder);
        EXPECT_EQ(first.state(), DataFolderLock::State::owned);
        EXPECT_TRUE(log.any(bad.logPart)) << log.text();
        const DataFolderLock second = DataFolderLock::acquire(folder);
        EXPECT_EQ(second.state(), DataFolderLock::State::held);
    }
    EXPECT_TRUE(bad.leftAlone(path)) << bad.name;
    // Released: the folder can be owned again.
    EXPECT_EQ(DataFolderLock::acquire(folder).state(), DataFolderLock::State::owned);
}

const auto writeFile = [](const QByteArray& bytes) {
    return [bytes](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
};
const auto gone = [](const QString& path) { return !QFileInfo(path).exists() && !QFileInfo(path).isSymLink(); };

INSTANTIATE_TEST_SUITE_P(
    Kinds, DataFolderLockFiles,
    ::testing::Values(
        BadLockFile{"leftByAnEndedCopy", writeFile("2147483000\n"), "from process 2147483000, which has ended", gone},
        BadLockFile{"garbage", writeFile("\x01\xff not a pid"), "held no process id", gone},
        BadLockFile{"folder", [](const QString& path) { QDir().mkpath(path + "/inside"); }, "is a folder; it is left alone",
                    [](const QString& path) { return QFileInfo(path + "/inside").isDir(); }},
        BadLockFile{"symbolicLink",
                    [](const QString& path) {
                        writeFile("keep")(path + ".target");
                        QFile::link(path + ".target", path);
                    },
                    "is a symbolic link; it is left alone",
                    [](const QString& path) { return QFileInfo(path).isSymLink() && isFileWith(path + ".target", "keep"); }},
        BadLockFile{"fifo", [](const QString& path) { ::mkfifo(QFile::encodeName(path).constData(), 0600); },
                    "is not a regular file", [](const QString& path) { return QFileInfo(path).exists(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Another user's file: only root can make one here.
TEST(DataFolderLock, AnotherUsersLockFileIsLeftAloneAndStillOnlyOneOwns)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    QTemporaryDir dir;
    const QString folder = dir.filePath("data");
    const QString path = folder + "/" + DataFolderLock::fileName;
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile("1\n")(path);
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    DiagLines log;
    {
        const DataFolderLock first = DataFolderLock::acquire(folder);
        EXPECT_EQ(first.state(), DataFolderLock::State::owned);
        EXPECT_TRUE(log.any("is a file of another user (uid 65534); it is left alone")) << log.text();
        const DataFolderLock next = DataFolderLock::acquire(folder);
        EXPECT_EQ(next.state(), DataFolderLock::State::held);
        // The owner is the one holding the folder, not the process that stray file names.
        EXPECT_EQ(next.ownerPid(), std::optional<long>(::getpid()));
    }
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    EXPECT_EQ(after.st_uid, 65534u);
    EXPECT_TRUE(isFileWith(path, "1\n"));
}

TEST(DataFolderLock, TheOwnerIsNamedToTheNextAndItsFileGoesOnRelease)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("data");
    const QString path = folder + "/" + DataFolderLock::fileName;
    {
        const DataFolderLock owner = DataFolderLock::acquire(folder);  // makes the folder
        ASSERT_EQ(owner.state(), DataFolderLock::State::owned);
        EXPECT_TRUE(isFileWith(path, QByteArray::number(qint64(::getpid())) + "\n"));
        const DataFolderLock next = DataFolderLock::acquire(folder);
        EXPECT_EQ(next.state(), DataFolderLock::State::held);
        EXPECT_EQ(next.ownerPid(), std::optional<long>(::getpid()));
        EXPECT_EQ(next.ownerUid(), std::optional<unsigned>(::geteuid()));
        EXPECT_TRUE(next.ownerSocket().isEmpty());
        EXPECT_FALSE(next.ownerQuitting());
    }
    EXPECT_FALSE(QFileInfo::exists(path));
}

// What the owner records (its socket, then that it is quitting) a later launch reads.
TEST(DataFolderLock, TheOwnersRecordReachesTheNext)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("data");
    DataFolderLock owner = DataFolderLock::acquire(folder);
    ASSERT_EQ(owner.state(), DataFolderLock::State::owned);
    owner.publish("/run/user/1000/fellmark-0123456789abcdef.socket");
    {
        const DataFolderLock next = DataFolderLock::acquire(folder);
        EXPECT_EQ(next.ownerSocket(), "/run/user/1000/fellmark-0123456789abcdef.socket");
        EXPECT_FALSE(next.ownerQuitting());
    }
    owner.markQuitting();
    const DataFolderLock next = DataFolderLock::acquire(folder);
    EXPECT_EQ(next.ownerSocket(), "/run/user/1000/fellmark-0123456789abcdef.socket");
    EXPECT_TRUE(next.ownerQuitting());
    EXPECT_EQ(next.ownerPid(), std::optional<long>(::getpid()));
}

// ---- the environment's folders -------------------------------------------------------------------

TEST(DataFolder, RelativeFoldersOfTheEnvironmentBecomeAbsolute)
{
    struct Case {
        const char* name;
        const char* value;
        const char* expected;  // %W: the working folder
    };
    const Case cases[] = {
        {"HOME", "home", "%W/home"},
        {"HOME", "/abs/home", "/abs/home"},
        {"XDG_DATA_HOME", "./d/../data", "%W/data"},
        {"XDG_RUNTIME_DIR", "run", "%W/run"},
        {"XDG_DATA_DIRS", "share:/usr/share", "%W/share:/usr/share"},
        {"XDG_CONFIG_DIRS", "/etc/xdg", "/etc/xdg"},
    };
    const QString working = QStringLiteral("/work/folder");
    for (const Case& c : cases) {
        const QByteArray previous = qgetenv(c.name);
        const bool wasSet = qEnvironmentVariableIsSet(c.name);
        qputenv(c.name, c.value);
        DataFolder::makeEnvironmentPathsAbsolute(working);
        EXPECT_EQ(qEnvironmentVariable(c.name), QString::fromLatin1(c.expected).replace("%W", working))
            << c.name << "=" << c.value;
        if (wasSet)
            qputenv(c.name, previous);
        else
            qunsetenv(c.name);
    }
}

// ---- the real program ----------------------------------------------------------------------------

/// Names, sizes and change times of everything under `folder`, one a line.
std::string listing(const QString& folder);
QStringList entriesUnder(const QString& folder)
{
    QStringList entries;
    QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        entries << QStringLiteral("%1 %2 %3").arg(info.fileName()).arg(info.size()).arg(info.metadataChangeTime().toMSecsSinceEpoch());
        if (info.isDir())
            for (const QString& inner : entriesUnder(info.filePath()))
                entries << info.fileName() + "/" + inner;
    }
    return entries;
}
std::string listing(const QString& folder) { return entriesUnder(folder).join(u'\n').toStdString(); }

TEST(Program, ASecondLaunchRaisesTheFirstAndEndsWithoutWriting)
{
    Sandbox box;
    Copy first(box.env);
    // The first launch seeds the starter content and saves it.
    ASSERT_TRUE(first.waitFor([&] { return QFileInfo::exists(box.store()); })) << first.err.constData();
    const std::string before = listing(box.dataFolder());

    Copy second(box.env);
    EXPECT_EQ(second.finish(), 0) << second.err.constData();
    EXPECT_TRUE(second.err.contains("its window is raised, and this launch ends")) << second.err.constData();
    EXPECT_TRUE(first.logged("another launch on this data folder: the window is raised and its activation asked for"))
        << first.err.constData();
    EXPECT_EQ(listing(box.dataFolder()), before);

    ::kill(first.pid(), SIGTERM);
    EXPECT_EQ(first.finish(), 0) << first.err.constData();
    const auto stored = storedDocument(box.store());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->prefs.starterContentSeeded, std::optional<bool>(true));
    EXPECT_FALSE(stored->places.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(box.lockFile()));
}

TEST(Program, ACopyThatWasKilledDoesNotBlockTheNextLaunch)
{
    Sandbox box;
    {
        Copy killed(box.env);
        ASSERT_TRUE(killed.waitFor([&] { return QFileInfo::exists(box.store()); })) << killed.err.constData();
        ::kill(killed.pid(), SIGKILL);
        killed.finish();
    }
    ASSERT_TRUE(QFileInfo::exists(box.lockFile()));

    // The next one starts at once (its first frame, then an ordinary quit).
    QProcessEnvironment env = box.env;
    env.insert("FELLMARK_FIRST_FRAME", "1");
    Copy next(env);
    EXPECT_EQ(next.finish(), 0) << next.err.constData();
    EXPECT_TRUE(next.process.readAllStandardOutput().startsWith("first-frame "));
    EXPECT_TRUE(next.err.contains("data folder lock: took over")) << next.err.constData();
    EXPECT_FALSE(QFileInfo::exists(box.lockFile()));
}

TEST(Program, ALaunchWhoseOwnerDoesNotAnswerSaysSoAndTouchesNothing)
{
    Sandbox box;
    Copy owner(box.env);
    ASSERT_TRUE(owner.waitFor([&] { return QFileInfo::exists(box.store()); })) << owner.err.constData();
    ASSERT_EQ(::kill(owner.pid(), SIGSTOP), 0);
    const std::string before = listing(box.home.path());

    Copy second(box.env);
    EXPECT_TRUE(second.logged("but it did not answer within 5 seconds")) << second.err.constData();
    EXPECT_TRUE(second.err.contains(QByteArray::number(qint64(owner.pid())))) << second.err.constData();
    // The window in the language the stored preferences name (a new document's: Chinese), not
    // the system's.
    EXPECT_TRUE(second.logged("the notice window says: Fellmark 已在运行")) << second.err.constData();
    EXPECT_EQ(second.process.state(), QProcess::Running);  // its notice is open
    second.process.kill();
    second.finish();
    EXPECT_EQ(listing(box.home.path()), before);

    ::kill(owner.pid(), SIGCONT);
    ::kill(owner.pid(), SIGTERM);
    EXPECT_EQ(owner.finish(), 0) << owner.err.constData();
}

class QuitSignal : public ::testing::TestWithParam<int> {};

// The signal comes while the save's temporary file is being written: the program still ends as
// when its window closes, the save complete and nothing half-written left behind.
TEST_P(QuitSignal, DuringASaveEndsInAnOrderlyQuit)
{
    Sandbox box;
    writeLargeStore(box.store());
    Copy copy(box.env);
    ASSERT_TRUE(copy.waitFor([&] { return !box.temporaries().isEmpty(); })) << copy.err.constData();
    ASSERT_EQ(::kill(copy.pid(), GetParam()), 0);
    EXPECT_EQ(copy.finish(), 0) << copy.err.constData();
    EXPECT_TRUE(copy.err.contains(": quitting as when the window closes")) << copy.err.constData();
    const auto stored = storedDocument(box.store());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->prefs.starterContentSeeded, std::optional<bool>(true));
    EXPECT_EQ(stored->trips.size(), 50);
    EXPECT_TRUE(box.temporaries().isEmpty()) << qPrintable(box.temporaries().join(' '));
    EXPECT_FALSE(QFileInfo::exists(box.lockFile()));
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP), [](const auto& info) {
    return std::string(info.param == SIGTERM ? "TERM" : info.param == SIGINT ? "INT"
                                                                             : "HUP");
});

}  // namespace
