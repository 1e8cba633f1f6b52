// The compass home screen's hot paths: repainting the dial for a new heading at 3x (the face
// layer alone, as the item does; the whole dial beside it for comparison), the page model's
// update for one heading sample, and laying out the three environment tiles. Each dial repaint
// is one repetition of one iteration, so the median and the 95th percentile are over single
// repaints; both paints are repeated as often.
#include "screens/field/FieldCompassDial.h"
#include "../tests/support/AttachParts.h"
#include "screens/field/FieldCompassViewModel.h"
#include "screens/field/QSFlowRow.h"
#include "services/CLHeadingProvider.h"
#include "services/CLLocationProvider.h"
#include "services/FakeLocationManager.h"
#include "state/AppState.h"
#include "state/TestSwitches.h"

#include "BenchMain.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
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
BENCHMARK(BM_DialFaceRepaint3x)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(300)->ReportAggregatesOnly(true)->ComputeStatistics("p95", percentile95)->Apply(withSpread);

void BM_DialWholePaint3x(benchmark::State& state)
{
    repaintLoop(state, [](QPainter& p, QSizeF canvas, const FieldCompassDialInput& in) {
        paintCompassDial(p, canvas, in, QSPalette::dark());
    });
}
BENCHMARK(BM_DialWholePaint3x)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(300)->ReportAggregatesOnly(true)->ComputeStatistics("p95", percentile95)->Apply(withSpread);

// One compass sample from the platform through the heading provider and AppState into the model,
// and the model's readings that QML re-reads for it (a live fix and a target, so the relative
// bearing is computed too).
void BM_PageModelHeadingSample(benchmark::State& state)
{
    QTemporaryDir dir;
    SwitchOverride noSwitches{SwitchSource::fixed({}, {"bench"})};
    FakeLocationManager* headingManager = nullptr;
    FakeLocationManager* locationManager = nullptr;
    AppState::Setup setup;
    setup.defaultsDirectory = dir.path() + "/defaults";
    setup.makeHeadingProvider = [&] {
        auto m = std::make_unique<FakeLocationManager>(AuthorizationStatus::authorizedWhenInUse);
        headingManager = m.get();
        return std::make_unique<CLHeadingProvider>(std::move(m));
    };
    setup.makeLocationProvider = [&](UndulationFunction) {
        auto m = std::make_unique<FakeLocationManager>(AuthorizationStatus::authorizedWhenInUse);
        locationManager = m.get();
        return std::make_unique<CLLocationProvider>(std::move(m));
    };
    AppState app(std::move(setup));
    app.document().setPlaces({QSPlace{"target", "Hut", 46.52, 9.88, std::nullopt, "recorded"}});
    app.document().setTargetId(QStringLiteral("target"));
    app.sensors().startHeading();
    app.sensors().startLocation();
    auto* heading = static_cast<CLHeadingProvider*>(app.sensors().headingProvider());
    auto* location = static_cast<CLLocationProvider*>(app.sensors().locationProvider());
    const Instant now = Instant::now();
    const PlatformLocation fix{46.497, 9.841, 1890, 5, 5, now};
    location->locationManagerDidUpdateLocations(*locationManager, std::span(&fix, 1));
    FieldCompassViewModel model;
    attachParts(model, &app);

    PlatformHeading sample{0, 2.5, 5, now};
    heading->locationManagerDidUpdateHeading(*headingManager, sample);
    if (!model.showsHeading() || !model.dialHasTarget()) {
        state.SkipWithError("the heading or the target did not reach the model");
        return;
    }
    double sink = 0;
    for (auto _ : state) {
        sample.magneticHeading = std::fmod(sample.magneticHeading + 0.7, 360);
        sample.trueHeading = sample.magneticHeading + 2.5;
        heading->locationManagerDidUpdateHeading(*headingManager, sample);
        sink += model.dialHeading() + model.headingDegrees() + model.dialTargetBearing() + model.relativeBearing();
        sink += model.headingName().size() + model.readoutLabel().size() + model.readoutCaption().size();
        sink += model.showsHeading() + model.dialHasTarget() + model.showsHeadingNote();
    }
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_PageModelHeadingSample)->Unit(benchmark::kMicrosecond)->Repetitions(fewestRuns);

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
BENCHMARK(BM_FlowLayoutThreeTiles)->Unit(benchmark::kMicrosecond)->Repetitions(fewestRuns);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return runBenchmarks<QGuiApplication>(argc, argv);
}
