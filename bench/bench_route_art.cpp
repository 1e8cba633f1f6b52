// The route drawing of a long walk at 3x, as the trip row, the latest trip card cover and the trip
// page draw it: thinned to the device resolution and stroked in 16-line pieces, beside the same
// route stroked as one unthinned path (what a plain QPainterPath stroke costs).
// Both ways are timed alike: as many iterations as the library finds for each, five repetitions.
// Targets: 48x48 <= 3 ms, the cover's route (301x108) <= 20 ms, 360x360 <= 80 ms, and a
// 683,095-point imported track at the cover size <= 25 ms; each printed after the table, the median
// of five repetitions with their spread, "met" or "missed".
#include "screens/field/FieldLatestTripCover.h"
#include "screens/field/FieldRouteArt.h"

#include "BenchMain.h"
#include "RouteWalk.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

constexpr double kDpr = 3;

// A walk with about 2 m of GPS noise on every fix.
QList<QSSegment> noisyWalk(int count) { return {noisyLoop(count, 0.00002, 7, false)}; }

QImage surface(QSizeF size)
{
    QImage image(int(std::ceil(size.width() * kDpr)), int(std::ceil(size.height() * kDpr)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kDpr);
    return image;
}

void drawThinned(benchmark::State& state, QSizeF size, int points)
{
    const QList<QSSegment> walk = noisyWalk(points);
    QImage image = surface(size);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        paintRouteArt(p, QRectF(QPointF(0, 0), size), walk, {});
    }
}

void drawOnePath(benchmark::State& state, QSizeF size, int points)
{
    const QList<QSSegment> walk = noisyWalk(points);
    QImage image = surface(size);
    const QPen pen(QColor(30, 58, 47), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const FieldRouteGeometry g = FieldRouteGeometry::fit(walk, size);
        QPainterPath path;
        for (const QPolygonF& line : fieldRoutePolylines(walk, g, 0))
            path.addPolygon(line);
        p.strokePath(path, pen);
    }
}

void BM_RouteArt48(benchmark::State& s) { drawThinned(s, {48, 48}, 10'000); }
void BM_RouteArt48OnePath(benchmark::State& s) { drawOnePath(s, {48, 48}, 10'000); }
void BM_RouteArtCoverRoute(benchmark::State& s) { drawThinned(s, {301, 108}, 10'000); }
void BM_RouteArtCoverRouteOnePath(benchmark::State& s) { drawOnePath(s, {301, 108}, 10'000); }
void BM_RouteArt360(benchmark::State& s) { drawThinned(s, {360, 360}, 10'000); }
void BM_RouteArt360OnePath(benchmark::State& s) { drawOnePath(s, {360, 360}, 10'000); }
void BM_RouteArtImported683k(benchmark::State& s) { drawThinned(s, {301, 108}, 683'095); }

// The whole cover of the latest trip card (gradient, grid, route) at 353 x 144.
void BM_LatestTripCover(benchmark::State& state)
{
    const QList<QSSegment> walk = noisyWalk(10'000);
    const QSizeF size(353, 144);
    QImage image = surface(size);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        paintLatestTripCover(p, size, walk, QSPalette::light(), Lang::en);
    }
}

BENCH_TARGET(BM_RouteArt48, "route art 48x48", atMost, 3, "ms");
BENCH_TARGET(BM_RouteArtCoverRoute, "route art, the cover's route (301x108)", atMost, 20, "ms");
BENCH_TARGET(BM_RouteArt360, "route art 360x360", atMost, 80, "ms");
BENCH_TARGET(BM_RouteArtImported683k, "route art, 683,095-point import at the cover size", atMost, 25, "ms");
BENCHMARK(BM_RouteArt48)->Unit(benchmark::kMillisecond)->Repetitions(fewestRuns);
BENCHMARK(BM_RouteArt48OnePath)->Unit(benchmark::kMillisecond)->Repetitions(fewestRuns);
BENCHMARK(BM_RouteArtCoverRoute)->Unit(benchmark::kMillisecond)->Repetitions(fewestRuns);
BENCHMARK(BM_RouteArtCoverRouteOnePath)->Unit(benchmark::kMillisecond)->Repetitions(fewestRuns);
BENCHMARK(BM_RouteArt360)->Unit(benchmark::kMillisecond)->Repetitions(fewestRuns);
BENCHMARK(BM_RouteArt360OnePath)->Unit(benchmark::kMillisecond)->Repetitions(fewestRuns);
BENCHMARK(BM_RouteArtImported683k)->Unit(benchmark::kMillisecond)->Repetitions(fewestRuns);
BENCHMARK(BM_LatestTripCover)->Unit(benchmark::kMillisecond)->Repetitions(fewestRuns);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return runBenchmarks<QGuiApplication>(argc, argv);
}
