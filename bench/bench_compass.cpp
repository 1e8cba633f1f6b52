// The compass home screen's hot paths: repainting the dial for a new heading at 3x (the face
// layer alone, as the item does; the whole dial beside it for comparison) and laying out the
// three environment tiles. Each dial repaint is one repetition of one iteration, so the median
// and the 95th percentile are over single repaints.
#include "screens/field/FieldCompassDial.h"
#include "screens/field/QSFlowRow.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kScale = 3;
constexpr double kSide = 320;

double percentile95(const std::vector<double>& values)
{
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    return sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, std::size_t(sorted.size() * 0.95))];
}

// What the item does for a frame: clear its texture image, then paint.
template <typename Paint> void repaintLoop(benchmark::State& state, Paint paint)
{
    QImage image(int(kSide * kScale), int(kSide * kScale), QImage::Format_ARGB32_Premultiplied);
    static double heading = 0;
    for (auto _ : state) {
        heading += 7.3;
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(painter, QSizeF(image.size()), FieldCompassDialInput{kSide, heading, heading + 40, true});
    }
    benchmark::DoNotOptimize(image.constBits());
}

void BM_DialFaceRepaint3x(benchmark::State& state)
{
    repaintLoop(state, [](QPainter& p, QSizeF canvas, const FieldCompassDialInput& in) {
        paintCompassDialFace(p, canvas, in, QSPalette::dark());
    });
}
BENCHMARK(BM_DialFaceRepaint3x)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(300)
    ->ReportAggregatesOnly(true)->ComputeStatistics("p95", percentile95);

void BM_DialWholePaint3x(benchmark::State& state)
{
    repaintLoop(state, [](QPainter& p, QSizeF canvas, const FieldCompassDialInput& in) {
        paintCompassDial(p, canvas, in, QSPalette::dark());
    });
}
BENCHMARK(BM_DialWholePaint3x)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(60)
    ->ReportAggregatesOnly(true)->ComputeStatistics("p95", percentile95);

void BM_FlowLayoutThreeTiles(benchmark::State& state)
{
    const QList<QSizeF> tiles = {QSizeF(142, 44), QSizeF(104, 44), QSizeF(88, 44)};
    double width = 300;
    for (auto _ : state) {
        width = width == 300 ? 240 : 300;
        const QSizeF size = flowSizeThatFits(tiles, width, 10, 0);
        const QList<QPointF> places = flowPlacements(tiles, QRectF(QPointF(), size), 10, 0);
        benchmark::DoNotOptimize(places.constData());
    }
}
BENCHMARK(BM_FlowLayoutThreeTiles)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
