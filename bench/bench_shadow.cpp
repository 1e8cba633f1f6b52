// The soft shadows a first frame makes: the welcome photo's (about 390 x 374 px, blur 20) at
// device pixel ratios 1 and 3, and a places card's (blur 5). Every iteration makes a new image
// (the colour changes, so the cache never answers); the bytes the cache then holds for one
// shadow are reported as a counter, and painting a cached shadow (as a window repaint does) is
// timed beside it.
#include "design/QSShadow.h"

#include "BenchMain.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

QSShadowStyle shadowStyle(double radius, int alpha, double blur, double offsetY)
{
    QSShadowStyle style;
    style.radius = radius;
    style.color = QColor(0, 0, 0, alpha);
    style.blur = blur;
    style.offsetY = offsetY;
    return style;
}
QSShadowStyle welcomeStyle() { return shadowStyle(25, 26, 20, 10); }
QSShadowStyle cardStyle() { return shadowStyle(20, 20, 5, 2); }

const QRectF kWelcomePhoto(30, 30, 390, 374.4);
const QRectF kCard(8, 8, 358, 96);

void make(benchmark::State& state, const QRectF& shape, QSShadowStyle style, double dpr)
{
    const int alpha = style.color.alpha();
    qsizetype bytes = 0;
    unsigned n = 0;
    for (auto _ : state) {
        // A colour not made before: a fresh image each time.
        ++n;
        style.color = QColor(int(n & 0xff), int((n >> 8) & 0xff), int((n >> 16) & 0xff), alpha);
        const QSShadowImage shadow = shadowImage(shape, style, dpr);
        bytes = shadow.image.sizeInBytes();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["cache_KB"] = double(bytes) / 1024;
}

void paint(benchmark::State& state, const QRectF& shape, const QSShadowStyle& style, double dpr)
{
    const double bleed = shadowBleed(style);
    QImage canvas(int((shape.right() + bleed) * dpr), int((shape.bottom() + bleed) * dpr),
                  QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(dpr);
    canvas.fill(Qt::white);
    for (auto _ : state) {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        paintShadow(p, shape, style, dpr);
    }
}

void BM_WelcomeShadowDpr1(benchmark::State& s) { make(s, kWelcomePhoto, welcomeStyle(), 1); }
void BM_WelcomeShadowDpr3(benchmark::State& s) { make(s, kWelcomePhoto, welcomeStyle(), 3); }
void BM_CardShadowDpr1(benchmark::State& s) { make(s, kCard, cardStyle(), 1); }
void BM_WelcomeShadowPaintCached(benchmark::State& s) { paint(s, kWelcomePhoto, welcomeStyle(), 1); }
void BM_WelcomeShadowPaintCachedDpr2(benchmark::State& s) { paint(s, kWelcomePhoto, welcomeStyle(), 2); }
void BM_CardShadowPaintCached(benchmark::State& s) { paint(s, kCard, cardStyle(), 1); }

BENCHMARK(BM_WelcomeShadowDpr1)->Unit(benchmark::kMicrosecond)->Repetitions(fewestRuns);
BENCHMARK(BM_WelcomeShadowDpr3)->Unit(benchmark::kMicrosecond)->Repetitions(fewestRuns);
BENCHMARK(BM_CardShadowDpr1)->Unit(benchmark::kMicrosecond)->Repetitions(fewestRuns);
BENCHMARK(BM_WelcomeShadowPaintCached)->Unit(benchmark::kMicrosecond)->Repetitions(fewestRuns);
BENCHMARK(BM_WelcomeShadowPaintCachedDpr2)->Unit(benchmark::kMicrosecond)->Repetitions(fewestRuns);
BENCHMARK(BM_CardShadowPaintCached)->Unit(benchmark::kMicrosecond)->Repetitions(fewestRuns);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return runBenchmarks<QGuiApplication>(argc, argv);
}
