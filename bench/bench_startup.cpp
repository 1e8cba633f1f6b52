// Start-up to the first frame on the offscreen platform, side by side with its floor. Four
// launches are made the same way, alternately, in every iteration: the floor (a minimal Qt Quick
// window of one Rectangle, bench/startup_floor), the same program showing the texts of a first
// launch's first frame and nothing else, the app with the large document stored (about 11 MB,
// BigDocument.h), and the app with nothing stored (a first launch). Each is timed as a whole
// process, from starting it to its "first-frame" line; each reports its own peak resident memory
// in that line, and the app, which goes on to read the stored trips after that frame, its whole
// launch's peak in the "launched" line that follows (the floor's launch ends at its frame). Each
// runs with the threads it makes (the app decodes its store on up to four, as it always does; the
// floor has Qt's own), on the cores this program may use. The app and the floor must be built
// beside this program.
// The app shows its first frame from the document without its trips, which it reads once that
// frame is up (the first screen, the places, shows none of them but routes): what the first frame
// measures of the large document is reading the rest and locating the trips.
// Target: the whole launch's peak memory with the large document at most 70 MiB. The times, their
// ratios to the floor and the texts alone, and the large document against none are printed as
// figures: times on a shared machine say more about the machine than about the programs.
// After the timed launches each of the four is also run under callgrind (--instruction-rounds=N
// rounds, alternated as above, 5 unless told, enough for a verdict; 0 for none) and its
// instructions up to its first frame, on all its threads, are printed beside the times: those
// counts repeat within a per cent from run to run, and their ratios are the figures to trust.
// Instruction target: the app with no store at most 1.5x the first page's texts alone (the
// floor's ratios and the large document against none are printed as figures).
#include "BenchMain.h"
#include "BigDocument.h"
#include "Verdict.h"
#include "../tests/support/IsolatedAppEnvironment.h"
#include "model/TextTable.h"
#include "state/AppState.h"
#include "state/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

QString besideThis(const char* relative)
{
    return QFileInfo(QCoreApplication::applicationDirPath() + "/" + relative).absoluteFilePath();
}

struct Home {
    QTemporaryDir dir;
    explicit Home(bool withDocument)
    {
        // The app's data folder under the isolated XDG_DATA_HOME.
        if (withDocument)
            UserDefaults(dir.path() + "/data/fellmark/defaults")
                .setData(DocumentState::storeKey, SkerryStore::encode(BigDocument::make()).value());
    }
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = isolatedAppEnvironment(dir.path());
        env.insert("FELLMARK_FIRST_FRAME", "1");
        return env;
    }
};

// A JavaScript string literal of `text` (a JSON string is one).
QString scriptString(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// A first launch's first frame as its texts alone: the onboarding's first page, with the app's own
// texts in Chinese (the language a first launch shows) and the families, sizes and weights of the
// app's type tokens, where plain shapes stand for the photo and the button.
QByteArray onboardingTextsQml()
{
    const auto text = [](K key) { return scriptString(tr(Lang::zh, key)); };
    return QStringLiteral(R"(import QtQuick
Window {
    width: 393; height: 852; visible: true; color: "#f1f1ec"
    Text { anchors.horizontalCenter: parent.horizontalCenter; y: 22; text: "FELLMARK"; color: "#5d6660"
           font { family: "DejaVu Sans"; pixelSize: 12; weight: Font.Bold; letterSpacing: 3 } }
    Text { x: 336; y: 20; text: %1; font { family: "Noto Sans CJK SC"; pixelSize: 14; weight: Font.DemiBold } }
    Rectangle { x: 20; y: 66; width: 353; height: 338; radius: 24; color: "#8a95a0" }
    Column {
        x: 32; y: 428; width: 329; spacing: 8
        Text { width: parent.width; wrapMode: Text.Wrap; text: %2; lineHeight: 1.05
               font { family: "Noto Sans CJK SC"; pixelSize: 27; weight: Font.Bold; letterSpacing: -0.4 } }
        Text { width: parent.width; wrapMode: Text.Wrap; text: %3; color: "#5d6660"
               font { family: "Noto Sans CJK SC"; pixelSize: 14 } }
    }
    Rectangle { x: 26; y: 738; width: 341; height: 52; radius: 14; color: "#1f3a2e"
        Text { anchors.centerIn: parent; text: %4; color: "white"
               font { family: "Noto Sans CJK SC"; pixelSize: 17; weight: Font.DemiBold } } }
}
)")
        .arg(text(K::welcomeSkip), text(K::welcomePlaceTitle), text(K::welcomePlaceCopy), text(K::welcomeContinue))
        .toUtf8();
}

struct Launch {
    double ms = 0;             // whole process, start to first frame
    double inApp = 0;          // the program's own share, from its static set-up
    double peakMiB = 0;        // at the first frame
    double launchPeakMiB = 0;  // of the whole launch: the app's once its trips are read
    double instructions = 0;   // under callgrind only: to the first frame, all threads
    bool ok = false;
};

int instructionRounds = 5;

Launch launch(const QString& program, const QProcessEnvironment& env, const Home& home,
              const QStringList& arguments = {}, int patienceMs = 20000)
{
    Launch result;
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(home.dir.path());
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    // The first frame, then the launch's end: the program's "launched" line, or its exit after
    // the frame (the floor's).
    bool launched = false;
    while (!launched && process.waitForReadyRead(patienceMs)) {
        while (process.canReadLine()) {
            const QList<QByteArray> fields = process.readLine().trimmed().split(' ');
            if (fields.size() >= 3 && fields[0] == "first-frame") {
                result.ms = clock.nsecsElapsed() * 1e-6;
                result.inApp = fields[1].toDouble();
                result.peakMiB = fields[2].toDouble() / 1024.0;
                result.launchPeakMiB = result.peakMiB;
                result.ok = true;
            } else if (fields.size() >= 3 && fields[0] == "launched") {
                result.launchPeakMiB = fields[2].toDouble() / 1024.0;
                launched = true;
            }
        }
    }
    process.waitForFinished(patienceMs);
    return result;
}

// The same launch under callgrind, which counts every instruction the process runs, on all its
// threads; nothing is simulated beyond the count. Callgrind writes the count so far when the window
// first reports a swapped frame (a dump of its own, "<out>.1"), and the rest at the exit.
Launch countInstructions(const QString& valgrind, const QString& program, const QProcessEnvironment& env,
                         const Home& home, const QStringList& arguments = {})
{
    const QString out = home.dir.filePath("callgrind.out");
    QFile::remove(out);
    QFile::remove(out + ".1");
    const QStringList valgrindArguments{"--tool=callgrind", "--dump-before=QQuickWindow::frameSwapped*",
                                        "--callgrind-out-file=" + out, "--log-file=" + home.dir.filePath("callgrind.log"),
                                        program};
    Launch result = launch(valgrind, env, home, valgrindArguments + arguments, 300000);
    QFile dump(out + ".1");
    const QRegularExpressionMatch summary = QRegularExpression(R"((?m)^summary:\s*(\d+))")
                                                .match(dump.open(QIODevice::ReadOnly) ? QString::fromUtf8(dump.readAll())
                                                                                      : QString());
    result.instructions = summary.hasMatch() ? summary.captured(1).toDouble() : 0;
    result.ok = result.ok && result.instructions > 0;
    return result;
}

struct Side {
    const char* name;
    std::vector<Launch> runs;
    double median(double Launch::*field) const
    {
        std::vector<double> v;
        for (const Launch& l : runs)
            v.push_back(l.*field);
        if (v.empty())
            return 0;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    }
};
Side floorSide{"floor", {}}, textsSide{"first page's texts", {}}, bigSide{"app, 11 MB store", {}},
    emptySide{"app, no store", {}};

void BM_StartupToFirstFrame(benchmark::State& state)
{
    static const QString app = besideThis("../src/app/fellmark");
    static const QString floorProgram = besideThis("startup_floor");
    static const Home big(true), empty(false);
    static const QString textsQml = [] {
        const QString path = big.dir.filePath("onboarding-texts.qml");
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(onboardingTextsQml()) > 0 ? path : QString();
    }();
    const QProcessEnvironment bigEnv = big.environment(), emptyEnv = empty.environment();
    double sum[3] = {};
    for (auto _ : state) {
        // Alternate, so that whatever the machine is doing meanwhile falls on all four alike.
        const Launch f = launch(floorProgram, bigEnv, big);
        const Launch t = launch(floorProgram, bigEnv, big, {textsQml});
        const Launch b = launch(app, bigEnv, big);
        // A first launch saves the starter content: each launch of this side starts with nothing.
        QDir(empty.dir.path() + "/data").removeRecursively();
        const Launch e = launch(app, emptyEnv, empty);
        if (!f.ok || !t.ok || !b.ok || !e.ok) {
            state.SkipWithError("a program showed no frame");
            break;
        }
        floorSide.runs.push_back(f);
        textsSide.runs.push_back(t);
        bigSide.runs.push_back(b);
        emptySide.runs.push_back(e);
        sum[0] += f.ms;
        sum[1] += b.ms;
        sum[2] += e.ms;
        state.SetIterationTime(b.ms * 1e-3);
    }
    const double n = double(std::max<int64_t>(1, state.iterations()));
    state.counters["floor_ms"] = sum[0] / n;
    state.counters["app_11MB_ms"] = sum[1] / n;
    state.counters["app_empty_ms"] = sum[2] / n;
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void printComparison()
{
    if (floorSide.runs.empty())
        return;
    const double floorMs = floorSide.median(&Launch::ms);
    const double floorIn = floorSide.median(&Launch::inApp);
    const double floorMiB = floorSide.median(&Launch::peakMiB);
    std::printf("\nMedians of %zu alternating launches of each (whole process to the first frame; in-program "
                "share from static set-up):\n",
                floorSide.runs.size());
    for (const Side* side : {&floorSide, &textsSide, &bigSide, &emptySide})
        std::printf("  %-19s %7.1f ms (in program %6.1f ms), peak %5.1f MiB at the first frame, %5.1f MiB over "
                    "the launch\n",
                    side->name, side->median(&Launch::ms), side->median(&Launch::inApp), side->median(&Launch::peakMiB),
                    side->median(&Launch::launchPeakMiB));
    const auto line = [&](const char* what, const Side& side) {
        const double ms = side.median(&Launch::ms);
        std::printf("start-up %s: app %.0f ms, floor %.0f ms, %.2fx the floor (in program %.0f ms against %.0f ms, "
                    "%.2fx)\n",
                    what, ms, floorMs, ms / floorMs, side.median(&Launch::inApp), floorIn,
                    side.median(&Launch::inApp) / floorIn);
    };
    line("11 MB store", bigSide);
    line("no store", emptySide);
    std::printf("start-up 11 MB store against no store: %.2fx the time\n", bigSide.median(&Launch::ms) / emptySide.median(&Launch::ms));
    const double textsMs = textsSide.median(&Launch::ms);
    std::printf("first page's texts alone: %.0f ms, floor %.0f ms, %.2fx the floor, %.1f MiB; the app with no store "
                "takes %.2fx the texts alone\n",
                textsMs, floorMs, textsMs / floorMs, textsSide.median(&Launch::peakMiB),
                emptySide.median(&Launch::ms) / textsMs);
    const double mib = bigSide.median(&Launch::launchPeakMiB);
    std::printf("peak memory of the whole launch: 11 MB store %.1f MiB (%.1f MiB at its first frame), no store %.1f "
                "MiB, floor %.1f MiB; the 11 MB store %.2fx the floor\n",
                mib, bigSide.median(&Launch::peakMiB), emptySide.median(&Launch::launchPeakMiB), floorMiB,
                mib / floorMiB);
    std::vector<double> bigMiB;
    for (const Launch& l : bigSide.runs)
        bigMiB.push_back(l.launchPeakMiB);
    printTarget("peak memory of the whole launch, 11 MB store", bigMiB, atMost, 70, " MiB");
}

// The instruction counts of the four, alternated round by round like the timed launches.
void printInstructionCounts()
{
    if (instructionRounds <= 0)
        return;
    const QString valgrind = QStandardPaths::findExecutable("valgrind");
    if (valgrind.isEmpty()) {
        std::printf("\ninstruction counts: no valgrind on PATH, none counted\n");
        return;
    }
    const QString app = besideThis("../src/app/fellmark");
    const QString floorProgram = besideThis("startup_floor");
    const Home big(true), empty(false);
    const QString textsQml = big.dir.filePath("onboarding-texts.qml");
    {
        QFile file(textsQml);
        if (!file.open(QIODevice::WriteOnly) || file.write(onboardingTextsQml()) <= 0)
            return;
    }
    const QProcessEnvironment bigEnv = big.environment(), emptyEnv = empty.environment();
    std::vector<double> f, t, b, e;
    for (int round = 0; round < instructionRounds; ++round) {
        const Launch fl = countInstructions(valgrind, floorProgram, bigEnv, big);
        const Launch tl = countInstructions(valgrind, floorProgram, bigEnv, big, {textsQml});
        const Launch bl = countInstructions(valgrind, app, bigEnv, big);
        QDir(empty.dir.path() + "/data").removeRecursively();
        const Launch el = countInstructions(valgrind, app, emptyEnv, empty);
        if (!fl.ok || !tl.ok || !bl.ok || !el.ok) {
            std::printf("\ninstruction counts: a program showed no frame under callgrind\n");
            return;
        }
        f.push_back(fl.instructions);
        t.push_back(tl.instructions);
        b.push_back(bl.instructions);
        e.push_back(el.instructions);
    }
    const auto ratios = [](const std::vector<double>& top, const std::vector<double>& bottom) {
        std::vector<double> r;
        for (std::size_t i = 0; i < top.size(); ++i)
            r.push_back(top[i] / bottom[i]);
        return r;
    };
    const double floorM = spreadOf(f).median * 1e-6;
    std::printf("\nInstructions under callgrind, start to the first frame, all threads (medians of %d "
                "alternated rounds):\n",
                instructionRounds);
    const std::pair<const char*, const std::vector<double>*> sides[] = {
        {floorSide.name, &f}, {textsSide.name, &t}, {bigSide.name, &b}, {emptySide.name, &e}};
    for (const auto& [name, counts] : sides) {
        const Spread s = spreadOf(*counts);
        std::printf("  %-19s %8.1f M (%.1f-%.1f M), %.2fx the floor\n", name, s.median * 1e-6, s.min * 1e-6,
                    s.max * 1e-6, s.median * 1e-6 / floorM);
    }
    const auto figureLine = [](const char* what, const std::vector<double>& samples) {
        const Spread s = spreadOf(samples);
        std::printf("start-up instructions %s: %.2fx (%.2f-%.2fx)\n", what, s.median, s.min, s.max);
    };
    figureLine("no store, times the floor", ratios(e, f));
    figureLine("11 MB store, times the floor", ratios(b, f));
    figureLine("11 MB store, times no store", ratios(b, e));
    printTarget("start-up instructions no store, times the first page's texts", ratios(e, t), atMost, 1.5, "x");
}

void printAll()
{
    printComparison();
    printInstructionCounts();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // For profiling by hand: --prepare-home=DIR stores the large document where the app started
    // with XDG_DATA_HOME=DIR/data finds it, and does nothing else.
    if (argc == 2 && QByteArray(argv[1]).startsWith("--prepare-home=")) {
        const QString home = QString::fromLocal8Bit(argv[1] + 15);
        return UserDefaults(home + "/data/fellmark/defaults")
                       .setData(DocumentState::storeKey, SkerryStore::encode(BigDocument::make()).value())
                   ? 0
                   : 1;
    }
    // --instruction-rounds=N is ours; Google Benchmark is given the rest.
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--instruction-rounds=", 21) == 0)
            instructionRounds = std::atoi(argv[i] + 21);
        else
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    rest.push_back(nullptr);
    return runBenchmarksThen(restCount, rest.data(), printAll);
}
