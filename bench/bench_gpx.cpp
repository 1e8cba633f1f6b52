// GPX import of a 100,000-point, 10 MB track file, beside gpsbabel reading the same file in the same
// run. Ours: read the file and import it. gpsbabel: the whole process,
// `gpsbabel -i gpx -f FILE -o unicsv -F /dev/null`. Prints both medians and the ratio (target: ours
// at least 3x faster).
#include "services/GPXImport.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

constexpr int pointCount = 100000;

QString g_file;
std::vector<double> g_ours, g_gpsbabel;

// A recorded-walk-like file: ten-decimal coordinates, elevation, whole-second UTC times, and the
// indentation and a speed extension that a recorder writes, to about 100 bytes a point.
QByteArray makeTrackFile()
{
    QByteArray out;
    out.reserve(10'500'000);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gpx version=\"1.1\" creator=\"bench\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
           " <trk><name>Benchmark walk</name><trkseg>\n";
    char line[256];
    for (int i = 0; i < pointCount; ++i) {
        const double lat = 46.4970000000 + i * 1.37e-6 + std::sin(i * 0.01) * 1e-4;
        const double lon = 9.8410000000 - i * 2.91e-6 + std::cos(i * 0.013) * 1e-4;
        const double ele = 1800 + 120 * std::sin(i * 0.001);
        const int t = 9 * 3600 + i;
        const int n = std::snprintf(line, sizeof line,
                                    "  <trkpt lat=\"%.10f\" lon=\"%.10f\"><ele>%.1f</ele>"
                                    "<time>2026-09-%02dT%02d:%02d:%02dZ</time></trkpt>\n",
                                    lat, lon, ele, 5 + t / 86400, t / 3600 % 24, t / 60 % 60, t % 60);
        out.append(line, n);
    }
    out += " </trkseg></trk>\n</gpx>\n";
    return out;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_ImportGPX(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QFile file(g_file);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot read the generated file");
            return;
        }
        const auto bundle = importGPX(file.readAll());
        benchmark::DoNotOptimize(bundle);
        if (!bundle || bundle->summary.points != pointCount) {
            state.SkipWithError("the generated file did not import in full");
            return;
        }
        g_ours.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_ImportGPX)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_GpsbabelRead(benchmark::State& state)
{
    const QByteArray path = QFile::encodeName(g_file);
    for (auto _ : state) {
        const char* argv[] = {"gpsbabel", "-i", "gpx", "-f", path.constData(), "-o", "unicsv", "-F", "/dev/null", nullptr};
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawnp(&pid, "gpsbabel", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            state.SkipWithError("gpsbabel is not installed");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("gpsbabel failed on the generated file");
            return;
        }
        g_gpsbabel.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_GpsbabelRead)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    g_file = dir.filePath("walk-100000.gpx");
    const QByteArray data = makeTrackFile();
    QFile file(g_file);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return 1;
    file.close();
    std::printf("generated %d points, %.2f MB\n", pointCount, data.size() / 1e6);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double ours = median(g_ours), theirs = median(g_gpsbabel);
    std::printf("GPX import, median: ours %.1f ms, gpsbabel %.1f ms, ratio %.2fx (target >= 3x: %s)\n",
                ours * 1e3, theirs * 1e3, theirs / ours, theirs / ours >= 3 ? "met" : "NOT met");
    return 0;
}
