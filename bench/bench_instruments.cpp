// The instrument pages' costs on the main thread: painting the elevation profile (341 x 179 px
// item, 11 and 24 points) and the sun path (353 x 212 px, with the disc and its labels) into an
// image at device pixel ratios 1 and 3; and the page texts a new reading brings: one barometer
// reading through the state into every text of the altitude page, one location fix into every
// reading of the sun page with its filled details text.
#include "screens/pages/AltimeterReadings.h"
#include "../tests/support/AttachParts.h"
#include "screens/pages/CelestialReadings.h"
#include "screens/pages/ElevationChartView.h"
#include "screens/pages/SunChartView.h"
#include "services/CLHeadingProvider.h"
#include "services/CLLocationProvider.h"
#include "services/FakeLocationManager.h"
#include "state/AppState.h"
#include "state/TestSwitches.h"

#include "BenchMain.h"

#include <QGuiApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

// The buffer holds size times dpr pixels: 341 x 179 at ratio 3 becomes 1023 x 537. With the ratio
// set on the image, a QPainter on it works in logical units, so the paint functions get the same
// size at either ratio.
QImage canvas(QSizeF size, double dpr)
{
    QImage image((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    // A QImage made from a size starts with undefined pixels, so it is filled before anything is
    // blended onto it.
    image.fill(QSPalette::light().surface);
    return image;
}

// A climb with a small zigzag: x runs from 0 to 400, y falls from 160 towards 30 with 0, 9 or 18
// added in turn. Of 11 points, the second is (40, 156) and the last (400, 39). Needs at least two
// points, as it divides by points - 1.
std::vector<QPointF> profile(int points)
{
    std::vector<QPointF> p;
    for (int i = 0; i < points; ++i)
        p.emplace_back(400.0 * i / (points - 1), 160 - 130.0 * i / (points - 1) + (i % 3) * 9);
    return p;
}

void BM_elevationChartPaint(benchmark::State& state)
{
    const double dpr = double(state.range(0));
    const std::vector<QPointF> points = profile(int(state.range(1)));
    const QSizeF size(341, 179);
    QImage image = canvas(size, dpr);
    // The painter begins and ends inside the loop, so its set-up is part of the time. The image is
    // not cleared between runs: each paint goes over the one before.
    for (auto _ : state) {
        QPainter painter(&image);
        paintElevationChart(painter, size, points, QSPalette::light());
    }
}
// Four cases: ratios 1 and 3, each with 11 and 24 points.
BENCHMARK(BM_elevationChartPaint)->ArgsProduct({{1, 3}, {11, 24}})->Unit(benchmark::kMillisecond)->Repetitions(fewestRuns);

void BM_sunChartPaint(benchmark::State& state)
{
    const double dpr = double(state.range(0));
    const QSizeF size(353, 212);
    const SunChartTexts texts{"East · sunrise", "West · sunset", "24° high"};
    QImage image = canvas(size, dpr);
    for (auto _ : state) {
        QPainter painter(&image);
        paintSunChart(painter, size, QSPalette::light(), true, texts);
    }
}
BENCHMARK(BM_sunChartPaint)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->Repetitions(fewestRuns);

// Members are destroyed in reverse order, so the state goes before the clock its time function
// reads and before the folder it stores in. That function captures this, so a PageState must stay
// where it was built.
struct PageState {
    QTemporaryDir dir;
    SwitchOverride noSwitches{SwitchSource::fixed({}, {"bench"})};
    Instant clock = Instant::fromSecondsSince1970(1782907200.0);
    std::unique_ptr<AppState> state;

    PageState()
    {
        AppState::Setup setup;
        setup.defaultsDirectory = dir.path() + "/defaults";
        setup.now = [this] { return clock; };
        setup.timeZone = QTimeZone("Europe/Zurich");
        setup.makeHeadingProvider = [] { return std::make_unique<CLHeadingProvider>(std::make_unique<FakeLocationManager>()); };
        setup.makeLocationProvider = [](UndulationFunction) {
            return std::make_unique<CLLocationProvider>(
                std::make_unique<FakeLocationManager>(AuthorizationStatus::authorizedWhenInUse));
        };
        setup.makeEnvironmentProvider = [] { return std::unique_ptr<EnvironmentProviding>(); };
        state = std::make_unique<AppState>(std::move(setup));
        state->document().updatePrefs([](QSPreferences& p) { p.showSampleData = false; });
        state->document().setCalibration(1500.0);
        // Writes out the changes made above during set-up, so that they do not fall into a timed
        // loop.
        state->document().flushSaves();
    }
};

void BM_altitudePageTextsPerReading(benchmark::State& state)
{
    PageState page;
    double hPa = 812.0;
    for (auto _ : state) {
        // Climbs by 0.1 and returns to 812 once past 815, so that successive readings differ.
        hPa = hPa > 815 ? 812.0 : hPa + 0.1;
        // The clock moves first, so the reading's timestamp equals the state's current time.
        page.clock = page.clock + 1;
        page.state->sensors().handleEnvironmentUpdate(EnvironmentAvailability::active, PressureReading{hPa, 3.0, page.clock});
        benchmark::DoNotOptimize(AltimeterReadings::of(partsOf(*page.state)));
    }
}
BENCHMARK(BM_altitudePageTextsPerReading)->Unit(benchmark::kMicrosecond)->Repetitions(fewestRuns);

void BM_sunPageReadingsPerFix(benchmark::State& state)
{
    PageState page;
    LocationFix fix{46.497, 9.841, std::nullopt, 5, std::nullopt, page.clock, std::nullopt};
    for (auto _ : state) {
        // Moves north by 0.0001 degrees a fix and starts over beyond 46.6, after roughly a
        // thousand fixes, so no two successive fixes share a latitude.
        fix.lat = fix.lat > 46.6 ? 46.497 : fix.lat + 0.0001;
        page.clock = page.clock + 1;
        fix.timestamp = page.clock;
        page.state->sensors().handleLocationUpdate(LocationAvailability::active, fix);
        benchmark::DoNotOptimize(CelestialReadings::of(partsOf(*page.state)));
    }
}
BENCHMARK(BM_sunPageReadingsPerFix)->Unit(benchmark::kMicrosecond)->Repetitions(fewestRuns);

}  // namespace

int main(int argc, char** argv)
{
    // Qt reads this variable when the application object is constructed, so it is set before
    // runBenchmarks.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QLoggingCategory::setFilterRules(QStringLiteral("org.fellmark.*=false"));
    return runBenchmarks<QGuiApplication>(argc, argv);
}
