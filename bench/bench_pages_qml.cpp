// The settings page and a static text page, built and drawn the way the app does: the app's own
// engine and singletons (AppState over an empty temporary store, no sensors), the software
// renderer, a 393 x 852 window. For each page two figures, each the median of the runs:
//   creation     the page component instantiated under the window's content item
//   first frame  from then until the window has drawn and shown the frame holding the page
// A fresh page is created for every run and destroyed after it. The window, the engine, the
// compiled components and the shadow images (kept by size and colour) are warm after the first
// run: the medians are those of a page opened again. The first run in the process (compiling the
// page, blurring every shadow) is reported separately as first_run_ms.
#include "app/AppShell.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct Harness {
    QTemporaryDir dir;
    std::unique_ptr<AppShell> shell;
    QQuickWindow window;

    Harness()
    {
        AppState::Setup setup;
        setup.defaultsDirectory = dir.path() + "/defaults";
        setup.geoidPath = dir.path() + "/none.pgm";
        setup.makeHeadingProvider = nullptr;
        setup.makeLocationProvider = nullptr;
        setup.makeEnvironmentProvider = nullptr;
        shell = std::make_unique<AppShell>(std::move(setup));
        window.resize(393, 852);
        window.show();
        // The empty window's own first frame, so that every run measures a page's frame.
        QEventLoop loop;
        QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
        loop.exec();
    }

    static Harness& get()
    {
        static int argc = 1;
        static char name[] = "bench_pages_qml";
        static char* argv[] = {name, nullptr};
        static QGuiApplication* app = [] {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
            return new QGuiApplication(argc, argv);
        }();
        Q_UNUSED(app);
        static Harness harness;
        return harness;
    }
};

void runPage(benchmark::State& state, const QByteArray& type)
{
    Harness& h = Harness::get();
    QQmlComponent component(&h.shell->engine());
    component.setData("import QtQuick\nimport Fellmark.Design\nimport Fellmark.Pages\n" + type
                          + " { width: 393; height: 852; pal: QSAppearance.light; tabIndex: 0 }\n",
                      QUrl("qrc:/bench/Page.qml"));
    if (component.isError()) {
        state.SkipWithError(component.errorString().toUtf8().constData());
        return;
    }
    std::vector<double> created, drawn;
    double firstRun = -1;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QObject* object = component.create();
        auto* page = qobject_cast<QQuickItem*>(object);
        if (!page) {
            state.SkipWithError("the page did not load");
            delete object;
            return;
        }
        page->setParentItem(h.window.contentItem());
        const double createMs = clock.nsecsElapsed() / 1e6;
        clock.restart();
        QEventLoop loop;
        QObject::connect(&h.window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
        h.window.update();
        loop.exec();
        const double drawMs = clock.nsecsElapsed() / 1e6;
        if (firstRun < 0)
            firstRun = createMs + drawMs;
        created.push_back(createMs);
        drawn.push_back(drawMs);
        state.SetIterationTime((createMs + drawMs) / 1e3);
        delete page;
        QCoreApplication::processEvents();
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["creation_ms"] = median(created);
    state.counters["first_frame_ms"] = median(drawn);
    state.counters["first_run_ms"] = firstRun;
}

void BM_SettingsPage(benchmark::State& state) { runPage(state, "FieldSettingsView"); }
void BM_HelpPage(benchmark::State& state) { runPage(state, "HelpView"); }
void BM_TermsPage(benchmark::State& state) { runPage(state, "TermsView"); }

BENCHMARK(BM_SettingsPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_HelpPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_TermsPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
