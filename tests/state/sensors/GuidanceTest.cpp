/*
 * Sets up a state from a short scene and checks where it takes the walker to be, and the distance,
 * bearing and height difference it gives to a place. The position comes from the live fix, the end
 * of the active trip or a built-in sample spot, depending on sample mode and on whether location
 * is available. stage() turns a Scene into the calls on the document and the sensor providers; the
 * tests then only ask the sensors part for its answers.
 */
#include "SensorFixture.h"

#include "services/Geodesy.h"

#include <gtest/gtest.h>
#include <cmath>
#include <numbers>

// Scenes name only what they set; the rest keeps its default.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

QSPlace placeAt(double lat, double lon, std::optional<double> ele = {})
{
    QSPlace p;
    p.id = "p";
    p.name = "P";
    p.lat = lat;
    p.lon = lon;
    p.ele = ele;
    p.source = "recorded";
    return p;
}

QSTripPoint pointAt(double lat, double lon, std::optional<double> ele = {})
{
    QSTripPoint p;
    p.lat = lat;
    p.lon = lon;
    p.ele = ele;
    return p;
}

// Only marks the trip itself as active; stage() also has to name it as the document's active trip.
QSTrip activeTripWith(QList<QSSegment> segments)
{
    QSTrip t;
    t.id = "walk";
    t.name = "Walk";
    t.status = QSTripStatus::active;
    t.source = "sample";
    t.kind = "track";
    t.segments = std::move(segments);
    return t;
}

ElevationAnchor anchorAt(double msl, double hPa)
{
    ElevationAnchor a;
    a.lat = 46.5;
    a.lon = 9.8;
    a.altitudeMSL = msl;
    a.timestamp = SensorFixture::start;
    a.pressureHPA = hPa;
    a.source = "gps";
    return a;
}

/// One kilometre east of (lat, lon) along the parallel.
double lonEastBy(double lat, double lon, double metres)
{
    // Takes any distance, not just a kilometre: 1000 m at 46 degrees north come to about 0.0129
    // degrees.
    return lon + metres / (6371000.0 * std::cos(lat * std::numbers::pi / 180)) * 180 / std::numbers::pi;
}

// By default location is active but without a fix. An empty `location` or `pressureNow` means that
// the provider sends nothing at all.
struct Scene {
    bool sampleMode = false;
    std::optional<LocationAvailability> location = LocationAvailability::active;
    std::optional<LocationFix> fix;
    std::optional<QSTrip> trip;
    std::optional<double> calibration;
    std::optional<ElevationAnchor> anchor;
    std::optional<double> pressureNow;
};

std::unique_ptr<AppState> stage(SensorFixture& f, const Scene& s)
{
    auto state = f.makeStarted();
    state->document().updatePrefs([&](QSPreferences& p) { p.showSampleData = s.sampleMode; });
    if (s.trip) {
        // The trip goes into the list before its id is made the active one.
        state->document().setTrips({*s.trip});
        state->document().setActiveTripId(s.trip->id);
    }
    state->document().setCalibration(s.calibration);
    state->document().setGpsAnchor(s.anchor);
    if (s.pressureNow)
        f.barometer->send(EnvironmentAvailability::active, pressureOf(*s.pressureNow));
    // Sent last, so that the fix meets the complete scene.
    if (s.location)
        f.location->send(*s.location, s.fix);
    return state;
}

}  // namespace

TEST(Guidance, CurrentPositionAndDistanceToAPlace)
{
    const LocationFix live = fixAt(46.0, 8.0, 1500, 5);
    // The walk ends at 46.3, 9.3: the last point of the last segment. The first segment lies far
    // away, so picking the wrong one would show at once.
    const QSTrip walk = activeTripWith({{pointAt(1, 1)}, {pointAt(46.2, 9.2, 2010), pointAt(46.3, 9.3, 2020)}});
    const QSTrip endsEmpty = activeTripWith({{pointAt(46.2, 9.2)}, {}});
    using Pos = SensorState::Position;
    struct Case {
        const char* name;
        Scene scene;
        Pos position;
        QSPlace place;
        // NaN cannot be mistaken for an expected distance, so it can serve as the mark for a
        // computed one.
        double distance;  // NaN: compare with the haversine from the position
        std::optional<double> bearing;
    };
    const double fromPosition = std::nan("");
    // A live fix goes before the walk outside sample mode and is ignored within it. Its altitude
    // is not part of the position, hence the empty height. With location denied the position is
    // still the end of the walk, but guidance is 0 m without a bearing. A place at the position
    // itself has no bearing either. A trip whose last segment is empty falls back to the sample
    // spot, not to the segment before.
    const Case cases[] = {
        {"live fix, 1 km east", {.fix = live, .trip = walk}, {46.0, 8.0, std::nullopt}, placeAt(46.0, lonEastBy(46.0, 8.0, 1000)), 1000, 90},
        {"live fix, place at the fix", {.fix = live}, {46.0, 8.0, std::nullopt}, placeAt(46.0, 8.0), 0, std::nullopt},
        {"location denied: no guidance", {.location = LocationAvailability::denied, .fix = live, .trip = walk}, {46.3, 9.3, 2020}, placeAt(47, 9), 0, std::nullopt},
        {"sample mode, no trip", {.sampleMode = true, .fix = live}, {46.497, 9.841, 1842.0}, placeAt(46.497, 9.841), 0, std::nullopt},
        {"sample mode, calibration", {.sampleMode = true, .calibration = 2000.0}, {46.497, 9.841, 2000.0}, placeAt(46.6, 9.841), fromPosition, 0},
        {"sample mode, walk", {.sampleMode = true, .fix = live, .trip = walk}, {46.3, 9.3, 2020}, placeAt(46.4, 9.3), fromPosition, 0},
        {"sample mode, last segment empty", {.sampleMode = true, .trip = endsEmpty}, {46.497, 9.841, 1842.0}, placeAt(46.497, 9.841), 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SensorFixture f;
        auto state = stage(f, c.scene);
        EXPECT_EQ(state->sensors().currentPosition(), c.position) << c.name;
        const SensorState::Guidance g = state->sensors().targetGuidance(c.place);
        const double expected = std::isnan(c.distance)
                                    ? haversineDistance(c.position.lat, c.position.lon, c.place.lat, c.place.lon)
                                    : c.distance;
        EXPECT_NEAR(g.distance, expected, 1.0) << c.name;
        // Checked first because the bearing is dereferenced below.
        ASSERT_EQ(g.bearing.has_value(), c.bearing.has_value()) << c.name;
        if (c.bearing) {
            // The shortest path to a place 1 km along the parallel sets out about 0.005 degrees
            // north of east, so 90 is not met exactly.
            EXPECT_NEAR(*g.bearing, *c.bearing, 0.01) << c.name;
        }
    }
}

TEST(Guidance, ElevationDifference)
{
    const QSTrip walk = activeTripWith({{pointAt(46.2, 9.2, 2010)}});
    const QSTrip walkWithoutHeights = activeTripWith({{pointAt(46.2, 9.2)}});
    struct Case {
        const char* name;
        Scene scene;
        std::optional<double> placeEle;
        std::optional<double> difference;
    };
    // The difference is the place's height less one's own: 1900 - 1842 = 58 at the sample spot,
    // 1900 - 2000 = -100 with a calibration, 2000 - 2010 = -10 on the walk. A walk without heights
    // gives none and does not fall back to 1842. Outside sample mode a calibration is not enough;
    // only the anchor counts, as in 1250 - 1000 = 250.
    const Case cases[] = {
        {"sample, no calibration", {.sampleMode = true}, 1900, 58},
        {"sample, calibration", {.sampleMode = true, .calibration = 2000.0}, 1900, -100},
        {"sample, place without height", {.sampleMode = true}, std::nullopt, std::nullopt},
        {"sample, walk", {.sampleMode = true, .trip = walk}, 2000, -10},
        {"sample, walk without heights", {.sampleMode = true, .trip = walkWithoutHeights}, 1900, std::nullopt},
        {"live, no anchor, calibration", {.fix = fixAt(46.5, 9.8), .calibration = 1500.0}, 1900, std::nullopt},
        {"live, anchor", {.fix = fixAt(46.5, 9.8), .anchor = anchorAt(1000, 900), .pressureNow = 900}, 1250, 250},
        {"live, anchor, place without height", {.fix = fixAt(46.5, 9.8), .anchor = anchorAt(1000, 900)}, std::nullopt, std::nullopt},
        // Outside sample mode the live fix is not needed: the anchor carries the height.
        {"location denied, anchor", {.location = LocationAvailability::denied, .anchor = anchorAt(1000, 900)}, 900, -100},
    };
    for (const Case& c : cases) {
        SensorFixture f;
        auto state = stage(f, c.scene);
        const std::optional<double> d = state->sensors().targetElevationDifference(placeAt(46.5, 9.8, c.placeEle));
        // No value and a difference of 0 are distinct answers, so presence is compared before the
        // number.
        ASSERT_EQ(d.has_value(), c.difference.has_value()) << c.name;
        if (d) {
            EXPECT_NEAR(*d, *c.difference, 1e-9) << c.name;
        }
    }
}
