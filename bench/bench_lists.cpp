// What the list models cost. A recorded fix reaches the trips model as the change of one row:
// timed is that notification with the model attached (and a reader of the row's roles, as a
// delegate would re-read them) beside the same notification without a model. The places model's
// display names after a change of the list (index rebuilt, 10,000 unnamed places numbered) are
// timed beside the former numbering by a search per row.
#include "model/K.h"
#include "model/TextTable.h"
#include "state/AppState.h"
#include "state/PlaceListModel.h"
#include "state/TestSwitches.h"
#include "state/TripListModel.h"

#include "BenchMain.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct Bench {
    QTemporaryDir dir;
    SwitchOverride noSwitches{SwitchSource::fixed({}, {"bench"})};
    std::unique_ptr<AppState> state;

    Bench()
    {
        AppState::Setup setup;
        setup.defaultsDirectory = dir.path() + "/defaults";
        setup.makeHeadingProvider = nullptr;
        setup.makeLocationProvider = nullptr;
        setup.makeEnvironmentProvider = nullptr;
        state = std::make_unique<AppState>(std::move(setup));
        state->document().setPlaces({});
        state->document().setTrips({});
    }

    /// A recorded active trip of `points` points behind nine finished ones.
    void addTrips(int points)
    {
        QList<QSTrip> trips;
        for (int t = 0; t < 10; ++t) {
            QSTrip trip;
            trip.id = QStringLiteral("trip-%1").arg(t);
            trip.status = t == 9 ? QSTripStatus::active : QSTripStatus::finished;
            trip.source = "recorded";
            trip.kind = "track";
            QSSegment segment;
            const int n = t == 9 ? points : 100;
            segment.reserve(n);
            for (int i = 0; i < n; ++i)
                segment.append(QSTripPoint{46.5 + i * 1e-5, 9.8, 1850.0, QStringLiteral("2026-07-01T10:00:00Z")});
            trip.segments = {segment};
            trips << trip;
        }
        state->document().setTrips(trips);
        state->document().setActiveTripId(trips.constLast().id);
        QCoreApplication::processEvents();
        state->document().flushSaves();
    }
};

void BM_FixRowChange(benchmark::State& bench, bool withModel, bool withReader)
{
    // Before the state: the connection lives as long as the model, so what it counts must too.
    int changes = 0;
    qsizetype read = 0;
    Bench b;
    b.addTrips(10000);
    TripListModel* model = withModel ? b.state->document().tripList() : nullptr;
    if (model)
        QObject::connect(model, &QAbstractItemModel::dataChanged,
                         [&changes, &read, model, withReader](const QModelIndex& first) {
                             ++changes;
                             if (withReader) {
                                 read += model->data(first, TripListModel::DisplayNameRole).toString().size();
                                 read += model->data(first, TripListModel::PointCountRole).toInt();
                                 read += model->data(first, TripListModel::IsActiveRole).toBool();
                             }
                         });
    for (auto _ : bench)
        emit b.state->document().tripChanged(9);  // what recordFix announces after appending
    bench.counters["dataChanged"] = benchmark::Counter(changes, benchmark::Counter::kAvgIterations);
    benchmark::DoNotOptimize(read);
}
BENCHMARK_CAPTURE(BM_FixRowChange, without_model, false, false)->Unit(benchmark::kMicrosecond)->Repetitions(fewestRuns);
BENCHMARK_CAPTURE(BM_FixRowChange, with_model, true, false)->Unit(benchmark::kMicrosecond)->Repetitions(fewestRuns);
BENCHMARK_CAPTURE(BM_FixRowChange, with_model_and_reader, true, true)->Unit(benchmark::kMicrosecond)->Repetitions(fewestRuns);

QList<QSPlace> unnamedPlaces(int n)
{
    QList<QSPlace> places;
    places.reserve(n);
    for (int i = 0; i < n; ++i)
        places << QSPlace{QStringLiteral("place-%1").arg(i), {}, 46.5 + i * 1e-4, 9.8, std::nullopt, "imported"};
    return places;
}

void BM_DisplayNamesOfUnnamedPlaces(benchmark::State& bench)
{
    Bench b;
    b.state->document().setPlaces(unnamedPlaces(int(bench.range(0))));
    PlaceListModel* model = b.state->document().placeList();
    qsizetype total = 0;
    for (auto _ : bench) {
        emit b.state->document().placesChanged();  // a change of the list: the row index is built anew
        for (int row = 0; row < model->rowCount(); ++row)
            total += model->data(model->index(row), PlaceListModel::DisplayNameRole).toString().size();
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_DisplayNamesOfUnnamedPlaces)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(fewestRuns);

/// The numbering as it was: a search of the list for every name.
void BM_DisplayNamesBySearchPerRow(benchmark::State& bench)
{
    const QList<QSPlace> places = unnamedPlaces(int(bench.range(0)));
    qsizetype total = 0;
    for (auto _ : bench)
        for (const QSPlace& place : places) {
            const qsizetype index = places.indexOf(place);
            total += ::tr(Lang::en, K::defaultPlaceName, {{QStringLiteral("n"), QString::number(index + 1)}}).size();
        }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_DisplayNamesBySearchPerRow)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(fewestRuns);

}  // namespace

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QLoggingCategory::setFilterRules(QStringLiteral("org.fellmark.app.*.info=false"));
    return runBenchmarks<QCoreApplication>(argc, argv);
}
