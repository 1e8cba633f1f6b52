// The GPX reader on files of every shape a hostile file may take, side by side with a file of
// ordinary track points of the same size, each in a fresh process of its own (this program run
// again with --child), so that each case's peak memory is its own.
// Targets: every shape read or refused in <= 2x the time of the 60 MB file of track points
// ("vsTrackPoints"), with a peak of <= 10x the file ("peakPerFile", the whole process; beside it
// "growthPerFile", beyond what the process held before) while reading, and while confirming (the
// records built, applied to a state and saved) where the file holds data. Each figure is the
// median of five runs, printed with its spread and "met" or "missed"; the time ratio is taken
// run by run against the track points file read right after.
// The files are written at run time into a temporary folder, once per run.
#include "services/GPXImport.h"
#include "state/AppState.h"
#include "state/TestSwitches.h"

#include "BenchMain.h"
#include "PeakMemory.h"
#include "Verdict.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr qint64 sixtyMB = 60'000'000;
const QByteArray head = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
const QByteArray tail = "<wpt lat=\"46.5\" lon=\"9.8\"><name>After</name></wpt>\n</gpx>\n";

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

/// Writes `open`, then what `unit(i)` gives for i = 0, 1, … until the file holds about `body`
/// bytes, then `close`.
QString writeFile(const char* name, const QByteArray& open, qint64 body,
                  const std::function<QByteArray(qint64)>& unit, const QByteArray& close)
{
    const QString path = folder().filePath(QString::fromLatin1(name));
    if (QFile::exists(path))
        return path;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(open);
    QByteArray chunk;
    qint64 written = 0;
    for (qint64 i = 0; written < body; ++i) {
        const QByteArray piece = unit(i);
        chunk += piece;
        written += piece.size();
        if (chunk.size() > (1 << 20)) {
            f.write(chunk);
            chunk.clear();
        }
    }
    f.write(chunk);
    f.write(close);
    return path;
}

QByteArray repeated(char c, qint64) { return QByteArray(4096, c); }

QByteArray trackPoint(qint64 i)
{
    const int s = int(i % 60), m = int(i / 60 % 60), h = int(i / 3600 % 24);
    char line[160];
    const int n = std::snprintf(line, sizeof line,
                                "<trkpt lat=\"%.7f\" lon=\"%.7f\"><ele>%d</ele><time>2026-09-05T%02d:%02d:%02dZ</time></trkpt>\n",
                                46.4 + double(i) * 1e-7, 9.8 + double(i) * 1e-7, int(1800 + i % 500), h, m, s);
    return QByteArray(line, n);
}

struct Shape {
    const char* name;
    std::function<QString()> write;
    bool confirm;  ///< holds data: timed while confirming too
};

const std::vector<Shape>& shapes()
{
    static const std::vector<Shape> all{
        {"trackPoints", [] { return writeFile("points.gpx", head + "<trk><trkseg>\n", sixtyMB, trackPoint,
                                              "</trkseg></trk>\n" + tail); }, true},
        {"comment", [] { return writeFile(
                             "comment.gpx", head + "<!--", sixtyMB, [](qint64 i) { return repeated('c', i); },
                             "-->\n" + tail); }, false},
        {"attribute", [] { return writeFile(
                               "attribute.gpx", head + "<wpt lat=\"1\" lon=\"2\" note=\"", sixtyMB,
                               [](qint64 i) { return repeated('a', i); }, "\"/>\n" + tail); }, false},
        {"processingInstruction", [] { return writeFile(
                                           "pi.gpx", head + "<?note ", sixtyMB,
                                           [](qint64 i) { return repeated('p', i); }, "?>\n" + tail); }, false},
        {"elementName", [] { return writeFile(
                                 "name.gpx", head + "<x", sixtyMB, [](qint64 i) { return repeated('e', i); },
                                 "/>\n" + tail); }, false},
        {"text", [] { return writeFile(
                          "text.gpx", head + "<wpt lat=\"1\" lon=\"2\"><name>", sixtyMB,
                          [](qint64 i) { return repeated('t', i); }, "</name></wpt>\n" + tail); }, false},
        {"twoMillionAttributes", [] { return writeFile(
                                          "attributes.gpx", head + "<trk><trkseg><trkpt lat=\"46.5\" lon=\"9.8\"", 0, [](qint64) { return QByteArray(); }, [] {
                 QByteArray atts;
                 atts.reserve(26'000'000);
                 for (int i = 0; i < 2'000'000; ++i)
                     atts += " a" + QByteArray::number(i) + "=\"" + QByteArray::number(i % 10) + "\"";
                 return atts + "/></trkseg></trk>\n" + tail; }()); }, true},
        {"nineMillionLevels", [] { return writeFile(
                                       "nested.gpx", head, 9'000'000 * 3, [](qint64) { return QByteArray("<a>"); },
                                       QByteArray()); }, false},
        {"millionOnePointTracks", [] { return writeFile(
                                           "tracks.gpx", head, 1'000'000LL * 66, [](qint64 i) {
                                               char line[100];
                                               const int n = std::snprintf(line, sizeof line, "<trk><trkseg><trkpt lat=\"%.5f\" lon=\"%.5f\"/></trkseg></trk>\n",
                                                                           46 + double(i % 100000) * 1e-5, 9 + double(i / 100000) * 1e-3);
                                               return QByteArray(line, n);
                                           },
                                           tail); }, true},
        {"millionWaypoints", [] { return writeFile(
                                      "waypoints.gpx", head, 1'000'000LL * 38, [](qint64 i) {
                                          char line[100];
                                          const int n = std::snprintf(line, sizeof line, "<wpt lat=\"%.6f\" lon=\"%.6f\"/>\n",
                                                                      46 + double(i % 100000) * 1e-5, 9 + double(i / 100000) * 1e-3);
                                          return QByteArray(line, n);
                                      },
                                      tail); }, true},
    };
    return all;
}

// ---- the child: one case, in a process of its own ----------------------------------------------

int runChild(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const long baseKiB = peakResidentKiB();
    const QString mode = QString::fromLocal8Bit(argv[2]);
    const QString path = QString::fromLocal8Bit(argv[3]);
    QElapsedTimer clock;
    clock.start();
    auto outcome = importGPXFile(path);
    const char* what = std::holds_alternative<GPXImportBundle>(outcome)              ? "bundle"
                       : std::get<GPXImportError>(outcome) == GPXImportError::noData ? "noData"
                                                                                     : "invalid";
    if (mode == QLatin1String("confirm")) {
        if (auto* bundle = std::get_if<GPXImportBundle>(&outcome)) {
            QTemporaryDir dir;
            SwitchOverride noSwitches{SwitchSource::fixed({}, {"bench"})};
            AppState::Setup setup;
            setup.defaultsDirectory = dir.path() + "/defaults";
            setup.makeHeadingProvider = nullptr;
            setup.makeEnvironmentProvider = nullptr;
            setup.makeLocationProvider = nullptr;
            AppState state(std::move(setup));
            GPXImportBundle taken = std::move(*bundle);
            outcome = GPXImportError::invalid;
            // As on the screen: the bundle goes into the preparing, the prepared lists to the state.
            state.document().applyImport(DocumentState::prepareImport(state.document().trips(), state.document().places(), std::move(taken)));
            QCoreApplication::processEvents();
            state.document().flushSaves();
        }
    }
    std::printf("%.6f %ld %ld %s\n", double(clock.nsecsElapsed()) / 1e9, peakResidentKiB(), peakResidentKiB() - baseKiB, what);
    return 0;
}

// ---- the parent: each case in a fresh process ------------------------------------------------

struct Measured {
    double seconds = 0;
    double peakKiB = 0;    ///< the child's whole peak, its start included
    double growthKiB = 0;  ///< the peak beyond what the child held before the case
    QString outcome;
};

Measured runCase(const char* mode, const QString& path)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"--child", QString::fromLatin1(mode), path});
    child.waitForFinished(300000);
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 4)
        return {};
    return {fields[0].toDouble(), fields[1].toDouble(), fields[2].toDouble(), QString::fromLatin1(fields[3])};
}

const Shape& referenceShape() { return shapes().front(); }

// Each iteration runs the case and, for reading, the reference file right after it, each in a
// fresh process: the time ratio is taken pair by pair, so that a drift of the machine's speed
// falls on both; the figures are medians of the iterations, printed with their spread.
void BM_Shape(benchmark::State& st, const Shape* shape, const char* mode)
{
    const QString path = shape->write();
    const bool reading = std::strcmp(mode, "read") == 0;
    const bool isReference = shape == &referenceShape();
    const QString reference = referenceShape().write();
    const double fileKiB = double(QFile(path).size()) / 1024;
    std::vector<double> ratios, peaks, growths;
    Measured m;
    for (auto _ : st) {
        m = runCase(mode, path);
        if (m.outcome.isEmpty()) {
            st.SkipWithError("the child gave no figures");
            return;
        }
        st.SetIterationTime(m.seconds);
        peaks.push_back(m.peakKiB / fileKiB);
        growths.push_back(m.growthKiB / fileKiB);
        if (reading && !isReference) {
            const Measured r = runCase(mode, reference);
            if (r.seconds > 0)
                ratios.push_back(m.seconds / r.seconds);
        }
    }
    const std::string name = std::string(mode) + " " + shape->name;
    st.counters["MB"] = fileKiB * 1024 / 1e6;
    st.counters["peakPerFile"] = spreadOf(peaks).median;
    st.counters["growthPerFile"] = spreadOf(growths).median;
    printTarget((name + ", peak per file byte").c_str(), peaks, atMost, 10, "x");
    if (!ratios.empty()) {
        st.counters["vsTrackPoints"] = spreadOf(ratios).median;
        printTarget((name + ", time vs the track points file").c_str(), ratios, atMost, 2, "x");
    }
    st.SetLabel(m.outcome.toStdString());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    for (const char* mode : {"read", "confirm"})
        for (const Shape& shape : shapes())
            if (std::strcmp(mode, "read") == 0 || shape.confirm)
                benchmark::RegisterBenchmark((std::string("BM_") + mode + "/" + shape.name).c_str(), BM_Shape, &shape, mode)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(fewestRuns);
    return runBenchmarks<QCoreApplication>(argc, argv);
}
