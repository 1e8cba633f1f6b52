// The input soak: the app's real window, drawn with OpenGL in an X window as a desktop draws it,
// driven by random real input (MonkeyInput.h) from a seed it prints, while a scripted world walks
// the location, turns the heading and moves the pressure, with a recording running part of the
// time and an import pending (QS_IMPORT, and GPX files in the downloads where the picker opens).
// Every so many inputs the app is closed and launched again over the same storage, and what it
// shows must be what it had. It fails on a crash (the seed and the last 50 inputs are printed
// from the signal handler), a QML warning, a sanitizer's report (the ASan+UBSan build), or a
// stored document that no longer reads (checked every few seconds and after each launch).
//
//   FELLMARK_SOAK_SECONDS   the whole run (default 60), shared evenly by the seeds
//   FELLMARK_SOAK_SEED      one seed instead of the fixed ones (a fresh one, or a replay)
//   FELLMARK_SOAK_INPUTS    stop each seed after this many inputs (to replay a failure's count)
//   FELLMARK_SOAK_TRACE     print every input as it is sent
// Needs FELLMARK_TEST_GL and an X server (tools/soak.sh runs it so); elsewhere it skips: off
// screen the painted items draw without the scene-graph nodes and textures it is meant to stress.
#include "AppWindow.h"
#include "MonkeyInput.h"
#include "TemporaryHome.h"

#include "model/SkerryStore.h"
#include "state/MainTab.h"
#include "state/QSDialog.h"
#include "state/Route.h"

#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QQuickItem>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>

namespace {

/// The seeds CI runs: between them both languages, live and sample readings, a first launch, a
/// recording stored as running, and an import pending.
constexpr std::uint64_t fixedSeeds[] = {7, 15, 20};
/// Inputs between two launches of the app.
constexpr int inputsPerLaunch = 50;

struct Settings {
    double seconds = 60;
    QList<std::uint64_t> seeds;
    int maxInputs = 0;  ///< 0: as many as fit in the time
};

Settings settingsFromEnvironment()
{
    Settings s;
    if (const QByteArray v = qgetenv("FELLMARK_SOAK_SECONDS"); !v.isEmpty())
        s.seconds = v.toDouble();
    if (const QByteArray v = qgetenv("FELLMARK_SOAK_SEED"); !v.isEmpty())
        s.seeds = {v.toULongLong()};
    else
        s.seeds = QList<std::uint64_t>(std::begin(fixedSeeds), std::end(fixedSeeds));
    s.maxInputs = qEnvironmentVariableIntValue("FELLMARK_SOAK_INPUTS");
    return s;
}

// ---- the scene a seed starts from ------------------------------------------------------------------

const QByteArray ridgeTrack = R"(<?xml version="1.0"?>
<gpx version="1.1" creator="soak" xmlns="http://www.topografix.com/GPX/1/1">
<trk><name>Ridge</name><trkseg>
<trkpt lat="46.5" lon="9.8"><ele>1900</ele><time>2026-06-01T08:00:00Z</time></trkpt>
<trkpt lat="46.501" lon="9.801"><ele>1925</ele><time>2026-06-01T08:05:00.5Z</time></trkpt>
<trkpt lat="46.502" lon="9.803"><ele>1950</ele><time>2026-06-01T08:10:00Z</time></trkpt>
</trkseg></trk></gpx>)";

const QByteArray hutsAndRoute = R"(<?xml version="1.0"?>
<gpx version="1.1" creator="soak" xmlns="http://www.topografix.com/GPX/1/1">
<wpt lat="46.51" lon="9.82"><name>Upper hut</name><ele>2300</ele></wpt>
<wpt lat="46.49" lon="9.79"><name>&lt;b&gt;Lake&lt;/b&gt; {name}</name></wpt>
<rte><name>To the pass</name><rtept lat="46.5" lon="9.8"/><rtept lat="46.52" lon="9.85"/></rte>
</gpx>)";

QByteArray longTrack()
{
    QByteArray gpx = R"(<?xml version="1.0"?><gpx version="1.1" creator="soak" xmlns="http://www.topografix.com/GPX/1/1"><trk><name>Long day</name><trkseg>)";
    for (int i = 0; i < 4000; ++i)
        gpx += QByteArray("<trkpt lat=\"") + QByteArray::number(46.4 + i * 2e-5, 'f', 6) + "\" lon=\""
             + QByteArray::number(9.8 + std::sin(i / 90.0) * 0.01, 'f', 6) + "\"><ele>"
             + QByteArray::number(1800 + (i % 400)) + "</ele></trkpt>";
    return gpx + "</trkseg></trk></gpx>";
}

/// What the picker offers in the downloads folder: a track, places with a route, a long track,
/// a cut-off file, and a file that is not GPX.
QStringList writeDownloads(const TemporaryHome& home)
{
    const QString dir = home.dir.path() + "/Downloads";
    QDir().mkpath(dir);
    const std::pair<const char*, QByteArray> files[] = {
        {"ridge.gpx", ridgeTrack}, {"huts and route.gpx", hutsAndRoute}, {"long day.gpx", longTrack()},
        {"cut off.gpx", ridgeTrack.left(ridgeTrack.size() / 2)}, {"notes.txt", "not a track"}};
    QStringList gpx;
    for (const auto& [name, bytes] : files) {
        QFile file(dir + "/" + QLatin1String(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        if (file.fileName().endsWith(".gpx"))
            gpx << file.fileName();
    }
    return gpx;
}

struct Scene {
    Lang lang = Lang::en;
    QSTheme theme = QSTheme::system;
    bool sample = false;
    QString tab;
    enum class Content { empty, some, firstLaunch, recording } content = Content::empty;
    QString import;  ///< QS_IMPORT, or ""
    bool heading = true;
    bool barometer = true;

    QString text() const
    {
        static const char* const contents[] = {"no places or trips", "places and trips", "a first launch", "a recording running"};
        return QStringLiteral("%1, theme %2, %3 readings, starts on %4, %5%6%7")
            .arg(lang == Lang::en ? "English" : "Chinese", rawValue(theme), sample ? "sample" : "live", tab,
                 contents[int(content)], import.isEmpty() ? QString() : ", importing " + QFileInfo(import).fileName(),
                 heading && barometer ? QString() : QStringLiteral(", no %1").arg(heading ? "barometer" : "compass"));
    }
};

Scene sceneOf(std::uint64_t seed, const QStringList& gpxFiles)
{
    std::mt19937_64 random(seed ^ 0x5ce9e5ce9eULL);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    Scene s;
    s.lang = pick(2) ? Lang::en : Lang::zh;
    s.theme = QSTheme(pick(4));
    s.sample = pick(4) == 0;
    s.tab = MainTabs::id(MainTab(pick(3)));
    s.content = Scene::Content(pick(4));
    if (pick(2))
        s.import = gpxFiles[pick(int(gpxFiles.size()))];
    s.heading = pick(5) != 0;
    s.barometer = pick(5) != 0;
    return s;
}

void prepare(StateFixture& f, const Scene& s)
{
    f.fixedClock = false;
    f.withHeading = s.heading;
    f.withBarometer = s.barometer;
    f.document.prefs.language = s.lang;
    f.document.prefs.theme = s.theme;
    switch (s.content) {
    case Scene::Content::empty:
        break;
    case Scene::Content::firstLaunch:
        f.firstLaunch = true;
        break;
    case Scene::Content::some:
    case Scene::Content::recording:
        f.document.places = {placeNamed("p1", "Summit"), placeNamed("p2", "Hut"), placeOf("p3", "Lake", "imported")};
        f.document.targetId = QStringLiteral("p1");
        f.document.trips = {tripWithPoints("t1", "Ridge walk", 40), tripWithPoints("t2", "Lake loop", 3)};
        f.document.trips[0].endedAt = QStringLiteral("2026-06-01T10:00:00Z");
        f.document.trips[1].endedAt = QStringLiteral("2026-06-30T10:00:00Z");
        if (s.content == Scene::Content::recording) {
            QSTrip running = tripWithPoints("t3", "Today", 12);
            running.status = QSTripStatus::active;
            running.startedAt = QStringLiteral("2026-07-01T09:00:00Z");
            f.document.trips.prepend(running);
            f.document.activeTripId = QStringLiteral("t3");
        }
        break;
    }
}

Env switchesOf(const Scene& s)
{
    Env env{{"QS_TAB", s.tab}};
    if (s.sample)
        env.append(std::pair<QString, QString>("QS_SAMPLE", "1"));
    if (!s.import.isEmpty())
        env.append(std::pair<QString, QString>("QS_IMPORT", s.import));
    return env;
}

// ---- the world the providers report ------------------------------------------------------------------

/// A walk the scripted providers report while the monkey plays: good fixes, then poor ones, then
/// none, now and then a refusal, a jump, a heading and a pressure that drift. Its phases change
/// every 6 to 20 seconds.
class World {
public:
    World(StateFixture& f, std::uint64_t seed) : m_f(f), m_random(seed ^ 0x3071dULL)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start(250);
    }

private:
    enum class Phase { walking, poor, lost, denied };

    double uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(m_random); }

    void tick()
    {
        ++m_ticks;
        if (m_ticks >= m_phaseEnds) {
            const double roll = uniform(0, 1);
            m_phase = roll < 0.55 ? Phase::walking : roll < 0.75 ? Phase::poor : roll < 0.93 ? Phase::lost : Phase::denied;
            m_phaseEnds = m_ticks + int(uniform(24, 80));
            m_told = false;
        }
        const Instant now = Instant::now();
        m_heading = std::fmod(m_heading + uniform(-6, 6) + 360, 360);
        if (m_f.heading && m_f.heading->callback)
            m_f.heading->send(HeadingAvailability::active,
                              HeadingReading{m_heading, uniform(0, 1) < 0.8 ? std::optional(std::fmod(m_heading + 3, 360)) : std::nullopt,
                                             uniform(3, 25), now});
        if (m_ticks % 4 != 0)
            return;
        if (m_f.barometer && m_f.barometer->callback) {
            m_pressure += uniform(-0.05, 0.05);
            m_f.barometer->send(EnvironmentAvailability::active, PressureReading{m_pressure, (812.6 - m_pressure) * 8.3, now});
        }
        if (m_f.location && m_f.location->callback)
            reportLocation(now);
    }

    void reportLocation(Instant now)
    {
        switch (m_phase) {
        case Phase::walking:
        case Phase::poor: {
            m_bearing += uniform(-20, 20);
            const double metres = uniform(0, 1) < 0.02 ? 4000 : uniform(2, 12);  // now and then a jump
            m_lat += metres * std::cos(m_bearing * M_PI / 180) / 111195.0;
            m_lon += metres * std::sin(m_bearing * M_PI / 180) / (111195.0 * std::cos(m_lat * M_PI / 180));
            m_ele += uniform(-1.5, 2);
            LocationFix fix;
            fix.lat = m_lat;
            fix.lon = m_lon;
            fix.altitudeMSL = m_ele;
            fix.altitudeEllipsoid = m_ele + 48;
            fix.horizontalAccuracy = m_phase == Phase::walking ? uniform(3, 25) : uniform(60, 300);
            fix.verticalAccuracy = uniform(3, 15);
            fix.timestamp = now;
            m_f.location->send(LocationAvailability::active, fix);
            break;
        }
        case Phase::lost:
        case Phase::denied:
            if (!m_told)
                m_f.location->send(m_phase == Phase::lost ? LocationAvailability::unavailable : LocationAvailability::denied);
            m_told = true;
            break;
        }
    }

    StateFixture& m_f;
    std::mt19937_64 m_random;
    QTimer m_timer;
    int m_ticks = 0;
    int m_phaseEnds = 0;
    Phase m_phase = Phase::walking;
    bool m_told = false;
    double m_lat = 46.497, m_lon = 9.841, m_ele = 1842, m_bearing = 30, m_heading = 254, m_pressure = 812.6;
};

// ---- what a run saw --------------------------------------------------------------------------------

/// Visible items that mark a transient screen: menus, pickers, sheets, dialogs, the onboarding.
const std::pair<const char*, const char*> overlayMarks[] = {
    {"field.places.rename.", "place menu"},        {"field.trail.import.menu", "import menu"},
    {"fileDialogListView", "file picker"},        {"field.trail.importReview", "import review"},
    {"field.share.sheet", "share sheet"},         {"field.share.replace", "replace question"},
    {"field.dialog.savePlace", "save-place dialog"}, {"sun.dialog", "sun details"},
    {"reference.dialog", "reference dialog"},     {"field.settings.resetConfirm", "reset confirmation"},
    {"welcome", "onboarding"},                    {"toast", "toast"},
};

void markOverlays(QQuickItem* item, QSet<QString>& seen)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    const QString name = item->objectName();
    if (!name.isEmpty())
        for (const auto& [mark, label] : overlayMarks)
            if (name == QLatin1String(mark) || (QLatin1String(mark).endsWith('.') && name.startsWith(QLatin1String(mark))))
                seen.insert(QString::fromLatin1(label));
    for (QQuickItem* child : item->childItems())
        markOverlays(child, seen);
}

struct Tally {
    int inputs = 0;
    int launches = 0;
    int withRecording = 0;
    int withImportPending = 0;
    int documentChecks = 0;
    QMap<QString, int> screens;  ///< inputs sent while each screen showed

    void count(AppWindow& w)
    {
        ++inputs;
        AppState& state = w.state();
        QSet<QString> seen{"tab " + MainTabs::id(state.selectedTab())};
        if (const QList<Route> path = state.currentPath(); !path.isEmpty())
            seen.insert("page " + Route::kindName(path.constLast().kind));
        if (state.dialog())
            seen.insert("dialog " + state.dialog()->id().section('-', 0, 0));
        markOverlays(w.ui.window()->contentItem(), seen);
        for (const QString& s : seen)
            ++screens[s];
        withRecording += state.activeTrip().has_value();
        withImportPending += seen.contains("import review");
    }
    void add(const Tally& t)
    {
        inputs += t.inputs;
        launches += t.launches;
        withRecording += t.withRecording;
        withImportPending += t.withImportPending;
        documentChecks += t.documentChecks;
        for (auto it = t.screens.cbegin(); it != t.screens.cend(); ++it)
            screens[it.key()] += it.value();
    }
    QString text() const
    {
        QStringList parts;
        for (auto it = screens.cbegin(); it != screens.cend(); ++it)
            parts << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
        return QStringLiteral("%1 inputs, %2 launches, %3 with a recording running, %4 with an import pending, %5 document checks; "
                              "inputs per screen: %6")
            .arg(inputs).arg(launches).arg(withRecording).arg(withImportPending).arg(documentChecks).arg(parts.join(", "));
    }
};

/// The "file" handler of QDesktopServices: opening a shared file must not start a program.
class FileOpener : public QObject {
    Q_OBJECT
public:
    int opened = 0;
public slots:
    void open(const QUrl&) { ++opened; }
};

std::string failure(const InputRing& ring, const QString& what)
{
    return what.toStdString() + "\n" + ring.text();
}

/// The stored document reads with the app's own decoder, and nothing was kept aside as unreadable.
void expectStoredDocumentReads(const StateFixture& f, const InputRing& ring, Tally& tally, const char* when)
{
    ++tally.documentChecks;
    const std::optional<QByteArray> bytes = f.defaults().data(AppState::storeKey);
    if (bytes) {
        const CodecResult<SkerryStore> decoded = SkerryStore::decode(*bytes);
        ASSERT_TRUE(decoded.ok()) << failure(ring, QStringLiteral("%1: the stored document no longer reads: %2 at byte %3")
                                                       .arg(QLatin1String(when), decoded.error().message)
                                                       .arg(decoded.error().offset));
    }
    const QStringList kept = QDir(f.defaultsDir()).entryList({QStringLiteral("*.kept-*")}, QDir::Files);
    ASSERT_TRUE(kept.isEmpty()) << failure(ring, QStringLiteral("%1: a stored document was kept aside as unusable: %2")
                                                     .arg(QLatin1String(when), kept.join(", ")));
}

/// The next launch shows the document the app had when it closed. After a reset (no starter flag)
/// it seeds the starter content into the empty lists as a first launch does: then what the user
/// had must all be there, and the preferences but the two flags the same.
void expectNextLaunchShows(const SkerryStore& before, const SkerryStore& after, const InputRing& ring)
{
    if (before.prefs.starterContentSeeded == true) {
        EXPECT_EQ(SkerryStore::encode(after).value().toStdString(), SkerryStore::encode(before).value().toStdString())
            << failure(ring, "the next launch shows another document");
        return;
    }
    QSPreferences prefs = after.prefs;
    prefs.showSampleData = before.prefs.showSampleData;
    prefs.starterContentSeeded = before.prefs.starterContentSeeded;
    EXPECT_TRUE(prefs == before.prefs) << failure(ring, "the next launch has other preferences");
    for (const QSPlace& place : before.places)
        EXPECT_TRUE(after.places.contains(place)) << failure(ring, "the next launch lost the place " + place.id);
    for (const QSTrip& trip : before.trips)
        EXPECT_TRUE(after.trips.contains(trip)) << failure(ring, "the next launch lost the trip " + trip.id);
}

void expectNoWarnings(const InputRing& ring)
{
    ASSERT_TRUE(QmlWindow::warnings().isEmpty()) << failure(ring, "a warning:\n" + QmlWindow::warnings().join('\n'));
}

/// Whether a save picker shows a folder outside `home`. The soak writes with the rights of whoever
/// runs it, and a card saved in a folder above its home would be left there.
bool savePickerLeft(const AppWindow& w, const QString& home)
{
    if (!w.find(QStringLiteral("fileNameTextField")))
        return false;
    for (const QObject* picker : w.ui.window()->findChildren<QObject*>(QStringLiteral("qs.filePicker")))
        if (picker->property("opened").toBool()) {
            const QString folder = QDir::cleanPath(picker->property("currentFolder").toUrl().toLocalFile());
            if (folder != home && !folder.startsWith(home + "/"))
                return true;
        }
    return false;
}

AppWindow* launch(std::unique_ptr<AppWindow>& window, StateFixture& f, Tally& tally)
{
    window = std::make_unique<AppWindow>(f);
    ++tally.launches;
    QQuickWindow* shown = window->ui.window();
    if (shown) {
        shown->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(shown));
    }
    return window.get();
}

/// One seed: a fresh home and storage, the scene, the world, and the monkey until the time or
/// the input count is up, launching the app again every inputsPerLaunch inputs.
Tally soak(std::uint64_t seed, double seconds, int maxInputs, InputRing& ring)
{
    Tally tally;
    TemporaryHome home;
    const QStringList gpx = writeDownloads(home);
    const Scene scene = sceneOf(seed, gpx);
    ring.clear();
    ring.setHeader(QStringLiteral("soak: seed %1 (%2); replay: FELLMARK_SOAK_SEED=%1").arg(seed).arg(scene.text()));
    std::printf("soak: seed %llu: %s\n", static_cast<unsigned long long>(seed), qPrintable(scene.text()));
    std::fflush(stdout);

    FileOpener opener;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
    StateFixture f(switchesOf(scene));
    prepare(f, scene);
    std::unique_ptr<AppWindow> window;
    AppWindow* w = launch(window, f, tally);
    if (!w->ui.window()) {
        ADD_FAILURE() << failure(ring, "the window did not load");
        return tally;
    }
    // Later launches read what the app stored; the fixture's document was for the first.
    f.storeOnEachMake = false;
    f.firstLaunch = false;
    World world(f, seed);
    MonkeyInput monkey(w->ui.window(), seed, ring);

    QElapsedTimer clock;
    clock.start();
    qint64 nextDocumentCheck = 5000;
    const bool trace = qEnvironmentVariableIsSet("FELLMARK_SOAK_TRACE");
    while (clock.elapsed() < qint64(seconds * 1000) && (maxInputs == 0 || monkey.count() < maxInputs)) {
        for (int i = 0; i < 3 && savePickerLeft(*w, QDir::cleanPath(home.dir.path())); ++i) {
            monkey.press(Qt::Key_Escape, QStringLiteral("the save picker left the soak's home"));
            QTest::qWait(300);
        }
        if (savePickerLeft(*w, QDir::cleanPath(home.dir.path()))) {
            ADD_FAILURE() << failure(ring, "the save picker left the soak's home and does not close");
            break;
        }
        const QString sent = monkey.step();
        if (trace)
            std::printf("%s\n", qPrintable(sent));
        QTest::qWait(monkey.pauseMs());
        tally.count(*w);
        expectNoWarnings(ring);
        if (testing::Test::HasFatalFailure())
            break;
        if (clock.elapsed() >= nextDocumentCheck) {
            nextDocumentCheck = clock.elapsed() + 5000;
            expectStoredDocumentReads(f, ring, tally, "while the app runs");
            if (testing::Test::HasFatalFailure())
                break;
        }
        if (monkey.count() % inputsPerLaunch == 0) {
            // Closed and launched again: the stored document reads, and the app shows what it had.
            const SkerryStore before = w->state().snapshot();
            ring.push(QStringLiteral("#%1 the app is closed and launched again").arg(monkey.count()));
            window.reset();
            expectNoWarnings(ring);
            if (testing::Test::HasFatalFailure())
                break;
            // The world reports to the providers of the next launch, once it has made them.
            f.heading = nullptr;
            f.location = nullptr;
            f.barometer = nullptr;
            expectStoredDocumentReads(f, ring, tally, "after closing");
            if (testing::Test::HasFatalFailure())
                break;
            w = launch(window, f, tally);
            if (!w->ui.window()) {
                ADD_FAILURE() << failure(ring, "the window did not load again");
                break;
            }
            expectNextLaunchShows(before, w->state().snapshot(), ring);
            monkey.setWindow(w->ui.window());
        }
    }
    if (!testing::Test::HasFatalFailure()) {
        window.reset();
        expectNoWarnings(ring);
        expectStoredDocumentReads(f, ring, tally, "after the last close");
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    std::printf("soak: seed %llu: %s in %.1f s\n", static_cast<unsigned long long>(seed), qPrintable(tally.text()),
                clock.elapsed() / 1000.0);
    std::fflush(stdout);
    return tally;
}

}  // namespace

TEST(Soak, RandomRealInputNeitherCrashesNorWarnsNorSpoilsTheStoredDocument)
{
    if (!QmlWindow::drawsWithOpenGL())
        GTEST_SKIP() << "the soak runs in an X window drawn with OpenGL: FELLMARK_TEST_GL and DISPLAY (tools/soak.sh)";
    const Settings settings = settingsFromEnvironment();
    static InputRing ring;
    InputRing::installCrashReport(&ring, 120);
    Tally total;
    QElapsedTimer clock;
    clock.start();
    for (const std::uint64_t seed : settings.seeds) {
        total.add(soak(seed, settings.seconds / double(settings.seeds.size()), settings.maxInputs, ring));
        if (HasFailure())
            break;
    }
    std::printf("soak: %lld seeds: %s in %.1f s\n", static_cast<long long>(settings.seeds.size()), qPrintable(total.text()),
                clock.elapsed() / 1000.0);
}

#include "SoakTest.moc"
