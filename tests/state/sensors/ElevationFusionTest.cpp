/*
 * Drives a started state with chosen GPS fixes, air pressures and clock times and checks how it
 * keeps its elevation anchor. A fix is first judged against the present anchor, giving keep,
 * replace or reject; the outcome is then applied to the document, from which the shown elevation
 * and its source note are derived. Manual reference values go to the same anchor or, where that
 * cannot take them, to the calibration. The clock belongs to the fixture, so it has to be moved
 * before the call whose time matters.
 */
#include "SensorFixture.h"

#include "model/SkerryStore.h"
#include "services/Geodesy.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <cmath>
#include <numbers>

namespace {

// The place shared by the anchors and fixes here, so that distance matters only where a case asks
// for it.
constexpr double kLat = 46.5;
constexpr double kLon = 9.8;

// The timestamp defaults to the fixture's start, so a case's `secondsLater` is also the anchor's
// age.
ElevationAnchor anchorOf(double msl, std::optional<double> hPa, const char* source = "gps",
                         Instant at = SensorFixture::start)
{
    ElevationAnchor a;
    a.lat = kLat;
    a.lon = kLon;
    a.geoidM = SensorFixture::undulationM;
    a.altitudeMSL = msl;
    a.accuracy = 8;
    a.timestamp = at;
    a.pressureHPA = hPa;
    a.source = source;
    return a;
}

/// A fix `east` metres east of the anchor's place, `msl` metres above sea level on the flat geoid.
LocationFix candidateFix(double msl, std::optional<double> vAcc = 10.0, double east = 0)
{
    // A degree of longitude shrinks with the cosine of the latitude, so the metres are divided by
    // the radius of that parallel. 1500 m at 46.5 degrees come to about 0.0196 degrees.
    const double lon = kLon + east / (6371000.0 * std::cos(kLat * std::numbers::pi / 180)) * 180 / std::numbers::pi;
    return fixAt(kLat, lon, msl + SensorFixture::undulationM, vAcc);
}

/// The pressure at which the barometer reports `metres` of climb above `base`.
double pressureRisenBy(double base, double metres)
{
    // Solves the barometric height formula, 44330 * (1 - (p / base)^0.190295), for p. For a climb
    // of 5 m above 900 hPa this gives about 899.47 hPa.
    return base * std::pow(1 - metres / 44330.0, 1 / 0.19029495718363465);
}

using Kind = ElevationFusion::Decision::Kind;

}  // namespace

// The decision ladder in order, then whether applying it changed the anchor (the 20 s rule).
TEST(ElevationFusion, DecisionLadder)
{
    const double nan = std::nan("");
    // `decision` is the verdict on the fix and `anchorReplaced` what became of the document. They
    // differ where a replacement is due but comes too soon after the last GPS anchor, so both are
    // needed.
    struct Case {
        const char* name;
        std::optional<ElevationAnchor> anchor;
        std::optional<double> pressureNow;
        LocationFix fix;
        double secondsLater;
        Kind decision;
        bool anchorReplaced;
    };
    const double h = 3600;
    // The cases sit on both sides of the limits: accuracy 50 passes and 50.01 does not, 100 m of
    // disagreement replaces and 130 m is rejected, 1500 m of distance keeps and 2500 m replaces, 2
    // m of barometric change keeps and 5 m replaces. The 130 m case is 7 h old, an age that alone
    // would replace, which shows that disagreement is judged first. An unusable vertical accuracy
    // rejects without an anchor but keeps an existing one.
    const Case cases[] = {
        {"no anchor, no vertical accuracy", {}, 900, candidateFix(1000, std::nullopt), 0, Kind::reject, false},
        {"anchor, vertical accuracy above 50", anchorOf(1000, 900), 900, candidateFix(1000, 50.01), h, Kind::keep, false},
        {"anchor, negative vertical accuracy", anchorOf(1000, 900), 900, candidateFix(1300, -1), h, Kind::keep, false},
        {"vertical accuracy not a number", {}, 900, candidateFix(1000, nan), 0, Kind::reject, false},
        {"first anchor, accuracy 50", {}, 900, candidateFix(1852, 50), 0, Kind::replace, true},
        {"first anchor, accuracy 0", {}, std::nullopt, candidateFix(1852, 0), 0, Kind::replace, true},
        {"disagreement 100 m, 10 s after a GPS anchor", anchorOf(1000, 900), 900, candidateFix(1100), 10, Kind::replace, false},
        {"disagreement 100 m, 25 s after", anchorOf(1000, 900), 900, candidateFix(1100), 25, Kind::replace, true},
        {"disagreement 130 m", anchorOf(1000, 900), 900, candidateFix(1130), 7 * h, Kind::reject, false},
        {"close, agreeing, 1 h", anchorOf(1000, 900), 900, candidateFix(1010, 10, 1500), h, Kind::keep, false},
        {"2,500 m away", anchorOf(1000, 900), 900, candidateFix(1010, 10, 2500), h, Kind::replace, true},
        {"barometer +5 m", anchorOf(1000, 900), pressureRisenBy(900, 5), candidateFix(1005, 10, 1500), h, Kind::replace, true},
        {"barometer +2 m", anchorOf(1000, 900), pressureRisenBy(900, 2), candidateFix(1002, 10, 1500), h, Kind::keep, false},
        {"7 h old", anchorOf(1000, 900), 900, candidateFix(1010, 10, 1500), 7 * h, Kind::replace, true},
        {"anchor without pressure, 850 hPa now", anchorOf(1500, std::nullopt), 850, candidateFix(1510), h, Kind::reject, false},
        {"anchor without pressure, none now", anchorOf(1500, std::nullopt), std::nullopt, candidateFix(1510), h, Kind::keep, false},
        {"no pressure now: no barometric rule", anchorOf(1000, 1013.25), std::nullopt, candidateFix(1002), h, Kind::keep, false},
        {"unusable pressure now counts as no change", anchorOf(1000, 900), 250, candidateFix(1002), h, Kind::keep, false},
        {"manual anchor is replaced without waiting", anchorOf(1000, 900, "manual"), 900, candidateFix(1060), 5, Kind::replace, true},
        {"clamped up to -500", {}, 900, candidateFix(-600), 0, Kind::replace, true},
        {"clamped down to 9,000", {}, 900, candidateFix(9500), 0, Kind::replace, true},
        {"altitude not a number", {}, 900, candidateFix(nan), 0, Kind::reject, false},
        {"coordinate not a number", {}, 900, fixAt(nan, kLon, 1900, 10), 0, Kind::reject, false},
    };
    for (const Case& c : cases) {
        SensorFixture f;
        auto state = f.makeStarted();
        state->document().setGpsAnchor(c.anchor);
        if (c.pressureNow)
            f.barometer->send(EnvironmentAvailability::active, pressureOf(*c.pressureNow));
        f.clock = SensorFixture::start + c.secondsLater;

        // Asked before the fix is sent: sending it may replace the anchor, and the decision would
        // then be made against the new one.
        const ElevationFusion::Decision decision = state->sensors().decideGPSAnchor(c.fix, f.clock);
        f.location->send(LocationAvailability::active, c.fix);

        EXPECT_EQ(decision.kind(), c.decision) << c.name;
        if (c.anchorReplaced) {
            ASSERT_TRUE(state->document().gpsAnchor()) << c.name;
            // The document must hold the very anchor the decision proposed, in all its fields.
            EXPECT_EQ(state->document().gpsAnchor(), decision.anchor()) << c.name;
        } else {
            // Holds for an empty anchor too: a rejected first fix leaves the document without one.
            EXPECT_EQ(state->document().gpsAnchor(), c.anchor) << c.name;
        }
    }
}

TEST(ElevationFusion, CandidateCarriesTheFixGeoidPressureAndJudgementTime)
{
    SensorFixture f;
    auto state = f.makeStarted();
    f.barometer->send(EnvironmentAvailability::active, pressureOf(812.6));
    // The clock runs 90 s ahead of the fix's own time, so the expected timestamp shows which of
    // the two was taken.
    f.clock = SensorFixture::start + 90;
    LogCapture log("org.fellmark.app.diag");
    LocationFix fix = candidateFix(1852, 10);
    fix.timestamp = SensorFixture::start;  // the fix's own time is not the anchor's
    f.location->send(LocationAvailability::active, fix);
    // Only 1 m off and at the same place, so the anchor is kept; the log below therefore has a
    // single "anchor set" line.
    f.location->send(LocationAvailability::active, candidateFix(1853, 10));

    ElevationAnchor expected = anchorOf(1852, 812.6, "gps", f.clock);
    // The accuracy comes from the fix, not from the helper's 8.
    expected.accuracy = 10;
    EXPECT_EQ(state->document().gpsAnchor(), expected);
    // The geoid line appears within this capture and only once for two fixes. The logged height is
    // the fix's 1900 m less the geoid's 48 m.
    EXPECT_EQ(log.lines(), QStringList({"fused-elevation geoid loaded rows=2 cols=2",
                                        "fused-elevation anchor set msl=1852.000000 geoid=48.000000 vAcc=10.000000 src=gps"}));

    // A pressure the barometer cannot have given still never reaches the document as NaN.
    SensorFixture g;
    auto other = g.makeStarted();
    g.barometer->send(EnvironmentAvailability::active, pressureOf(std::nan("")));
    g.location->send(LocationAvailability::active, candidateFix(1852, 10));
    ASSERT_TRUE(other->document().gpsAnchor());
    EXPECT_EQ(other->document().gpsAnchor()->pressureHPA, std::nullopt);
    // The manual path takes the current pressure as well, so it is checked for NaN separately.
    other->sensors().setReferenceElevation(1900);
    EXPECT_EQ(other->document().gpsAnchor()->pressureHPA, std::nullopt);
    // Writes out pending saves; the bytes are then read from disk through a separate UserDefaults.
    other->document().flushSaves();
    const std::optional<QByteArray> bytes = UserDefaults(g.dir.path() + "/defaults").data(DocumentState::storeKey);
    ASSERT_TRUE(bytes);
    const auto stored = SkerryStore::decode(*bytes);
    ASSERT_TRUE(stored);
    // Equality after decoding also rules out NaN, which never equals itself.
    EXPECT_EQ(stored.value().gpsAnchor, other->document().gpsAnchor());
}

TEST(ElevationFusion, DriftIsLoggedOnlyWithFusionAndAnchor)
{
    SensorFixture f;
    auto state = f.makeStarted();
    LogCapture log("org.fellmark.app.diag");
    // Sent while there is no anchor to drift from, so it must not be logged.
    f.barometer->send(EnvironmentAvailability::active, pressureOf(850));
    state->document().setGpsAnchor(anchorOf(1000, 900));
    // 899.9 hPa is a climb of about 0.9 m over the anchor's 900 and stays quiet; 899 hPa is about
    // 9.4 m and is logged.
    f.barometer->send(EnvironmentAvailability::active, pressureOf(899.9));
    f.barometer->send(EnvironmentAvailability::active, pressureOf(899));
    EXPECT_EQ(log.lines(), QStringList{"fused-elevation drift suspect at p=899.000000"});
    // Drift is only reported; correcting the anchor is left to a later fix.
    EXPECT_EQ(state->document().gpsAnchor(), anchorOf(1000, 900));

    SensorFixture off(Env{{"QS_NOFUSION", ""}});
    auto plain = off.makeStarted();
    LogCapture quiet("org.fellmark.app.diag");
    plain->document().setGpsAnchor(anchorOf(1000, 900));
    off.barometer->send(EnvironmentAvailability::active, pressureOf(850));
    // With fusion off, a fix 200 m from the anchor neither moves it nor logs anything.
    off.location->send(LocationAvailability::active, candidateFix(1200));
    EXPECT_TRUE(quiet.lines().isEmpty());
    EXPECT_EQ(plain->document().gpsAnchor(), anchorOf(1000, 900));
}

// An anchor goes before the calibration, and the calibration before the default of 1842 m. The
// note depends on more than the elevation: it needs an anchor, fusion and a location provider.
TEST(ElevationFusion, ShownElevationAndItsSource)
{
    const Instant anchorTime = SensorFixture::start + 5 * 60;  // 14:05 in Zurich
    struct Case {
        const char* name;
        QList<std::pair<QString, QString>> env;
        std::optional<ElevationAnchor> anchor;
        std::optional<double> calibration;
        std::optional<double> pressureNow;
        double secondsAfterStart;
        double elevation;
        std::optional<QString> note;
    };
    // In "manual" both an anchor and a calibration are set and the anchor's 1900 wins. The usual
    // 600 s put the clock 5 min past the anchor; in "aged", 50 min less those 5 give the 45 min of
    // the note. With fusion off the anchor still supplies the height, but there is no note.
    const Case cases[] = {
        {"nothing", {}, {}, {}, 900, 0, 1842.0, {}},
        {"calibration only", {}, {}, 1234.0, 900, 0, 1234.0, {}},
        {"manual", {}, anchorOf(1900, 900, "manual", anchorTime), 1234.0, 900, 600, 1900, "Manually calibrated · barometer tracked"},
        {"gps with barometer", {}, anchorOf(1000, 900, "gps", anchorTime), {}, pressureRisenBy(900, 2), 600, 1002, "GPS·barometer fused · sea-level approx. (EGM96)"},
        {"gps without barometer", {}, anchorOf(1000, 900, "gps", anchorTime), {}, {}, 600, 1000, "GPS anchored · sea-level approx. (EGM96)"},
        {"drifting", {}, anchorOf(1000, 900, "gps", anchorTime), {}, pressureRisenBy(900, 5), 600, 1005, "Barometric drift · waiting for GPS correction"},
        {"aged", {}, anchorOf(1000, 900, "gps", anchorTime), {}, 900, 50 * 60, 1000, "GPS anchored 14:05 · 45 min ago, awaiting refresh"},
        {"fusion off: anchor shown, no note", {{"QS_NOFUSION", ""}}, anchorOf(1000, 900, "gps", anchorTime), {}, 900, 600, 1000, {}},
        {"no location provider", {{"QS_NOLOCATION", ""}}, anchorOf(1000, 900, "gps", anchorTime), {}, 900, 600, 1000, {}},
    };
    for (const Case& c : cases) {
        SensorFixture f(c.env);
        auto state = f.makeStarted();
        // The notes are compared word for word, so the language is fixed.
        state->document().updatePrefs([](QSPreferences& p) { p.language = Lang::en; });
        state->document().setGpsAnchor(c.anchor);
        state->document().setCalibration(c.calibration);
        if (c.pressureNow)
            f.barometer->send(EnvironmentAvailability::active, pressureOf(*c.pressureNow));
        f.clock = SensorFixture::start + c.secondsAfterStart;
        // The tolerance absorbs the rounding of turning metres into pressure and back.
        EXPECT_NEAR(state->sensors().fusedElevation(), c.elevation, 1e-6) << c.name;
        EXPECT_EQ(state->sensors().elevationSourceNote(), c.note) << c.name;
    }

    SensorFixture noGrid;
    // Started with false, the state gives no note even though an anchor is set.
    auto state = noGrid.makeStarted(false);
    state->document().setGpsAnchor(anchorOf(1000, 900));
    EXPECT_FALSE(state->sensors().elevationSourceNote());
}

TEST(ElevationFusion, ReferenceElevationGoesToTheAnchorOrTheCalibration)
{
    struct Range {
        double metres;
        bool accepted;
    };
    // Both ends of the range are accepted, half a metre beyond is not, and neither are NaN and
    // infinity. No anchor exists here, so an accepted value goes to the calibration.
    for (const Range r : {Range{9000, true}, Range{-500, true}, Range{9000.5, false}, Range{-500.5, false},
                          Range{std::nan(""), false}, Range{INFINITY, false}}) {
        SensorFixture f;
        auto state = f.make();
        state->document().updatePrefs([](QSPreferences& p) { p.language = Lang::en; });
        state->sensors().setReferenceElevation(r.metres);
        EXPECT_EQ(state->shell().toast(), r.accepted ? QString("Reference updated.")
                                                     : QString("Enter an elevation within the allowed range."))
            << r.metres;
        // A refused value leaves the calibration unset, not clamped to the nearest limit.
        EXPECT_EQ(state->document().calibration(), r.accepted ? std::optional(r.metres) : std::nullopt) << r.metres;
    }

    // With fusion on and a GPS anchor, the reference becomes a manual anchor that remembers it.
    SensorFixture f;
    auto state = f.makeStarted();
    state->document().updatePrefs([](QSPreferences& p) { p.language = Lang::en; });
    state->document().setGpsAnchor(anchorOf(1852, 812.0));
    f.barometer->send(EnvironmentAvailability::active, pressureOf(811.5));
    f.clock = SensorFixture::start + 100;
    state->sensors().setReferenceElevation(1900);
    // Place, geoid and accuracy stay those of the GPS anchor; height, pressure, source and time
    // are new.
    ElevationAnchor manual = anchorOf(1900, 811.5, "manual", f.clock);
    // The replaced GPS height and pressure are carried along in the manual anchor.
    manual.mergedFromMSL = 1852;
    manual.mergedFromPressureHPA = 812.0;
    EXPECT_EQ(state->document().gpsAnchor(), manual);
    EXPECT_EQ(state->document().calibration(), std::nullopt);

    // A second reference keeps what the first one merged.
    f.barometer->send(EnvironmentAvailability::unavailable);
    state->sensors().setReferenceElevation(1910);
    // Only the height changes. The merged values stay 1852 and 812, not the 1900 and 811.5 of the
    // first reference, and the anchor keeps its pressure although the barometer is now
    // unavailable.
    manual.altitudeMSL = 1910;
    EXPECT_EQ(state->document().gpsAnchor(), manual);

    state->document().setCalibration(1500.0);
    // Clears the calibration but leaves a manual anchor as it is, so the note still says manually
    // calibrated.
    state->sensors().restoreOriginalElevation();
    EXPECT_EQ(state->document().calibration(), std::nullopt);
    EXPECT_EQ(state->document().gpsAnchor(), manual);
    EXPECT_EQ(state->shell().toast(), QString("Original value restored."));
    EXPECT_EQ(state->sensors().elevationSourceNote(), QString("Manually calibrated · barometer tracked"));

    // Without fusion the anchor cannot take it.
    SensorFixture off(Env{{"QS_NOFUSION", ""}});
    auto plain = off.makeStarted();
    plain->document().setGpsAnchor(anchorOf(1852, 812.0));
    plain->sensors().setReferenceElevation(1234);
    // The value goes to the calibration and the GPS anchor stays untouched.
    EXPECT_EQ(plain->document().calibration(), 1234.0);
    EXPECT_EQ(plain->document().gpsAnchor(), anchorOf(1852, 812.0));
}

TEST(ElevationFusion, FixThroughTheRealLocationProviderSetsTheAnchor)
{
    SensorFixture f;
    // Set before make(), which builds the state.
    f.realLocationProvider = true;
    auto state = f.make();
    state->sensors().startLocation();
    ASSERT_EQ(state->sensors().locationAvailability(), LocationAvailability::active);
    PlatformLocation location;
    location.latitude = kLat;
    location.longitude = kLon;
    location.altitude = 1900;
    location.horizontalAccuracy = 5;
    location.verticalAccuracy = 10;
    location.timestamp = SensorFixture::start;
    f.manager->deliver({location});
    ASSERT_TRUE(state->sensors().hasLiveLocation());
    ASSERT_TRUE(state->document().gpsAnchor());
    // 1900 m from the platform less the geoid's 48 m. Without a barometer reading the shown
    // elevation is the anchor's own height.
    EXPECT_EQ(state->document().gpsAnchor()->altitudeMSL, 1852);
    EXPECT_EQ(state->sensors().fusedElevation(), 1852);
}
