#pragma once
// The real program in a sealed sandbox, for the tests of one writer: the sandbox's folders, and a
// started copy whose stderr is kept as it comes.
#include "IsolatedAppEnvironment.h"

#include "RecordBuilders.h"
#include "app/DataFolderLock.h"
#include "model/SkerryStore.h"
#include "state/DocumentState.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/types.h>

inline const QString kProgram = QStringLiteral(FELLMARK_PROGRAM);

/// The program's sealed surroundings: its own folders in a temporary home, no position source.
struct Sandbox {
    QTemporaryDir home;
    QProcessEnvironment env;

    Sandbox() : env(isolatedAppEnvironment(home.path())) { env.insert("FELLMARK_POSITION", "none"); }
    QString dataFolder() const { return home.filePath("data/fellmark"); }
    QString defaults() const { return dataFolder() + "/defaults"; }
    QString store() const { return defaults() + "/" + DocumentState::storeKey; }
    QString lockFile() const { return dataFolder() + "/" + DataFolderLock::fileName; }
    QStringList temporaries() const { return QDir(defaults()).entryList({".*.tmp"}, QDir::Files | QDir::Hidden); }
};

/// As from a desktop: a test run as a shell's background job would pass on INT ignored.
inline void defaultQuitSignals()
{
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signalNumber, SIG_DFL);
}

/// A started copy of the program whose stderr is kept as it comes.
struct Copy {
    QProcess process;
    QByteArray err;

    /// `inChild` runs in the child before the program (after fork, so async-signal-safe calls only).
    explicit Copy(const QProcessEnvironment& env, void (*inChild)() = defaultQuitSignals)
    {
        process.setProcessEnvironment(env);
        process.setChildProcessModifier(inChild);
        QObject::connect(&process, &QProcess::readyReadStandardError, [this] { err += process.readAllStandardError(); });
        process.start(kProgram, {});
    }
    ~Copy()
    {
        if (process.state() != QProcess::NotRunning) {
            ::kill(pid_t(process.processId()), SIGCONT);
            process.kill();
            process.waitForFinished(10'000);
        }
    }
    pid_t pid() const { return pid_t(process.processId()); }
    /// Waits, at most `ms`, for `done` to hold, reading the output meanwhile.
    bool waitFor(const std::function<bool()>& done, int ms = 60'000)
    {
        const QDeadlineTimer deadline(ms);
        while (!done()) {
            if (deadline.hasExpired() || process.state() == QProcess::NotRunning)
                return done();
            process.waitForReadyRead(5);
            err += process.readAllStandardError();
        }
        return true;
    }
    bool logged(const char* part)
    {
        return waitFor([&] { return err.contains(part); });
    }
    /// Waits for the end; the exit code, or -1 for an end by a signal or no end within `ms`.
    int finish(int ms = 60'000)
    {
        if (process.state() != QProcess::NotRunning && !process.waitForFinished(ms))
            return -1;
        err += process.readAllStandardError();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
};

inline std::optional<SkerryStore> storedDocument(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    auto decoded = SkerryStore::decode(file.readAll());
    if (!decoded)
        return std::nullopt;
    return decoded.value();
}

/// The bytes of a stored document of `trips` walks of 9000 points each (50: about 20 MB, enough
/// that writing it takes a while), its starter content not yet seeded: a launch seeds it, and so
/// saves at once.
inline QByteArray largeStoreBytes(int trips = 50)
{
    SkerryStore store;
    for (int i = 0; i < trips; ++i)
        store.trips << tripWithPoints(qPrintable(QStringLiteral("trip-%1").arg(i)), "Walk", 9000);
    store.prefs.starterContentSeeded = false;
    const auto encoded = SkerryStore::encode(store);
    return encoded ? encoded.value() : QByteArray();
}

inline void writeStore(const QString& path, const QByteArray& bytes)
{
    ASSERT_FALSE(bytes.isEmpty());
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline void writeLargeStore(const QString& path) { writeStore(path, largeStoreBytes()); }
