// The share card: what one tap on "Save image" costs (paint at 3x, PNG, atomic write) for a
// smooth 1,000-point walk, a jittery 10,000-point walk and a 100,000-point import, and what a
// preview repaint of the jittery walk costs at device pixel ratios 1 and 2. The PNG's size is
// reported as a counter.
// Targets: save <= 150 ms (1,000), <= 200 ms (10,000), <= 400 ms (100,000); preview <= 5 ms at
// DPR 1 and <= 16 ms at DPR 2 (each printed after the table: the median of five repetitions with
// their spread, "met" or "missed"); each saved PNG <= 512 KB (1 KB = 1,024 bytes; the png_KB
// counter, and a target line of the file's size in every run of the case).
#include "screens/pages/FieldShareArtwork.h"
#include "screens/pages/ShareCardFile.h"
#include "services/QSTripStats.h"

#include "BenchMain.h"
#include "RouteWalk.h"

#include <QGuiApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <string>

namespace {

// A loop of `count` points; `jitter` degrees of noise on each (2e-5 is about 2 m).
QSTrip walk(int count, double jitter)
{
    QSTrip trip;
    trip.id = QStringLiteral("bench");
    trip.source = QStringLiteral("recorded");
    trip.startedAt = QStringLiteral("2024-03-05T08:00:00Z");
    trip.segments = {noisyLoop(count, jitter, 11, true)};
    return trip;
}

FieldShareArtwork card(int count, double jitter)
{
    FieldShareArtwork c;
    c.trip = walk(count, jitter);
    c.title = QStringLiteral("Piz Lunghin loop");
    c.lang = Lang::en;
    return c;
}

void save(benchmark::State& state, int count, double jitter, const char* what)
{
    const FieldShareArtwork c = card(count, jitter);
    QTemporaryDir dir;
    qint64 bytes = 0;
    for (auto _ : state) {
        const QImage image = renderShareArtwork(c);
        const auto path = writeShareCard(image, c.trip.id, dir.path());
        if (!path)
            state.SkipWithError("write failed");
        bytes = QFileInfo(*path).size();
    }
    state.counters["png_KB"] = double(bytes) / 1024;
    gatheredTarget(std::string("share card PNG size, ") + what, atMost, 512, " KB").push_back(double(bytes) / 1024);
}

void preview(benchmark::State& state, double dpr)
{
    FieldShareArtwork c = card(10'000, 0.00002);
    // As the page model hands it over: figures derived once, not per repaint.
    c.figures = FieldTripText::figures(QSTripStats(c.trip), c.lang, c.units);
    const QSizeF size = FieldShareArtworkLayout::of(true, true).size * dpr;
    QImage image(int(std::lround(size.width())), int(std::lround(size.height())), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        paintShareArtwork(p, c, dpr);
    }
}

void BM_SaveCard1k(benchmark::State& s) { save(s, 1'000, 0, "1,000 points"); }
void BM_SaveCard10kJittery(benchmark::State& s) { save(s, 10'000, 0.00002, "10,000 points"); }
void BM_SaveCard100k(benchmark::State& s) { save(s, 100'000, 0.00002, "100,000 points"); }
void BM_PreviewDpr1(benchmark::State& s) { preview(s, 1); }
void BM_PreviewDpr2(benchmark::State& s) { preview(s, 2); }

BENCH_TARGET(BM_SaveCard1k, "share card save, 1,000 points", atMost, 150, "ms");
BENCH_TARGET(BM_SaveCard10kJittery, "share card save, 10,000 points", atMost, 200, "ms");
BENCH_TARGET(BM_SaveCard100k, "share card save, 100,000 points", atMost, 400, "ms");
BENCH_TARGET(BM_PreviewDpr1, "share card preview, DPR 1", atMost, 5, "ms");
BENCH_TARGET(BM_PreviewDpr2, "share card preview, DPR 2", atMost, 16, "ms");
BENCHMARK(BM_SaveCard1k)->Unit(benchmark::kMillisecond)->Repetitions(fewestRuns);
BENCHMARK(BM_SaveCard10kJittery)->Unit(benchmark::kMillisecond)->Repetitions(fewestRuns);
BENCHMARK(BM_SaveCard100k)->Unit(benchmark::kMillisecond)->Repetitions(fewestRuns);
BENCHMARK(BM_PreviewDpr1)->Unit(benchmark::kMillisecond)->Repetitions(fewestRuns);
BENCHMARK(BM_PreviewDpr2)->Unit(benchmark::kMillisecond)->Repetitions(fewestRuns);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return runBenchmarks<QGuiApplication>(argc, argv);
}
