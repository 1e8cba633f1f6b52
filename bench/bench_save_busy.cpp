// Saving on a machine whose cores other programs keep busy, side by side with the same machine
// idle, in one run. This program and everything it starts run on two cores of its own choosing;
// "busy" means four ordinary busy-looping processes (nice 0) on those same two cores. Each
// iteration measures every case once idle and once busy, alternately, so that whatever else the
// machine does falls on both alike.
//   change on disk: from a change of the document (persist(), at the end of the event-loop turn)
//     until the store file on disk holds it; with the starter content, and with the large
//     document (about 11 MB, BigDocument.h).
//   launch, save and quit: the app as a whole process on the offscreen platform, a first launch
//     (which saves the starter content), and one with the large document stored and a switch
//     that changes a preference (so that the launch saves it); the process quits at its first
//     frame (FELLMARK_FIRST_FRAME), flushing the save. "quit" is the part after the first frame.
// Targets, at the median, busy: launch, save and quit <= 10 s; a change on disk <= 1 s.
// The medians, their spread (min-max) and the ratio busy/idle are printed after the table.
// The app must be built beside this program.
#include "BenchMain.h"
#include "Verdict.h"
#include "BigDocument.h"
#include "../tests/support/IsolatedAppEnvironment.h"
#include "state/AppState.h"
#include "state/TestSwitches.h"
#include "state/UserDefaults.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <csignal>
#include <cstdio>
#include <map>
#include <sched.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// ---- the two cores and the busy programs -------------------------------------------------------

cpu_set_t& appCores()
{
    static cpu_set_t set;
    return set;
}

/// Pins this process to the last two cores it may use; threads and children made later inherit it.
bool pinToTwoCores()
{
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return false;
    CPU_ZERO(&appCores());
    int taken = 0;
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0 && taken < 2; --cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &appCores());
            ++taken;
        }
    return taken == 2 && sched_setaffinity(0, sizeof(cpu_set_t), &appCores()) == 0;
}

/// Four ordinary busy processes on the app's two cores while one of these lives.
class BusyCores {
public:
    explicit BusyCores(bool busy)
    {
        if (!busy)
            return;
        for (int i = 0; i < 4; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                sched_setaffinity(0, sizeof(cpu_set_t), &appCores());
                for (;;)
                    asm volatile("" ::
                                     : "memory");  // spins, and is never optimised away
            }
            if (pid > 0)
                m_children.push_back(pid);
        }
        QThread::msleep(200);  // every one of them running
    }
    ~BusyCores()
    {
        for (pid_t pid : m_children)
            kill(pid, SIGKILL);
        for (pid_t pid : m_children)
            waitpid(pid, nullptr, 0);
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

private:
    std::vector<pid_t> m_children;
};

// ---- the samples -------------------------------------------------------------------------------

struct Samples {
    std::vector<double> idle, busy;
    std::vector<double>& of(bool busyCores) { return busyCores ? busy : idle; }
};
std::map<std::string, Samples>& samples()
{
    static std::map<std::string, Samples> all;
    return all;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// ---- a change on disk --------------------------------------------------------------------------

struct FileStamp {
    ino_t inode = 0;
    timespec modified{};
    off_t size = 0;
    bool operator==(const FileStamp& o) const
    {
        return inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec
               && modified.tv_nsec == o.modified.tv_nsec;
    }
};
FileStamp stampOf(const QByteArray& path)
{
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return {};
    return {st.st_ino, st.st_mtim, st.st_size};
}

struct SavingState {
    QTemporaryDir dir;
    SwitchOverride noSwitches{SwitchSource::fixed({}, {"bench"})};
    std::unique_ptr<AppState> state;
    QByteArray storePath;
    double calibration = 100;

    explicit SavingState(bool large)
    {
        const UserDefaults defaults(dir.path() + "/defaults");
        if (large)
            defaults.setData(DocumentState::storeKey, SkerryStore::encode(BigDocument::make()).value());
        AppState::Setup setup;
        setup.defaultsDirectory = defaults.directory();
        setup.makeHeadingProvider = nullptr;
        setup.makeLocationProvider = nullptr;
        setup.makeEnvironmentProvider = nullptr;
        state = std::make_unique<AppState>(std::move(setup));  // without a store: the starter content
        QCoreApplication::processEvents();
        state->document().flushSaves();
        storePath = QFile::encodeName(defaults.directory() + "/" + DocumentState::storeKey);
    }

    /// Seconds from the change until the file on disk holds it; negative when it never did.
    double changeOnDisk()
    {
        const FileStamp before = stampOf(storePath);
        calibration += 1;
        QElapsedTimer clock;
        clock.start();
        state->document().setCalibration(calibration);
        QCoreApplication::processEvents();  // the end of the turn: the save goes to the worker
        FileStamp seen = before;
        while (clock.elapsed() < 60000) {
            const FileStamp now = stampOf(storePath);
            if (!(now == seen)) {
                const double seconds = double(clock.nsecsElapsed()) / 1e9;
                seen = now;
                QFile file(QString::fromLocal8Bit(storePath));
                const auto stored = file.open(QIODevice::ReadOnly) ? SkerryStore::decode(file.readAll())
                                                                   : CodecResult<SkerryStore>(CodecError{});
                if (stored && stored.value().calibration == calibration) {
                    state->document().flushSaves();
                    return seconds;
                }
            }
            QThread::usleep(500);
        }
        return -1;
    }
};

void BM_ChangeOnDisk(benchmark::State& bench, bool large, const char* name)
{
    SavingState saving(large);
    for (auto _ : bench) {
        for (bool busy : {false, true}) {
            double seconds = 0;
            {
                BusyCores cores(busy);
                seconds = saving.changeOnDisk();
            }
            if (seconds < 0) {
                bench.SkipWithError("the change never reached the disk");
                return;
            }
            samples()[name].of(busy).push_back(seconds);
            if (busy)
                bench.SetIterationTime(seconds);
        }
    }
}

// ---- launch, save and quit ---------------------------------------------------------------------

struct Run {
    double wholeSeconds = -1;  ///< start to exit
    double quitSeconds = -1;   ///< first frame to exit
};

Run launchSaveQuit(bool large, bool busy)
{
    static const QString app =
        QFileInfo(QCoreApplication::applicationDirPath() + "/../src/app/fellmark").absoluteFilePath();
    QTemporaryDir home;
    const UserDefaults defaults(home.path() + "/data/fellmark/defaults");
    if (large)
        defaults.setData(DocumentState::storeKey, SkerryStore::encode(BigDocument::make()).value());
    QProcessEnvironment env = isolatedAppEnvironment(home.path());
    env.insert("FELLMARK_FIRST_FRAME", "1");
    if (large)
        env.insert("QS_LANG", "en");  // a preference changed at launch: the large document is saved
    BusyCores cores(busy);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(home.path());
    QElapsedTimer clock;
    clock.start();
    process.start(app, {});
    Run run;
    double firstFrame = -1;
    while (process.state() != QProcess::NotRunning && clock.elapsed() < 300000) {
        process.waitForReadyRead(50);
        while (process.canReadLine())
            if (process.readLine().startsWith("first-frame "))
                firstFrame = double(clock.nsecsElapsed()) / 1e9;
    }
    process.waitForFinished(1000);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || firstFrame < 0)
        return run;
    const double whole = double(clock.nsecsElapsed()) / 1e9;
    // The save must be on disk: the starter content, or the large document in English.
    const auto bytes = defaults.data(DocumentState::storeKey);
    const auto stored = bytes ? SkerryStore::decode(*bytes) : CodecResult<SkerryStore>(CodecError{});
    if (!stored || stored.value().trips.isEmpty() || (large && stored.value().prefs.language != Lang::en))
        return run;
    return {whole, whole - firstFrame};
}

void BM_LaunchSaveQuit(benchmark::State& bench, bool large, const char* name)
{
    for (auto _ : bench) {
        for (bool busy : {false, true}) {
            const Run run = launchSaveQuit(large, busy);
            if (run.wholeSeconds < 0) {
                bench.SkipWithError("the app did not launch, save and quit");
                return;
            }
            samples()[name].of(busy).push_back(run.wholeSeconds);
            samples()[std::string(name) + ", quit"].of(busy).push_back(run.quitSeconds);
            if (busy)
                bench.SetIterationTime(run.wholeSeconds);
        }
    }
}

// ---- the comparison ----------------------------------------------------------------------------

void printComparison()
{
    if (samples().empty())
        return;
    std::printf("\nMedians (min-max) of each case, idle and with four busy processes on the app's two cores:\n");
    for (const auto& [name, s] : samples()) {
        const auto spread = [](const std::vector<double>& v) {
            const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
            return std::pair{*lo, *hi};
        };
        if (s.idle.empty() || s.busy.empty())
            continue;
        const auto [il, ih] = spread(s.idle);
        const auto [bl, bh] = spread(s.busy);
        std::printf("  %-34s idle %8.3f s (%.3f-%.3f)  busy %8.3f s (%.3f-%.3f)  %6.1fx idle  (n=%zu)\n",
                    name.c_str(), median(s.idle), il, ih, median(s.busy), bl, bh, median(s.busy) / median(s.idle),
                    s.busy.size());
    }
    const auto target = [](const char* name, const char* what, double limit) {
        const auto found = samples().find(name);
        if (found == samples().end() || found->second.busy.empty())
            return;
        printTarget((std::string(what) + ", busy").c_str(), found->second.busy, atMost, limit, " s");
    };
    target("launch, save, quit (starter)", "launch, save and quit (starter content)", 10);
    target("launch, save, quit (11 MB)", "launch, save and quit (11 MB document)", 10);
    target("change on disk (starter)", "a change on disk (starter content)", 1);
    target("change on disk (11 MB)", "a change on disk (11 MB document)", 1);
}

}  // namespace

int main(int argc, char** argv)
{
    // Before any thread exists, so that every thread of this process and of the app it starts
    // runs on the same two cores.
    if (!pinToTwoCores()) {
        std::fprintf(stderr, "this benchmark needs two cores it can pin itself to\n");
        return 1;
    }
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication application(argc, argv);
    // Seven of each, idle and busy: the medians and their spread. Timed (the table's figure) is the
    // busy side; both sides are in the lines after the table.
    for (auto* b : {benchmark::RegisterBenchmark("BM_ChangeOnDisk/starter", BM_ChangeOnDisk, false, "change on disk (starter)"),
                    benchmark::RegisterBenchmark("BM_ChangeOnDisk/11MB", BM_ChangeOnDisk, true, "change on disk (11 MB)"),
                    benchmark::RegisterBenchmark("BM_LaunchSaveQuit/starter", BM_LaunchSaveQuit, false,
                                                 "launch, save, quit (starter)"),
                    benchmark::RegisterBenchmark("BM_LaunchSaveQuit/11MB", BM_LaunchSaveQuit, true,
                                                 "launch, save, quit (11 MB)")})
        b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
    return runBenchmarksThen(argc, argv, printComparison);
}
