// The places tab with many saved places.
// - Model: one rebuild of the page's rows, reading the texts of a screenful of rows, the update
//   after a fix (one dataChanged), and an import's burst of list changes within one turn (one
//   rebuild after it).
// - Window: the app's real window over a stored document of N places (or N trips on the trail
//   tab): the time from loading the window to the first frame of its content at its size, then the
//   frames of a scroll through the list (p50/p95 counters), its process CPU, and the number of
//   delegates that exist. A frame is drawn at once with grabWindow (polish, sync, render and a
//   read-back of the 393 x 852 image), so the platform's frame timer is not in the figures; the
//   first and last grabs must show content. In the same iteration a plain QML list of the same
//   rows and texts (the floor) is scrolled the same way, and the ratios are printed: over all
//   runs, and run by run (the median of five with their spread).
//   Platform: offscreen with the software renderer; QS_BENCH_PLATFORM=xcb runs on the X display
//   (Xvfb: xvfb-run -a) with OpenGL, as a desktop draws (Mesa's llvmpipe there).
#include "app/AppShell.h"
#include "../tests/support/AttachParts.h"
#include "model/SkerryStore.h"
#include "screens/field/FieldPlacesViewModel.h"
#include "screens/field/FieldTrailViewModel.h"
#include "state/AppState.h"
#include "state/TestSwitches.h"
#include "state/UserDefaults.h"

#include "BenchMain.h"
#include "WindowBench.h"

#include <QGuiApplication>
#include <QIdentityProxyModel>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSGRendererInterface>
#include <QSet>
#include <QLoggingCategory>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

namespace {

using namespace windowbench;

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
        UserDefaults(defaults()).setData(DocumentState::storeKey, SkerryStore::encode(store).value());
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
    attachParts(model, &state);
    for (auto _ : bm) {
        model.rebuildNow();
        benchmark::DoNotOptimize(model.rows()->count());
    }
    bm.SetComplexityN(bm.range(0));
}
BENCHMARK(BM_PlacesRebuild)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Repetitions(fewestRuns)->Complexity(benchmark::oN);

/// The texts of the first 20 rows, as a screenful of delegates reads them.
void BM_PlacesScreenfulOfTexts(benchmark::State& bm)
{
    Document doc(int(bm.range(0)));
    AppState state(doc.setup());
    state.sensors().handleLocationUpdate(LocationAvailability::active, fixAt(46.5, 9.8));
    FieldPlacesViewModel model;
    attachParts(model, &state);
    FieldPlacesRowModel& rows = *model.rows();
    for (auto _ : bm)
        for (int row = 0; row < 20; ++row)
            for (int role : {FieldPlacesRowModel::TitleRole, FieldPlacesRowModel::DetailRole,
                             FieldPlacesRowModel::AccessibleNameRole})
                benchmark::DoNotOptimize(rows.data(rows.index(row), role));
}
BENCHMARK(BM_PlacesScreenfulOfTexts)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Repetitions(fewestRuns);

void BM_PlacesFixUpdate(benchmark::State& bm)
{
    int changes = 0;  // outlives the model and its connection
    Document doc(int(bm.range(0)), QStringLiteral("p5"));
    AppState state(doc.setup());
    state.sensors().handleLocationUpdate(LocationAvailability::active, fixAt(46.5, 9.8));
    FieldPlacesViewModel model;
    attachParts(model, &state);
    QObject::connect(model.rows(), &QAbstractItemModel::dataChanged, [&changes] { ++changes; });
    double lat = 46.5;
    for (auto _ : bm) {
        lat += 1e-5;
        state.sensors().handleLocationUpdate(LocationAvailability::active, fixAt(lat, 9.8));
        QCoreApplication::processEvents();
    }
    bm.counters["dataChangedPerFix"] = double(changes) / double(bm.iterations());
    gatheredTarget("list changes after a fix", atMost, 1, "").push_back(double(changes) / double(bm.iterations()));
}
BENCHMARK(BM_PlacesFixUpdate)->Arg(1000)->Unit(benchmark::kMicrosecond)->Repetitions(fewestRuns);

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
        attachParts(model, &state);
        QObject::connect(model.rows(), &QAbstractItemModel::rowsInserted, [&rebuilds] { ++rebuilds; });
        bm.ResumeTiming();
        for (int b = 1; b <= bursts; ++b)
            state.document().setPlaces(all.mid(0, all.size() * b / bursts));
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(model.rows()->count());
        bm.PauseTiming();
        state.document().flushSaves();
        bm.ResumeTiming();
    }
    bm.counters["rebuildsPerBurst"] = double(rebuilds) / double(bm.iterations());
    gatheredTarget("rebuilds after an import's burst of 100 list changes", atMost, 1, "")
        .push_back(double(rebuilds) / double(bm.iterations()));
}
BENCHMARK(BM_PlacesImportBurst)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(fewestRuns);

/// The floor: a plain QML list of the same rows and texts (two lines each, as tall as ours), in a
/// window of the app's size on the same platform and renderer. With `face`, the same list over one
/// flat opaque rectangle as wide and as tall as our card's face in the window: what filling that
/// much of the window costs the renderer before any row is drawn (a software rasterizer pays for
/// every pixel), printed beside the plain floor so that the rest of our rows' cost can be read.
const char* const floorQml = R"(
import QtQuick
ListView {
    id: list
    required property var rows
    required property real rowHeight
    property bool face: false
    model: rows
    interactive: false
    Rectangle {
        parent: list
        z: -1
        visible: list.face
        x: 21
        width: list.width - 42
        height: list.height
        color: "#fbfbf9"
    }
    delegate: Column {
        required property string title
        required property string detail
        width: ListView.view.width
        height: list.rowHeight
        leftPadding: 20
        Text { text: parent.title; font.pixelSize: 17; textFormat: Text.PlainText }
        Text { text: parent.detail; font.pixelSize: 13; color: "#666666"; textFormat: Text.PlainText }
    }
}
)";

/// `item` or the first list view inside it.
QQuickItem* listViewIn(QQuickItem* item)
{
    if (!item || item->inherits("QQuickListView"))
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = listViewIn(child))
            return found;
    return nullptr;
}

/// The page's Flickable that scrolls the item named `name`.
QQuickItem* pageScrollOf(QQuickItem* item)
{
    QQuickItem* scroll = item;
    while (scroll && scroll->objectName() != u"qsPageScroll")
        scroll = scroll->parentItem();
    return scroll;
}

/// The app's window over a document, on a tab, scrolled; then the plain list of the same rows,
/// scrolled the same way, in the same iteration (alternating, so that a loaded machine weighs on
/// both alike). `rowsOf` gives the model the floor shows and the height of one of our rows.
template <typename Doc, typename Rows>
void windowBeside(benchmark::State& bm, int n, MainTab tab, const QString& listName, Rows rowsOf)
{
    Scroll ours, floor, onFace;
    double delegates = 0;
    // Run by run: this iteration's scroll of ours over the plain list's beside it.
    std::vector<double> cpuRatios, p95Ratios;
    const auto p95Since = [](const Scroll& s, std::size_t from) {
        return percentile(std::vector<double>(s.frames.begin() + std::ptrdiff_t(from), s.frames.end()), 0.95);
    };
    for (auto _ : bm) {
        const double oursCpuBefore = ours.cpu, floorCpuBefore = floor.cpu;
        const std::size_t oursFramesBefore = ours.frames.size(), floorFramesBefore = floor.frames.size();
        Doc doc(n);
        AppShell shell(doc.setup());
        shell.state().shell().setSelectedTab(tab);
        const auto start = Clock::now();
        QQuickWindow* window = shell.load();
        if (!window) {
            bm.SkipWithError("the window did not load");
            return;
        }
        const double first = showAndWaitForFirstFrame(window, start);
        if (first < 0) {
            std::fprintf(stderr, "window %dx%d, content %gx%g\n", window->width(), window->height(),
                         window->contentItem()->width(), window->contentItem()->height());
            bm.SkipWithError("no frame of the sized content");
            return;
        }
        ours.first.push_back(first);
        QQuickItem* list = findItem(window->contentItem(), listName);
        QQuickItem* page = list ? pageScrollOf(list) : nullptr;
        if (!page) {
            bm.SkipWithError("no page scroll");
            return;
        }
        if (!scroll(window, page, ours, bm, "ours"))
            return;
        if (QQuickItem* view = listViewIn(list))
            delegates = double(view->property("contentItem").value<QQuickItem*>()->childItems().size());

        const auto [rows, rowHeight] = rowsOf(shell.state());
        const auto scrollFloor = [&, rows = rows, rowHeight = rowHeight](bool face, Scroll& out, const char* what) {
            FloorWindow plain;
            const auto floorStart = Clock::now();
            if (!plain.load(floorQml,
                            {{"rows", QVariant::fromValue(rows.get())}, {"rowHeight", rowHeight}, {"face", face}},
                            window->size())) {
                bm.SkipWithError("the floor did not load");
                return false;
            }
            const double floorFirst = showAndWaitForFirstFrame(&plain.window, floorStart);
            if (floorFirst < 0) {
                bm.SkipWithError("no frame of the floor");
                return false;
            }
            out.first.push_back(floorFirst);
            return scroll(&plain.window, plain.item.get(), out, bm, what);
        };
        if (!scrollFloor(false, floor, "floor") || !scrollFloor(true, onFace, "floorOnFace"))
            return;
        if (floor.cpu > floorCpuBefore)
            cpuRatios.push_back((ours.cpu - oursCpuBefore) / (floor.cpu - floorCpuBefore));
        if (const double floorP95 = p95Since(floor, floorFramesBefore); floorP95 > 0)
            p95Ratios.push_back(p95Since(ours, oursFramesBefore) / floorP95);
        window->hide();
        shell.state().document().flushSaves();
    }
    ours.report(bm, "ours");
    floor.report(bm, "floor");
    const double p95 = percentile(ours.frames, 0.95), floorP95 = percentile(floor.frames, 0.95);
    bm.counters["p95Ratio"] = floorP95 > 0 ? p95 / floorP95 : 0;
    bm.counters["cpuRatio"] = floor.cpu > 0 ? ours.cpu / floor.cpu : 0;
    const double onFaceP95 = percentile(onFace.frames, 0.95);
    bm.counters["onFaceCpuRatio"] = onFace.cpu > 0 ? ours.cpu / onFace.cpu : 0;
    bm.counters["delegates"] = delegates;
    bm.counters["grabColours"] = ours.colours;
    std::fprintf(stderr, "%s %d: frame p95 %.2f ms against the plain list's %.2f ms: %.2fx; CPU %.2f s against %.2f s: %.2fx\n",
                 listName.toUtf8().constData(), n, p95, floorP95, bm.counters["p95Ratio"].value, ours.cpu, floor.cpu,
                 bm.counters["cpuRatio"].value);
    std::fprintf(stderr, "%s %d: against the plain list on a card's face: frame p95 %.2f ms: %.2fx; CPU %.2f s: %.2fx\n",
                 listName.toUtf8().constData(), n, onFaceP95, onFaceP95 > 0 ? p95 / onFaceP95 : 0, onFace.cpu,
                 bm.counters["onFaceCpuRatio"].value);
    const Spread cpu = spreadOf(cpuRatios), frames = spreadOf(p95Ratios);
    std::fprintf(stderr, "%s %d, run by run against the plain list: CPU median %.2fx (%.2f-%.2fx), frame p95 median %.2fx "
                         "(%.2f-%.2fx), %d runs\n",
                 listName.toUtf8().constData(), n, cpu.median, cpu.min, cpu.max, frames.median,
                 frames.min, frames.max, cpu.runs);
}

struct PlacesDocument : Document {
    explicit PlacesDocument(int n) : Document(n, QStringLiteral("p0")) {}
};

/// A stored document of `n` finished trips of 50 points each, in English.
struct TripsDocument {
    QTemporaryDir dir;
    SwitchOverride noSwitches{SwitchSource::fixed({}, {"bench"})};

    explicit TripsDocument(int n)
    {
        SkerryStore store;
        store.version = SkerryStore::currentVersion;
        store.prefs.language = Lang::en;
        store.prefs.starterContentSeeded = true;
        for (int t = 0; t < n; ++t) {
            QSTrip trip;
            trip.id = "t" + QString::number(t);
            trip.name = "Trip " + QString::number(t);
            trip.status = QSTripStatus::finished;
            trip.source = "recorded";
            trip.kind = "track";
            QSSegment segment;
            for (int i = 0; i < 50; ++i)
                segment.append(QSTripPoint{46.5 + t * 1e-3 + i * 1e-4, 9.8 + std::sin(i * 0.3) * 1e-3, 1800.0 + i,
                                           "2026-07-01T10:00:00Z"});
            trip.segments = {segment};
            trip.startedAt = QStringLiteral("2026-07-01T10:00:00Z");
            trip.endedAt = QStringLiteral("2026-07-01T11:00:00Z");
            store.trips.append(trip);
        }
        UserDefaults(dir.path() + "/defaults").setData(DocumentState::storeKey, SkerryStore::encode(store).value());
    }
    AppState::Setup setup() const
    {
        AppState::Setup s;
        s.defaultsDirectory = dir.path() + "/defaults";
        s.geoidPath = dir.path() + "/none.pgm";
        s.makeHeadingProvider = nullptr;
        s.makeEnvironmentProvider = nullptr;
        return s;
    }
};

/// Rows with the texts of the older-trip rows, under the names the floor reads.
class TripTexts : public QIdentityProxyModel {
public:
    QHash<int, QByteArray> roleNames() const override
    {
        QHash<int, QByteArray> names = sourceModel()->roleNames();
        const int nameRole = names.key("displayName");
        QHash<int, QByteArray> out;
        out.insert(nameRole, "title");
        out.insert(names.key("detail"), "detail");
        return out;
    }
};

void BM_PlacesWindow(benchmark::State& bm)
{
    windowBeside<PlacesDocument>(bm, int(bm.range(0)), MainTab::places, QStringLiteral("field.places.list"),
                                 [](AppState& state) {
                                     auto model = std::make_shared<FieldPlacesViewModel>();
                                     attachParts(*model, &state);
                                     // The floor's model: our row model with its texts.
                                     return std::pair{std::shared_ptr<QAbstractItemModel>(model, model->rows()), 64.0};
                                 });
}
BENCHMARK(BM_PlacesWindow)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(fewestRuns);

void BM_TripsWindow(benchmark::State& bm)
{
    windowBeside<TripsDocument>(bm, int(bm.range(0)), MainTab::trail, QStringLiteral("field.trail.older"),
                                [](AppState& state) {
                                    auto model = std::make_shared<FieldTrailViewModel>();
                                    attachParts(*model, &state);
                                    auto texts = std::make_shared<TripTexts>();
                                    texts->setSourceModel(model->olderTrips());
                                    // Keeps the screen model alive as long as the proxy.
                                    auto both = std::make_shared<std::pair<std::shared_ptr<FieldTrailViewModel>,
                                                                           std::shared_ptr<TripTexts>>>(model, texts);
                                    return std::pair{std::shared_ptr<QAbstractItemModel>(both, texts.get()), 64.0};
                                });
}
BENCHMARK(BM_TripsWindow)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(fewestRuns);

}  // namespace

int main(int argc, char** argv)
{
    chooseBenchPlatform();
    QLoggingCategory::setFilterRules(QStringLiteral("org.fellmark.*=false"));
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    return runBenchmarks<QGuiApplication>(argc, argv);
}
