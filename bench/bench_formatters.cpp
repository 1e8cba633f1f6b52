// Formatting 100,000 distances, elevations and coordinate pairs, the volume of a long trip list or
// a chart's labels redrawn. Each iteration formats the whole batch; items/s is values per second.
#include "model/Formatters.h"
#include "model/TextTable.h"

#include "Verdict.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Each case makes its inputs before the timed loop, so only the formatter or lookup calls are
// measured, and takes its unit system, coordinate format or kind of lookup from its benchmark
// argument. DoNotOptimize keeps the compiler from dropping results nobody reads. The repetitions
// of each case become the samples whose median and spread runWithTargets() prints after the table.
constexpr int batch = 100'000;

// A fixed seed makes every repetition format the same numbers, so their times can be compared.
std::vector<double> values(double low, double high, unsigned seed)
{
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> pick(low, high);
    std::vector<double> v(batch);
    for (double& x : v)
        x = pick(random);
    return v;
}

void BM_formatDistance(benchmark::State& state)
{
    // The registration passes the enum value as an int, and this turns it back.
    const auto units = QSUnits(state.range(0));
    const std::vector<double> metres = values(0, 50'000, 1);
    for (auto _ : state)
        for (const double m : metres)
            benchmark::DoNotOptimize(formatDistance(units, m));
    // Counts values, not passes: 10 iterations are 1,000,000 items.
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_formatDistance)->Arg(int(QSUnits::metric))->Arg(int(QSUnits::imperial))->Unit(benchmark::kMillisecond)->Repetitions(fewestRuns);

void BM_formatElevation(benchmark::State& state)
{
    const auto units = QSUnits(state.range(0));
    // Starts below zero so that about one value in twenty is negative.
    const std::vector<double> metres = values(-500, 9'000, 2);
    for (auto _ : state)
        for (const double m : metres)
            benchmark::DoNotOptimize(formatElevation(units, m));
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_formatElevation)->Arg(int(QSUnits::metric))->Arg(int(QSUnits::imperial))->Unit(benchmark::kMillisecond)->Repetitions(fewestRuns);

void BM_formatCoordinatePair(benchmark::State& state)
{
    const auto format = QSCoords(state.range(0));
    const std::vector<double> lat = values(-90, 90, 3);
    // A seed other than the latitudes' keeps each longitude from being just twice its latitude.
    const std::vector<double> lon = values(-180, 180, 4);
    for (auto _ : state)
        for (int i = 0; i < batch; ++i)
            benchmark::DoNotOptimize(formatCoordinatePair(format, lat[i], lon[i]));
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_formatCoordinatePair)
    ->Arg(int(QSCoords::DD))
    ->Arg(int(QSCoords::DDM))
    ->Arg(int(QSCoords::DMS))
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(fewestRuns);

// A screen's text lookups: without arguments (shared text) and with one placeholder.
void BM_trLookup(benchmark::State& state)
{
    // Arg(0) looks up the Chinese text, Arg(1) the English one with count = 12, so the two times
    // differ by language as well as by substitution.
    const bool withArgument = state.range(0) != 0;
    const TrArgs args{{QStringLiteral("count"), QStringLiteral("12")}};
    for (auto _ : state)
        for (int i = 0; i < batch; ++i)
            benchmark::DoNotOptimize(withArgument ? tr(Lang::en, K::savedPlace, args) : tr(Lang::zh, K::savedPlace));
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_trLookup)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(fewestRuns);

}  // namespace

int main(int argc, char** argv) { return runWithTargets(argc, argv); }
