// The trail screen's derived values: the order of 1,000 trips, and what one recorded fix costs
// when the active trip and 100 stored trips hold 10,000 points each.
// Targets: sorting 1,000 trips <= 1 ms; the update after a fix <= 3 ms (one QSTripStats of a
// 10,000-point trip takes most of a millisecond, so the statistics are kept per trip). Each is
// printed after the table: the median of five repetitions with their spread, "met" or "missed".
#include "model/ISO8601Formatter.h"
#include "screens/field/FieldTrailSummary.h"
#include "screens/field/FieldTripStatsCache.h"

#include "Verdict.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

const Instant kStart = *ISO8601Formatter::read(std::string_view("2026-09-05T09:00:00Z"));

QSTrip walkTrip(int index, int points, QSTripStatus status)
{
    QSSegment segment;
    segment.reserve(points);
    for (int i = 0; i < points; ++i) {
        const double t = i * 0.001;
        segment.append(QSTripPoint{46.496 + 0.01 * std::sin(t), 9.839 + 0.015 * std::sin(1.7 * t),
                                   1810 + 300 * std::sin(0.5 * t), ISO8601Formatter::write(kStart + 5.0 * i)});
    }
    QSTrip trip;
    trip.id = QString::number(index);
    trip.source = index % 7 == 0 ? "starter" : "recorded";
    trip.status = status;
    trip.startedAt = ISO8601Formatter::write(kStart + (-86400.0 * index));
    if (status == QSTripStatus::finished)
        trip.endedAt = ISO8601Formatter::write(kStart + (3600 - 86400.0 * index));
    trip.segments = {segment};
    return trip;
}

void BM_SortThousandTrips(benchmark::State& state)
{
    QList<QSTrip> trips;
    for (int i = 0; i < 1000; ++i)
        trips.append(walkTrip((i * 7919) % 1000, 2, i == 500 ? QSTripStatus::active : QSTripStatus::finished));
    for (auto _ : state)
        benchmark::DoNotOptimize(FieldTrailSummary::sortedOrder(trips));
}
BENCH_TARGET(BM_SortThousandTrips, "sorting 1,000 trips", atMost, 1000, "us");
BENCHMARK(BM_SortThousandTrips)->Unit(benchmark::kMicrosecond)->Repetitions(fewestRuns);

void BM_FixWithHundredStoredTrips(benchmark::State& state)
{
    QList<QSTrip> trips{walkTrip(0, 10'000, QSTripStatus::active)};
    for (int i = 1; i <= 100; ++i)
        trips.append(walkTrip(i, 10'000, QSTripStatus::finished));
    FieldTripStatsCache cache;
    cache.update(trips);
    int n = 0;
    for (auto _ : state) {
        // A capped recording: the oldest point goes, the new one comes.
        QSSegment& points = trips[0].segments[0];
        points.removeFirst();
        points.append(QSTripPoint{46.5 + n * 1e-6, 9.8, 1900.0, ISO8601Formatter::write(kStart + 5.0 * (10'000 + n))});
        ++n;
        cache.update(trips);
        benchmark::DoNotOptimize(FieldTrailSummary::totals(trips, cache.facts()));
        benchmark::DoNotOptimize(FieldTrailSummary::newestRow(trips));
    }
}
BENCH_TARGET(BM_FixWithHundredStoredTrips, "the update after a fix", atMost, 3, "ms");
BENCHMARK(BM_FixWithHundredStoredTrips)->Unit(benchmark::kMillisecond)->Repetitions(fewestRuns);

}  // namespace

int main(int argc, char** argv) { return runWithTargets(argc, argv); }
