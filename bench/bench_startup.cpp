// Start-up of the real app to its first frame on the offscreen platform, with the large document
// (about 11 MB, BigDocument.h) stored: from starting the process to the app's "first-frame" line.
// The app must be built beside this program (build/src/app/fellmark). Each run gets the same
// isolated data folder holding the stored document; the app quits right after its first frame.
// The counter in_app_ms is the app's own share: from its static set-up (after the process and its
// libraries were loaded) to the first frame.
#include "BigDocument.h"
#include "../tests/support/IsolatedAppEnvironment.h"
#include "state/AppState.h"
#include "state/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The app sits beside this program's folder in the build tree.
QString appPath()
{
    static int argc = 1;
    static char name[] = "bench_startup";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return QFileInfo(QCoreApplication::applicationDirPath() + "/../src/app/fellmark").absoluteFilePath();
}

struct Storage {
    QTemporaryDir home;
    Storage()
    {
        // The app's data folder under the isolated XDG_DATA_HOME.
        const UserDefaults defaults(home.path() + "/data/fellmark/defaults");
        defaults.setData(AppState::storeKey, SkerryStore::encode(BigDocument::make()).value());
    }
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = isolatedAppEnvironment(home.path());
        env.insert("FELLMARK_FIRST_FRAME", "1");
        return env;
    }
};

void BM_StartupToFirstFrame(benchmark::State& state)
{
    static const QString program = appPath();
    static Storage storage;
    const QProcessEnvironment env = storage.environment();
    double inApp = 0;  // the app's own report: from its static set-up to the first frame, ms
    for (auto _ : state) {
        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::SeparateChannels);
        QElapsedTimer clock;
        clock.start();
        app.start(program, {});
        bool sawFrame = false;
        while (!sawFrame && app.waitForReadyRead(20000)) {
            while (app.canReadLine()) {
                const QByteArray line = app.readLine().trimmed();
                if (line.startsWith("first-frame")) {
                    sawFrame = true;
                    inApp += line.mid(12).toDouble();
                }
            }
        }
        const double seconds = clock.nsecsElapsed() * 1e-9;
        app.waitForFinished(20000);
        if (!sawFrame) {
            state.SkipWithError("the app showed no frame");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["in_app_ms"] = benchmark::Counter(inApp / double(std::max<int64_t>(1, state.iterations())));
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
