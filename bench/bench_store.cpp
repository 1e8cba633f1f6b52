// The stored document's codec on a large document (BigDocument.h, about 11 MB of JSON), side by
// side with the same work done through QJsonDocument, the cost of a snapshot copy, and the encode
// of a save while recording (one point more than the save before, whose chunk texts it reuses).
// Warm: both sides in this process, again and again. Fresh: each side's first decode in a new
// process of this program (what start-up pays, with memory never touched before): ours as the app
// reads its store at start-up (mapped, on its own thread), QJsonDocument reading the same file.
// Targets: encode at most 40 ms warm and at least 8x faster than QJsonDocument; decode with all
// load checks under 60 ms warm; the first decode in a fresh process at most 120 ms; a copy costs
// the same whatever the number of points (the complexity fit of BM_StoreCopy). The decode lines
// after the table are the medians of every run with their spread; the fresh processes of the two
// sides are launched in turns and their ratio taken launch by launch; the encode ratio comes from
// runs of its own, both sides warmed up and run in turns the same number of times. Each target's
// line says "met" or "missed".
#include "BigDocument.h"
#include "PeakMemory.h"
#include "Verdict.h"

#include <benchmark/benchmark.h>

#include "state/AppState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

const SkerryStore& bigStore()
{
    static const SkerryStore store = BigDocument::make();
    return store;
}

const QByteArray& bigJson()
{
    static const QByteArray json = SkerryStore::encode(bigStore()).value();
    return json;
}

// --- The same document through QJsonDocument: the writer builds the tree, the reader checks the
// --- types of every member it uses (not every rule of ours, so this side does a little less).

QJsonObject toJson(const QSTripPoint& p)
{
    QJsonObject o{{"lat", p.lat}, {"lon", p.lon}};
    if (p.ele)
        o.insert(QLatin1String("ele"), *p.ele);
    if (p.time)
        o.insert(QLatin1String("time"), *p.time);
    return o;
}

QJsonObject toJson(const QSTrip& t)
{
    QJsonArray segments;
    for (const QSSegment& run : t.segments) {
        QJsonArray points;
        for (const QSTripPoint& p : run)
            points.append(toJson(p));
        segments.append(points);
    }
    QJsonObject o{{"id", t.id}, {"name", t.name}, {"status", rawValue(t.status)}, {"source", t.source}, {"kind", t.kind}, {"importedFrom", t.importedFrom}, {"segments", segments}};
    if (t.startedAt)
        o.insert(QLatin1String("startedAt"), *t.startedAt);
    if (t.endedAt)
        o.insert(QLatin1String("endedAt"), *t.endedAt);
    return o;
}

QByteArray qtEncode(const SkerryStore& s)
{
    const QSPreferences& p = s.prefs;
    QJsonObject prefs{{"language", rawValue(p.language)}, {"theme", rawValue(p.theme)}, {"units", rawValue(p.units)}, {"pressure", rawValue(p.pressure)}, {"coords", rawValue(p.coords)}, {"north", rawValue(p.north)}};
    if (p.starterContentSeeded)
        prefs.insert(QLatin1String("starterContentSeeded"), *p.starterContentSeeded);
    QJsonArray places;
    for (const QSPlace& pl : s.places) {
        QJsonObject o{{"id", pl.id}, {"name", pl.name}, {"lat", pl.lat}, {"lon", pl.lon}, {"source", pl.source}};
        if (pl.ele)
            o.insert(QLatin1String("ele"), *pl.ele);
        places.append(o);
    }
    QJsonArray trips;
    for (const QSTrip& t : s.trips)
        trips.append(toJson(t));
    QJsonObject doc{{"version", s.version}, {"prefs", prefs}, {"places", places}, {"trips", trips}};
    if (s.targetId)
        doc.insert(QLatin1String("targetId"), *s.targetId);
    if (s.activeTripId)
        doc.insert(QLatin1String("activeTripId"), *s.activeTripId);
    if (s.selectedTripId)
        doc.insert(QLatin1String("selectedTripId"), *s.selectedTripId);
    if (s.calibration)
        doc.insert(QLatin1String("calibration"), *s.calibration);
    if (const auto& a = s.gpsAnchor) {
        QJsonObject o{{"lat", a->lat}, {"lon", a->lon}, {"geoidM", a->geoidM}, {"altitudeMSL", a->altitudeMSL}, {"accuracy", a->accuracy}, {"timestamp", a->timestamp.referenceSeconds()}, {"source", a->source}};
        if (a->pressureHPA)
            o.insert(QLatin1String("pressureHPA"), *a->pressureHPA);
        doc.insert(QLatin1String("gpsAnchor"), o);
    }
    return QJsonDocument(doc).toJson(QJsonDocument::Compact);
}

bool readText(const QJsonObject& o, QLatin1StringView key, QString& out)
{
    const QJsonValue v = o.value(key);
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

bool readNumber(const QJsonObject& o, QLatin1StringView key, double& out)
{
    const QJsonValue v = o.value(key);
    if (!v.isDouble())
        return false;
    out = v.toDouble();
    return true;
}

template <typename E>
bool readCase(const QJsonObject& o, QLatin1StringView key, E& out)
{
    const auto c = fromRawValue<E>(QStringView(o.value(key).toString()));
    if (c)
        out = *c;
    return c.has_value();
}

std::optional<SkerryStore> qtDecode(const QByteArray& json)
{
    const QJsonDocument d = QJsonDocument::fromJson(json);
    if (!d.isObject())
        return std::nullopt;
    const QJsonObject doc = d.object();
    SkerryStore s;
    if (!doc.value(QLatin1String("version")).isDouble())
        return std::nullopt;
    s.version = doc.value(QLatin1String("version")).toInteger();
    const QJsonObject prefs = doc.value(QLatin1String("prefs")).toObject();
    if (!readCase(prefs, QLatin1String("language"), s.prefs.language) || !readCase(prefs, QLatin1String("theme"), s.prefs.theme)
        || !readCase(prefs, QLatin1String("units"), s.prefs.units) || !readCase(prefs, QLatin1String("pressure"), s.prefs.pressure)
        || !readCase(prefs, QLatin1String("coords"), s.prefs.coords) || !readCase(prefs, QLatin1String("north"), s.prefs.north))
        return std::nullopt;
    for (const QJsonValue& v : doc.value(QLatin1String("places")).toArray()) {
        const QJsonObject o = v.toObject();
        QSPlace p;
        if (!readText(o, QLatin1String("id"), p.id) || !readText(o, QLatin1String("name"), p.name)
            || !readNumber(o, QLatin1String("lat"), p.lat) || !readNumber(o, QLatin1String("lon"), p.lon)
            || !readText(o, QLatin1String("source"), p.source))
            return std::nullopt;
        if (o.value(QLatin1String("ele")).isDouble())
            p.ele = o.value(QLatin1String("ele")).toDouble();
        s.places.append(p);
    }
    for (const QJsonValue& v : doc.value(QLatin1String("trips")).toArray()) {
        const QJsonObject o = v.toObject();
        QSTrip t;
        if (!readText(o, QLatin1String("id"), t.id) || !readText(o, QLatin1String("name"), t.name)
            || !readCase(o, QLatin1String("status"), t.status) || !readText(o, QLatin1String("source"), t.source)
            || !readText(o, QLatin1String("kind"), t.kind) || !readText(o, QLatin1String("importedFrom"), t.importedFrom))
            return std::nullopt;
        for (const QJsonValue& r : o.value(QLatin1String("segments")).toArray()) {
            const QJsonArray points = r.toArray();
            QSSegment run;
            run.reserve(points.size());
            for (const QJsonValue& pv : points) {
                const QJsonObject po = pv.toObject();
                QSTripPoint p;
                if (!readNumber(po, QLatin1String("lat"), p.lat) || !readNumber(po, QLatin1String("lon"), p.lon))
                    return std::nullopt;
                if (po.value(QLatin1String("ele")).isDouble())
                    p.ele = po.value(QLatin1String("ele")).toDouble();
                if (po.value(QLatin1String("time")).isString())
                    p.time = po.value(QLatin1String("time")).toString();
                run.append(p);
            }
            t.segments.append(run);
        }
        if (o.value(QLatin1String("startedAt")).isString())
            t.startedAt = o.value(QLatin1String("startedAt")).toString();
        if (o.value(QLatin1String("endedAt")).isString())
            t.endedAt = o.value(QLatin1String("endedAt")).toString();
        s.trips.append(t);
    }
    return s;
}

// --- Benchmarks

void BM_StoreEncode(benchmark::State& state)
{
    const SkerryStore& store = bigStore();
    for (auto _ : state) {
        auto bytes = SkerryStore::encode(store);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * bigJson().size());
}
BENCHMARK(BM_StoreEncode)->Unit(benchmark::kMillisecond)->Repetitions(fewestRuns);

// A point on the 10,000-point active trip and the oldest off, as at the point cap, then the encode
// with the chunk texts of the encode before: only the points of chunks it has no text for are
// written (the trip's two ends, and the part-filled last chunk of every run).
void BM_StoreEncodeAfterOnePoint(benchmark::State& state)
{
    SkerryStore store = bigStore();
    RecordJson::ChunkTextCache cache;
    qsizetype bytes = SkerryStore::encode(store, cache).value().size();
    for (auto _ : state) {
        BigDocument::recordAtTheCap(store);
        const SkerryStore snapshot = store;
        auto encoded = SkerryStore::encode(snapshot, cache);
        bytes = encoded.value().size();
        benchmark::DoNotOptimize(encoded);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_StoreEncodeAfterOnePoint)->Unit(benchmark::kMillisecond)->Repetitions(fewestRuns);

void BM_StoreDecode(benchmark::State& state)
{
    const QByteArray& json = bigJson();
    for (auto _ : state) {
        auto store = SkerryStore::decode(json);
        if (!store)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(store);
    }
    state.SetBytesProcessed(state.iterations() * json.size());
}
BENCHMARK(BM_StoreDecode)->Unit(benchmark::kMillisecond)->Repetitions(fewestRuns);

void BM_QJsonEncode(benchmark::State& state)
{
    const SkerryStore& store = bigStore();
    for (auto _ : state) {
        QByteArray bytes = qtEncode(store);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * bigJson().size());
}
BENCHMARK(BM_QJsonEncode)->Unit(benchmark::kMillisecond)->Repetitions(fewestRuns);

void BM_QJsonDecode(benchmark::State& state)
{
    const QByteArray& json = bigJson();
    for (auto _ : state) {
        auto store = qtDecode(json);
        if (!store)
            state.SkipWithError("QJsonDocument decode failed");
        benchmark::DoNotOptimize(store);
    }
    state.SetBytesProcessed(state.iterations() * json.size());
}
BENCHMARK(BM_QJsonDecode)->Unit(benchmark::kMillisecond)->Repetitions(fewestRuns);

// --- First decode in a fresh process: this program started again with --fresh=<side> <folder>.

QString storeFolder()
{
    static QTemporaryDir dir;
    static const bool written = UserDefaults(dir.path()).setData(DocumentState::storeKey, bigJson());
    Q_UNUSED(written);
    return dir.path();
}

// Runs in the child: decodes once, prints "<ms> <peak KiB>", returns the exit code.
int freshDecode(const char* side, const QString& folder)
{
    QElapsedTimer clock;
    clock.start();
    bool ok = false;
    if (QByteArray(side) == "ours") {
        const StoreRead read = DocumentState::readStoreInBackground(UserDefaults(folder)).get();
        ok = read.decoded && *read.decoded;
    } else {
        QFile file(folder + "/" + DocumentState::storeKey);
        ok = file.open(QIODevice::ReadOnly) && qtDecode(file.readAll()).has_value();
    }
    const double ms = clock.nsecsElapsed() * 1e-6;
    std::printf("%.2f %ld\n", ms, peakResidentKiB());
    return ok ? 0 : 1;
}

// Every fresh process's time, by side, in launch order: each launch is a sample of the target,
// and the two sides' launches of one iteration are a pair.
std::map<std::string, std::vector<double>>& freshMs()
{
    static std::map<std::string, std::vector<double>> all;
    return all;
}

// Each iteration starts both sides once, the first of them taking turns, so that a drift of the
// machine's speed falls on both; the table's time is ours.
void BM_FreshProcessDecode(benchmark::State& state)
{
    const QString folder = storeFolder();
    double peak[2] = {};
    const char* const sides[2] = {"ours", "qjson"};
    int turn = 0;
    for (auto _ : state) {
        double ms[2] = {};
        for (int k = 0; k < 2; ++k) {
            const int side = (turn + k) % 2;
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--fresh=") + sides[side], folder});
            if (!child.waitForFinished(60000) || child.exitCode() != 0) {
                state.SkipWithError("the fresh decode failed");
                return;
            }
            const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
            ms[side] = fields.value(0).toDouble();
            peak[side] = std::max(peak[side], fields.value(1).toDouble() / 1024.0);
        }
        ++turn;
        state.SetIterationTime(ms[0] * 1e-3);
        for (int side = 0; side < 2; ++side)
            freshMs()[sides[side]].push_back(ms[side]);
    }
    state.counters["peak_MiB"] = peak[0];
    state.counters["qjson_peak_MiB"] = peak[1];
}
BENCHMARK(BM_FreshProcessDecode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// A snapshot copy of documents from 1 trip of 1,000 points to 64 trips of 64,000: the time must
// not grow with the points (the complexity fit should come out as O(1)).
void BM_StoreCopy(benchmark::State& state)
{
    std::mt19937_64 rng(1);
    SkerryStore store;
    store.places = bigStore().places;
    for (int i = 0; i < state.range(0); ++i)
        store.trips.append(BigDocument::makeTrip(i, 1000, rng));
    for (auto _ : state) {
        SkerryStore snapshot = store;
        benchmark::DoNotOptimize(snapshot);
    }
    state.counters["points"] = double(state.range(0)) * 1000;
    state.SetComplexityN(state.range(0) * 1000);
}
BENCHMARK(BM_StoreCopy)->RangeMultiplier(4)->Range(1, 64)->Complexity(benchmark::oAuto);

/// The name of a fitted complexity, as the library prints it.
const char* bigOName(benchmark::BigO o)
{
    switch (o) {
    case benchmark::o1: return "O(1)";
    case benchmark::oN: return "O(N)";
    case benchmark::oNSquared: return "O(N^2)";
    case benchmark::oNCubed: return "O(N^3)";
    case benchmark::oLogN: return "O(lgN)";
    case benchmark::oNLogN: return "O(NlgN)";
    default: return "f(N)";
    }
}

class RatioReporter : public TargetReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            if (run.run_type == Run::RT_Iteration)
                m_ms[name].push_back(run.GetAdjustedRealTime());
            else if (run.report_big_o && run.run_name.function_name == "BM_StoreCopy")
                m_copyFit = run.complexity;
        }
        TargetReporter::ReportRuns(runs);
    }

    void printRatios() const
    {
        std::printf("\nDocument: %.1f MB of JSON, %d trips, %d places\n", bigJson().size() / 1e6,
                    int(bigStore().trips.size()), int(bigStore().places.size()));
        const auto side = [](const std::vector<double>& ms) {
            const Spread s = spreadOf(ms);
            return figure(s.median) + " ms (" + figure(s.min) + "-" + figure(s.max) + ", " + std::to_string(s.runs)
                   + " runs)";
        };
        if (const auto a = m_ms.find("BM_StoreDecode"), b = m_ms.find("BM_QJsonDecode"); a != m_ms.end() && b != m_ms.end())
            std::printf("store decode, warm, one thread each: ours %s, QJsonDocument %s, %.2fx at the medians\n",
                        side(a->second).c_str(), side(b->second).c_str(),
                        spreadOf(b->second).median / spreadOf(a->second).median);
        const auto ours = freshMs().find("ours"), theirs = freshMs().find("qjson");
        if (ours != freshMs().end() && theirs != freshMs().end()) {
            std::vector<double> ratios;
            for (std::size_t i = 0; i < std::min(ours->second.size(), theirs->second.size()); ++i)
                ratios.push_back(theirs->second[i] / ours->second[i]);
            const Spread r = spreadOf(ratios);
            std::printf("store first decode, fresh process, launched in turns (ours on up to 4 threads, as the app reads "
                        "its store; QJsonDocument on 1): ours %s, QJsonDocument %s, QJsonDocument's time over ours "
                        "median %.2fx (%.2f-%.2fx)\n",
                        side(ours->second).c_str(), side(theirs->second).c_str(), r.median, r.min, r.max);
        }
        const auto target = [this](const char* what, const char* name, double ms) {
            if (const auto it = m_ms.find(name); it != m_ms.end())
                printTarget(what, it->second, atMost, ms, " ms");
        };
        target("encode, warm", "BM_StoreEncode", 40);
        target("decode with all load checks, warm", "BM_StoreDecode", 60);
        if (ours != freshMs().end())
            printTarget("first decode, fresh process", ours->second, atMost, 120, " ms");
        if (m_copyFit)
            std::printf("target a snapshot copy's time whatever the number of points: fitted %s, O(1) wanted: %s\n",
                        bigOName(*m_copyFit), *m_copyFit == benchmark::o1 ? "met" : "missed");
    }

private:
    std::map<std::string, std::vector<double>> m_ms;
    std::optional<benchmark::BigO> m_copyFit;
};

// The encode ratio from both sides run the same way: warmed up alike, then in turns (ours, theirs,
// ours, ...) the same number of times, the ratio taken pair by pair, so that a drift of the
// machine's speed falls on both.
void alternatedEncodes()
{
    constexpr int warmUps = 2, pairs = 9;
    const SkerryStore& store = bigStore();
    const auto timed = [](auto&& encode) {
        QElapsedTimer clock;
        clock.start();
        auto bytes = encode();
        benchmark::DoNotOptimize(bytes);
        return clock.nsecsElapsed() * 1e-6;
    };
    const auto ours = [&] { return SkerryStore::encode(store); };
    const auto theirs = [&] { return qtEncode(store); };
    for (int i = 0; i < warmUps; ++i) {
        timed(ours);
        timed(theirs);
    }
    std::vector<double> oursMs, theirsMs, ratios;
    for (int i = 0; i < pairs; ++i) {
        oursMs.push_back(timed(ours));
        theirsMs.push_back(timed(theirs));
        ratios.push_back(theirsMs.back() / oursMs.back());
    }
    const Spread a = spreadOf(oursMs), b = spreadOf(theirsMs);
    std::printf("store encode, warm, alternated (%d warm-ups and %d runs each, one thread each): ours %.1f ms "
                "(%.1f-%.1f), QJsonDocument %.1f ms (%.1f-%.1f)\n",
                warmUps, pairs, a.median, a.min, a.max, b.median, b.min, b.max);
    printTarget("encode, QJsonDocument's time over ours", ratios, atLeast, 8, "x");
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc == 3 && QByteArray(argv[1]).startsWith("--fresh="))
        return freshDecode(argv[1] + 8, QString::fromLocal8Bit(argv[2]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Build the document and its text before any timing starts.
    if (!SkerryStore::decode(bigJson()) || !qtDecode(bigJson()))
        return std::fprintf(stderr, "the big document does not read back\n"), 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSpreads();
    reporter.printRatios();
    alternatedEncodes();
    benchmark::Shutdown();
    return 0;
}
