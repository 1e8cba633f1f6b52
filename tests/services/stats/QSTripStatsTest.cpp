#include "services/QSTripStats.h"

#include "services/Geodesy.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>

namespace {

constexpr double none = NAN;  // a table cell without elevation

QSTripPoint at(double lat, double lon, double ele = none, const char* time = nullptr)
{
    QSTripPoint p{lat, lon, std::nullopt, std::nullopt};
    if (!std::isnan(ele))
        p.ele = ele;
    if (time)
        p.time = QString::fromLatin1(time);
    return p;
}

// A point on the equator timed at "HH:MM:SS" on the day of the starter trips.
QSTripPoint timed(double lon, const char* hms, double ele = none)
{
    static thread_local char text[64];
    std::snprintf(text, sizeof text, "2026-09-05T%sZ", hms);
    return at(0, lon, ele, text);
}

QSTripPoint raw(double lon, const char* timeText)
{
    return at(0, lon, none, timeText);
}

QSTrip trip(QList<QSSegment> segments)
{
    QSTrip t;
    t.segments = std::move(segments);
    return t;
}

const double metresPerMilliDegree = haversineDistance(0, 0, 0, 0.001);  // on the equator

struct Case {
    const char* name;
    QSTrip trip;
    qsizetype points, segments;
    double length;  // in metres
    std::optional<double> ascent;
    bool hasElevation;
    std::optional<double> duration;
    bool hasTime;
    double originDistance;
    std::optional<double> originBearing;
};

std::vector<Case> cases()
{
    const double m = metresPerMilliDegree;
    return {
        {"no points", trip({}), 0, 0, 0, {}, false, {}, false, 0, {}},
        {"only empty segments", trip({{}, {}}), 0, 0, 0, {}, false, {}, false, 0, {}},
        {"empty segment dropped, lone point", trip({{}, {timed(0, "10:00:00", 5)}}),
         1, 1, 0, {}, true, {}, true, 0, {}},
        {"ascent counts every rise", trip({{at(0, 0, 100), at(0, 0, 110), at(0, 0, 105), at(0, 0, 120)}}),
         4, 1, 0, 25, true, {}, false, 0, {}},
        {"one point without elevation", trip({{at(0, 0, 100), at(0, 0), at(0, 0, 120)}}),
         3, 1, 0, {}, true, {}, false, 0, {}},
        {"no rise between segments", trip({{at(0, 0, 100), at(0, 0, 110)}, {at(0, 0, 200), at(0, 0, 205)}}),
         4, 2, 0, 15, true, {}, false, 0, {}},
        {"elevations but no pair", trip({{at(0, 0, 100)}, {at(0, 0, 200)}}),
         2, 2, 0, {}, true, {}, false, 0, {}},
        {"length and duration within segments only",
         trip({{timed(0, "10:00:00"), timed(0.001, "10:30:00")}, {timed(0.010, "11:00:00"), timed(0.011, "11:15:00")}}),
         4, 2, 2 * m, {}, false, 45 * 60, true, haversineDistance(0, 0.011, 0, 0), 270},
        {"segments out of order still add up",
         trip({{timed(0, "11:00:00"), timed(0, "11:15:00")}, {timed(0, "10:00:00"), timed(0, "10:30:00")}}),
         4, 2, 0, {}, false, 45 * 60, true, 0, {}},
        {"equal times are allowed", trip({{timed(0, "10:00:00"), timed(0, "10:00:00")}}),
         2, 1, 0, {}, false, 0, true, 0, {}},
        {"time steps back inside a segment",
         trip({{timed(0, "10:00:00"), timed(0, "10:20:00"), timed(0, "10:10:00"), timed(0, "10:30:00")}}),
         4, 1, 0, {}, false, {}, true, 0, {}},
        {"one point without time", trip({{timed(0, "10:00:00"), at(0, 0), timed(0, "10:30:00")}}),
         3, 1, 0, {}, false, {}, true, 0, {}},
        {"fractional seconds read", trip({{timed(0, "10:00:00.5"), timed(0, "10:00:10.25")}}),
         2, 1, 0, {}, false, 9.75, true, 0, {}},
        {"fraction steps back", trip({{timed(0, "10:00:00.75"), timed(0, "10:00:00.5")}}),
         2, 1, 0, {}, false, {}, true, 0, {}},
        {"offsets read", trip({{raw(0, "2026-09-05T12:00:00+02:00"), raw(0, "2026-09-05T10:30:00Z")}}),
         2, 1, 0, {}, false, 30 * 60, true, 0, {}},
        {"unreadable middle time is skipped",
         trip({{timed(0, "10:00:00"), raw(0, "half past ten"), timed(0, "10:10:00")}}),
         3, 1, 0, {}, false, 600, true, 0, {}},
        {"unreadable first time: segment adds nothing",
         trip({{raw(0, "2026-09-05T10:00:00"), timed(0, "10:05:00"), timed(0, "10:10:00")},
               {timed(0, "11:00:00"), timed(0, "11:01:00")}}),
         5, 2, 0, {}, false, 60, true, 0, {}},
        {"only unreadable times", trip({{raw(0, "x"), raw(0, "")}}),
         2, 1, 0, {}, false, 0, true, 0, {}},
        {"origin from the last point back to the first",
         trip({{at(1, 0), at(0.5, 0)}, {at(0, 0)}}), 3, 2, haversineDistance(1, 0, 0.5, 0), {}, false, {},
         false, haversineDistance(0, 0, 1, 0), 0},
        {"closed loop", trip({{at(46.5, 9.8), at(46.51, 9.81), at(46.5, 9.8)}}), 3, 1,
         2 * haversineDistance(46.5, 9.8, 46.51, 9.81), {}, false, {}, false, 0, {}},
    };
}

}  // namespace

TEST(QSTripStats, TableOfTrips)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const QSTripStats s(c.trip);
        EXPECT_EQ(s.points, c.points);
        EXPECT_EQ(s.segments, c.segments);
        EXPECT_NEAR(s.length, c.length, 1e-9);
        EXPECT_EQ(s.ascent, c.ascent);
        EXPECT_EQ(s.hasElevation, c.hasElevation);
        EXPECT_EQ(s.duration, c.duration);
        EXPECT_EQ(s.hasTime, c.hasTime);
        EXPECT_NEAR(s.originDistance, c.originDistance, 1e-9);
        ASSERT_EQ(s.originBearing.has_value(), c.originBearing.has_value());
        if (c.originBearing) {
            EXPECT_NEAR(*s.originBearing, *c.originBearing, 1e-9);
        }
    }
}

TEST(QSTripStats, LengthIsTheSumOfPairDistances)
{
    // A real-looking zig-zag: the sum must be exactly the helpers' figures, in order.
    QSSegment points;
    double expected = 0;
    for (int i = 0; i < 200; ++i) {
        points.append(at(46.49 + 0.0003 * i, 9.84 + (i % 2 ? 0.0004 : -0.0002) * i));
        if (i > 0)
            expected += haversineDistance(points[i - 1].lat, points[i - 1].lon, points[i].lat, points[i].lon);
    }
    EXPECT_EQ(QSTripStats(trip({points})).length, expected);
}
