/*
 * Checks the figures computed from a whole trip, then checks that a running tally, fed at the end
 * and trimmed at the front, arrives at the same ones. A table of small trips states the expected
 * figures outright. The tally tests take the whole computation as their reference instead, over
 * that table, a sample walk and a generated walk that outgrows the recording cap. Sums that only
 * grow must match to the bit, while sums that had pairs subtracted get a small tolerance.
 */
#include "services/QSTripStats.h"

#include "model/StarterContent.h"
#include "services/Geodesy.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>

namespace {

constexpr double none = NAN;  // a table cell without elevation

// Turns the table's shorthand into optional fields: NaN means no elevation and a null pointer no
// time. Other text is stored as it is, readable or not.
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
    // The next call overwrites this buffer, but at() has copied the text into a QString by then,
    // so several points in one row keep their own times.
    static thread_local char text[64];
    std::snprintf(text, sizeof text, "2026-09-05T%sZ", hms);
    return at(0, lon, ele, text);
}

// For texts that timed() cannot build, such as an offset or words that are no time.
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

// About 111 m. It comes from the distance helper itself, so the expected lengths use the same
// sphere.
const double metresPerMilliDegree = haversineDistance(0, 0, 0, 0.001);  // on the equator

// An absent value is not a 0. Ascent is absent if a point lacks its elevation or no segment has a
// pair; duration is absent if a time is missing or steps back; the bearing is absent if the trip
// ends where it began.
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

// Two rows worked out: elevations 100, 110, 105, 120 rise by 10 and 15, so the ascent is 25 and
// the fall of 5 is not taken off. Segments of 30 and 15 minutes give 45, although 75 minutes lie
// between the first and last point.
std::vector<Case> cases()
{
    // In the row with two segments only the steps 0 to 0.001 and 0.010 to 0.011 count, hence 2 *
    // m; the 0.009 between them does not. Its last point lies east of the first, so the way back
    // is 270.
    const double m = metresPerMilliDegree;
    return {
        {"no points", trip({}), 0, 0, 0, {}, false, {}, false, 0, {}},
        {"only empty segments", trip({{}, {}}), 0, 0, 0, {}, false, {}, false, 0, {}},
        {"empty segment dropped, lone point", trip({{}, {timed(0, "10:00:00", 5)}}), 1, 1, 0, {}, true, {}, true, 0, {}},
        {"ascent counts every rise", trip({{at(0, 0, 100), at(0, 0, 110), at(0, 0, 105), at(0, 0, 120)}}), 4, 1, 0, 25, true, {}, false, 0, {}},
        {"rises of a metre and less count in full",
         trip({{at(0, 0, 100), at(0, 0, 100.5), at(0, 0, 101.5), at(0, 0, 101.25), at(0, 0, 102), at(0, 0, 102.125)}}),
         6,
         1,
         0,
         0.5 + 1 + 0.75 + 0.125,
         true,
         {},
         false,
         0,
         {}},
        {"one point without elevation", trip({{at(0, 0, 100), at(0, 0), at(0, 0, 120)}}), 3, 1, 0, {}, true, {}, false, 0, {}},
        {"no rise between segments", trip({{at(0, 0, 100), at(0, 0, 110)}, {at(0, 0, 200), at(0, 0, 205)}}), 4, 2, 0, 15, true, {}, false, 0, {}},
        {"elevations but no pair", trip({{at(0, 0, 100)}, {at(0, 0, 200)}}), 2, 2, 0, {}, true, {}, false, 0, {}},
        {"length and duration within segments only",
         trip({{timed(0, "10:00:00"), timed(0.001, "10:30:00")}, {timed(0.010, "11:00:00"), timed(0.011, "11:15:00")}}),
         4,
         2,
         2 * m,
         {},
         false,
         45 * 60,
         true,
         haversineDistance(0, 0.011, 0, 0),
         270},
        {"segments out of order still add up",
         trip({{timed(0, "11:00:00"), timed(0, "11:15:00")}, {timed(0, "10:00:00"), timed(0, "10:30:00")}}),
         4,
         2,
         0,
         {},
         false,
         45 * 60,
         true,
         0,
         {}},
        {"equal times are allowed", trip({{timed(0, "10:00:00"), timed(0, "10:00:00")}}), 2, 1, 0, {}, false, 0, true, 0, {}},
        {"time steps back inside a segment",
         trip({{timed(0, "10:00:00"), timed(0, "10:20:00"), timed(0, "10:10:00"), timed(0, "10:30:00")}}),
         4,
         1,
         0,
         {},
         false,
         {},
         true,
         0,
         {}},
        {"one point without time", trip({{timed(0, "10:00:00"), at(0, 0), timed(0, "10:30:00")}}), 3, 1, 0, {}, false, {}, true, 0, {}},
        {"fractional seconds read", trip({{timed(0, "10:00:00.5"), timed(0, "10:00:10.25")}}), 2, 1, 0, {}, false, 9.75, true, 0, {}},
        {"fraction steps back", trip({{timed(0, "10:00:00.75"), timed(0, "10:00:00.5")}}), 2, 1, 0, {}, false, {}, true, 0, {}},
        {"offsets read", trip({{raw(0, "2026-09-05T12:00:00+02:00"), raw(0, "2026-09-05T10:30:00Z")}}), 2, 1, 0, {}, false, 30 * 60, true, 0, {}},
        {"unreadable middle time is skipped",
         trip({{timed(0, "10:00:00"), raw(0, "half past ten"), timed(0, "10:10:00")}}),
         3,
         1,
         0,
         {},
         false,
         600,
         true,
         0,
         {}},
        {"unreadable first time: segment adds nothing",
         trip({{raw(0, "2026-09-05T10:00:00"), timed(0, "10:05:00"), timed(0, "10:10:00")},
               {timed(0, "11:00:00"), timed(0, "11:01:00")}}),
         5,
         2,
         0,
         {},
         false,
         60,
         true,
         0,
         {}},
        {"only unreadable times", trip({{raw(0, "x"), raw(0, "")}}), 2, 1, 0, {}, false, 0, true, 0, {}},
        {"origin from the last point back to the first",
         trip({{at(1, 0), at(0.5, 0)}, {at(0, 0)}}),
         3,
         2,
         haversineDistance(1, 0, 0.5, 0),
         {},
         false,
         {},
         false,
         haversineDistance(0, 0, 1, 0),
         0},
        {"closed loop", trip({{at(46.5, 9.8), at(46.51, 9.81), at(46.5, 9.8)}}), 3, 1, 2 * haversineDistance(46.5, 9.8, 46.51, 9.81), {}, false, {}, false, 0, {}},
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
        // The tolerance is needed because 0.011 - 0.010 is not exactly 0.001 in binary, so equal
        // steps can differ in their last bits.
        EXPECT_NEAR(s.length, c.length, 1e-9);
        // Exact equality works because the table's elevations, such as 101.25 and 102.125, are
        // exact in binary.
        EXPECT_EQ(s.ascent, c.ascent);
        EXPECT_EQ(s.hasElevation, c.hasElevation);
        EXPECT_EQ(s.duration, c.duration);
        EXPECT_EQ(s.hasTime, c.hasTime);
        EXPECT_NEAR(s.originDistance, c.originDistance, 1e-9);
        // Stops here if only one side has a bearing, since the next lines dereference both.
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
        // The swing widens with i: point 3 lies 0.0012 degrees east of 9.84 and point 4 lies
        // 0.0008 west of it.
        points.append(at(46.49 + 0.0003 * i, 9.84 + (i % 2 ? 0.0004 : -0.0002) * i));
        if (i > 0)
            expected += haversineDistance(points[i - 1].lat, points[i - 1].lon, points[i].lat, points[i].lon);
    }
    EXPECT_EQ(QSTripStats(trip({points})).length, expected);
}

namespace {

// `tol` is 0 for figures that must agree to the bit, else the largest relative difference.
void expectSameStats(const QSTripStats& tallied, const QSTripStats& whole, double tol)
{
    // The tolerance is for length and ascent alone, the two running sums; the other figures must
    // be equal whatever tol is.
    EXPECT_EQ(tallied.points, whole.points);
    EXPECT_EQ(tallied.segments, whole.segments);
    EXPECT_EQ(tallied.hasElevation, whole.hasElevation);
    EXPECT_EQ(tallied.hasTime, whole.hasTime);
    EXPECT_EQ(tallied.duration, whole.duration);
    EXPECT_EQ(tallied.originDistance, whole.originDistance);
    EXPECT_EQ(tallied.originBearing, whole.originBearing);
    EXPECT_EQ(tallied.highest, whole.highest);
    // The branches below look only at whole.ascent before dereferencing both, so presence has to
    // agree first.
    ASSERT_EQ(tallied.ascent.has_value(), whole.ascent.has_value());
    if (tol == 0) {
        EXPECT_EQ(tallied.length, whole.length);
        if (whole.ascent) {
            EXPECT_EQ(*tallied.ascent, *whole.ascent);
        }
    } else {
        EXPECT_LE(std::abs(tallied.length - whole.length), tol * whole.length);
        if (whole.ascent) {
            // The floor of 1 m keeps the bound from shrinking to nothing on flat ground: an ascent
            // of 0.2 m may still be off by 1e-9, not just 2e-10.
            EXPECT_LE(std::abs(*tallied.ascent - *whole.ascent), tol * std::max(1.0, *whole.ascent));
        }
    }
}

// The flag marks the first point of a segment. An empty segment never reaches the tally, which
// fits the whole computation, where empty segments are not counted.
QSTripStatsTally tallyPointByPoint(const QSTrip& t)
{
    QSTripStatsTally tally;
    for (const QSSegment& segment : t.segments)
        for (qsizetype i = 0; i < segment.size(); ++i)
            tally.append(segment[i], i == 0);
    return tally;
}

// A noisy walk: rises and falls and a time that steps back once; with `gaps`, a missing elevation
// now and then (at least one in every 10,000 points, so the ascent is absent throughout).
QSTripPoint walkPoint(int i, bool gaps)
{
    // One point a second from 08:00:00, so point 3661 reads 09:01:01. Keep i below 57,600, where
    // the hour would become 24.
    char text[32];
    std::snprintf(text, sizeof text, "2026-09-05T%02d:%02d:%02dZ", 8 + i / 3600, i / 60 % 60, i % 60);
    // Point 1000 reads 08:16:40 and point 1001 goes back to 08:00:00, so there is no duration
    // until that pair has been dropped.
    QSTripPoint p = at(46.49 + 0.00004 * i, 9.84 + 0.00003 * std::sin(i * 0.7), 1800 + 40 * std::sin(i * 0.01) + (i % 7) * 0.3,
                       i == 1001 ? "2026-09-05T08:00:00Z" : text);
    // Hits points 5, 1002, 1999 and so on, one in any 997 in a row.
    if (gaps && i % 997 == 5)
        p.ele = std::nullopt;
    return p;
}

}  // namespace

TEST(QSTripStatsTally, AppendingAgreesToTheBitWithTheWholeComputation)
{
    // Appending adds every pair in the whole computation's order, so nothing may differ.
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // Two ways into the tally are tried: point by point here, and built from the finished trip
        // in the next line.
        expectSameStats(tallyPointByPoint(c.trip).stats(), QSTripStats(c.trip), 0);
        expectSameStats(QSTripStatsTally(c.trip).stats(), QSTripStats(c.trip), 0);
    }
    QSTrip walk = trip({sampleWalkPoints()});
    QSTripStatsTally tally;
    // Compares after each point, so an error that a later point would hide still shows.
    for (qsizetype n = 0; n < sampleWalkPoints().size(); ++n) {
        tally.append(sampleWalkPoints()[n], n == 0);
        expectSameStats(tally.stats(), QSTripStats(trip({sampleWalkPoints().first(n + 1)})), 0);
    }
    expectSameStats(tally.stats(), QSTripStats(walk), 0);
}

TEST(QSTripStatsTally, DroppingOldPointsAtTheCapFollowsTheWholeComputation)
{
    // A recording at its 10,000-point cap: every point appended drops the oldest. Subtracting a
    // dropped pair rounds differently from adding up the rest, so length and ascent agree within
    // 1e-9 relative between resyncs and to the bit right after one; everything else to the bit.
    // Every point of the first walk has an elevation, so each check compares an ascent; the second
    // walk always has a point without one, so its ascent must stay absent.
    constexpr int cap = 10000;
    for (const bool gaps : {false, true}) {
        SCOPED_TRACE(gaps ? "walk with gaps in its elevations" : "walk with every elevation");
        const auto check = [gaps](const QSTripStatsTally& tally, const QSSegment& points, double tol) {
            const QSTripStats whole(trip({points}));
            ASSERT_EQ(whole.ascent.has_value(), !gaps);
            expectSameStats(tally.stats(), whole, tol);
        };
        QSSegment points;
        for (int i = 0; i < cap; ++i)
            points.append(walkPoint(i, gaps));
        QSTripStatsTally tally(trip({points}));
        check(tally, points, 0);
        ASSERT_TRUE(tally.canDropFront());
        // Long enough for two resync intervals and 300 appends more, so drift after a resync is
        // covered as well.
        for (int i = cap; i < cap + 2 * QSTripStatsTally::resyncInterval + 300; ++i) {
            points.append(walkPoint(i, gaps));
            tally.append(points.constLast(), false);
            // Already at i = 10,000 three points go, and the list shrinks from 10,001 to 9,998.
            const qsizetype drop = i % 500 == 0 ? 3 : 1;  // sometimes more than one at once
            // The tally must see the list while it still holds the points to be dropped, because
            // it subtracts their pairs. Removing them first would make it subtract the wrong ones.
            tally.dropFront(points, drop);
            points.remove(0, drop);
            // The reference runs through some 10,000 points each time, so it is computed only now
            // and then.
            if (i % 97 == 0 || i % QSTripStatsTally::resyncInterval == 0) {
                SCOPED_TRACE(i);
                check(tally, points, 1e-9);
            }
        }
        check(tally, points, 1e-9);
    }
}

TEST(QSTripStatsTally, HighestAndSplitSegmentsFollowTheTrip)
{
    // The highest point leaves with the dropped points; a new segment keeps the closed time spans.
    QSSegment descent;
    // Falls from 500 by 1 a point, so the highest is always at the front. With ten points gone,
    // the maximum has to be found anew among the rest: 490.
    for (int i = 0; i < 50; ++i)
        descent.append(at(0, 0.001 * i, 500 - i, nullptr));
    QSTripStatsTally tally(trip({descent}));
    tally.dropFront(descent, 10);
    descent.remove(0, 10);
    expectSameStats(tally.stats(), QSTripStats(trip({descent})), 1e-9);  // dropped pairs subtracted
    EXPECT_EQ(tally.stats().highest, 490);

    QSTrip split = trip({{timed(0, "10:00:00", 5), timed(0.001, "10:10:00", 7)}});
    QSTripStatsTally timedTally(split);
    split.segments.append({timed(0.002, "10:20:00", 6)});
    // True opens a second segment: the 10 minutes of the first are kept, and the pause until 10:20
    // is not counted.
    timedTally.append(split.segments.last().last(), true);
    split.segments.last().append(timed(0.003, "10:25:00", 9));
    timedTally.append(split.segments.last().last(), false);
    // With two segments the tally refuses to drop from the front, so ask before calling dropFront.
    EXPECT_FALSE(timedTally.canDropFront());
    expectSameStats(timedTally.stats(), QSTripStats(split), 0);
    // 10:00 to 10:10 and 10:20 to 10:25 make 10 + 5 minutes.
    EXPECT_EQ(timedTally.stats().duration, 15 * 60);
}
