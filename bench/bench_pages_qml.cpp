// The settings page and two static text pages, built and drawn the way the app does: the app's own
// engine and singletons (AppState over an empty temporary store, no sensors), a 393 x 852 window
// that is shown, with its content at that size and its first frame swapped, before anything is
// timed. For each page two figures, each the median of the runs:
//   creation     the page component instantiated under the window's content item
//   first frame  from then until a frame holding the page is drawn (grabWindow: polish, sync,
//                render and read-back, without the platform's frame timer)
// A fresh page is created for every run and destroyed after it; every grab must show the page
// (not a blank window). The window, the engine, the compiled components and the shadow images
// (kept by size and colour) are warm after the first run: the medians are those of a page opened
// again. The first run in the process (compiling the page, blurring every shadow) is reported
// separately as first_run_ms.
// The floor, timed the same way in the same runs (alternating): a plain QML page showing the same
// texts (those of the page's visible text items) in a column of Text items; the ratio of the
// medians of creation plus first frame is printed as N.NNx.
// Platform: offscreen with the software renderer; QS_BENCH_PLATFORM=xcb runs on the X display
// (Xvfb: xvfb-run -a) with OpenGL, as a desktop draws.
// QS_BENCH_CENSUS=1 also prints the page's items by type.
// QS_BENCH_PAGE_ONLY=1 leaves the floor out (no ratio then): for a profiler's count of the page's
// runs alone, e.g. valgrind --tool=callgrind --toggle-collect='*Runs::run*'; the page is then
// made and drawn once before the runs (outside Runs::run), so that the count is of warm runs.
// Target: the settings page's creation and first frame at most 3x its floor's, run by run.
#include "app/AppShell.h"

#include "Verdict.h"
#include "WindowBench.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <string>

namespace {

using namespace windowbench;

constexpr QSize pageSize(393, 852);

struct Harness {
    QTemporaryDir dir;
    std::unique_ptr<AppShell> shell;
    QQuickWindow window;
    bool shown = false;

    Harness()
    {
        AppState::Setup setup;
        setup.defaultsDirectory = dir.path() + "/defaults";
        setup.geoidPath = dir.path() + "/none.pgm";
        setup.makeHeadingProvider = nullptr;
        setup.makeLocationProvider = nullptr;
        setup.makeEnvironmentProvider = nullptr;
        shell = std::make_unique<AppShell>(std::move(setup));
        window.resize(pageSize);
        // The empty window's own first frame at its size, so that every run measures a page's frame.
        shown = showAndWaitForFirstFrame(&window, Clock::now()) >= 0;
    }

    static Harness& get()
    {
        static int argc = 1;
        static char name[] = "bench_pages_qml";
        static char* argv[] = {name, nullptr};
        static QGuiApplication* app = [] {
            chooseBenchPlatform();
            return new QGuiApplication(argc, argv);
        }();
        Q_UNUSED(app);
        static Harness harness;
        return harness;
    }
};

const char* const floorQml = R"(
import QtQuick
Rectangle {
    id: page
    required property var texts
    width: 393
    height: 852
    color: "white"
    Column {
        x: 20
        y: 20
        width: page.width - 40
        spacing: 8
        Repeater {
            model: page.texts
            Text {
                required property string modelData
                width: parent.width
                text: modelData
                wrapMode: Text.Wrap
                font.pixelSize: 15
                textFormat: Text.PlainText
            }
        }
    }
}
)";

/// What a page is made of: its items, all and those that show, and how many of each type.
struct Census {
    int items = 0, shownItems = 0;
    std::map<std::string, std::pair<int, int>> byType;  // type: all, shown

    void countItems(const QQuickItem* item)
    {
        ++items;
        QString type = QString::fromLatin1(item->metaObject()->className());
        if (const qsizetype cut = type.indexOf(QLatin1String("_QML")); cut > 0)
            type.truncate(cut);
        auto& [all, shown] = byType[type.toStdString()];
        ++all;
        if (item->isVisible()) {
            ++shownItems;
            ++shown;
        }
        for (const QQuickItem* child : item->childItems())
            countItems(child);
    }
    static Census of(QQuickItem* page)
    {
        Census c;
        c.countItems(page);
        return c;
    }
    void print(const std::string& name) const
    {
        for (const auto& [type, counts] : byType)
            std::fprintf(stderr, "%s:   %4d %-28s (%d shown)\n", name.c_str(), counts.first, type.c_str(), counts.second);
    }
};

/// One page's runs: made from `component` with `properties`, shown, drawn, checked and destroyed.
struct Runs {
    std::vector<double> created, drawn;
    double firstRun = -1;
    Census census;

    double median(const std::vector<double>& v) const { return percentile(v, 0.5); }
    double total() const { return median(created) + median(drawn); }

    /// One run; false (and the benchmark failed) when the page did not load or drew nothing.
    bool run(Harness& h, QQmlComponent& component, const QVariantMap& properties, benchmark::State& state,
             const std::string& what, QStringList* texts = nullptr)
    {
        auto start = Clock::now();
        QObject* object = component.createWithInitialProperties(properties);
        auto* page = qobject_cast<QQuickItem*>(object);
        if (!page) {
            state.SkipWithError((what + " did not load: " + component.errorString().toStdString()).c_str());
            delete object;
            return false;
        }
        page->setParentItem(h.window.contentItem());
        const double createMs = msSince(start);
        start = Clock::now();
        QImage grab;
        const double drawMs = frameNow(&h.window, start, &grab);
        if (firstRun < 0)
            firstRun = createMs + drawMs;
        created.push_back(createMs);
        drawn.push_back(drawMs);
        const bool content = showsContent(grab);
        if (texts)
            *texts = visibleTexts(page);
        if (created.size() == 1) {
            keepGrab(grab, QString::fromStdString(what));
            census = Census::of(page);
        }
        delete page;
        QCoreApplication::processEvents();
        if (!content)
            state.SkipWithError((what + ": the grab is blank").c_str());
        return content;
    }
};

// One page made, drawn and destroyed outside Runs::run: the compiling and the first shadows paid
// before a profiler counts the runs.
void warmUp(Harness& h, QQmlComponent& component)
{
    QObject* object = component.create();
    if (auto* page = qobject_cast<QQuickItem*>(object)) {
        page->setParentItem(h.window.contentItem());
        QImage grab;
        frameNow(&h.window, Clock::now(), &grab);
    }
    delete object;
    QCoreApplication::processEvents();
}

// targetRatio: the stated bound on the run-by-run ratio to the floor, or 0 for none.
void runPage(benchmark::State& state, const QByteArray& type, double targetRatio = 0)
{
    Harness& h = Harness::get();
    if (!h.shown) {
        state.SkipWithError("no frame of the sized window");
        return;
    }
    QQmlComponent component(&h.shell->engine());
    component.setData("import QtQuick\nimport Fellmark.Design\nimport Fellmark.Pages\n" + type
                          + " { width: 393; height: 852; pal: QSAppearance.light; tabIndex: 0 }\n",
                      QUrl("qrc:/bench/Page.qml"));
    QQmlComponent floorComponent(&h.shell->engine());
    floorComponent.setData(floorQml, QUrl("qrc:/bench/Floor.qml"));
    if (component.isError() || floorComponent.isError()) {
        state.SkipWithError((component.errorString() + floorComponent.errorString()).toUtf8().constData());
        return;
    }
    const std::string name = type.toStdString();
    Runs ours, floor;
    QStringList texts;
    std::vector<double> ratios;  // run by run: ours over the floor's run beside it
    const bool pageOnly = qEnvironmentVariableIntValue("QS_BENCH_PAGE_ONLY") != 0;
    if (pageOnly)
        warmUp(h, component);
    for (auto _ : state) {
        if (!ours.run(h, component, {}, state, name, texts.isEmpty() ? &texts : nullptr))
            return;
        state.SetIterationTime((ours.created.back() + ours.drawn.back()) / 1e3);
        if (pageOnly)
            continue;
        state.PauseTiming();
        const bool floorShown = floor.run(h, floorComponent, {{"texts", texts}}, state, name + "-floor");
        state.ResumeTiming();
        if (!floorShown)
            return;
        ratios.push_back((ours.created.back() + ours.drawn.back()) / (floor.created.back() + floor.drawn.back()));
    }
    state.counters["creation_ms"] = ours.median(ours.created);
    state.counters["first_frame_ms"] = ours.median(ours.drawn);
    state.counters["first_run_ms"] = ours.firstRun;
    state.counters["floor_creation_ms"] = floor.median(floor.created);
    state.counters["floor_first_frame_ms"] = floor.median(floor.drawn);
    state.counters["texts"] = double(texts.size());
    state.counters["items"] = ours.census.items;
    state.counters["shown_items"] = ours.census.shownItems;
    state.counters["floor_items"] = floor.census.items;
    std::fprintf(stderr, "%s: %d items (%d shown); the floor %d items\n", name.c_str(), ours.census.items,
                 ours.census.shownItems, floor.census.items);
    // QS_BENCH_CENSUS=1: the page's items by type.
    if (qEnvironmentVariableIntValue("QS_BENCH_CENSUS") != 0)
        ours.census.print(name);
    if (pageOnly)
        return;
    state.counters["ratio"] = printRatio(name, "creation and first frame", ours.total(), floor.total(), "ms");
    const Spread r = spreadOf(ratios);
    std::fprintf(stderr, "%s: run by run against the floor: median %.2fx (%.2f-%.2fx, %d runs)\n", name.c_str(),
                 r.median, r.min, r.max, r.runs);
    if (targetRatio > 0)
        printTarget((name + " creation and first frame against its floor").c_str(), ratios, atMost, targetRatio, "x");
}

void BM_SettingsPage(benchmark::State& state) { runPage(state, "FieldSettingsView", 3.0); }
void BM_HelpPage(benchmark::State& state) { runPage(state, "HelpView"); }
void BM_TermsPage(benchmark::State& state) { runPage(state, "TermsView"); }

BENCHMARK(BM_SettingsPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_HelpPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_TermsPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
