/*
 * Drives the state's sensor part with scripted heading, location and barometer fakes, and checks
 * what it starts, keeps, derives and announces. A test makes a state from a SensorFixture, sends
 * an availability with or without a sample through a fake, and reads the result back from the
 * state's sensors, document or shell. Providers are started before anything is sent through their
 * fakes, either by makeStarted or by the test itself. Calls that reach the fakes land in order in
 * the fixture's journal, which the start and refresh tests compare. The last test runs its whole
 * table on one state, so the order of its rows matters.
 */
#include "SensorFixture.h"

#include "services/Logging.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <set>

namespace {

// The last field is fixed at the fixture's start time, so two calls with the same numbers give
// equal readings. The "same heading sample" row below depends on that. An absent trueDegrees
// stands for a compass that knows magnetic north only.
HeadingReading headingOf(double magnetic, std::optional<double> trueDegrees)
{
    return HeadingReading{magnetic, trueDegrees, 5.0, SensorFixture::start};
}

// The id doubles as the name, and without segments the trip has no points, which is enough where
// only the id and status decide.
QSTrip tripOf(const char* id, QSTripStatus status, QList<QSSegment> segments = {})
{
    QSTrip t;
    t.id = id;
    t.name = id;
    t.status = status;
    t.source = "recorded";
    t.kind = "track";
    t.segments = std::move(segments);
    return t;
}

}  // namespace

// Availability decides whether a start reaches the provider: in the denied row the location
// provider exists but is never started. startLocation still logs one line per call, so two rounds
// give two lines in each row.
TEST(SensorStart, StartsOnlyFromInactiveAndLogsEveryLocationStart)
{
    struct Case {
        const char* name;
        QList<std::pair<QString, QString>> env;
        // The availability in a line is the one from before the start. In the normal row the fake
        // turns active inside its start, yet the first line says inactive and only the second says
        // active.
        QStringList expectedLog;
        // Holds the calls of both rounds together, so a provider started twice would show up as a
        // repeated entry.
        QStringList expectedCalls;
    };
    const Case cases[] = {
        {"normal", {}, {"startLocation: provider=true avail=inactive", "startLocation: provider=true avail=active"}, {"heading.start", "location.start", "environment.start"}},
        {"location denied by switch", {{"QS_LOCATION", "denied"}}, {"startLocation: provider=true avail=denied", "startLocation: provider=true avail=denied"}, {"heading.start", "environment.start"}},
        {"no location, no barometer", {{"QS_NOLOCATION", ""}, {"QS_NOENV", "1"}}, {"startLocation: provider=false avail=inactive", "startLocation: provider=false avail=inactive"}, {"heading.start"}},
    };
    for (const Case& c : cases) {
        SensorFixture f(c.env);
        auto state = f.make();
        // Captures from here on, after the state is made, so the expected lines are those of the
        // two rounds alone.
        LogCapture log("org.fellmark.app.diag");
        // The fakes turn active as soon as they are started; the second round must start nothing.
        f.heading->onStart = [&] { f.heading->send(HeadingAvailability::active); };
        // The switches can leave the fixture without a location or barometer fake, so both are
        // checked before their hooks are set.
        if (f.location)
            f.location->onStart = [&] { f.location->send(LocationAvailability::active); };
        if (f.barometer)
            f.barometer->onStart = [&] { f.barometer->send(EnvironmentAvailability::active); };
        for (int round = 0; round < 2; ++round) {
            state->sensors().startHeading();
            state->sensors().startLocation();
            state->sensors().startEnvironment();
        }
        EXPECT_EQ(log.lines(), c.expectedLog) << c.name;
        EXPECT_EQ(f.journal->calls, c.expectedCalls) << c.name;
    }
}

// The counterpart of the test above: no onStart hook is set, so the fake reports nothing and the
// availability is still inactive at the second call. A start is therefore held back by the
// reported availability, not by a note that it was once requested.
TEST(SensorStart, ProviderThatStaysInactiveIsStartedAgain)
{
    SensorFixture f;
    auto state = f.make();
    state->sensors().startEnvironment();
    state->sensors().startEnvironment();
    EXPECT_EQ(f.journal->calls, QStringList({"environment.start", "environment.start"}));
}

TEST(SensorStart, CallbackHoldsTheStateWeakly)
{
    SensorFixture f;
    auto state = f.make();
    state->sensors().startLocation();
    state->sensors().startEnvironment();
    // The callbacks are fetched while the state still exists, so that they can be called after the
    // reset as a slow provider would.
    const auto location = f.location->onUpdate();
    const auto barometer = f.barometer->onUpdate();
    ASSERT_TRUE(location && barometer);
    state.reset();
    // A late delivery after the state is gone does nothing (and does not crash).
    location(LocationAvailability::active, fixAt(46.5, 9.8));
    barometer(EnvironmentAvailability::active, pressureOf(900));
}

// Availability and last sample are kept apart: an update without a sample changes the first and
// leaves the second, while the "current" and "live" readings need both.
TEST(SensorCallbacks, KeepLastValuesAndTheLatestTwentyFourPressures)
{
    SensorFixture f;
    auto state = f.makeStarted();

    f.heading->send(HeadingAvailability::active, headingOf(100, 98));
    f.heading->send(HeadingAvailability::denied);
    // The stored reading survives the denial, but currentHeading gives nothing while the heading
    // is not active.
    EXPECT_EQ(state->sensors().headingReading(), headingOf(100, 98));
    EXPECT_EQ(state->sensors().currentHeading(), std::nullopt);
    EXPECT_FALSE(state->sensors().trueNorthUnavailable());

    const LocationFix first = fixAt(46.5, 9.8);
    f.location->send(LocationAvailability::active, first);
    f.location->send(LocationAvailability::denied);
    EXPECT_EQ(state->sensors().locationFix(), first);
    EXPECT_FALSE(state->sensors().liveLocationFix());
    // Turning active again without a new fix makes the kept fix live again.
    f.location->send(LocationAvailability::active);
    EXPECT_EQ(state->sensors().liveLocationFix(), first);

    // Thirty readings run from 900 to 929 hPa. The history holds 24, so the first six drop out and
    // 906 is the oldest left; the last relative altitude is 29 * 0.5 = 14.5.
    for (int i = 0; i < 30; ++i)
        f.barometer->send(EnvironmentAvailability::active, pressureOf(900 + i, SensorFixture::start + i, i * 0.5));
    ASSERT_EQ(state->sensors().pressureHistory().size(), 24);
    EXPECT_EQ(state->sensors().pressureHistory().front(), 906);
    EXPECT_EQ(state->sensors().pressureHistory().back(), 929);
    // The session start is the time of the first reading, 900 hPa, even though that reading has
    // already left the history.
    EXPECT_EQ(state->sensors().environmentSessionStart(), SensorFixture::start);
    EXPECT_EQ(state->sensors().currentPressureHPA(), 929);
    EXPECT_EQ(state->sensors().currentRelativeAltitude(), 14.5);
    // Losing the barometer hides the current values but keeps the history.
    f.barometer->send(EnvironmentAvailability::unavailable);
    EXPECT_EQ(state->sensors().currentPressureHPA(), std::nullopt);
    EXPECT_EQ(state->sensors().currentRelativeAltitude(), std::nullopt);
    EXPECT_EQ(state->sensors().pressureHistory().size(), 24);
}

// Refreshing asks the providers in a fixed order, heading, location, barometer, and an answer
// given during one step is already in the state when the next step runs.
TEST(SensorRefresh, TouchesOnlyProvidersThatAreNotInactiveAndSeesTheirAnswers)
{
    {
        SensorFixture f;
        auto state = f.make();
        state->sensors().refreshSensors();
        EXPECT_TRUE(f.journal->calls.isEmpty()) << "nothing was started";
    }
    {
        SensorFixture f;
        auto state = f.makeStarted();
        // Drops the start calls made by makeStarted, so that the journal holds the refresh alone.
        f.journal->calls.clear();
        // Permission withdrawn while away: the barometer step must see the state the location
        // step left, and the barometer restart reports inactive, then active, with no reading.
        f.location->onRefresh = [&] { f.location->send(LocationAvailability::denied); };
        QStringList seen;
        f.barometer->onRestart = [&] {
            seen << rawValue(state->sensors().locationAvailability());
            f.barometer->send(EnvironmentAvailability::inactive);
            f.barometer->send(EnvironmentAvailability::active);
        };
        state->sensors().refreshSensors();
        EXPECT_EQ(f.journal->calls,
                  QStringList({"heading.refresh", "location.refreshAuthorization", "environment.restartIfStalled"}));
        EXPECT_EQ(seen, QStringList{"denied"});
        EXPECT_EQ(state->sensors().environmentAvailability(), EnvironmentAvailability::active);
        // Availability changes without a reading add nothing to the history and begin no session.
        EXPECT_TRUE(state->sensors().pressureHistory().isEmpty());
        EXPECT_FALSE(state->sensors().environmentSessionStart());
    }
    {
        SensorFixture f;
        auto state = f.makeStarted();
        f.barometer->send(EnvironmentAvailability::active, pressureOf(900));
        state->sensors().refreshSensors();
        // Here the fake answers the restart request with nothing, and a plain refresh must not
        // cost the readings collected so far.
        EXPECT_EQ(state->sensors().pressureHistory(), QList<double>{900});
        EXPECT_EQ(state->sensors().environmentSessionStart(), SensorFixture::start);
    }
}

// True north falls back to the magnetic value when the reading lacks it, and trueNorthUnavailable
// reports that fallback. The flag needs all three: true north chosen, heading active, and a
// reading without a true value.
TEST(SensorReadings, HeadingForTheChosenNorth)
{
    struct Case {
        const char* name;
        QSNorth north;
        HeadingAvailability availability;
        std::optional<HeadingReading> reading;
        std::optional<double> heading;
        bool trueNorthUnavailable;
    };
    // Headings come out within one turn: a true value of -370 becomes -370 + 720 = 350. In the
    // waiting row a reading is present, but since the heading is not active there is neither a
    // heading nor a flag.
    const Case cases[] = {
        {"true north", QSNorth::trueNorth, HeadingAvailability::active, headingOf(100, 98), 98, false},
        {"magnetic", QSNorth::magnetic, HeadingAvailability::active, headingOf(100, 98), 100, false},
        {"true north missing", QSNorth::trueNorth, HeadingAvailability::active, headingOf(100, std::nullopt), 100, true},
        {"magnetic, true missing", QSNorth::magnetic, HeadingAvailability::active, headingOf(100, std::nullopt), 100, false},
        {"not normalised", QSNorth::trueNorth, HeadingAvailability::active, headingOf(10, -370), 350, false},
        {"no reading", QSNorth::trueNorth, HeadingAvailability::active, std::nullopt, std::nullopt, false},
        {"waiting", QSNorth::trueNorth, HeadingAvailability::waitingPermission, headingOf(100, std::nullopt), std::nullopt, false},
    };
    for (const Case& c : cases) {
        SensorFixture f;
        auto state = f.make();
        state->sensors().startHeading();
        state->document().updatePrefs([&](QSPreferences& p) { p.north = c.north; });
        f.heading->send(c.availability, c.reading);
        EXPECT_EQ(state->sensors().currentHeading(), c.heading) << c.name;
        EXPECT_EQ(state->sensors().trueNorthUnavailable(), c.trueNorthUnavailable) << c.name;
    }
}

// Either source is enough: a switch turns sample mode on even when the preference is explicitly
// off, as the QS_SEED row shows.
TEST(SensorReadings, SampleModeFromPreferenceOrSwitches)
{
    struct Case {
        const char* name;
        QList<std::pair<QString, QString>> env;
        // Absent means no choice was stored, and without switches it counts as off.
        std::optional<bool> showSampleData;
        bool sampleMode;
    };
    const Case cases[] = {
        {"absent, no switches", {}, std::nullopt, false},
        {"preference on", {}, true, true},
        {"QS_SAMPLE empty", {{"QS_SAMPLE", ""}}, std::nullopt, true},
        {"preference off, QS_SEED present", {{"QS_SEED", "walk"}}, false, true},
    };
    for (const Case& c : cases) {
        SensorFixture f(c.env);
        auto state = f.makeStarted();
        state->document().updatePrefs([&](QSPreferences& p) { p.showSampleData = c.showSampleData; });
        f.location->send(LocationAvailability::active, fixAt(46.5, 9.8));
        EXPECT_EQ(state->document().isSampleMode(), c.sampleMode) << c.name;
        // Sample mode hides the live fix but not the sun, which the sun page decides about.
        EXPECT_EQ(state->sensors().hasLiveLocation(), !c.sampleMode) << c.name;
        EXPECT_EQ(state->sensors().liveLocationFix().has_value(), !c.sampleMode) << c.name;
        EXPECT_TRUE(state->sensors().solarEvents()) << c.name;
        EXPECT_TRUE(state->sensors().sunPosition()) << c.name;
    }
}

// Sun readings need a location provider, an active availability and a fix; taking away any of the
// three leaves them empty.
TEST(SensorReadings, SunAtTheKeptFixForTheClockAndZone)
{
    SensorFixture f;
    auto state = f.makeStarted();
    EXPECT_FALSE(state->sensors().solarEvents());
    f.location->send(LocationAvailability::active, fixAt(46.5, 9.8));
    const QTimeZone zurich("Europe/Zurich");
    // The expected values use the fixture's clock and its Zurich zone. The sun's position takes no
    // zone, since it depends on the instant and the place alone.
    EXPECT_EQ(state->sensors().solarEvents(), SolarEvents::compute(SensorFixture::start, zurich, 46.5, 9.8));
    EXPECT_EQ(state->sensors().sunPosition(), SolarEvents::sunPosition(SensorFixture::start, 46.5, 9.8));
    // The fix itself is kept after a denial, but the sun readings do not use it while location is
    // denied.
    f.location->send(LocationAvailability::denied);
    EXPECT_FALSE(state->sensors().solarEvents());
    EXPECT_FALSE(state->sensors().sunPosition());

    SensorFixture noEnv(Env{{"QS_NOENV", ""}});
    auto bare = noEnv.make();
    bare->sensors().startLocation();
    noEnv.location->send(LocationAvailability::active, fixAt(46.5, 9.8));
    // Sun times need only the position: without a barometer they are still there.
    EXPECT_TRUE(bare->sensors().hasLiveLocation());
    EXPECT_FALSE(bare->sensors().currentPressureHPA());
    EXPECT_EQ(bare->sensors().solarEvents(), SolarEvents::compute(SensorFixture::start, zurich, 46.5, 9.8));
    EXPECT_EQ(bare->sensors().sunPosition(), SolarEvents::sunPosition(SensorFixture::start, 46.5, 9.8));

    SensorFixture noLocation(Env{{"QS_NOLOCATION", ""}});
    auto blind = noLocation.make();
    // There is no location fake to send through here, so the update is handed to the state
    // directly. Even an active fix gives no sun readings without a provider.
    blind->sensors().handleLocationUpdate(LocationAvailability::active, fixAt(46.5, 9.8));
    EXPECT_FALSE(blind->sensors().solarEvents());
    EXPECT_FALSE(blind->sensors().sunPosition());
}

TEST(SensorReadings, ActiveTripIsTheFirstActiveTripWithTheId)
{
    SensorFixture f;
    auto state = f.make();
    QSTripPoint first, second;
    // The latitudes tell the two trips apart, as both carry the id "a".
    first.lat = 46;
    second.lat = 47;
    // The finished trip comes first on purpose: a search by id alone would return it with latitude
    // 46 instead of the active one with 47.
    state->document().setTrips({tripOf("a", QSTripStatus::finished, {{first}}), tripOf("a", QSTripStatus::active, {{second}})});
    EXPECT_FALSE(state->document().activeTrip());
    state->document().setActiveTripId(QString("a"));
    ASSERT_TRUE(state->document().activeTrip());
    EXPECT_EQ(state->document().activeTrip()->segments[0][0].lat, 47);
    // The active id is still "a", but its trip is no longer active, so there is no active trip.
    state->document().setTrips({tripOf("a", QSTripStatus::finished)});
    EXPECT_FALSE(state->document().activeTrip());
}

TEST(SensorReadings, DemoSwitchWritesAPresentValueSavesAndSaysSo)
{
    SensorFixture f;
    auto state = f.make();
    // The toast texts compared below are English, so the language is fixed first.
    state->document().updatePrefs([](QSPreferences& p) { p.language = Lang::en; });
    // Ends the turn before the counter is read, so that the save for the language change is not
    // counted with the one for the switch.
    endTurn();
    const int saves = state->document().savesSubmitted();
    state->document().setShowSampleData(false);
    endTurn();
    // Turning the switch off stores false rather than removing the value, so an explicit no
    // differs from no choice.
    EXPECT_EQ(state->document().prefs().showSampleData, std::optional<bool>(false));
    EXPECT_EQ(state->document().savesSubmitted() - saves, 1);
    EXPECT_EQ(state->shell().toast(), QString("Demo readings turned off."));
    state->document().setShowSampleData(true);
    EXPECT_TRUE(state->document().isSampleMode());
    EXPECT_EQ(state->shell().toast(), QString("Demo readings turned on."));
}

// Each input written alone must make exactly its readings notify: a reading that misses an input
// shows stale values, one that listens too widely redraws views (the dial) for nothing.
TEST(SensorReadings, EachInputNotifiesExactlyTheReadingsThatDependOnIt)
{
    using Signal = PartSignal;
    // The names are the keys used in the expected sets below. A reading added here must also be
    // added to the rows that move it, or those rows fail.
    const std::vector<std::pair<std::string, Signal>> readings = {
        {"isSampleMode", &DocumentState::isSampleModeChanged},
        {"currentHeading", &SensorState::currentHeadingChanged},
        {"trueNorthUnavailable", &SensorState::trueNorthUnavailableChanged},
        {"hasLiveLocation", &SensorState::hasLiveLocationChanged},
        {"liveLocationFix", &SensorState::liveLocationFixChanged},
        {"currentPressureHPA", &SensorState::currentPressureHPAChanged},
        {"currentRelativeAltitude", &SensorState::currentRelativeAltitudeChanged},
        {"solarEvents", &SensorState::solarEventsChanged},
        {"sunPosition", &SensorState::sunPositionChanged},
        {"activeTrip", &DocumentState::activeTripChanged},
        {"fusedElevation", &SensorState::fusedElevationChanged},
        {"elevationSourceNote", &SensorState::elevationSourceNoteChanged},
        {"currentPosition", &SensorState::currentPositionChanged},
        {"targetGuidance", &SensorState::targetGuidanceChanged},
        {"targetElevationDifference", &SensorState::targetElevationDifferenceChanged},
    };
    using Set = std::set<std::string>;
    const Set heading = {"currentHeading", "trueNorthUnavailable"};
    const Set location = {"hasLiveLocation", "liveLocationFix", "solarEvents", "sunPosition", "currentPosition",
                          "targetGuidance"};
    const Set pressure = {"currentPressureHPA", "currentRelativeAltitude", "fusedElevation", "elevationSourceNote",
                          "targetElevationDifference"};
    // Shared by the trips row and the active id row, because the active trip is looked up from
    // both.
    const Set trip = {"activeTrip", "currentPosition", "targetGuidance", "targetElevationDifference"};

    ElevationAnchor anchor;
    anchor.altitudeMSL = 1000;
    anchor.timestamp = SensorFixture::start;
    anchor.source = "gps";

    struct Row {
        const char* input;
        // Takes the state as well as the fixture because some inputs arrive through a fake and
        // others through the document's setters.
        std::function<void(AppState&, SensorFixture&)> write;
        Set expected;
    };
    // Rows build on each other: a "same sample" row expects silence only because the row before
    // sent that sample. The document setters differ: the prefs row writes back the value already
    // there and still notifies, and the trips row notifies activeTrip although no active id is set
    // yet.
    const Row rows[] = {
        {"heading sample", [](AppState&, SensorFixture& f) { f.heading->send(HeadingAvailability::active, headingOf(12, 10)); }, heading},
        {"same heading sample", [](AppState&, SensorFixture& f) { f.heading->send(HeadingAvailability::active, headingOf(12, 10)); }, {}},
        {"heading availability", [](AppState&, SensorFixture& f) { f.heading->send(HeadingAvailability::denied); }, heading},
        // No altitude: the fusion finds no candidate and the anchor stays as it is.
        {"location fix", [](AppState&, SensorFixture& f) { f.location->send(LocationAvailability::active, fixAt(46.5, 9.8)); }, location},
        {"same location fix", [](AppState&, SensorFixture& f) { f.location->send(LocationAvailability::active, fixAt(46.5, 9.8)); }, {}},
        {"location availability", [](AppState&, SensorFixture& f) { f.location->send(LocationAvailability::denied); }, location},
        {"pressure reading", [](AppState&, SensorFixture& f) { f.barometer->send(EnvironmentAvailability::active, pressureOf(900)); }, pressure},
        {"barometer availability", [](AppState&, SensorFixture& f) { f.barometer->send(EnvironmentAvailability::unavailable); }, pressure},
        {"prefs", [](AppState& s, SensorFixture&) { s.document().setPrefs(s.document().prefs()); }, {"isSampleMode", "currentHeading", "trueNorthUnavailable", "hasLiveLocation", "liveLocationFix", "elevationSourceNote", "currentPosition", "targetGuidance", "targetElevationDifference"}},
        {"trips", [](AppState& s, SensorFixture&) { s.document().setTrips({tripOf("t", QSTripStatus::active)}); }, trip},
        {"active trip id", [](AppState& s, SensorFixture&) { s.document().setActiveTripId(QString("t")); }, trip},
        {"calibration", [](AppState& s, SensorFixture&) { s.document().setCalibration(1500.0); }, {"fusedElevation", "currentPosition", "targetElevationDifference"}},
        {"anchor", [anchor](AppState& s, SensorFixture&) { s.document().setGpsAnchor(anchor); }, {"fusedElevation", "elevationSourceNote", "targetElevationDifference"}},
        {"places", [](AppState& s, SensorFixture&) { s.document().setPlaces({}); s.document().setTargetId(QString("x")); }, {}},
    };

    // One state serves all rows and is not reset between them.
    SensorFixture f;
    auto state = f.makeStarted();
    for (const Row& row : rows) {
        // The spies are new for each row, so their counts cover that row's write alone.
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (const auto& [name, signal] : readings)
            spies.push_back(spyOn(*state, signal));
        row.write(*state, f);
        Set notified;
        for (size_t i = 0; i < readings.size(); ++i) {
            // A reading may depend on several parts of one write, but it must still notify no more
            // than once.
            EXPECT_LE(spies[i]->count(), 1) << row.input << " " << readings[i].first;
            if (spies[i]->count() > 0)
                notified.insert(readings[i].first);
        }
        // Comparing whole sets catches a missing notification as well as a surplus one.
        EXPECT_EQ(notified, row.expected) << row.input;
    }
}
