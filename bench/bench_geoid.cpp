// Geoid undulation lookups along a recorded track, ours beside GeographicLib (bilinear, whole grid
// cached) on the same embedded file, and loading the embedded grid.
// Targets: a lookup under 50 ns median; loading the grid under 10 ms (printed after the table:
// the median of nine repetitions with their spread, "met" or "missed").
#include "services/GeoidGrid.h"

#include <GeographicLib/Geoid.hpp>
#include <QFile>
#include <QTemporaryDir>
#include "Verdict.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>

namespace {

struct Fix {
    double lat, lon;
};

// 65,536 fixes a few metres apart, wandering across the prime meridian from Kent into Cornwall, so
// that the lookups cross cells and the 0° wrap as a long walk would.
const std::vector<Fix>& track()
{
    static const std::vector<Fix> fixes = [] {
        std::vector<Fix> v;
        v.reserve(1 << 16);
        for (int i = 0; i < (1 << 16); ++i) {
            const double t = i / double(1 << 16);
            v.push_back({51.2 - 1.1 * t + 0.05 * std::sin(i * 0.002), 1.2 - 6.5 * t + 0.04 * std::cos(i * 0.003)});
        }
        return v;
    }();
    return fixes;
}

const GeoidGrid& embeddedGrid()
{
    static const GeoidGrid grid = [] {
        GeoidGridResult result = GeoidGrid::load();
        if (!result.ok())
            std::abort();
        return std::move(result).value();
    }();
    return grid;
}

// GeographicLib reads <directory>/<name>.pgm, so it gets a copy of the embedded bytes.
GeographicLib::Geoid& referenceGeoid()
{
    static QTemporaryDir dir;
    static const std::unique_ptr<GeographicLib::Geoid> geoid = [] {
        QFile in(QString::fromLatin1(kGeoidResourcePath));
        QFile out(dir.filePath(QStringLiteral("egm96-15.pgm")));
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) || out.write(in.readAll()) != in.size())
            std::abort();
        out.close();
        auto g = std::make_unique<GeographicLib::Geoid>("egm96-15", dir.path().toStdString(), /*cubic=*/false);
        g->CacheAll();
        return g;
    }();
    return *geoid;
}

void BM_GeoidLookupAlongTrack(benchmark::State& state)
{
    const GeoidGrid& grid = embeddedGrid();
    const std::vector<Fix>& fixes = track();
    size_t i = 0;
    for (auto _ : state) {
        const Fix& f = fixes[i];
        benchmark::DoNotOptimize(grid.undulation(f.lat, f.lon));
        i = (i + 1) & (fixes.size() - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCH_TARGET(BM_GeoidLookupAlongTrack, "a geoid lookup", atMost, 50, "ns");
BENCHMARK(BM_GeoidLookupAlongTrack)->Repetitions(9);

void BM_GeographicLibLookupAlongTrack(benchmark::State& state)
{
    const GeographicLib::Geoid& geoid = referenceGeoid();
    const std::vector<Fix>& fixes = track();
    size_t i = 0;
    for (auto _ : state) {
        const Fix& f = fixes[i];
        benchmark::DoNotOptimize(geoid(f.lat, f.lon));
        i = (i + 1) & (fixes.size() - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GeographicLibLookupAlongTrack)->Repetitions(9)->ReportAggregatesOnly(true)->Apply(withSpread);

void BM_GeoidLoadEmbeddedGrid(benchmark::State& state)
{
    for (auto _ : state) {
        GeoidGridResult result = GeoidGrid::load();
        if (!result.ok()) {
            state.SkipWithError("the embedded grid does not load");
            break;
        }
        benchmark::DoNotOptimize(result);
    }
}
BENCH_TARGET(BM_GeoidLoadEmbeddedGrid, "loading the embedded geoid grid", atMost, 10, "ms");
BENCHMARK(BM_GeoidLoadEmbeddedGrid)->Unit(benchmark::kMillisecond)->Repetitions(9);

}  // namespace

int main(int argc, char** argv) { return runWithTargets(argc, argv); }
