// The trail screen's GPX import as the user meets it: from the picked file to the review's lines,
// refusing a file far over the size cap, and confirming a large import up to the next frame
// (the end of the event-loop turn, where every page model has caught up).
// Targets: a 63 MiB file of 683,095 track points, picked to reviewed, <= 2.0 s; refusing a 1 GiB
// file <= 10 ms with less than 1 MiB of peak memory; confirming 10,000 waypoints <= 150 ms;
// confirming the 683,095-point track <= 500 ms. The file is read and the records are built on a
// pool thread: the whole import of a 500,000-point walk (pick, read, review, confirm, save) blocks
// the main thread <= 50 ms at a time, measured by a 1 ms timer on it. Confirming a million
// one-point tracks (66 MB) peaks at <= 10x the file (the whole process). After the
// table, each target's line: the median of the runs, their spread, and "met" or "missed".
// The big files are written once into a temporary folder (the 1 GiB one is sparse).
#include "screens/field/FieldTrailViewModel.h"
#include "../tests/support/AttachParts.h"
#include "services/FakeLocationManager.h"
#include "services/CLLocationProvider.h"
#include "state/AppState.h"
#include "state/TestSwitches.h"

#include "BenchMain.h"
#include "PeakMemory.h"
#include "Verdict.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

/// The file `name` in the bench's folder, written by `write` the first time it is asked for.
template <typename Write> QString fileOnce(const QString& name, Write write)
{
    const QString path = folder().filePath(name);
    if (!QFile::exists(path)) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        write(f);
    }
    return path;
}

/// A track of `points` points with elevation and time, about 97 bytes a point.
QString bigTrackFile(int points)
{
    return fileOnce(QStringLiteral("track-%1.gpx").arg(points), [points](QFile& f) {
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"bench\" "
                "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><name>Long</name><trkseg>\n");
        QByteArray chunk;
        for (int i = 0; i < points; ++i) {
            const int s = i % 60, m = (i / 60) % 60, h = (i / 3600) % 24, d = 1 + (i / 86400) % 28;
            chunk += QByteArray("<trkpt lat=\"") + QByteArray::number(46.4 + i * 1e-7, 'f', 7) + "\" lon=\""
                     + QByteArray::number(9.8 + i * 1e-7, 'f', 7) + "\"><ele>" + QByteArray::number(1800 + i % 500)
                     + "</ele><time>"
                     + QStringLiteral("2026-09-%1T%2:%3:%4Z").arg(d, 2, 10, QChar('0')).arg(h, 2, 10, QChar('0')).arg(m, 2, 10, QChar('0')).arg(s, 2, 10, QChar('0')).toLatin1()
                     + "</time></trkpt>\n";
            if (chunk.size() > (1 << 20)) {
                f.write(chunk);
                chunk.clear();
            }
        }
        f.write(chunk);
        f.write("</trkseg></trk></gpx>\n");
    });
}

QString waypointFile(int count)
{
    return fileOnce(QStringLiteral("wpt-%1.gpx").arg(count), [count](QFile& f) {
        f.write("<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n");
        for (int i = 0; i < count; ++i)
            f.write(QByteArray("<wpt lat=\"") + QByteArray::number(46 + i * 1e-4, 'f', 5) + "\" lon=\""
                    + QByteArray::number(9 + i * 1e-4, 'f', 5) + "\"/>\n");
        f.write("</gpx>\n");
    });
}

struct Screen {
    QTemporaryDir dir;
    SwitchOverride noSwitches{SwitchSource::fixed({}, {"bench"})};
    std::unique_ptr<AppState> state;
    FieldTrailViewModel model;

    Screen()
    {
        AppState::Setup setup;
        setup.defaultsDirectory = dir.path() + "/defaults";
        setup.makeHeadingProvider = nullptr;
        setup.makeEnvironmentProvider = nullptr;
        setup.makeLocationProvider = [](UndulationFunction) {
            return std::make_unique<CLLocationProvider>(std::make_unique<FakeLocationManager>());
        };
        state = std::make_unique<AppState>(std::move(setup));
        attachParts(model, state.get());
        QCoreApplication::processEvents();
    }
};

constexpr int bigPoints = 683'095;

/// Every timed iteration's milliseconds, by target; the targets are printed from them at the end.
std::map<std::string, std::vector<double>>& samples()
{
    static std::map<std::string, std::vector<double>> all;
    return all;
}
double refusalPeakGrowthKiB = -1;
std::vector<double> onePointTracksPeakPerFile;

/// Runs the event loop until `done` holds (or a minute passed).
template <typename Done> bool spinUntil(Done done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

/// Picks the file and waits for what the screen makes of it.
void pick(FieldTrailViewModel& model, const QUrl& url)
{
    model.handleImportResult(url);
    spinUntil([&] { return !model.importBusy(); });
}

void BM_PickedToReviewed(benchmark::State& st)
{
    const QUrl url = QUrl::fromLocalFile(bigTrackFile(bigPoints));
    st.counters["MiB"] = QFile(url.toLocalFile()).size() / 1048576.0;
    Screen s;
    for (auto _ : st) {
        QElapsedTimer clock;
        clock.start();
        pick(s.model, url);
        benchmark::DoNotOptimize(s.model.importSummaryLines());
        samples()["picked to reviewed"].push_back(clock.nsecsElapsed() * 1e-6);
        if (!s.model.showsImportReview())
            st.SkipWithError("the file did not parse");
        st.PauseTiming();
        s.model.cancelImport();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_PickedToReviewed)->Unit(benchmark::kMillisecond)->Iterations(fewestRuns);

void BM_RefuseOneGiB(benchmark::State& st)
{
    const QString path = folder().filePath("huge.gpx");
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.resize(qint64(1) << 30);
    }
    const QUrl url = QUrl::fromLocalFile(path);
    Screen s;
    // The high-water mark from here on: the cases before this one peaked far higher, so the
    // process's peak alone would never grow and the target would hold whatever the refusal cost.
    if (!resetPeakResident()) {
        st.SkipWithError("the peak resident memory cannot be reset here");
        return;
    }
    const long before = residentKiB();
    std::vector<double>& ms = samples()["refusing a 1 GiB file"];
    for (auto _ : st) {
        QElapsedTimer clock;
        clock.start();
        pick(s.model, url);
        benchmark::DoNotOptimize(s.model.showsImportReview());
        ms.push_back(clock.nsecsElapsed() * 1e-6);
    }
    const double growth = double(peakResidentKiB() - before);
    st.counters["peakGrowthKiB"] = growth;
    refusalPeakGrowthKiB = std::max(refusalPeakGrowthKiB, growth);
}
BENCHMARK(BM_RefuseOneGiB)->Unit(benchmark::kMicrosecond);

void confirm(benchmark::State& st, const QString& path, const char* target)
{
    const QUrl url = QUrl::fromLocalFile(path);
    for (auto _ : st) {
        st.PauseTiming();
        auto s = std::make_unique<Screen>();
        pick(s->model, url);
        st.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        s->model.confirmImport();
        spinUntil([&] { return !s->model.importBusy(); });
        QCoreApplication::processEvents();
        samples()[target].push_back(clock.nsecsElapsed() * 1e-6);
        st.PauseTiming();
        s->state->document().flushSaves();
        s.reset();
        st.ResumeTiming();
    }
}

void BM_ConfirmTenThousandWaypoints(benchmark::State& st)
{
    confirm(st, waypointFile(10'000), "confirming 10,000 waypoints");
}
BENCHMARK(BM_ConfirmTenThousandWaypoints)->Unit(benchmark::kMillisecond)->Iterations(fewestRuns);

void BM_ConfirmBigTrack(benchmark::State& st) { confirm(st, bigTrackFile(bigPoints), "confirming the 683,095-point track"); }
BENCHMARK(BM_ConfirmBigTrack)->Unit(benchmark::kMillisecond)->Iterations(fewestRuns);

/// A million tracks of one point each (66 MB): the most records a file under the cap can hold.
QString onePointTracksFile()
{
    return fileOnce(QStringLiteral("one-point-tracks.gpx"), [](QFile& f) {
        f.write("<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n");
        QByteArray chunk;
        for (int i = 0; i < 1'000'000; ++i) {
            char line[100];
            const int n = std::snprintf(line, sizeof line, "<trk><trkseg><trkpt lat=\"%.5f\" lon=\"%.5f\"/></trkseg></trk>\n",
                                        46 + double(i % 100000) * 1e-5, 9 + double(i / 100000) * 1e-3);
            chunk.append(line, n);
            if (chunk.size() > (1 << 20)) {
                f.write(chunk);
                chunk.clear();
            }
        }
        f.write(chunk);
        f.write("</gpx>\n");
    });
}

// The screen's whole import of the million one-point tracks (pick, review, confirm, save), with
// the process's peak resident memory as a multiple of the file's size. Target: <= 10x. The peak
// is taken from a high-water mark lowered to what the process holds when each run starts, so an
// earlier case's peak is not in it (what earlier cases left allocated is).
void BM_ConfirmMillionOnePointTracks(benchmark::State& st)
{
    const QString path = onePointTracksFile();
    const double fileKiB = double(QFileInfo(path).size()) / 1024;
    const QUrl url = QUrl::fromLocalFile(path);
    std::vector<double> reviewed, whole;
    for (auto _ : st) {
        if (!resetPeakResident()) {
            st.SkipWithError("the peak resident memory cannot be reset here");
            break;
        }
        auto s = std::make_unique<Screen>();
        pick(s->model, url);
        if (!s->model.showsImportReview()) {
            st.SkipWithError("the file did not parse");
            break;
        }
        reviewed.push_back(double(peakResidentKiB()) / fileKiB);
        s->model.confirmImport();
        spinUntil([&] { return !s->model.importBusy(); });
        QCoreApplication::processEvents();
        s->state->document().flushSaves();
        if (s->state->document().trips().size() < 1'000'000)
            st.SkipWithError("the import was not applied");
        whole.push_back(double(peakResidentKiB()) / fileKiB);
        s.reset();
    }
    st.counters["fileMB"] = fileKiB * 1024 / 1e6;
    st.counters["peakPerFileReviewed"] = spreadOf(reviewed).median;
    st.counters["peakPerFile"] = spreadOf(whole).median;
    onePointTracksPeakPerFile = whole;
}
BENCHMARK(BM_ConfirmMillionOnePointTracks)->Unit(benchmark::kMillisecond)->Iterations(fewestRuns);

// The main thread's longest stretch without a turn of its event loop, over the whole import: a
// timer every millisecond notes the largest gap between its ticks. The steps run from the event
// loop as the user's taps would.
void BM_LongestBlockWhileImportingTheWalk(benchmark::State& st)
{
    const QUrl url = QUrl::fromLocalFile(bigTrackFile(500'000));
    qint64 worst = 0;
    for (auto _ : st) {
        st.PauseTiming();
        auto s = std::make_unique<Screen>();
        const QString store = s->dir.path() + "/defaults/" + DocumentState::storeKey;
        const qint64 storedBefore = QFileInfo(store).size();
        st.ResumeTiming();
        QElapsedTimer clock, sinceTick;
        clock.start();
        sinceTick.start();
        qint64 longest = 0;
        QTimer ticks;
        ticks.setInterval(1);
        QObject::connect(&ticks, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
        ticks.start();
        // Each step is queued with the model as its context: dropped, not run on a dead screen,
        // should the screen go first.
        FieldTrailViewModel* model = &s->model;
        QTimer::singleShot(0, model, [model, url] { model->handleImportResult(url); });
        spinUntil([&] { return s->model.showsImportReview(); });
        // The starter trips are there before the confirm: done when the walk has joined them.
        const qsizetype tripsBefore = s->state->document().trips().size();
        QTimer::singleShot(0, model, [model] { benchmark::DoNotOptimize(model->importSummaryLines()); });
        QTimer::singleShot(0, model, [model] { model->confirmImport(); });
        spinUntil([&] { return !s->model.importBusy() && s->state->document().trips().size() > tripsBefore; });
        // The save is written on the save pipeline's thread: done when the file holds the walk.
        spinUntil([&] { return QFileInfo(store).size() > storedBefore + 10'000'000; });
        ticks.stop();
        longest = std::max(longest, sinceTick.elapsed());
        worst = std::max(worst, longest);
        samples()["longest block of the main thread, importing the walk"].push_back(double(longest));
        st.counters["longestBlockMs"] = double(worst);
        st.counters["wholeImportMs"] = double(clock.elapsed());
        st.PauseTiming();
        s.reset();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_LongestBlockWhileImportingTheWalk)->Unit(benchmark::kMillisecond)->Iterations(fewestRuns);

}  // namespace

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const struct {
        const char* what;
        double ms;
    } targets[] = {{"picked to reviewed", 2000},
                   {"refusing a 1 GiB file", 10},
                   {"confirming 10,000 waypoints", 150},
                   {"confirming the 683,095-point track", 500},
                   {"longest block of the main thread, importing the walk", 50}};
    for (const auto& t : targets)
        if (const auto it = samples().find(t.what); it != samples().end())
            printTarget(t.what, it->second, atMost, t.ms, " ms");
    if (refusalPeakGrowthKiB >= 0)
        printTargetOnce("refusing a 1 GiB file, peak memory growth", refusalPeakGrowthKiB, atMost, 1024, " KiB");
    if (!onePointTracksPeakPerFile.empty())
        printTarget("confirming a million one-point tracks, peak memory over the file", onePointTracksPeakPerFile,
                    atMost, 10, "x");
    return 0;
}
