// The input soak: the app's real window, drawn with OpenGL in an X window as a desktop draws it,
// driven by random real input (MonkeyInput.h) from a seed it prints, while a scripted world walks
// the location, turns the heading and moves the pressure, with a recording running part of the
// time and an import pending (QS_IMPORT, and GPX files in the downloads where the picker opens).
// Each seed starts from one store: none or an empty one, places and trips (perhaps a recording
// running), a large one (1,000 trips), or one that must be kept aside (garbage bytes, a document
// of a newer version). Every so many inputs the app is closed and launched again over the same
// storage, and what it shows must be what it had. After each input an oracle (SoakOracle.h)
// checks what the input must have done where that is known. It fails on a crash (the seed and
// the last 50 inputs are printed from the signal handler), any warning printed from the start of
// a launch on (but the one that tells of a document kept aside), a sanitizer's report (the
// ASan+UBSan build), a stored document that no longer reads (checked every few seconds and after
// each launch), a wrong outcome, a seed that sent no input, and, over the fixed seeds of a run of
// CI's length, a tab, page or overlay never reached (a guided share of the inputs aims at the
// doors to what was not reached yet).
//
//   FELLMARK_SOAK_SECONDS   the whole run (default 100, CI's length), shared evenly by the seeds
//   FELLMARK_SOAK_SEED      one seed instead of the fixed ones (a fresh one, or a replay)
//   FELLMARK_SOAK_INPUTS    stop each seed after this many inputs (to replay a failure's count)
//   FELLMARK_SOAK_TRACE     print every input as it is sent
// Needs FELLMARK_TEST_GL and an X server (tools/soak.sh runs it so); elsewhere it skips: off
// screen the painted items draw without the scene-graph nodes and textures it is meant to stress.
#include "AppWindow.h"
#include "IsolatedAppEnvironment.h"
#include "MonkeyInput.h"
#include "SoakOracle.h"
#include "SoakWarnings.h"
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
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace {

/// The seeds CI runs: between them every kind of store, both languages, live and sample
/// readings, a first launch, a recording stored as running, and an import pending.
constexpr std::uint64_t fixedSeeds[] = {19, 20, 16, 29, 4};
/// The length of CI's run; a run of the fixed seeds this long must reach every place.
constexpr double ciSeconds = 100;
/// Inputs between two launches of the app.
constexpr int inputsPerLaunch = 25;

struct Settings {
    double seconds = ciSeconds;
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
        {"ridge.gpx", ridgeTrack}, {"huts and route.gpx", hutsAndRoute}, {"long day.gpx", longTrack()}, {"cut off.gpx", ridgeTrack.left(ridgeTrack.size() / 2)}, {"notes.txt", "not a track"}};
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
    /// The store the seed starts from.
    enum class Store {
        empty,
        seeded,
        large,
        damaged
    };
    Lang lang = Lang::en;
    QSTheme theme = QSTheme::system;
    bool sample = false;
    QString tab;
    Store store = Store::empty;
    /// empty: nothing stored at all (a first launch); seeded: a recording running; large: none;
    /// damaged: a document of a newer version, not garbage bytes.
    bool variant = false;
    QString import;  ///< QS_IMPORT, or ""
    bool heading = true;
    bool barometer = true;

    QString storeText() const
    {
        switch (store) {
        case Store::empty: return variant ? QStringLiteral("a first launch") : QStringLiteral("no places or trips");
        case Store::seeded: return variant ? QStringLiteral("a recording running") : QStringLiteral("places and trips");
        case Store::large: return QStringLiteral("a large store");
        case Store::damaged: return variant ? QStringLiteral("a newer version's document") : QStringLiteral("a damaged store");
        }
        return {};
    }
    QString text() const
    {
        return QStringLiteral("%1, theme %2, %3 readings, starts on %4, %5%6%7")
            .arg(lang == Lang::en ? "English" : "Chinese", rawValue(theme), sample ? "sample" : "live", tab, storeText(),
                 import.isEmpty() ? QString() : ", importing " + QFileInfo(import).fileName(),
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
    s.store = Scene::Store(pick(4));
    s.variant = pick(2);
    if (pick(2))
        s.import = gpxFiles[pick(int(gpxFiles.size()))];
    s.heading = pick(5) != 0;
    s.barometer = pick(5) != 0;
    return s;
}

/// Places and trips as a user has them after a few walks.
void addSomeRecords(SkerryStore& d)
{
    d.places = {placeNamed("p1", "Summit"), placeNamed("p2", "Hut"), placeOf("p3", "Lake", "imported")};
    d.targetId = QStringLiteral("p1");
    d.trips = {tripWithPoints("t1", "Ridge walk", 40), tripWithPoints("t2", "Lake loop", 3)};
    d.trips[0].endedAt = QStringLiteral("2026-06-01T10:00:00Z");
    d.trips[1].endedAt = QStringLiteral("2026-06-30T10:00:00Z");
}

/// A store kept for years: 1,000 trips of a few dozen points each, and 60 places.
void addManyRecords(SkerryStore& d)
{
    for (int i = 0; i < 60; ++i)
        d.places.append(placeOf(qPrintable(QStringLiteral("big-p%1").arg(i)), qPrintable(QStringLiteral("Cairn %1").arg(i + 1))));
    d.targetId = d.places[7].id;
    d.trips.reserve(1000);
    for (int i = 0; i < 1000; ++i) {
        QSTrip trip = tripWithPoints(qPrintable(QStringLiteral("big-t%1").arg(i)), qPrintable(QStringLiteral("Walk %1").arg(i + 1)), 20 + i % 40);
        trip.endedAt = QStringLiteral("2026-06-01T10:00:00Z");
        d.trips.append(trip);
    }
}

/// The bytes of a store that must be kept aside: garbage where the document was (a disk that
/// lost a sector: the start of a document, then noise), or a document a newer version wrote.
QByteArray damagedStore(const Scene& s, std::uint64_t seed)
{
    if (s.variant) {
        SkerryStore newer;
        newer.version = SkerryStore::currentVersion + 1;
        newer.prefs.language = s.lang;
        newer.prefs.starterContentSeeded = true;
        addSomeRecords(newer);
        return SkerryStore::encode(newer).value();
    }
    std::mt19937_64 random(seed);
    QByteArray bytes = "{\"version\":3,\"prefs\":{\"language\":\"";
    for (int i = 0; i < 700; ++i)
        bytes += char(std::uniform_int_distribution<int>(0, 255)(random));
    return bytes;
}

void prepare(StateFixture& f, const Scene& s, std::uint64_t seed)
{
    f.fixedClock = false;
    f.withHeading = s.heading;
    f.withBarometer = s.barometer;
    f.document.prefs.language = s.lang;
    f.document.prefs.theme = s.theme;
    switch (s.store) {
    case Scene::Store::empty:
        f.firstLaunch = s.variant;
        break;
    case Scene::Store::seeded:
        addSomeRecords(f.document);
        if (s.variant) {
            QSTrip running = tripWithPoints("t3", "Today", 12);
            running.status = QSTripStatus::active;
            running.startedAt = QStringLiteral("2026-07-01T09:00:00Z");
            f.document.trips.prepend(running);
            f.document.activeTripId = QStringLiteral("t3");
        }
        break;
    case Scene::Store::large:
        addManyRecords(f.document);
        break;
    case Scene::Store::damaged: {
        // Stored as it is, not by the fixture, which stores only documents it can encode.
        f.firstLaunch = true;
        QString why;
        if (!f.defaults().setData(DocumentState::storeKey, damagedStore(s, seed), &why))
            ADD_FAILURE() << "the damaged store was not written: " << why.toStdString();
        break;
    }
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
    enum class Phase {
        walking,
        poor,
        lost,
        denied
    };

    double uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(m_random); }

    void tick()
    {
        ++m_ticks;
        if (m_ticks >= m_phaseEnds) {
            const double roll = uniform(0, 1);
            m_phase = roll < 0.55 ? Phase::walking : roll < 0.75 ? Phase::poor
                                                 : roll < 0.93   ? Phase::lost
                                                                 : Phase::denied;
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

struct Tally {
    int inputs = 0;
    int launches = 0;
    int withRecording = 0;
    int withImportPending = 0;
    int documentChecks = 0;
    QMap<QString, int> screens;  ///< inputs sent while each screen showed
    QMap<QString, int> checked;  ///< outcomes the oracle checked, by kind

    void count(AppWindow& w)
    {
        ++inputs;
        AppState& state = w.state();
        QSet<QString> seen{"tab " + MainTabs::id(state.shell().selectedTab())};
        if (const QList<Route> path = state.shell().currentPath(); !path.isEmpty())
            seen.insert("page " + Route::kindName(path.constLast().kind));
        if (state.shell().dialog())
            seen.insert("dialog " + state.shell().dialog()->id().section('-', 0, 0));
        seen.unite(SoakOracle::overlaysShown(w));
        for (const QString& s : seen)
            ++screens[s];
        withRecording += state.document().activeTrip().has_value();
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
        for (auto it = t.checked.cbegin(); it != t.checked.cend(); ++it)
            checked[it.key()] += it.value();
    }
    /// Whether the run reached `place`: a screen ("tab home", "page settings", "share sheet") or
    /// a checked outcome ("checked confirmed place delete").
    bool reached(const QString& place) const
    {
        return place.startsWith(u"checked ") ? checked.value(place.mid(8)) > 0 : screens.value(place) > 0;
    }
    QString text() const
    {
        const auto list = [](const QMap<QString, int>& counts) {
            QStringList parts;
            for (auto it = counts.cbegin(); it != counts.cend(); ++it)
                parts << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
            return parts.join(", ");
        };
        return QStringLiteral("%1 inputs, %2 launches, %3 with a recording running, %4 with an import pending, %5 document checks; "
                              "inputs per screen: %6; outcomes checked: %7")
            .arg(inputs)
            .arg(launches)
            .arg(withRecording)
            .arg(withImportPending)
            .arg(documentChecks)
            .arg(list(screens), list(checked));
    }
};

/// Every place a run of CI's length must reach: each tab, each pushed page, each overlay and
/// dialog, and each outcome the oracle knows ("checked ...").
const QStringList& requiredPlaces()
{
    static const QStringList places = [] {
        QStringList p;
        for (const MainTab tab : MainTabs::all)
            p << "tab " + MainTabs::id(tab);
        for (const char* page : {"settings", "tripDetail", "tripShare", "altimeter", "celestial", "help", "privacy", "terms"})
            p << QStringLiteral("page %1").arg(page);
        for (const char* overlay : {"place menu", "trip menu", "import menu", "file picker", "import review", "share sheet",
                                    "replace question", "save-place dialog", "sun details", "reference dialog",
                                    "reset confirmation", "onboarding", "toast", "dialog renamePlace", "dialog deletePlace",
                                    "dialog renameTrip", "dialog deleteTrip"})
            p << QString::fromLatin1(overlay);
        for (const char* outcome : {"confirmed place delete", "confirmed trip delete", "place rename", "trip rename",
                                    "theme tap", "setting tap", "demo switch", "target tap", "tab tap", "export",
                                    "card save", "toast cleared", "Escape closing a dialog over a page"})
            p << QStringLiteral("checked %1").arg(outcome);
        return p;
    }();
    return places;
}

/// The controls the guided share aims at, each with the places it leads to, near or far.
QList<Door> doors()
{
    struct Way {
        const char* name;
        std::initializer_list<const char*> leadsTo;
        bool prefix = false;
        const char* within = "";
        Door::Way way = Door::Way::tap;
        bool byText = false;
    };
    const std::initializer_list<const char*> placeWork = {"place menu", "dialog renamePlace", "dialog deletePlace",
                                                          "checked place rename", "checked confirmed place delete"};
    const std::initializer_list<const char*> tripWork = {"trip menu", "dialog renameTrip", "dialog deleteTrip",
                                                         "checked trip rename", "checked confirmed trip delete"};
    const std::initializer_list<const char*> settings = {"page settings", "page help", "page privacy", "page terms",
                                                         "reset confirmation", "checked theme tap", "checked setting tap",
                                                         "checked demo switch"};
    const std::initializer_list<const char*> card = {"page tripShare", "share sheet", "replace question", "checked card save"};
    const Way ways[] = {
        {"field.tab.places", {"tab places", "place menu", "dialog renamePlace", "dialog deletePlace", "checked place rename", "checked confirmed place delete", "checked target tap"}},
        {"field.tab.home", {"tab home", "page altimeter", "page celestial", "sun details", "reference dialog", "save-place dialog"}},
        {"field.tab.trail", {"tab trail", "trip menu", "dialog renameTrip", "dialog deleteTrip", "checked trip rename", "checked confirmed trip delete", "page tripDetail", "page tripShare", "share sheet", "replace question", "import menu", "file picker", "checked export", "checked card save"}},
        {"field.tab.", {"checked tab tap"}, true},
        {"field.topbar.settings", settings},
        {"field.settings.link.1", {"page help"}},
        {"field.settings.link.2", {"page privacy"}},
        {"field.settings.link.3", {"page terms"}},
        {"field.settings.reset", {"reset confirmation"}},
        {"segment", {"checked theme tap"}, true, "field.settings.theme"},
        {"segment", {"checked setting tap"}, true, "field.settings.appearanceCard"},
        {"segment", {"checked setting tap"}, true, "field.settings.unitsCard"},
        {"field.settings.sampleData.switch", {"checked demo switch"}},
        {"field.settings.resetConfirm.action", {"checked reset"}},
        {"field.detail.export", {"checked export"}},
        {"field.trail.record", {"checked recording start"}},
        {"field.trail.pause", {"checked recording pause", "checked recording resume"}},
        {"field.detail.toggle", {"checked recording pause", "checked recording resume"}},
        {"field.trail.finish", {"checked recording finish"}},
        {"field.detail.finish", {"checked recording finish"}},
        {"field.home.elevationTile", {"page altimeter", "reference dialog"}},
        {"field.home.environmentChevron", {"page altimeter", "reference dialog"}},
        {"altitude.setReference", {"reference dialog"}},
        {"field.home.sunsetTile", {"page celestial", "sun details"}},
        {"sun.details", {"sun details"}},
        {"field.home.save", {"save-place dialog"}},
        {"field.places.add", {"save-place dialog"}},
        {"field.trip.row.", {"page tripDetail", "page tripShare", "share sheet", "replace question", "checked export", "checked card save", "checked Escape closing a dialog over a page"}, true},
        {"field.trip.latest", {"page tripDetail", "page tripShare", "share sheet", "replace question", "checked export", "checked card save"}},
        {"field.detail.createCard", card},
        {"field.share.save", {"share sheet", "replace question", "checked card save"}},
        {"field.share.sheet.saveCopy", {"replace question", "checked card save"}},
        // The save picker's own button (it has no objectName), in both languages.
        {"Save|\u4fdd\u5b58", {"replace question", "checked card save"}, false, "", Door::Way::tap, true},
        {"field.trail.import", {"import menu", "file picker"}},
        {"field.trail.import.menu", {"file picker"}},
        {"field.places.target.", placeWork, true, "", Door::Way::longPress},
        {"field.places.rename.", {"dialog renamePlace", "checked place rename"}, true},
        {"field.places.delete.", {"dialog deletePlace", "checked confirmed place delete"}, true},
        {"field.places.target.", {"checked target tap"}, true},
        {"field.trip.row.", tripWork, true, "", Door::Way::longPress},
        {"field.trip.rename.", {"dialog renameTrip", "checked trip rename"}, true},
        {"field.trip.delete.", {"dialog deleteTrip", "checked confirmed trip delete"}, true},
        // A dialog over a pushed page (the trip page's menu renames or deletes its trip), closed by
        // Escape: the page stays.
        {"field.detail.menu", {"checked Escape closing a dialog over a page"}},
        {"field.trip.rename.", {"checked Escape closing a dialog over a page"}, true, "", Door::Way::tap},
        {"field.dialog.", {"checked Escape closing a dialog over a page"}, true, "", Door::Way::escape},
        {"action", {"checked confirmed place delete", "checked confirmed trip delete"}, false, "field.dialog.confirm"},
        {"action", {"checked place rename", "checked trip rename"}, false, "field.dialog.rename"},
    };
    QList<Door> d;
    for (const Way& way : ways)
        for (const char* place : way.leadsTo)
            d.append(Door{QString::fromUtf8(way.name), way.prefix, way.byText, QString::fromUtf8(way.within), way.way,
                          QString::fromUtf8(place)});
    return d;
}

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

/// The files kept aside next to the store ("<key>.kept-<time>").
QStringList keptFiles(const StateFixture& f)
{
    return QDir(f.defaultsDir()).entryList({QStringLiteral("*.kept-*")}, QDir::Files, QDir::Name);
}

/// The stored document reads with the app's own decoder, and nothing was kept aside as unreadable
/// but what the launches had to keep (`expectedKept`).
void expectStoredDocumentReads(const StateFixture& f, const InputRing& ring, Tally& tally, const QStringList& expectedKept,
                               const char* when)
{
    ++tally.documentChecks;
    const std::optional<QByteArray> bytes = f.defaults().data(DocumentState::storeKey);
    if (bytes) {
        const CodecResult<SkerryStore> decoded = SkerryStore::decode(*bytes);
        ASSERT_TRUE(decoded.ok()) << failure(ring, QStringLiteral("%1: the stored document no longer reads: %2 at byte %3")
                                                       .arg(QLatin1String(when), decoded.error().message)
                                                       .arg(decoded.error().offset));
    }
    const QStringList kept = keptFiles(f);
    ASSERT_TRUE(kept == expectedKept) << failure(ring, QStringLiteral("%1: kept aside as unusable: %2 (expected: %3)")
                                                           .arg(QLatin1String(when), kept.join(", "), expectedKept.join(", ")));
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

/// No warning since the last look, from the window's record or from the whole process's.
void expectNoWarnings(const InputRing& ring)
{
    QStringList all = SoakWarnings::take();
    all << std::exchange(QmlWindow::warnings(), {});
    ASSERT_TRUE(all.isEmpty()) << failure(ring, "a warning:\n" + all.join('\n'));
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

/// While the run has not seen the question before a file is replaced: a card saved before under
/// the name the save picker offers, so that saving there asks.
void leaveAnEarlierCard(const AppWindow& w, const QString& home, SoakOracle& oracle)
{
    const QQuickItem* name = w.find(QStringLiteral("fileNameTextField"));
    if (!name || name->property("text").toString().isEmpty())
        return;
    for (const QObject* picker : w.ui.window()->findChildren<QObject*>(QStringLiteral("qs.filePicker")))
        if (picker->property("opened").toBool()) {
            const QString folder = QDir::cleanPath(picker->property("currentFolder").toUrl().toLocalFile());
            const QString path = folder + "/" + name->property("text").toString();
            if ((folder == home || folder.startsWith(home + "/")) && !QFileInfo::exists(path)) {
                QFile card(path);
                if (card.open(QIODevice::WriteOnly))
                    card.write("an earlier card");
                card.close();
                oracle.noteOwnFile(path);
            }
        }
}

/// The environment of a launch sealed from the host as a started app's is (its own data, config,
/// cache and runtime folders, no position source or bus of the host), applied to this process,
/// which the launches share. The test program's own switches and its platform stay.
void sealLaunches(const QString& home)
{
    const QProcessEnvironment sealed = isolatedAppEnvironment(home);
    const QProcessEnvironment now = QProcessEnvironment::systemEnvironment();
    for (const QString& key : now.keys())
        if (!sealed.contains(key) && !key.startsWith(u"FELLMARK_TEST_") && !key.startsWith(u"FELLMARK_SOAK_"))
            qunsetenv(qPrintable(key));
    for (const QString& key : sealed.keys())
        if (key != u"QT_QPA_PLATFORM" && now.value(key) != sealed.value(key))
            qputenv(qPrintable(key), sealed.value(key).toUtf8());
}

/// What a launch over the stored bytes must tell and keep: an unreadable document, or one of a
/// newer version, is kept aside byte for byte with one warning; anything else, nothing.
struct LaunchExpectation {
    QByteArray keptBytes;  ///< empty: nothing to keep
    QString warning;       ///< the start of the one warning allowed
};

LaunchExpectation expectationOf(const StateFixture& f)
{
    const std::optional<QByteArray> bytes = f.defaults().data(DocumentState::storeKey);
    if (!bytes)
        return {};
    const CodecResult<SkerryStore> decoded = SkerryStore::decode(*bytes);
    if (!decoded.ok())
        return {*bytes, QStringLiteral("stored document unreadable")};
    if (decoded.value().version > SkerryStore::currentVersion)
        return {*bytes, QStringLiteral("stored document has version")};
    return {};
}

/// Launches the app over the fixture, with every warning recorded from before the state is made.
/// What it had to keep aside is checked against what the stored bytes were, and added to `kept`.
AppWindow* launch(std::unique_ptr<AppWindow>& window, StateFixture& f, Tally& tally, QStringList& kept, const InputRing& ring)
{
    const LaunchExpectation expected = expectationOf(f);
    const QStringList keptBefore = keptFiles(f);
    // Told here, once a launch (below); the test's own record lets it pass.
    if (!expected.warning.isEmpty())
        QmlWindow::expectWarning(expected.warning);
    SoakWarnings::take();
    window = std::make_unique<AppWindow>(f);
    ++tally.launches;
    QStringList warnings = SoakWarnings::take();
    if (!expected.warning.isEmpty()) {
        const qsizetype told = warnings.removeIf([&](const QString& w) { return w.startsWith(expected.warning); });
        EXPECT_EQ(told, 1) << failure(ring, "a launch over an unusable store did not say so once: " + expected.warning);
        // A copy is kept once: a later launch over the same bytes finds it kept already.
        QStringList added = keptFiles(f);
        added.removeIf([&](const QString& k) { return keptBefore.contains(k); });
        EXPECT_LE(added.size(), 1) << failure(ring, "a launch over an unusable store kept " + added.join(", "));
        const QStringList all = keptFiles(f);
        const bool copied = std::any_of(all.cbegin(), all.cend(), [&](const QString& name) {
            QFile copy(f.defaultsDir() + "/" + name);
            return copy.open(QIODevice::ReadOnly) && copy.readAll() == expected.keptBytes;
        });
        EXPECT_TRUE(copied) << failure(ring, "no copy kept aside is the stored document byte for byte");
        kept << added;
        kept.sort();
    }
    EXPECT_TRUE(warnings.isEmpty()) << failure(ring, "a warning as the app started:\n" + warnings.join('\n'));
    QQuickWindow* shown = window->ui.window();
    if (shown) {
        shown->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(shown));
    }
    return window.get();
}

/// One seed: a fresh home and storage, the scene, the world, and the monkey until the time or
/// the input count is up, launching the app again every inputsPerLaunch inputs. `before` is what
/// the seeds before reached, for the guided share.
Tally soak(std::uint64_t seed, double seconds, int maxInputs, InputRing& ring, const Tally& before,
           const std::function<bool(const Tally&)>& enough = {})
{
    Tally tally;
    TemporaryHome home;
    sealLaunches(home.dir.path());
    const QStringList gpx = writeDownloads(home);
    const Scene scene = sceneOf(seed, gpx);
    ring.clear();
    ring.setHeader(QStringLiteral("soak: seed %1 (%2); replay: FELLMARK_SOAK_SEED=%1").arg(seed).arg(scene.text()));
    std::printf("soak: seed %llu: %s\n", static_cast<unsigned long long>(seed), qPrintable(scene.text()));
    std::fflush(stdout);

    FileOpener opener;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
    StateFixture f(switchesOf(scene));
    prepare(f, scene, seed);
    QStringList kept;
    std::unique_ptr<AppWindow> window;
    AppWindow* w = launch(window, f, tally, kept, ring);
    if (!w->ui.window()) {
        ADD_FAILURE() << failure(ring, "the window did not load");
        return tally;
    }
    // Later launches read what the app stored; the fixture's document was for the first.
    f.storeOnEachMake = false;
    f.firstLaunch = false;
    World world(f, seed);
    MonkeyInput monkey(w->ui.window(), seed, ring);
    SoakOracle oracle(f, [&](const QString& what) { ADD_FAILURE() << failure(ring, "wrong outcome: " + what); });
    oracle.setWindow(w);
    oracle.setHome(QDir::cleanPath(home.dir.path()));
    monkey.setObserver([&](const Aim& aim) { oracle.before(aim); }, [&] { oracle.sent(); });
    // What this round reached so far counts at once, the outcomes the oracle checked too: the
    // guided share stops aiming at a door as soon as its place is reached.
    monkey.setDoors(doors(), [&](const QString& place) {
        return tally.reached(place) || before.reached(place)
               || (place.startsWith(u"checked ") && oracle.checked().value(place.mid(8)) > 0);
    });

    QElapsedTimer clock;
    clock.start();
    qint64 nextDocumentCheck = 5000;
    const bool trace = qEnvironmentVariableIsSet("FELLMARK_SOAK_TRACE");
    const QString homePath = QDir::cleanPath(home.dir.path());
    while (clock.elapsed() < qint64(seconds * 1000) && (maxInputs == 0 || monkey.count() < maxInputs)
           && !(enough && enough(tally))) {
        for (int i = 0; i < 3 && savePickerLeft(*w, homePath); ++i) {
            monkey.press(Qt::Key_Escape, QStringLiteral("the save picker left the soak's home"));
            oracle.after();
            oracle.watch();
            QTest::qWait(300);
        }
        if (savePickerLeft(*w, homePath)) {
            ADD_FAILURE() << failure(ring, "the save picker left the soak's home and does not close");
            break;
        }
        if (!tally.reached(QStringLiteral("replace question")) && !before.reached(QStringLiteral("replace question")))
            leaveAnEarlierCard(*w, homePath, oracle);
        const QString sent = monkey.step();
        if (trace)
            std::printf("%s\n", qPrintable(sent));
        QTest::qWait(monkey.pauseMs());
        tally.count(*w);
        oracle.after();
        oracle.watch();
        expectNoWarnings(ring);
        if (testing::Test::HasFailure())
            break;
        if (clock.elapsed() >= nextDocumentCheck) {
            nextDocumentCheck = clock.elapsed() + 5000;
            expectStoredDocumentReads(f, ring, tally, kept, "while the app runs");
            if (testing::Test::HasFatalFailure())
                break;
        }
        if (monkey.count() % inputsPerLaunch == 0) {
            // Closed and launched again: the stored document reads, and the app shows what it had.
            const SkerryStore snapshot = w->state().document().snapshot();
            ring.push(QStringLiteral("#%1 the app is closed and launched again").arg(monkey.count()));
            oracle.setWindow(nullptr);
            window.reset();
            expectNoWarnings(ring);
            if (testing::Test::HasFatalFailure())
                break;
            // The world reports to the providers of the next launch, once it has made them.
            f.heading = nullptr;
            f.location = nullptr;
            f.barometer = nullptr;
            expectStoredDocumentReads(f, ring, tally, kept, "after closing");
            if (testing::Test::HasFatalFailure())
                break;
            w = launch(window, f, tally, kept, ring);
            if (!w->ui.window()) {
                ADD_FAILURE() << failure(ring, "the window did not load again");
                break;
            }
            expectNextLaunchShows(snapshot, w->state().document().snapshot(), ring);
            monkey.setWindow(w->ui.window());
            oracle.setWindow(w);
        }
    }
    tally.inputs = monkey.count();
    for (auto it = oracle.checked().cbegin(); it != oracle.checked().cend(); ++it)
        tally.checked[it.key()] += it.value();
    EXPECT_GT(monkey.count(), 0) << failure(ring, "the round sent no input");
    if (!testing::Test::HasFatalFailure()) {
        oracle.setWindow(nullptr);
        window.reset();
        expectNoWarnings(ring);
        expectStoredDocumentReads(f, ring, tally, kept, "after the last close");
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    std::printf("soak: seed %llu: %s in %.1f s\n", static_cast<unsigned long long>(seed), qPrintable(tally.text()),
                clock.elapsed() / 1000.0);
    std::fflush(stdout);
    return tally;
}

/// The required places that `tally` has not reached.
QStringList unreached(const Tally& tally)
{
    QStringList out;
    for (const QString& place : requiredPlaces())
        if (!tally.reached(place))
            out << place;
    return out;
}

}  // namespace

TEST(Soak, RandomRealInputNeitherCrashesNorWarnsNorSpoilsTheStoredDocument)
{
    if (!QmlWindow::drawsWithOpenGL())
        GTEST_SKIP() << "the soak runs in an X window drawn with OpenGL: FELLMARK_TEST_GL and DISPLAY (tools/soak.sh)";
    SoakWarnings::install();
    const Settings settings = settingsFromEnvironment();
    static InputRing ring;
    InputRing::installCrashReport(&ring, 120);
    Tally total;
    QElapsedTimer clock;
    clock.start();
    const double share = settings.seconds / double(settings.seeds.size());
    for (const std::uint64_t seed : settings.seeds) {
        total.add(soak(seed, share, settings.maxInputs, ring, total));
        if (HasFailure())
            break;
    }
    // Over the fixed seeds for CI's length the run gets everywhere. A machine slow enough to
    // send fewer inputs (a loaded one, a sanitizer's build) gets a second pass over the same
    // seeds, guided only to what is missing, ending as soon as nothing is; one seed or a shorter
    // run only says what it missed.
    const bool mustReachAll = !qEnvironmentVariableIsSet("FELLMARK_SOAK_SEED") && settings.maxInputs == 0
                              && settings.seconds >= ciSeconds;
    if (mustReachAll && !HasFailure() && !unreached(total).isEmpty()) {
        std::printf("soak: a second pass for: %s\n", qPrintable(unreached(total).join(", ")));
        for (const std::uint64_t seed : settings.seeds) {
            total.add(soak(seed, share, 0, ring, total, [&](const Tally& now) {
                Tally both = total;
                both.add(now);
                return unreached(both).isEmpty();
            }));
            if (HasFailure() || unreached(total).isEmpty())
                break;
        }
    }
    std::printf("soak: %lld seeds: %s in %.1f s\n", static_cast<long long>(settings.seeds.size()), qPrintable(total.text()),
                clock.elapsed() / 1000.0);
    const QStringList missed = unreached(total);
    if (!missed.isEmpty())
        std::printf("soak: not reached: %s\n", qPrintable(missed.join(", ")));
    if (mustReachAll && !HasFailure()) {
        EXPECT_TRUE(missed.isEmpty()) << "a run of CI's length over the fixed seeds did not reach: " << missed.join(", ").toStdString();
    }
}

#include "SoakTest.moc"
