// What one location fix costs the main thread: the platform delivery through the location provider
// into the state's handler, the elevation fusion with the embedded geoid grid and the barometer's
// pressure, the anchor write and save request when the fusion re-anchors, and the event loop's
// passes that follow (the queued calls, then the save's snapshot and hand-over). The clock moves
// one second per fix, so the 20 s rule lets every twentieth disagreeing fix re-anchor. A second
// case holds a 10,000-point active trip that is not recorded; the third records into a trip
// already at the 10,000-point cap, so every fix is also filtered, appended, capped and saved (the
// queued recorder call runs within the turn).
// The last cases record with the trail screen and the trip detail page of the recorded trip open
// (their screen models, which redo their figures on every fix): into a trip at the cap, and into
// a 100-point trip beside it, whose ratio shows whether a fix grows with the trip.
#include "services/CLHeadingProvider.h"
#include "../tests/support/AttachParts.h"
#include "services/CLLocationProvider.h"
#include "services/CMAltimeterProvider.h"
#include "services/FakeAltimeter.h"
#include "services/FakeLocationManager.h"
#include "model/ISO8601Formatter.h"
#include "screens/field/FieldTrailViewModel.h"
#include "screens/pages/FieldTripDetailViewModel.h"
#include "state/AppState.h"
#include "state/TestSwitches.h"

#include "BenchMain.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>
#include <sys/resource.h>

#ifndef RUSAGE_THREAD
#define RUSAGE_THREAD RUSAGE_SELF
#endif

namespace {

rusage usageOf(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage;
}

struct Bench {
    QTemporaryDir dir;
    SwitchOverride noSwitches{SwitchSource::fixed({}, {"bench"})};
    Instant clock = Instant::fromSecondsSince1970(1782907200.0);
    FakeLocationManager* manager = nullptr;
    FakeAltimeter* altimeter = nullptr;
    std::unique_ptr<AppState> state;
    std::unique_ptr<FieldTrailViewModel> trailScreen;
    std::unique_ptr<FieldTripDetailViewModel> tripPage;

    Bench()
    {
        AppState::Setup setup;
        setup.defaultsDirectory = dir.path() + "/defaults";
        setup.now = [this] { return clock; };
        setup.makeHeadingProvider = [] { return std::make_unique<CLHeadingProvider>(std::make_unique<FakeLocationManager>()); };
        setup.makeLocationProvider = [this](UndulationFunction) {
            auto m = std::make_unique<FakeLocationManager>(AuthorizationStatus::authorizedWhenInUse);
            manager = m.get();
            return std::make_unique<CLLocationProvider>(std::move(m));
        };
        setup.makeEnvironmentProvider = [this] {
            auto a = std::make_unique<FakeAltimeter>();
            altimeter = a.get();
            return std::make_unique<CMAltimeterProvider>(std::move(a));
        };
        state = std::make_unique<AppState>(std::move(setup));
        state->sensors().startLocation();
        state->sensors().startEnvironment();
        altimeter->deliver(81.26, 0.0);  // kPa
        QCoreApplication::processEvents();
        state->document().flushSaves();
    }

    void addActiveTrip(int points)
    {
        QSTrip trip;
        trip.id = "bench-walk";
        trip.name = "Walk";
        trip.status = QSTripStatus::active;
        trip.source = "recorded";
        trip.kind = "track";
        QSSegment segment;
        segment.reserve(points);
        for (int i = 0; i < points; ++i) {
            QSTripPoint p;
            p.lat = 46.5 + i * 1e-5;
            p.lon = 9.8;
            p.ele = 1850.0 + i * 0.01;
            p.time = "2026-07-01T10:00:00Z";
            segment.append(p);
        }
        trip.segments = {segment};
        state->document().setTrips({trip});
        state->document().setActiveTripId(trip.id);
        QCoreApplication::processEvents();
        state->document().flushSaves();
    }

    /// The trail screen and the active trip's detail page, as the app has them open.
    void openScreens()
    {
        trailScreen = std::make_unique<FieldTrailViewModel>();
        attachParts(*trailScreen, state.get());
        trailScreen->setShownOnScreen(true);
        tripPage = std::make_unique<FieldTripDetailViewModel>();
        attachParts(*tripPage, state.get());
        tripPage->setTripId(state->document().activeTripId().value_or(QString()));
        QCoreApplication::processEvents();
    }

    PlatformLocation fixAt(int i, double altitude) const
    {
        PlatformLocation location;
        location.latitude = 46.5 + i * 4e-5;  // 4.4 m a step: the filter takes it
        location.longitude = 9.8;
        location.altitude = altitude;
        location.horizontalAccuracy = 5;
        location.verticalAccuracy = 8;
        location.timestamp = clock;
        return location;
    }

    /// Starts a recording at the first fix, then fills the trip to `points` points in one write.
    void startRecordingWith(int points)
    {
        manager->deliver({fixAt(-points, 1900)});
        QCoreApplication::processEvents();
        state->recording().startRecording();
        QCoreApplication::processEvents();
        QList<QSTrip> trips = state->document().trips();
        QSSegment segment;
        segment.reserve(points);
        for (int i = 0; i < points; ++i) {
            QSTripPoint p;
            p.lat = 46.5 + (i - points) * 4e-5;
            p.lon = 9.8;
            p.ele = 1852.0;
            p.time = sharedISO8601Formatter().write(clock + double(i - points));
            segment.append(p);
        }
        for (QSTrip& trip : trips)
            if (trip.id == state->document().activeTripId())
                trip.segments = {segment};
        state->document().setTrips(trips);
        QCoreApplication::processEvents();
        state->document().flushSaves();
    }

    /// The timed part of one fix, apart so that a profiler can collect it alone
    /// (valgrind --tool=callgrind --toggle-collect='*timedFix*').
    [[gnu::noinline]] void timedFix(const PlatformLocation& location)
    {
        manager->deliver({location});
        // The recorder's queued call: the point and the screens.
        QCoreApplication::processEvents();
        // The save request it posts waits for the next pass (Qt sends no event posted while it
        // sends): the snapshot and the hand-over to the save worker are the fix's work too.
        QCoreApplication::processEvents();
    }

    /// With `pace`, each fix starts that long after the one before (the save and an idle wait in
    /// between), so that cases whose saves take different times wait alike between their fixes.
    void run(benchmark::State& bench, std::chrono::microseconds pace = {})
    {
        int i = 0;
        int anchorsSet = 0;
        long mainFaults = 0;  // in the timed part, on the main thread
        long mainPreempted = 0;
        long savesInTimedPart = 0;
        std::chrono::steady_clock::duration saveWait{};
        const long processFaultsBefore = usageOf(RUSAGE_SELF).ru_minflt;
        for (auto _ : bench) {
            // Every other fix disagrees by 60 m with the anchor, so re-anchoring is due whenever
            // the 20 s rule allows it.
            const PlatformLocation location = fixAt(i, 1900.0 + (i % 2) * 60.0);
            clock = clock + 1.0;
            ++i;
            const auto anchorBefore = state->document().gpsAnchor();

            const rusage before = usageOf(RUSAGE_THREAD);
            const int savesBefore = state->document().savesSubmitted();
            const auto start = std::chrono::steady_clock::now();
            timedFix(location);
            const auto end = std::chrono::steady_clock::now();
            savesInTimedPart += state->document().savesSubmitted() - savesBefore;
            bench.SetIterationTime(std::chrono::duration<double>(end - start).count());
            const rusage after = usageOf(RUSAGE_THREAD);
            mainFaults += after.ru_minflt - before.ru_minflt;
            mainPreempted += after.ru_nivcsw - before.ru_nivcsw;

            if (!(state->document().gpsAnchor() == anchorBefore))
                ++anchorsSet;
            const auto saveStart = std::chrono::steady_clock::now();
            state->document().flushSaves();  // the worker's encode and write are not the main thread's
            saveWait += std::chrono::steady_clock::now() - saveStart;
            if (pace.count() > 0)
                std::this_thread::sleep_until(start + pace);
        }
        bench.counters["anchorsSet"] = anchorsSet;
        // Per fix: page faults, the main thread's in the timed part and the whole process's with
        // the save (the worker's encode and write among them); how often the main thread lost
        // its core to another task in the timed part.
        const auto perFix = [](long n) { return benchmark::Counter(double(n), benchmark::Counter::kAvgIterations); };
        bench.counters["mainFaults"] = perFix(mainFaults);
        bench.counters["allFaults"] = perFix(usageOf(RUSAGE_SELF).ru_minflt - processFaultsBefore);
        bench.counters["preempted"] = perFix(mainPreempted);
        bench.counters["handOvers"] = perFix(savesInTimedPart);  // saves handed to the worker in the timed part
        // How long the main thread waited for each save, the pause before the next fix: after a
        // pause of milliseconds a fix finds less of what it reads still cached.
        bench.counters["saveWaitUs"] =
            perFix(long(std::chrono::duration_cast<std::chrono::microseconds>(saveWait).count()));
        qsizetype points = 0;
        if (const auto trip = state->document().activeTrip())
            for (const QSSegment& segment : trip->segments)
                points += segment.size();
        bench.counters["tripPoints"] = double(points);
        bench.counters["recording"] = state->recording().isRecording();
        if (tripPage)
            bench.counters["pagePoints"] = tripPage->contentMap().value("points").toDouble();
    }
};

void BM_FixWithFusion(benchmark::State& bench)
{
    Bench b;
    b.run(bench);
}
BENCHMARK(BM_FixWithFusion)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000)->Repetitions(5)->ReportAggregatesOnly(true)->Apply(withSpread);

void BM_FixWithFusionAndTenThousandPointTrip(benchmark::State& bench)
{
    Bench b;
    b.addActiveTrip(10000);
    b.run(bench);
}
BENCHMARK(BM_FixWithFusionAndTenThousandPointTrip)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000)->Repetitions(5)->ReportAggregatesOnly(true)->Apply(withSpread);

void BM_FixWhileRecordingAtTheCap(benchmark::State& bench)
{
    Bench b;
    b.startRecordingWith(10000);
    b.run(bench);
}
BENCHMARK(BM_FixWhileRecordingAtTheCap)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500)->Repetitions(5)->ReportAggregatesOnly(true)->Apply(withSpread);

void BM_FixWhileRecordingWithScreensOpen(benchmark::State& bench)
{
    Bench b;
    b.startRecordingWith(int(bench.range(0)));
    b.openScreens();
    b.run(bench);
}
// 10,000 points: every fix is capped; 100 points: the same fix into a short trip.
BENCHMARK(BM_FixWhileRecordingWithScreensOpen)->Arg(10000)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500)->Repetitions(5)->ReportAggregatesOnly(true)->Apply(withSpread);

// The same two, each fix 10 ms after the one before: the main thread waits alike between fixes
// in both (the long trip's save takes a few milliseconds, the short one's under one), so their
// ratio shows what the trip's length alone adds to a fix.
void BM_FixWhileRecordingWithScreensOpenPaced(benchmark::State& bench)
{
    Bench b;
    b.startRecordingWith(int(bench.range(0)));
    b.openScreens();
    b.run(bench, std::chrono::milliseconds(10));
}
BENCHMARK(BM_FixWhileRecordingWithScreensOpenPaced)->Arg(10000)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200)->Repetitions(5)->ReportAggregatesOnly(true)->Apply(withSpread);

}  // namespace

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    // A trace line per fix (and per re-anchoring) would flood the report; writing it is the logger's cost.
    QLoggingCategory::setFilterRules(QStringLiteral("org.fellmark.app.*.info=false"));
    // The screen models draw nothing here, but their kit expects a GUI application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return runBenchmarks<QGuiApplication>(argc, argv);
}
