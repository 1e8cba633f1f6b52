#pragma once
// What every benchmark that times a window's frames shares, so that each measures the same honest
// way: the window is shown and its content item has the window's size and a frame of it has been
// swapped before anything is timed; a grab that shows nothing (one or two colours) is refused; a
// frame is drawn at once with grabWindow (polish, sync, render and a read-back, without the
// platform's frame timer); and the floor (a plain QML window of the same texts) is timed the same
// way in the same run, its ratio printed as N.NNx.
// Platform: offscreen with the software renderer by default; QS_BENCH_PLATFORM=xcb runs on the X
// display (Xvfb: xvfb-run -a) with OpenGL, as a desktop draws (Mesa's llvmpipe there). Call
// chooseBenchPlatform() before the application is made.
#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSet>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace windowbench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

/// Sets the platform and the renderer from QS_BENCH_PLATFORM and says which on stderr.
inline void chooseBenchPlatform()
{
    const bool desktop = qgetenv("QS_BENCH_PLATFORM") == "xcb";
    if (desktop) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
    std::fprintf(stderr, "platform %s, renderer %s\n", desktop ? "xcb" : "offscreen", desktop ? "OpenGL" : "software");
}

inline double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

inline double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

/// Whether a grab shows something: a blank window is one colour (or two, with a bar); text and
/// cards give dozens.
inline bool showsContent(const QImage& image, int* colours = nullptr)
{
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            seen.insert(image.pixel(x, y));
    if (colours)
        *colours = int(seen.size());
    return !image.isNull() && seen.size() >= 16;
}

/// Shows the window (if it is not shown yet) and waits until its content item has the window's
/// size and a frame of it has been swapped; milliseconds from `from` to that frame, or a negative
/// value after 60 s (a loaded machine takes seconds).
inline double showAndWaitForFirstFrame(QQuickWindow* window, Clock::time_point from)
{
    // Under the threaded render loop frameSwapped comes from the render thread and is delivered
    // queued: a call may still be queued when this function has returned (disconnect does not
    // drop it), so what the call writes is shared with it, not kept on this stack.
    struct Seen {
        bool swapped = false;
        double at = -1;
    };
    const auto seen = std::make_shared<Seen>();
    const QMetaObject::Connection c = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [seen, window, from] {
            if (!seen->swapped && window->contentItem()->size() == window->size()) {
                seen->swapped = true;
                seen->at = msSince(from);
            }
        },
        Qt::QueuedConnection);
    if (!window->isVisible())
        window->show();
    window->requestUpdate();
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!seen->swapped && Clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        window->requestUpdate();
    }
    QObject::disconnect(c);
    return seen->at;
}

/// Draws one frame now (layout, delegates, sync and render, read back into an image: the
/// platform's frame timer is not waited for); milliseconds from `from`.
inline double frameNow(QQuickWindow* window, Clock::time_point from, QImage* grab = nullptr)
{
    QImage image = window->grabWindow();
    const double ms = msSince(from);
    if (grab)
        *grab = std::move(image);
    return ms;
}

inline QQuickItem* findItem(QQuickItem* root, const QString& name)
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

/// QS_BENCH_GRABS=folder keeps grabs to look at, as folder/<name>.png.
inline void keepGrab(const QImage& grab, const QString& name)
{
    if (const QString folder = qEnvironmentVariable("QS_BENCH_GRABS"); !folder.isEmpty())
        grab.save(folder + "/" + name + ".png");
}

/// Grabs a frame now and fails the benchmark when it shows nothing.
inline bool grabShowsContent(QQuickWindow* window, benchmark::State& bm, const std::string& what,
                             int* colours = nullptr)
{
    QImage grab;
    frameNow(window, Clock::now(), &grab);
    if (showsContent(grab, colours))
        return true;
    bm.SkipWithError((what + ": the grab is blank").c_str());
    return false;
}

/// Prints ours beside the floor: "<what>: <label> a ms against the floor's b ms: N.NNx".
inline double printRatio(const std::string& what, const char* label, double ours, double floor, const char* unit)
{
    const double ratio = floor > 0 ? ours / floor : 0;
    std::fprintf(stderr, "%s: %s %.2f %s against the floor's %.2f %s: %.2fx\n", what.c_str(), label, ours, unit,
                 floor, unit, ratio);
    return ratio;
}

/// The figures of one window's scroll.
struct Scroll {
    std::vector<double> first, frames;
    double cpu = 0;
    int colours = 0;

    void report(benchmark::State& bm, const char* name) const
    {
        bm.counters[std::string(name) + "FirstFrameMs"] = percentile(first, 0.5);
        bm.counters[std::string(name) + "P50Ms"] = percentile(frames, 0.5);
        bm.counters[std::string(name) + "P95Ms"] = percentile(frames, 0.95);
        bm.counters[std::string(name) + "CpuS"] = cpu;
    }
};

constexpr int scrollSteps = 120;
constexpr double scrollStep = 37.0;

/// Scrolls `flickable` step by step, one frame each, and checks the first and the last grab.
inline bool scroll(QQuickWindow* window, QObject* flickable, Scroll& out, benchmark::State& bm, const char* what)
{
    QImage grab;
    frameNow(window, Clock::now(), &grab);
    if (!showsContent(grab, &out.colours)) {
        bm.SkipWithError((std::string(what) + ": the first grab is blank").c_str());
        return false;
    }
    const double cpuBefore = processCpuSeconds();
    for (int step = 1; step <= scrollSteps; ++step) {
        const auto t = Clock::now();
        flickable->setProperty("contentY", step * scrollStep);
        out.frames.push_back(frameNow(window, t, step == scrollSteps ? &grab : nullptr));
    }
    out.cpu += processCpuSeconds() - cpuBefore;
    if (!showsContent(grab)) {
        bm.SkipWithError((std::string(what) + ": the last grab is blank").c_str());
        return false;
    }
    keepGrab(grab, QString::fromLatin1(what) + "-" + flickable->objectName());
    return true;
}

/// A plain QML item made from `qml` with `properties`, in a window of its own of `size`: the
/// floor that ours is measured against.
struct FloorWindow {
    QQuickWindow window;
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> item;

    bool load(const char* qml, const QVariantMap& properties, QSize size)
    {
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(QStringLiteral("qrc:/bench/Floor.qml")));
        QObject* made = component.createWithInitialProperties(properties);
        item.reset(qobject_cast<QQuickItem*>(made));
        if (!item) {
            delete made;
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return false;
        }
        window.resize(size);
        item->setParentItem(window.contentItem());
        item->setSize(size);
        return true;
    }
};

/// The texts of the visible text items under `root` (Text, TextEdit, TextInput), in item order.
inline QStringList visibleTexts(QQuickItem* root)
{
    QStringList texts;
    if (!root || !root->isVisible())
        return texts;
    if (root->inherits("QQuickText") || root->inherits("QQuickTextEdit") || root->inherits("QQuickTextInput")) {
        if (const QString text = root->property("text").toString(); !text.isEmpty())
            texts.append(text);
    }
    for (QQuickItem* child : root->childItems())
        texts += visibleTexts(child);
    return texts;
}

}  // namespace windowbench
