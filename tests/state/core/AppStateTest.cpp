/*
 * Drives a whole AppState, with its document, sensors, recording and shell parts, against a
 * temporary defaults directory and checks what it signals, saves and restores. A Fixture fixes the
 * switches first, then builds the state from them; a test may put bytes in the directory before
 * that, since the stored document is read during construction. Writes to the document collect
 * until the event-loop turn ends, so tests run a turn before counting saves and flush before
 * reading the stored bytes back. Reading goes through a separate UserDefaults on the same
 * directory, which shows what reached storage and not just what the state holds in memory.
 */
#include "services/CLHeadingProvider.h"
#include "services/CLLocationProvider.h"
#include "services/CMAltimeterProvider.h"
#include "services/FakeAltimeter.h"
#include "services/FakeLocationManager.h"
#include "state/AppState.h"
#include "state/TestSwitches.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <cmath>

namespace {

// Keeps announced texts in call order, repeats included, so a test can tell an announcement apart
// from a change of the visible toast.
class RecordingAnnouncer : public Announcer {
public:
    void announce(const QString& text) override { texts << text; }
    QStringList texts;
};

// Must outlive the states it makes: they save into its temporary directory, also while being
// destroyed, and QTemporaryDir deletes that directory when the fixture goes. Tests get this order
// by declaring the fixture before the state.
struct Fixture {
    explicit Fixture(QList<std::pair<QString, QString>> env = {}, QStringList args = {"fellmark"})
        : switches(SwitchSource::fixed(std::move(env), std::move(args)))
    {
    }
    QTemporaryDir dir;
    SwitchOverride switches;
    std::shared_ptr<RecordingAnnouncer> announcer = std::make_shared<RecordingAnnouncer>();
    QString defaultsDir() const { return dir.path() + "/defaults"; }
    // Opens the store anew on each call. Tests use it both to plant a document before make() and
    // to read the result afterwards.
    UserDefaults defaults() const { return UserDefaults(defaultsDir()); }
    // May be called more than once on a fixture: a later state then starts from the document an
    // earlier one saved. A short toastMs lets a test wait for a toast to clear.
    std::unique_ptr<AppState> make(int toastMs = ShellState::toastMilliseconds)
    {
        AppState::Setup setup;
        setup.defaultsDirectory = defaultsDir();
        setup.announcer = announcer;
        setup.toastMilliseconds = toastMs;
        // Scripted platforms: no test depends on this machine's sensors.
        setup.makeHeadingProvider = [] { return std::make_unique<CLHeadingProvider>(std::make_unique<FakeLocationManager>()); };
        // The undulation function is accepted because the factory's signature requires it, and
        // dropped because the scripted provider is built without it.
        setup.makeLocationProvider = [](UndulationFunction) {
            return std::make_unique<CLLocationProvider>(std::make_unique<FakeLocationManager>());
        };
        setup.makeEnvironmentProvider = [] { return std::make_unique<CMAltimeterProvider>(std::make_unique<FakeAltimeter>()); };
        return std::make_unique<AppState>(std::move(setup));
    }
};

// Delivers the events pending now. Document writes made since the last call become one submitted
// save here.
void endTurn() { QCoreApplication::processEvents(); }

// Only id and name vary, so two places from this helper differ in just what the test passes in.
QSPlace place(const char* id, const char* name)
{
    QSPlace p;
    p.id = id;
    p.name = name;
    p.lat = 46.5;
    p.lon = 9.8;
    p.source = "recorded";
    return p;
}

}  // namespace

namespace {
/// The part of `state` that has the signal `signal` (a SIGNAL() text), or nullptr.
inline QObject* partWithSignal(AppState& state, const char* signal)
{
    // SIGNAL() puts a one-digit code before the signature, so "2placesChanged()" must lose its
    // first character. Normalizing then gives the spelling that indexOfSignal() compares against.
    const QByteArray name = QMetaObject::normalizedSignature(signal + 1);
    for (QObject* part : std::initializer_list<QObject*>{&state.document(), &state.sensors(), &state.recording(), &state.shell()})
        if (part->metaObject()->indexOfSignal(name.constData()) >= 0)
            return part;
    return nullptr;
}

}  // namespace

// Runs a table of single writes and counts, for each one, the notifications and the saves it
// causes. The two are independent: setting a document field to its present value may notify nobody
// and still save, while shell fields notify without saving.
TEST(AppState, WritesNotifyOnlyOnChangeAndDocumentFieldsAlwaysSave)
{
    Fixture f;
    auto state = f.make();
    // Finishes work queued at start-up, so that it isn't counted against the first row.
    endTurn();
    QSTrip trip;
    trip.id = "t1";
    trip.status = QSTripStatus::finished;

    // One write and its expected effect. The signal is SIGNAL() text, from which partWithSignal()
    // finds the object to watch; notifies and saves stand for a count of exactly one or zero.
    struct Row {
        const char* field;
        std::function<void(AppState&)> write;
        const char* signal;
        bool notifies;
        bool saves;
    };
    // Each row runs on the state as the rows before it left it.
    const std::vector<Row> rows = {
        {"places same", [](AppState& s) { s.document().setPlaces(s.document().places()); }, SIGNAL(placesChanged()), false, true},
        {"places new", [](AppState& s) { s.document().setPlaces({place("a", "A")}); }, SIGNAL(placesChanged()), true, true},
        {"prefs same", [](AppState& s) { s.document().setPrefs(s.document().prefs()); }, SIGNAL(prefsChanged()), true, true},
        {"prefs in place", [](AppState& s) { s.document().updatePrefs([](QSPreferences& p) { p.units = QSUnits::imperial; }); }, SIGNAL(prefsChanged()), true, true},
        {"target new", [](AppState& s) { s.document().setTargetId(QString("a")); }, SIGNAL(targetIdChanged()), true, true},
        {"target same", [](AppState& s) { s.document().setTargetId(QString("a")); }, SIGNAL(targetIdChanged()), false, true},
        {"trips new", [trip](AppState& s) { s.document().setTrips({trip}); }, SIGNAL(tripsChanged()), true, true},
        {"selected new", [](AppState& s) { s.document().setSelectedTripId(QString("t1")); }, SIGNAL(selectedTripIdChanged()), true, true},
        {"active same (none)", [](AppState& s) { s.document().setActiveTripId(std::nullopt); }, SIGNAL(activeTripIdChanged()), false, true},
        {"calibration new", [](AppState& s) { s.document().setCalibration(1842.0); }, SIGNAL(calibrationChanged()), true, true},
        {"calibration same", [](AppState& s) { s.document().setCalibration(1842.0); }, SIGNAL(calibrationChanged()), false, true},
        {"anchor same (none)", [](AppState& s) { s.document().setGpsAnchor(std::nullopt); }, SIGNAL(gpsAnchorChanged()), false, true},
        {"tab same", [](AppState& s) { s.shell().setSelectedTab(MainTab::places); }, SIGNAL(selectedTabChanged()), false, false},
        {"tab new", [](AppState& s) { s.shell().setSelectedTab(MainTab::trail); }, SIGNAL(selectedTabChanged()), true, false},
        {"path same twice", [](AppState& s) { s.shell().setCurrentPath(s.shell().currentPath()); }, SIGNAL(navPathsChanged()), true, false},
        {"import request", [](AppState& s) { s.shell().raiseGpxImportRequest(); }, SIGNAL(gpxImportRequestChanged()), true, false},
        {"dialog none again", [](AppState& s) { s.shell().setDialog(std::nullopt); }, SIGNAL(dialogChanged()), true, false},
        {"save-place name same", [](AppState& s) { s.shell().setSavePlaceName(""); }, SIGNAL(savePlaceNameChanged()), false, false},
        {"sample heading new", [](AppState& s) { s.sensors().setSampleHeading(10); }, SIGNAL(sampleHeadingChanged()), true, false},
        {"preview same (none)", [](AppState& s) { s.document().setPreviewTrip(std::nullopt); }, SIGNAL(previewTripChanged()), false, false},
    };
    // Order matters: "target same" expects no signal only because "target new" has just set the id
    // to "a", and selecting trip "t1" comes after the row that adds it.
    for (const Row& row : rows) {
        // A fresh spy per row, made before the write, counts only the signals of that row.
        QSignalSpy spy(partWithSignal(*state, row.signal), row.signal);
        // savesSubmitted() is a running total, so the row's own share is the difference across the
        // write and the turn after it.
        const int before = state->document().savesSubmitted();
        row.write(*state);
        endTurn();
        EXPECT_EQ(spy.count(), row.notifies ? 1 : 0) << row.field;
        EXPECT_EQ(state->document().savesSubmitted() - before, row.saves ? 1 : 0) << row.field;
    }
    state->document().flushSaves();
    const std::optional<QByteArray> bytes = f.defaults().data(DocumentState::storeKey);
    ASSERT_TRUE(bytes);
    const auto stored = SkerryStore::decode(*bytes);
    ASSERT_TRUE(stored) << stored.error().message.toStdString();
    // The decoded document must equal the live one after all rows, so a field that notified
    // properly but was left out of the save would show up here.
    EXPECT_TRUE(stored.value() == state->document().snapshot());
}

// Covers both halves of the save rule: many writes in one turn give one save, and saves from
// successive turns must reach storage in the order they were made.
TEST(AppState, SavesWithinOneTurnAreMergedAndTurnsStayInOrder)
{
    Fixture f;
    auto state = f.make();
    endTurn();
    const int before = state->document().savesSubmitted();
    // Each pass replaces the whole list, so just one place remains, named "999".
    for (int i = 0; i < 1000; ++i)
        state->document().setPlaces({place("p", qPrintable(QString::number(i)))});
    endTurn();
    EXPECT_EQ(state->document().savesSubmitted() - before, 1);

    state->document().setCalibration(100.0);
    endTurn();
    state->document().setCalibration(200.0);
    state->document().setTargetId(QString("p"));
    endTurn();
    // One save for the thousand writes, one for calibration 100, and one shared by calibration 200
    // and the target, which fall in the same turn: 3 in all.
    EXPECT_EQ(state->document().savesSubmitted() - before, 3);
    state->document().flushSaves();
    const std::optional<QByteArray> bytes = f.defaults().data(DocumentState::storeKey);
    ASSERT_TRUE(bytes);
    // Had the earlier save landed last, the stored calibration would be 100 and there would be no
    // target.
    EXPECT_EQ(*bytes, SkerryStore::encode(state->document().snapshot()).value());
    const auto stored = SkerryStore::decode(*bytes);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored.value().calibration, 200.0);
    EXPECT_EQ(stored.value().places.first().name, "999");
}

// A save that no event-loop turn has submitted yet must still reach storage, by an explicit flush
// or by the destructor.
TEST(AppState, PendingSaveIsWrittenOnFlushAndOnDestruction)
{
    Fixture f;
    {
        auto state = f.make();
        state->document().setPlaces({place("x", "Cabin")});
        state->document().flushSaves();  // no event-loop turn in between
        EXPECT_TRUE(f.defaults().data(DocumentState::storeKey));
        state->document().setCalibration(1500.0);
    }  // destroyed with a save still pending
    // The earlier flush ran before the calibration was set, so a stored 1500 can only come from
    // the destructor.
    const std::optional<QByteArray> bytes = f.defaults().data(DocumentState::storeKey);
    ASSERT_TRUE(bytes);
    const auto stored = SkerryStore::decode(*bytes);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored.value().calibration, 1500.0);
    auto again = f.make();
    EXPECT_TRUE(again->document().hadExistingStore());
    // The place was written before the calibration; it survives because a save holds the whole
    // document, not just the changed field.
    EXPECT_EQ(again->document().places().size(), 1);
}

TEST(AppState, FailedEncodingLeavesTheStoredBytes)
{
    Fixture f;
    auto state = f.make();
    state->document().setCalibration(10.0);
    state->document().flushSaves();
    const std::optional<QByteArray> good = f.defaults().data(DocumentState::storeKey);
    ASSERT_TRUE(good);
    // JSON has no number for NaN, so encoding this document fails and there is nothing valid to
    // write.
    state->document().setCalibration(std::nan(""));
    state->document().flushSaves();
    // Compares optionals, so removing the entry would fail the test just as overwriting it would.
    EXPECT_EQ(f.defaults().data(DocumentState::storeKey), good);
}

// The first save would replace a document that could not be read, or that a newer format wrote.
// Its exact bytes must therefore be found in a separate file afterwards.
TEST(AppState, UnusableOrNewerDocumentIsKeptAsideBeforeTheFirstSave)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        bool loads;
    };
    // Version 4 is one above the version 3 that the state itself writes; the fields are otherwise
    // readable, so its contents are still loaded.
    const QByteArray newer =
        R"({"version":4,"prefs":{"language":"en","theme":"system","units":"metric","pressure":"hPa","coords":"DD","north":"true"},"places":[],"trips":[]})";
    // The first case is JSON cut off inside a key, the second is well-formed JSON with a trip
    // status that decoding rejects. Both start from defaults, while the newer document loads.
    const Case cases[] = {
        {"not JSON", QByteArray("{\"version\":3,\"pre", 17), false},
        {"unknown status", R"({"version":3,"prefs":{"language":"en","theme":"system","units":"metric","pressure":"hPa","coords":"DD","north":"true"},"places":[],"trips":[{"id":"a","name":"A","status":"paused","source":"recorded","kind":"track","importedFrom":"","segments":[]}]})", false},
        {"newer version", newer, true},
    };
    for (const Case& c : cases) {
        Fixture f;
        ASSERT_TRUE(f.defaults().setData(DocumentState::storeKey, c.bytes));
        auto state = f.make();
        EXPECT_EQ(state->document().hadExistingStore(), c.loads) << c.what;
        // The newer document says en and the default is zh, so the language reveals which of the
        // two the state started from.
        EXPECT_EQ(state->document().prefs().language, c.loads ? Lang::en : Lang::zh) << c.what;
        // The list is empty already, but setting a document field saves even without a change,
        // which is enough to trigger the first save.
        state->document().setPlaces({});
        state->document().flushSaves();
        const QStringList kept = QDir(f.defaultsDir()).entryList({"skerry.v3.kept-*"}, QDir::Files);
        ASSERT_EQ(kept.size(), 1) << c.what;
        QFile copy(f.defaultsDir() + "/" + kept.first());
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), c.bytes) << c.what;
        const std::optional<QByteArray> saved = f.defaults().data(DocumentState::storeKey);
        ASSERT_TRUE(saved) << c.what;
        // Shows that the save really replaced the original entry, so the kept copy is now the one
        // place holding the old bytes.
        EXPECT_NE(*saved, c.bytes) << c.what;
    }
}

TEST(AppState, StartUpSwitches)
{
    {
        // Produces a valid stored document without any switches in force; its bytes are then
        // copied into the directory of the second fixture, which has them.
        Fixture seed;
        auto state = seed.make();
        state->document().setPlaces({place("a", "A")});
        state->document().setCalibration(900.0);
        state->document().flushSaves();
        // QS_RESET takes effect with an empty value: being present is what counts.
        Fixture f({{"QS_RESET", ""}, {"QS_THEME", "dark"}, {"QS_LANG", "en"}, {"QS_TAB", "home"}});
        QDir().mkpath(f.defaultsDir());
        const std::optional<QByteArray> seeded = seed.defaults().data(DocumentState::storeKey);
        ASSERT_TRUE(seeded);
        ASSERT_TRUE(f.defaults().setData(DocumentState::storeKey, *seeded));
        auto reset = f.make();
        // Reports that a document was found at start-up, even though the reset then discarded its
        // places and calibration.
        EXPECT_TRUE(reset->document().hadExistingStore());
        EXPECT_TRUE(reset->document().places().isEmpty());
        EXPECT_FALSE(reset->document().calibration());
        EXPECT_EQ(reset->document().prefs().theme, QSTheme::dark);
        EXPECT_EQ(reset->document().prefs().language, Lang::en);
        EXPECT_EQ(reset->shell().selectedTab(), MainTab::home);
    }
    {
        // The same switches given as NAME=value arguments. "Dark" and "Trail" differ from the
        // accepted values in case and "fr" is not a supported language, so all three fall back to
        // defaults; the dialog name is passed on as it is.
        Fixture f({}, {"fellmark", "QS_THEME=Dark", "QS_LANG=fr", "QS_TAB=Trail", "QS_DIALOG=about"});
        auto state = f.make();
        EXPECT_EQ(state->document().prefs().theme, QSTheme::system);
        EXPECT_EQ(state->document().prefs().language, Lang::zh);
        EXPECT_EQ(state->shell().selectedTab(), MainTab::places);
        EXPECT_EQ(state->shell().testDialog(), QString("about"));
    }
}

// Every tab keeps its own path: leaving the trail tab and coming back must restore both of its
// routes.
TEST(AppState, NavigationPathsPerTab)
{
    Fixture f;
    auto state = f.make();
    EXPECT_TRUE(state->shell().currentPath().isEmpty());
    QSignalSpy spy(&state->shell(), &ShellState::navPathsChanged);
    state->shell().setSelectedTab(MainTab::trail);
    state->shell().setCurrentPath({Route::tripDetail("a"), Route::tripShare("a")});
    state->shell().setSelectedTab(MainTab::home);
    EXPECT_TRUE(state->shell().currentPath().isEmpty());
    // Setting an empty path still creates an entry for the tab, which is how the next check can
    // find home in the map.
    state->shell().setCurrentPath({});
    EXPECT_TRUE(state->shell().navPaths().contains(MainTab::home));
    state->shell().setSelectedTab(MainTab::trail);
    EXPECT_EQ(state->shell().currentPath(), (QList<Route>{Route::tripDetail("a"), Route::tripShare("a")}));
    // One signal for each setCurrentPath() call, the empty one included; switching tabs adds none.
    EXPECT_EQ(spy.count(), 2);
}

TEST(AppState, ToastClearsAfterTheLastOneAndEachIsAnnounced)
{
    Fixture f;
    // With 200 ms per toast, A is shown at 0, B at 100 and B again at 250, so the last clear is
    // due at about 450.
    auto state = f.make(200);
    QSignalSpy spy(&state->shell(), &ShellState::toastChanged);
    state->shell().showToast("A");
    QTest::qWait(100);
    state->shell().showToast("B");
    QTest::qWait(150);  // 250 ms after A: A's clear must not have fired
    EXPECT_EQ(state->shell().toast(), QString("B"));
    state->shell().showToast("B");  // same text: no notification, but the clear restarts
    QTest::qWait(150);
    // This is about 400 ms in. The clear belonging to the first B was due at 300, so B is still
    // here only because showing it again restarted the wait.
    EXPECT_EQ(state->shell().toast(), QString("B"));
    QTRY_VERIFY_WITH_TIMEOUT(!state->shell().toast().has_value(), 1000);
    EXPECT_EQ(spy.count(), 3);  // A, B, cleared
    // The repeated B is announced although it raised no signal.
    EXPECT_EQ(f.announcer->texts, (QStringList{"A", "B", "B"}));
}

// Changes document, sensor and shell state first, to show how far a reset reaches: the sample
// heading returns to 254, while the selected tab stays on trail.
TEST(AppState, ResetRestoresDefaultsAndToastsInTheDefaultLanguage)
{
    Fixture f;
    auto state = f.make();
    state->document().updatePrefs([](QSPreferences& p) { p.language = Lang::en; });
    state->document().setPlaces({place("a", "A")});
    state->document().setTargetId(QString("a"));
    state->document().setCalibration(700.0);
    state->sensors().setSampleHeading(10);
    state->shell().setSelectedTab(MainTab::trail);
    state->document().resetPreview();
    EXPECT_EQ(state->document().prefs(), QSPreferences::defaults());
    EXPECT_TRUE(state->document().places().isEmpty());
    EXPECT_FALSE(state->document().targetId());
    EXPECT_FALSE(state->document().calibration());
    EXPECT_EQ(state->sensors().sampleHeading(), 254.0);
    EXPECT_EQ(state->shell().selectedTab(), MainTab::trail);
    // The language was en just before the reset, so Chinese text shows that the preferences were
    // restored before the message was chosen.
    EXPECT_EQ(state->shell().toast(), QString::fromUtf8("数据已重置。"));
    state->document().flushSaves();
    // Compares the full bytes to show that an unset target and calibration are left out of the
    // JSON, not written as null.
    EXPECT_EQ(f.defaults().data(DocumentState::storeKey),
              QByteArray(R"({"version":3,"prefs":{"language":"zh","theme":"system","units":"metric","pressure":"hPa","coords":"DD","north":"true"},"places":[],"trips":[]})"));
}

TEST(AppState, StartUpCreatesProvidersLoadsTheGridAndLogsTheSet)
{
    struct Case {
        QList<std::pair<QString, QString>> env;
        bool location, environment;
        const char* line;
    };
    // Any value switches a provider off, "1" and empty alike. The log line keeps the cases apart:
    // an unset switch prints nil, an empty one prints nothing after the equals sign.
    const Case cases[] = {
        {{}, true, true, "providers heading=true location=true environment=true QS_NOLOCATION=nil QS_NOENV=nil QS_NORECORD=nil"},
        {{{"QS_NOLOCATION", "1"}, {"QS_NOENV", ""}}, false, false, "providers heading=true location=false environment=false QS_NOLOCATION=1 QS_NOENV= QS_NORECORD=nil"},
    };
    for (const Case& c : cases) {
        Fixture f(c.env);
        // The message handler is a plain function pointer, so its lambda cannot capture; a static
        // list is reachable without that. It outlives each pass of the loop and has to be cleared.
        static QStringList lines;
        lines.clear();
        const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& ctx, const QString& msg) {
            if (QByteArray(ctx.category) == "org.fellmark.app.diag")
                lines << msg;
        });
        auto state = f.make();
        // The previous handler goes back right after construction, so only start-up messages are
        // collected and a failing check below cannot leave this handler installed.
        qInstallMessageHandler(previous);
        EXPECT_TRUE(state->sensors().headingProvider());
        EXPECT_EQ(state->sensors().locationProvider() != nullptr, c.location);
        EXPECT_EQ(state->sensors().environmentProvider() != nullptr, c.environment);
        ASSERT_TRUE(state->sensors().geoidGrid());
        EXPECT_NEAR(state->sensors().geoidGrid()->undulation(46.497, 9.841), 49.7, 0.1);
        EXPECT_TRUE(lines.contains(QString::fromLatin1(c.line))) << lines.join("\n").toStdString();
    }
}

// Start-up must also succeed with no location or environment provider and no grid file.
TEST(AppState, LocationDeniedSwitchAndMissingGrid)
{
    Fixture f(QList<std::pair<QString, QString>>{{"QS_LOCATION", "denied"}, {"QS_NOFUSION", ""}});
    // Fills the setup by hand because make() installs scripted providers for location and
    // environment and sets no grid path.
    AppState::Setup setup;
    setup.defaultsDirectory = f.defaultsDir();
    setup.geoidPath = f.dir.path() + "/no-such-grid.pgm";
    setup.makeHeadingProvider = [] { return std::make_unique<CLHeadingProvider>(std::make_unique<FakeLocationManager>()); };
    // An empty factory gives no provider, so the denied state below comes from the QS_LOCATION
    // switch and not from a platform.
    setup.makeLocationProvider = {};
    setup.makeEnvironmentProvider = {};
    AppState state(std::move(setup));
    EXPECT_EQ(state.sensors().locationAvailability(), LocationAvailability::denied);
    EXPECT_FALSE(state.sensors().geoidGrid());
    EXPECT_FALSE(state.sensors().elevationPolicy().enabled);
    // Turning fusion off clears only the enabled flag here; the policy still carries its refresh
    // interval.
    EXPECT_EQ(state.sensors().elevationPolicy().minRefreshInterval, 20);
}
