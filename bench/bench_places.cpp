// The places tab with many saved places.
// - Model: one rebuild of the page's rows, reading the texts of a screenful of rows, the update
//   after a fix (one dataChanged), and an import's burst of list changes within one turn (one
//   rebuild after it).
// - Window: the app's real window on the offscreen platform over a stored document of N places:
//   the time from loading the window to its first frame on the places tab, then the frames of a
//   scroll through the list (p50/p95 counters) and the number of delegates that exist. A frame is
//   drawn at once with grabWindow (polish, sync, render and a read-back of the 393 x 852 image),
//   so the platform's frame timer is not in the figures.
#include "app/AppShell.h"
#include "model/SkerryStore.h"
#include "screens/field/FieldPlacesViewModel.h"
#include "state/AppState.h"
#include "state/TestSwitches.h"
#include "state/UserDefaults.h"

#include "BenchMain.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <limits>

namespace {

using Clock = std::chrono::steady_clock;

QList<QSPlace> manyPlaces(int n)
{
    QList<QSPlace> places;
    places.reserve(n);
    for (int i = 0; i < n; ++i)
        places.append(QSPlace{"p" + QString::number(i), QString(), 46 + i * 1e-4, 9.8 + i * 1e-4, std::nullopt,
                              QStringLiteral("recorded")});
    return places;
}

LocationFix fixAt(double lat, double lon)
{
    LocationFix fix;
    fix.lat = lat;
    fix.lon = lon;
    fix.horizontalAccuracy = 5;
    return fix;
}

/// A state over a stored document of `n` unnamed places, in English, no providers.
struct Document {
    QTemporaryDir dir;
    SwitchOverride noSwitches{SwitchSource::fixed({}, {"bench"})};

    explicit Document(int n, std::optional<QString> target = {})
    {
        SkerryStore store;
        store.version = SkerryStore::currentVersion;
        store.prefs.language = Lang::en;
        store.prefs.starterContentSeeded = true;
        store.places = manyPlaces(n);
        store.targetId = std::move(target);
        UserDefaults(defaults()).setData(AppState::storeKey, SkerryStore::encode(store).value());
    }
    QString defaults() const { return dir.path() + "/defaults"; }
    AppState::Setup setup() const
    {
        AppState::Setup s;
        s.defaultsDirectory = defaults();
        s.geoidPath = dir.path() + "/none.pgm";
        s.makeHeadingProvider = nullptr;
        s.makeEnvironmentProvider = nullptr;
        return s;
    }
};

void BM_PlacesRebuild(benchmark::State& bm)
{
    Document doc(int(bm.range(0)), QStringLiteral("p5"));
    AppState state(doc.setup());
    FieldPlacesViewModel model;
    model.setAppState(&state);
    for (auto _ : bm) {
        model.rebuildNow();
        benchmark::DoNotOptimize(model.rows()->count());
    }
    bm.SetComplexityN(bm.range(0));
}
BENCHMARK(BM_PlacesRebuild)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

/// The texts of the first 20 rows, as a screenful of delegates reads them.
void BM_PlacesScreenfulOfTexts(benchmark::State& bm)
{
    Document doc(int(bm.range(0)));
    AppState state(doc.setup());
    state.handleLocationUpdate(LocationAvailability::active, fixAt(46.5, 9.8));
    FieldPlacesViewModel model;
    model.setAppState(&state);
    FieldPlacesRowModel& rows = *model.rows();
    for (auto _ : bm)
        for (int row = 0; row < 20; ++row)
            for (int role : {FieldPlacesRowModel::TitleRole, FieldPlacesRowModel::DetailRole,
                             FieldPlacesRowModel::AccessibleNameRole})
                benchmark::DoNotOptimize(rows.data(rows.index(row), role));
}
BENCHMARK(BM_PlacesScreenfulOfTexts)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_PlacesFixUpdate(benchmark::State& bm)
{
    Document doc(int(bm.range(0)), QStringLiteral("p5"));
    AppState state(doc.setup());
    state.handleLocationUpdate(LocationAvailability::active, fixAt(46.5, 9.8));
    FieldPlacesViewModel model;
    model.setAppState(&state);
    int changes = 0;
    QObject::connect(model.rows(), &QAbstractItemModel::dataChanged, [&changes] { ++changes; });
    double lat = 46.5;
    for (auto _ : bm) {
        lat += 1e-5;
        state.handleLocationUpdate(LocationAvailability::active, fixAt(lat, 9.8));
        QCoreApplication::processEvents();
    }
    bm.counters["dataChangedPerFix"] = double(changes) / double(bm.iterations());
}
BENCHMARK(BM_PlacesFixUpdate)->Arg(1000)->Unit(benchmark::kMicrosecond);

/// An import that replaces the list `bursts` times within one turn, ending at 10,000 places.
void BM_PlacesImportBurst(benchmark::State& bm)
{
    const QList<QSPlace> all = manyPlaces(10000);
    const int bursts = int(bm.range(0));
    int rebuilds = 0;
    for (auto _ : bm) {
        bm.PauseTiming();
        Document doc(0);
        AppState state(doc.setup());
        FieldPlacesViewModel model;
        model.setAppState(&state);
        QObject::connect(model.rows(), &QAbstractItemModel::rowsInserted, [&rebuilds] { ++rebuilds; });
        bm.ResumeTiming();
        for (int b = 1; b <= bursts; ++b)
            state.setPlaces(all.mid(0, all.size() * b / bursts));
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(model.rows()->count());
        bm.PauseTiming();
        state.flushSaves();
        bm.ResumeTiming();
    }
    bm.counters["rebuildsPerBurst"] = double(rebuilds) / double(bm.iterations());
}
BENCHMARK(BM_PlacesImportBurst)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

/// Draws one frame now (layout, delegates, sync and render, read back into an image: the platform's
/// frame timer is not waited for); milliseconds from `from`.
double frameNow(QQuickWindow* window, Clock::time_point from)
{
    benchmark::DoNotOptimize(window->grabWindow());
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findItem(child, name))
            return found;
    return nullptr;
}

void BM_PlacesWindow(benchmark::State& bm)
{
    const int n = int(bm.range(0));
    std::vector<double> first, frames;
    double delegates = 0;
    for (auto _ : bm) {
        Document doc(n, QStringLiteral("p0"));
        AppShell shell(doc.setup());
        const auto start = Clock::now();
        QQuickWindow* window = shell.load();
        if (!window) {
            bm.SkipWithError("the window did not load");
            return;
        }
        window->show();
        first.push_back(frameNow(window, start));

        QQuickItem* list = findItem(window->contentItem(), QStringLiteral("field.places.list"));
        auto* scroll = list ? qobject_cast<QQuickItem*>(list->parentItem()->parentItem()->parentItem()) : nullptr;
        while (scroll && scroll->objectName() != u"qsPageScroll")
            scroll = scroll->parentItem();
        if (!scroll) {
            bm.SkipWithError("no page scroll");
            return;
        }
        for (int step = 1; step <= 120; ++step) {
            const auto t = Clock::now();
            scroll->setProperty("contentY", step * 37.0);
            frames.push_back(frameNow(window, t));
        }
        delegates = double(list->property("contentItem").value<QQuickItem*>()->childItems().size());
        shell.state().flushSaves();
    }
    bm.counters["firstFrameMs"] = percentile(first, 0.5);
    bm.counters["scrollP50Ms"] = percentile(frames, 0.5);
    bm.counters["scrollP95Ms"] = percentile(frames, 0.95);
    bm.counters["delegates"] = delegates;
}
BENCHMARK(BM_PlacesWindow)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QLoggingCategory::setFilterRules(QStringLiteral("org.fellmark.*=false"));
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    return runBenchmarks<QGuiApplication>(argc, argv);
}
