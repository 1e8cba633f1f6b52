// Trip statistics of a long recorded trip, and the ISO-8601 reader and writer per call.
// Target: QSTripStats of a 10,000-point trip under 1 ms (printed after the table: the median of
// five repetitions with their spread, "met" or "missed").
#include "model/ISO8601Formatter.h"
#include "services/QSTripStats.h"

#include "Verdict.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

// A 10,000-point walk around Morteratsch, one fix every 5 s, every point with elevation and time,
// as a recording leaves it.
QSTrip recordedTrip(int count)
{
    QSSegment points;
    points.reserve(count);
    const Instant start = *ISO8601Formatter::read(std::string_view("2026-09-05T09:00:00Z"));
    for (int i = 0; i < count; ++i) {
        const double t = i * 0.001;
        points.append(QSTripPoint{46.496 + 0.01 * std::sin(t), 9.839 + 0.015 * std::sin(1.7 * t),
                                  1810 + 300 * std::sin(0.5 * t) + (i % 7),
                                  ISO8601Formatter::write(start + 5.0 * i)});
    }
    QSTrip trip;
    trip.segments = {points};
    return trip;
}

void BM_TripStats10000(benchmark::State& state)
{
    const QSTrip trip = recordedTrip(10'000);
    for (auto _ : state) {
        QSTripStats stats(trip);
        benchmark::DoNotOptimize(stats);
    }
    state.SetItemsProcessed(state.iterations() * 10'000);
}
BENCH_TARGET(BM_TripStats10000, "QSTripStats of a 10,000-point trip", atMost, 1000, "us");
BENCHMARK(BM_TripStats10000)->Unit(benchmark::kMicrosecond)->Repetitions(fewestRuns);

void BM_ISO8601ReadUtf8(benchmark::State& state)
{
    const std::string_view text = "2026-09-05T11:47:00Z";
    for (auto _ : state)
        benchmark::DoNotOptimize(ISO8601Formatter::read(text));
}
BENCHMARK(BM_ISO8601ReadUtf8)->Repetitions(fewestRuns);

void BM_ISO8601ReadUtf16(benchmark::State& state)
{
    const QString text = QStringLiteral("2026-09-05T11:47:00Z");
    for (auto _ : state)
        benchmark::DoNotOptimize(ISO8601Formatter::read(QStringView(text)));
}
BENCHMARK(BM_ISO8601ReadUtf16)->Repetitions(fewestRuns);

void BM_ISO8601ReadFractionOffset(benchmark::State& state)
{
    const QString text = QStringLiteral("2026-09-05T13:47:00.123+02:00");
    for (auto _ : state)
        benchmark::DoNotOptimize(ISO8601Formatter::read(QStringView(text)));
}
BENCHMARK(BM_ISO8601ReadFractionOffset)->Repetitions(fewestRuns);

void BM_ISO8601WriteBuffer(benchmark::State& state)
{
    double seconds = 1788608820;
    char buffer[ISO8601Formatter::textLength];
    for (auto _ : state) {
        benchmark::DoNotOptimize(ISO8601Formatter::write(Instant{seconds}, buffer));
        seconds += 1;
    }
}
BENCHMARK(BM_ISO8601WriteBuffer)->Repetitions(fewestRuns);

void BM_ISO8601WriteQString(benchmark::State& state)
{
    double seconds = 1788608820;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ISO8601Formatter::write(Instant{seconds}));
        seconds += 1;
    }
}
BENCHMARK(BM_ISO8601WriteQString)->Repetitions(fewestRuns);

}  // namespace

int main(int argc, char** argv) { return runWithTargets(argc, argv); }
