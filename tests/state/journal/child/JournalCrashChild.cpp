// A recording for a test to kill. It records points one by one into the state folder it is given
// (stored there by the test), over a scripted location provider and a clock of its own, and prints
// "saved N" once the save of point N has returned. When the save of point `stop` reaches the named
// step it prints "stopped" and waits to be killed.
//
//   journal_crash_child <defaults folder> <step> <stop> <compact>
//
// Steps: append-torn (half the point's record is in the journal, not synced), append-unsynced (all
// of it, not synced), before-document-rename, after-document-rename (the compaction's document in
// place, the journal not yet started over), before-journal-rename (the new journal written, not
// yet in place). At point `compact` (0: none) the clock jumps past the compaction interval, so
// that this point is saved with the whole document.
#include "FakeProviders.h"
#include "RecordBuilders.h"

#include "services/WholeFile.h"
#include "state/AppState.h"
#include "state/TestSwitches.h"
#include "state/TripJournal.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <atomic>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

std::string g_step;
int g_stop = 0;
std::atomic<int> g_current{0};
std::atomic<qint64> g_journalSizeBefore{0};
QByteArray g_journalPath;

void say(const std::string& line)
{
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
}

[[noreturn]] void stopHere()
{
    say("stopped");
    for (;;)
        ::pause();
}

int journalHook(TripJournal::Step step, TripJournal::Kind kind)
{
    if (kind != TripJournal::Kind::point || step != TripJournal::Step::sync || g_current.load() != g_stop)
        return 0;
    if (g_step == "append-torn") {
        const qint64 size = QFileInfo(QString::fromLocal8Bit(g_journalPath)).size();
        const qint64 before = g_journalSizeBefore.load();
        if (::truncate(g_journalPath.constData(), before + (size - before) / 2) != 0)
            say("could not truncate");
        stopHere();
    }
    if (g_step == "append-unsynced")
        stopHere();
    return 0;
}

int wholeFileHook(WholeFile::Step step, const QString& target)
{
    if (g_current.load() != g_stop)
        return 0;
    const bool store = target.endsWith(QLatin1Char('/') + DocumentState::storeKey);
    const bool journal = target.endsWith(QLatin1Char('/') + TripJournal::key);
    if ((g_step == "before-document-rename" && store && step == WholeFile::Step::rename)
        || (g_step == "after-document-rename" && store && step == WholeFile::Step::syncFolder)
        || (g_step == "before-journal-rename" && journal && step == WholeFile::Step::rename))
        stopHere();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        say("usage: journal_crash_child <defaults folder> <step> <stop> <compact>");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    g_step = argv[2];
    g_stop = std::atoi(argv[3]);
    const int compact = std::atoi(argv[4]);
    g_journalPath = QFile::encodeName(folder + QLatin1Char('/') + TripJournal::key);
    SwitchOverride switches(SwitchSource::fixed({}, {"fellmark"}));

    Instant clock = records::start;
    ScriptedLocation* location = nullptr;
    AppState::Setup setup;
    setup.defaultsDirectory = folder;
    setup.geoidPath = folder + QStringLiteral("/none.pgm");
    setup.now = [&] { return clock; };
    setup.makeHeadingProvider = nullptr;
    setup.makeEnvironmentProvider = nullptr;
    setup.makeLocationProvider = [&](UndulationFunction) -> std::unique_ptr<LocationProviding> {
        auto p = std::make_unique<ScriptedLocation>(std::make_shared<ProviderJournal>());
        location = p.get();
        return p;
    };
    setup.compactionInterval = std::chrono::seconds(60);
    auto state = std::make_unique<AppState>(std::move(setup));
    state->sensors().startLocation();
    location->send(LocationAvailability::active, fixNorth(0, 0));
    state->recording().startRecording();
    state->document().settleSaves();
    if (!state->recording().isRecording()) {
        say("not recording");
        return 3;
    }
    TripJournal::setFaultHook(journalHook);
    WholeFile::setFaultHook(wholeFileHook);
    double seconds = 0;
    for (int i = 1; i <= g_stop + 2; ++i) {
        g_current.store(i);
        seconds += i == compact ? 120 : 1;
        clock = records::start + seconds;
        g_journalSizeBefore.store(QFileInfo(QString::fromLocal8Bit(g_journalPath)).size());
        location->send(LocationAvailability::active, fixNorth(5.0 * i, seconds));
        QCoreApplication::processEvents();  // the recorder takes the point
        state->document().settleSaves();
        say("saved " + std::to_string(i));
    }
    say("not stopped");
    ::_exit(4);
}
