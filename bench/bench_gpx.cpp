// GPX import beside gpsbabel, both timed the same way in the same run: each side is a whole
// process started fresh (fresh memory), on the same generated file, in alternating turns.
//   ours:               gpx_summary FILE (imports as the app does, prints the review summary)
//   gpsbabel:           gpsbabel -i gpx -f FILE -o gpx -F /dev/null
//   gpsbabel, reading:  gpsbabel -i gpx -f FILE
// on recorded-walk-like tracks of 10,000, 100,000 and 500,000 points. Peak memory of each process
// is what GNU time (/usr/bin/time) reports of it: not this program's wait4(), because a child's
// maximum starts from the resident size of the process it was started from, so every child of
// this program would weigh at least what this program holds (about 12 MiB, more than our import
// of 10,000 points). Targets: ours at least 3x faster than gpsbabel
// reading the same file at 100k and 500k points, and our peak memory at most gpsbabel's.
//
// Then the import's memory on the shapes that cost the most per byte (nesting, many one-point
// tracks, many waypoints): peak resident memory of a fresh process, the import's own share (peak
// less what the process held before it), both against the file size. Target: within 10x.
//
// Each comparison ends with one plain line naming both sides and the ratio, then each target's
// line: the median of the ratios taken run by run (the sides run in turns), its spread, and "met"
// or "missed". At 500k points the reader is also held to at most 0.35x gpsbabel's peak memory and
// 0.3x its time (-o gpx), where it stood before it read whole files.
#include "Verdict.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

QTemporaryDir* g_dir = nullptr;

// --- Generated files, written in pieces so that the benchmark itself stays small.

class Writer {
public:
    explicit Writer(const QString& path) : m_file(path) { m_ok = m_file.open(QIODevice::WriteOnly); }
    void operator+=(const QByteArray& text)
    {
        m_buffer += text;
        if (m_buffer.size() > (1 << 20))
            flush();
    }
    bool finish()
    {
        flush();
        m_file.close();
        return m_ok;
    }

private:
    void flush()
    {
        m_ok = m_ok && m_file.write(m_buffer) == m_buffer.size();
        m_buffer.clear();
    }
    QFile m_file;
    QByteArray m_buffer;
    bool m_ok = false;
};

const QByteArray header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<gpx version=\"1.1\" creator=\"bench\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";

// A recorded walk: ten-decimal coordinates, elevation, whole-second UTC times and a recorder's
// indentation, about 107 bytes a point.
void writeWalk(Writer& out, int points)
{
    out += header + " <trk><name>Benchmark walk</name><trkseg>\n";
    char line[256];
    for (int i = 0; i < points; ++i) {
        const double lat = 46.4970000000 + i * 1.37e-6 + std::sin(i * 0.01) * 1e-4;
        const double lon = 9.8410000000 - i * 2.91e-6 + std::cos(i * 0.013) * 1e-4;
        const double ele = 1800 + 120 * std::sin(i * 0.001);
        const int t = 9 * 3600 + i;
        const int n = std::snprintf(line, sizeof line,
                                    "  <trkpt lat=\"%.10f\" lon=\"%.10f\"><ele>%.1f</ele>"
                                    "<time>2026-09-%02dT%02d:%02d:%02dZ</time></trkpt>\n",
                                    lat, lon, ele, 5 + t / 86400, t / 3600 % 24, t / 60 % 60, t % 60);
        out += QByteArray(line, n);
    }
    out += " </trkseg></trk>\n</gpx>\n";
}

// Nine million elements, each inside the one before: 63 MB.
void writeNesting(Writer& out)
{
    constexpr int elements = 9'000'000, piece = 100'000;
    out += header;
    for (int i = 0; i < elements; i += piece)
        out += QByteArray("<a>").repeated(piece);
    for (int i = 0; i < elements; i += piece)
        out += QByteArray("</a>").repeated(piece);
    out += "</gpx>\n";
}

// One million tracks of one point each, 35 bytes a track.
void writeOnePointTracks(Writer& out)
{
    out += header;
    char line[64];
    for (int i = 0; i < 1'000'000; ++i)
        out += QByteArray(line, std::snprintf(line, sizeof line, "<trk><trkpt lat=\"%d\" lon=\"%d\"/></trk>",
                                              i % 10, i / 10 % 10));
    out += "</gpx>\n";
}

// One million waypoints, 22 bytes each.
void writeWaypoints(Writer& out)
{
    out += header;
    char line[64];
    for (int i = 0; i < 1'000'000; ++i)
        out += QByteArray(line, std::snprintf(line, sizeof line, "<wpt lat=\"%d\" lon=\"%d\"/>", i % 10, i / 10 % 10));
    out += "</gpx>\n";
}

struct GeneratedFile {
    QString path;
    qint64 bytes = 0;
};

template <typename Write>
GeneratedFile generate(const QString& name, Write write)
{
    GeneratedFile file{g_dir->filePath(name)};
    Writer out(file.path);
    write(out);
    if (!out.finish())
        return {};
    file.bytes = QFile(file.path).size();
    return file;
}

const GeneratedFile& walkFile(int points)
{
    static std::map<int, GeneratedFile> files;
    auto it = files.find(points);
    if (it == files.end())
        it = files.emplace(points, generate(QStringLiteral("walk-%1.gpx").arg(points),
                                            [&](Writer& out) { writeWalk(out, points); }))
                 .first;
    return it->second;
}

// --- Whole processes.

struct Run {
    bool ok = false;
    double ms = 0;
    double mib = 0;  ///< peak resident memory of the process
    std::string out;
};

// Starts the program fresh under GNU time, waits for it, and reports its wall time and peak
// memory; stdout goes to a file when `captured`, else to /dev/null.
Run runProcess(std::vector<std::string> args, bool captured = false)
{
    const std::string outPath = (g_dir->filePath("stdout.txt")).toStdString();
    const std::string peakPath = (g_dir->filePath("peak.txt")).toStdString();
    args.insert(args.begin(), {"/usr/bin/time", "-f", "%M", "-o", peakPath});
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, captured ? outPath.c_str() : "/dev/null",
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    Run run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return run;
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // The last line is the figure ("Command exited with non-zero status N" may come before it).
    QFile peak(QString::fromStdString(peakPath));
    const QList<QByteArray> lines = peak.open(QIODevice::ReadOnly) ? peak.readAll().trimmed().split('\n') : QList<QByteArray>();
    bool numeric = false;
    run.mib = lines.isEmpty() ? 0 : lines.constLast().trimmed().toDouble(&numeric) / 1024.0;
    run.ok = WIFEXITED(status) && numeric;
    if (captured) {
        QFile out(QString::fromStdString(outPath));
        if (out.open(QIODevice::ReadOnly))
            run.out = out.readAll().toStdString();
    }
    // gpx_summary answers 1 for an invalid file and 2 for no data; gpsbabel only ever 0 here.
    run.ok = run.ok && (WEXITSTATUS(status) == 0 || (captured && WEXITSTATUS(status) <= 2));
    return run;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Side {
    std::vector<double> ms, mib;
};
struct Comparison {
    Side ours, babel, babelReading;
};
std::map<int, Comparison> g_comparisons;

void BM_GPXWholeProcess(benchmark::State& state)
{
    const int points = int(state.range(0));
    const GeneratedFile& file = walkFile(points);
    if (file.bytes == 0) {
        state.SkipWithError("cannot write the generated file");
        return;
    }
    const std::string path = file.path.toStdString();
    Comparison& c = g_comparisons[points];
    const auto expected = "points " + std::to_string(points) + " ";
    int turn = 0;
    for (auto _ : state) {
        // The three take turns, each starting the round once, so that none always runs first.
        Run ours, babel, reading;
        for (int k = 0; k < 3; ++k) {
            switch ((turn + k) % 3) {
            case 0: ours = runProcess({GPX_SUMMARY, path}, true); break;
            case 1: babel = runProcess({"gpsbabel", "-i", "gpx", "-f", path, "-o", "gpx", "-F", "/dev/null"}); break;
            case 2: reading = runProcess({"gpsbabel", "-i", "gpx", "-f", path}); break;
            }
        }
        ++turn;
        if (!ours.ok || ours.out.find(expected) == std::string::npos) {
            state.SkipWithError("our import did not read the generated file in full");
            return;
        }
        if (!babel.ok || !reading.ok) {
            state.SkipWithError("gpsbabel is not installed or failed on the generated file");
            return;
        }
        state.SetIterationTime(ours.ms / 1e3);
        for (auto [side, run] : {std::pair{&c.ours, &ours}, {&c.babel, &babel}, {&c.babelReading, &reading}}) {
            side->ms.push_back(run->ms);
            side->mib.push_back(run->mib);
        }
    }
    state.counters["ours_ms"] = median(c.ours.ms);
    state.counters["gpsbabel_ms"] = median(c.babel.ms);
    state.counters["gpsbabel_read_ms"] = median(c.babelReading.ms);
    state.counters["ours_MiB"] = median(c.ours.mib);
    state.counters["gpsbabel_MiB"] = median(c.babel.mib);
    state.SetLabel(QStringLiteral("%1 MB").arg(file.bytes / 1e6, 0, 'f', 1).toStdString());
}
BENCHMARK(BM_GPXWholeProcess)->Arg(10'000)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GPXWholeProcess)->Arg(100'000)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GPXWholeProcess)->Arg(500'000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

struct MemoryShape {
    const char* label;
    const char* file;
    void (*write)(Writer&);
};
const MemoryShape memoryShapes[] = {
    {"9M nested elements", "nesting.gpx", writeNesting},
    {"1M one-point tracks", "one-point-tracks.gpx", writeOnePointTracks},
    {"1M waypoints", "waypoints.gpx", writeWaypoints},
    {"500k-point walk", nullptr, nullptr},
};
struct MemoryFigure {
    qint64 bytes = 0;
    double ms = 0, peakMiB = 0, importMiB = 0;
    std::string summary;
    std::vector<double> importPerFile, peakPerFile;
};
std::map<int, MemoryFigure> g_memory;

void BM_GPXImportMemory(benchmark::State& state)
{
    const MemoryShape& shape = memoryShapes[state.range(0)];
    const GeneratedFile file = shape.file ? generate(QString::fromLatin1(shape.file), shape.write) : walkFile(500'000);
    if (file.bytes == 0) {
        state.SkipWithError("cannot write the generated file");
        return;
    }
    MemoryFigure& figure = g_memory[int(state.range(0))];
    for (auto _ : state) {
        const Run run = runProcess({GPX_SUMMARY, "-m", file.path.toStdString()}, true);
        long before = 0, peak = 0;
        const auto at = run.out.find("memory before-import ");
        if (!run.ok || at == std::string::npos
            || std::sscanf(run.out.c_str() + at, "memory before-import %ld KiB peak %ld KiB", &before, &peak) != 2) {
            state.SkipWithError("our import did not run");
            return;
        }
        state.SetIterationTime(run.ms / 1e3);
        auto importPerFile = std::move(figure.importPerFile), peakPerFile = std::move(figure.peakPerFile);
        importPerFile.push_back((peak - before) * 1024.0 / double(file.bytes));
        peakPerFile.push_back(run.mib * 1048576 / double(file.bytes));
        figure = {file.bytes, run.ms, run.mib, (peak - before) / 1024.0, run.out.substr(0, run.out.find('\n')),
                  std::move(importPerFile), std::move(peakPerFile)};
    }
    state.counters["file_MB"] = file.bytes / 1e6;
    state.counters["peak_MiB"] = figure.peakMiB;
    state.counters["import_MiB"] = figure.importMiB;
    state.SetLabel(shape.label);
    if (shape.file)
        QFile::remove(file.path);
}
BENCHMARK(BM_GPXImportMemory)->DenseRange(0, 3)->Iterations(fewestRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

QString pointsLabel(int points)
{
    return points >= 1000 ? QStringLiteral("%1k").arg(points / 1000) : QString::number(points);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    g_dir = &dir;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    for (const auto& [points, c] : g_comparisons) {
        const double ours = median(c.ours.ms), oursMiB = median(c.ours.mib);
        const auto line = [&](const char* what, const Side& peer) {
            std::printf("GPX %s whole process%s: ours %.0f ms %.1f MiB, gpsbabel %.0f ms %.1f MiB, %.2fx\n",
                        qPrintable(pointsLabel(points)), what, ours, oursMiB, median(peer.ms),
                        median(peer.mib), median(peer.ms) / ours);
        };
        line("", c.babel);  // gpsbabel -i gpx -f FILE -o gpx -F /dev/null
        line(", gpsbabel reading alone", c.babelReading);
        const auto ratios = [](const std::vector<double>& a, const std::vector<double>& b) {
            std::vector<double> r;
            for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
                r.push_back(a[i] / b[i]);
            return r;
        };
        const std::string at = "GPX " + pointsLabel(points).toStdString();
        if (points >= 100'000)
            printTarget((at + ", gpsbabel reading alone over our time").c_str(), ratios(c.babelReading.ms, c.ours.ms),
                        atLeast, 3, "x");
        printTarget((at + ", our peak memory over gpsbabel's").c_str(), ratios(c.ours.mib, c.babel.mib), atMost, 1, "x");
        if (points == 500'000) {
            printTarget((at + ", our peak memory over gpsbabel's (as before reading whole files)").c_str(),
                        ratios(c.ours.mib, c.babel.mib), atMost, 0.35, "x");
            printTarget((at + ", our time over gpsbabel's").c_str(), ratios(c.ours.ms, c.babel.ms), atMost, 0.3, "x");
        }
    }
    for (const auto& [index, m] : g_memory) {
        std::printf("GPX import memory, %s, %.1f MB file (%s): peak %.1f MiB, import %.1f MiB, %.2fx the file "
                    "(whole process %.2fx), %.0f ms\n",
                    memoryShapes[index].label, m.bytes / 1e6, m.summary.c_str(), m.peakMiB, m.importMiB,
                    m.importMiB * 1048576 / double(m.bytes), m.peakMiB * 1048576 / double(m.bytes), m.ms);
        printTarget((std::string("GPX import memory, ") + memoryShapes[index].label + ", import over the file").c_str(),
                    m.importPerFile, atMost, 10, "x");
    }
    return 0;
}
