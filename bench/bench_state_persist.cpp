// What a save costs the main thread with the large document loaded: the snapshot and the hand-over
// to the save worker, whatever the document's size; a burst of writes in one event-loop turn,
// which must give one save (its target line, after the table, says "met" or "missed"); and the
// worker's encode and write of a save while recording.
#include "BigDocument.h"

#include "services/CLHeadingProvider.h"
#include "services/FakeLocationManager.h"
#include "state/AppState.h"
#include "state/TestSwitches.h"

#include "BenchMain.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

std::unique_ptr<AppState> makeLoadedState(const QTemporaryDir& dir)
{
    const UserDefaults defaults(dir.path() + "/defaults");
    defaults.setData(DocumentState::storeKey, SkerryStore::encode(BigDocument::make()).value());
    AppState::Setup setup;
    setup.defaultsDirectory = defaults.directory();
    setup.makeHeadingProvider = [] { return std::make_unique<CLHeadingProvider>(std::make_unique<FakeLocationManager>()); };
    setup.makeLocationProvider = {};
    setup.makeEnvironmentProvider = {};
    return std::make_unique<AppState>(std::move(setup));
}

void BM_PersistOnMainThread(benchmark::State& bench)
{
    QTemporaryDir dir;
    SwitchOverride noSwitches(SwitchSource::fixed({}, {"bench"}));
    auto state = makeLoadedState(dir);
    double metres = 0;
    for (auto _ : bench) {
        const auto start = std::chrono::steady_clock::now();
        state->document().setCalibration(metres += 1);  // write, notify, ask for a save
        QCoreApplication::processEvents();              // end of turn: snapshot and hand-over
        const auto end = std::chrono::steady_clock::now();
        bench.SetIterationTime(std::chrono::duration<double>(end - start).count());
        state->document().flushSaves();  // the worker's encode and write, not the main thread's cost
    }
    bench.counters["trips"] = double(state->document().trips().size());
}
BENCHMARK(BM_PersistOnMainThread)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50)->Repetitions(fewestRuns)->ReportAggregatesOnly(true)->Apply(withSpread);

void BM_SnapshotOfTheDocument(benchmark::State& bench)
{
    QTemporaryDir dir;
    SwitchOverride noSwitches(SwitchSource::fixed({}, {"bench"}));
    auto state = makeLoadedState(dir);
    for (auto _ : bench)
        benchmark::DoNotOptimize(state->document().snapshot());
}
BENCHMARK(BM_SnapshotOfTheDocument)->Unit(benchmark::kMicrosecond)->Repetitions(fewestRuns);

void BM_BurstOfThousandWritesIsOneSave(benchmark::State& bench)
{
    QTemporaryDir dir;
    SwitchOverride noSwitches(SwitchSource::fixed({}, {"bench"}));
    auto state = makeLoadedState(dir);
    const QList<QSPlace> places = state->document().places();
    int saves = 0;
    for (auto _ : bench) {
        const int before = state->document().savesSubmitted();
        for (int i = 0; i < 1000; ++i)
            state->document().setPlaces(places);
        QCoreApplication::processEvents();
        saves = state->document().savesSubmitted() - before;
        bench.PauseTiming();
        state->document().flushSaves();
        bench.ResumeTiming();
    }
    bench.counters["savesPerBurst"] = saves;
    gatheredTarget("saves from a burst of 1,000 writes in one turn", atMost, 1, "").push_back(saves);
}
BENCHMARK(BM_BurstOfThousandWritesIsOneSave)->Unit(benchmark::kMicrosecond)->Iterations(20)->Repetitions(fewestRuns);

// The worker's part of a save while recording with the large document loaded: a point on the
// active trip, the oldest one off (as at the point cap), then the encode and the write. Warm: with
// the texts the save before kept, as every save but the first; first: with none (the first save
// of a run, which keeps them all).
void BM_SaveAfterOnePointAppended(benchmark::State& bench)
{
    QTemporaryDir dir;
    const UserDefaults defaults(dir.path() + "/defaults");
    SkerryStore document = BigDocument::make();
    const bool warm = bench.range(0) != 0;
    auto cache = std::make_unique<RecordJson::ChunkTextCache>();
    DocumentState::writeStore(document, defaults, *cache);
    for (auto _ : bench) {
        BigDocument::recordAtTheCap(document);
        if (!warm) {
            bench.PauseTiming();
            cache = std::make_unique<RecordJson::ChunkTextCache>();
            bench.ResumeTiming();
        }
        const SkerryStore snapshot = document;
        if (!DocumentState::writeStore(snapshot, defaults, *cache)) {
            bench.SkipWithError("the save failed");
            break;
        }
    }
    bench.counters["cachedChunks"] = double(cache->size());
}
BENCHMARK(BM_SaveAfterOnePointAppended)->ArgName("warm")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(100)->Repetitions(fewestRuns)->ReportAggregatesOnly(true)->Apply(withSpread);

}  // namespace

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    return runBenchmarks<QCoreApplication>(argc, argv);
}
