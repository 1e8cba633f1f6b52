// What recording costs the save worker, with a short history (100 trips) and the app's own scale
// (5,000 trips), side by side in one run: bytes written and the worker's processor time per
// recorded fix, over a steady stretch of appends, over a simulated hour at 1 Hz with the
// compactions that fall in it, and over that hour with its finish, whose whole save of the
// document ends every walk (the only whole save of the hour when the history is large enough that
// no compaction falls due in it).
//
// Bytes are the process's own counts in /proc/self/io: write_bytes, what it sent to the storage
// (whole pages: one synced append rewrites at least one), and wchar, what it handed to write().
// Processor time is the worker thread's own ("skerry.persist"), from its schedstat (nanoseconds).
// Each fix is delivered through the real location provider and the recorder, then the worker is
// waited for (settleSaves), so what a fix costs is counted whole and the next fix finds it idle.
// The folder is a fresh temporary one on the machine's disk (TMPDIR): a folder on tmpfs writes no
// bytes to any storage, so a run there is refused.
#include "BigDocument.h"

#include "services/CLHeadingProvider.h"
#include "services/CLLocationProvider.h"
#include "services/FakeLocationManager.h"
#include "state/AppState.h"
#include "state/SavePipeline.h"
#include "state/TestSwitches.h"

#include "BenchMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <linux/magic.h>
#include <map>
#include <sys/vfs.h>

namespace {

struct IoCounts {
    double writeBytes = 0, wchar = 0;
};

IoCounts ioNow()
{
    QFile io(QStringLiteral("/proc/self/io"));
    IoCounts counts;
    if (!io.open(QIODevice::ReadOnly))
        return counts;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("write_bytes:"))
            counts.writeBytes = line.mid(12).trimmed().toDouble();
        else if (line.startsWith("wchar:"))
            counts.wchar = line.mid(6).trimmed().toDouble();
    }
    return counts;
}

// The save worker's time on a processor so far, nanoseconds (0 when it cannot be found).
double workerNanoseconds()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + "/comm"));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != SavePipeline::threadName)
            continue;
        QFile stat(tasks.filePath(task + "/schedstat"));
        if (stat.open(QIODevice::ReadOnly))
            return stat.readAll().split(' ').value(0).toDouble();
    }
    return 0;
}

// A history of `trips` finished walks of 200 points (about 18 KB each as JSON), no active trip.
SkerryStore historyOf(int trips)
{
    std::mt19937_64 rng(20260905);
    SkerryStore store;
    store.prefs.starterContentSeeded = true;
    store.trips.reserve(trips);
    for (int i = 0; i < trips; ++i) {
        QSTrip trip = BigDocument::makeTrip(i, 200, rng);
        trip.status = QSTripStatus::finished;
        trip.endedAt = trip.startedAt;
        store.trips.append(trip);
    }
    return store;
}

struct Walk {
    QTemporaryDir dir;
    SwitchOverride noSwitches{SwitchSource::fixed({}, {"bench"})};
    Instant clock = Instant::fromSecondsSince1970(1782907200.0);
    FakeLocationManager* manager = nullptr;
    std::unique_ptr<AppState> state;
    qint64 storeBytes = 0;
    int fixes = 0;

    explicit Walk(int trips)
    {
        const UserDefaults defaults(dir.path() + "/defaults");
        const QByteArray bytes = SkerryStore::encode(historyOf(trips)).value();
        storeBytes = bytes.size();
        defaults.setData(DocumentState::storeKey, bytes);
        AppState::Setup setup;
        setup.defaultsDirectory = defaults.directory();
        setup.now = [this] { return clock; };
        setup.makeHeadingProvider = [] { return std::make_unique<CLHeadingProvider>(std::make_unique<FakeLocationManager>()); };
        setup.makeLocationProvider = [this](UndulationFunction) {
            auto m = std::make_unique<FakeLocationManager>(AuthorizationStatus::authorizedWhenInUse);
            manager = m.get();
            return std::make_unique<CLLocationProvider>(std::move(m));
        };
        setup.makeEnvironmentProvider = {};
        state = std::make_unique<AppState>(std::move(setup));
        state->sensors().startLocation();
        manager->deliver({fixAt(0)});
        QCoreApplication::processEvents();
        state->recording().startRecording();
        state->document().settleSaves();
    }

    PlatformLocation fixAt(int i) const
    {
        PlatformLocation location;
        location.latitude = 46.5 + (i % 2000) * 4e-5;  // 4.4 m a step: the filter takes each
        location.longitude = 9.8 + (i / 2000) * 1e-3;
        location.altitude = 1900;
        location.horizontalAccuracy = 5;
        location.verticalAccuracy = 8;
        location.timestamp = clock;
        return location;
    }

    /// One more fix, a second after the last, its save done.
    void fix()
    {
        clock = clock + 1.0;
        manager->deliver({fixAt(++fixes)});
        QCoreApplication::processEvents();
        state->document().settleSaves();
    }
};

struct Figures {
    double storeMB = 0;
    double appendBytes = 0, appendWchar = 0, appendWorkerUs = 0;  // per fix, appends only
    double hourBytes = 0, hourWchar = 0, hourWorkerUs = 0;        // per fix, the hour
    double walkBytes = 0, walkWchar = 0, walkWorkerUs = 0;        // per fix, the hour and its finish
    int compactions = 0;
};
std::map<int, Figures>& figures()
{
    static std::map<int, Figures> f;
    return f;
}

void BM_RecordingCost(benchmark::State& bench)
{
    const int trips = int(bench.range(0));
    for (auto _ : bench) {
        Walk walk(trips);
        Figures& out = figures()[trips];
        out.storeMB = double(walk.storeBytes) / 1e6;

        // A steady stretch: 200 fixes well inside the first compaction interval.
        constexpr int steady = 200;
        const int savesBefore = walk.state->document().savesSubmitted();
        IoCounts io = ioNow();
        double cpu = workerNanoseconds();
        for (int i = 0; i < steady; ++i)
            walk.fix();
        IoCounts after = ioNow();
        double cpuAfter = workerNanoseconds();
        out.appendBytes = (after.writeBytes - io.writeBytes) / steady;
        out.appendWchar = (after.wchar - io.wchar) / steady;
        out.appendWorkerUs = (cpuAfter - cpu) / 1e3 / steady;
        if (walk.state->document().savesSubmitted() != savesBefore)
            bench.SkipWithError("a whole save inside the steady stretch");

        // The rest of an hour at 1 Hz, with whatever compactions fall due.
        constexpr int hour = 3600;
        const int hourSaves = walk.state->document().savesSubmitted();
        for (int i = steady; i < hour; ++i)
            walk.fix();
        const IoCounts end = ioNow();
        const double cpuEnd = workerNanoseconds();
        out.compactions = walk.state->document().savesSubmitted() - hourSaves;
        out.hourBytes = (end.writeBytes - io.writeBytes) / hour;
        out.hourWchar = (end.wchar - io.wchar) / hour;
        out.hourWorkerUs = (cpuEnd - cpu) / 1e3 / hour;

        // The walk finished: its whole save, the walk's last.
        walk.state->recording().finishTrip();
        walk.state->document().settleSaves();
        const IoCounts finished = ioNow();
        out.walkBytes = (finished.writeBytes - io.writeBytes) / hour;
        out.walkWchar = (finished.wchar - io.wchar) / hour;
        out.walkWorkerUs = (workerNanoseconds() - cpu) / 1e3 / hour;
        bench.counters["bytesPerFix"] = out.appendBytes;
        bench.counters["hourBytesPerFix"] = out.hourBytes;
        bench.counters["walkBytesPerFix"] = out.walkBytes;
        bench.counters["workerUsPerFix"] = out.appendWorkerUs;
        bench.counters["compactions"] = out.compactions;
    }
}
BENCHMARK(BM_RecordingCost)->ArgName("trips")->Arg(100)->Arg(5000)->Iterations(1)->Unit(benchmark::kSecond);

void printFigures()
{
    if (figures().size() < 2)
        return;
    std::printf("\nrecording cost per fix (write_bytes: to the storage; wchar: handed to write())\n");
    std::printf("%-8s %10s | %-30s | %-42s | %-30s\n", "trips", "store MB", "appends only (200 fixes)",
                "simulated hour at 1 Hz (3,600 fixes)", "the hour and its finish");
    std::printf("%-8s %10s | %9s %9s %10s | %9s %9s %10s %11s | %9s %9s %10s\n", "", "", "bytes", "wchar", "worker us",
                "bytes", "wchar", "worker us", "compactions", "bytes", "wchar", "worker us");
    for (const auto& [trips, f] : figures())
        std::printf("%-8d %10.1f | %9.0f %9.0f %10.1f | %9.0f %9.0f %10.1f %11d | %9.0f %9.0f %10.1f\n", trips, f.storeMB,
                    f.appendBytes, f.appendWchar, f.appendWorkerUs, f.hourBytes, f.hourWchar, f.hourWorkerUs,
                    f.compactions, f.walkBytes, f.walkWchar, f.walkWorkerUs);
    const Figures& few = figures().at(100);
    const Figures& many = figures().at(5000);
    printTargetOnce("bytes per fix, 5,000 trips over 100 trips (appends)", many.appendBytes / few.appendBytes, atMost, 1.2, "x");
    printTargetOnce("bytes per fix, 5,000 trips over 100 trips (the hour)", many.hourBytes / few.hourBytes, atMost, 1.2, "x");
    printTargetOnce("bytes per fix over the hour with its compactions, 100 trips", few.hourBytes / 1024, atMost, 8, " KiB");
    printTargetOnce("bytes per fix over the hour with its compactions, 5,000 trips", many.hourBytes / 1024, atMost, 8, " KiB");
    // With the finish, a walk's bytes grow with the history by its one whole save: a figure, not a target.
    std::printf("bytes per fix over the hour and its finish: 100 trips %.1f KiB, 5,000 trips %.1f KiB, %.1fx\n",
                few.walkBytes / 1024, many.walkBytes / 1024, many.walkBytes / few.walkBytes);
}

}  // namespace

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    // What it measures is bytes sent to a storage: a folder in memory sends none.
    struct statfs where {};
    const QByteArray temp = QFile::encodeName(QDir::tempPath());
    if (::statfs(temp.constData(), &where) == 0 && where.f_type == TMPFS_MAGIC) {
        std::fprintf(stderr, "bench_state_journal: %s is on tmpfs, which writes nothing to a storage: set TMPDIR to a folder on a disk\n",
                     temp.constData());
        return 2;
    }
    return runBenchmarksThen(argc, argv, printFigures);
}
