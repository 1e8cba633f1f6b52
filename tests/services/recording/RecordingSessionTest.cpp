/*
 * Checks how a recording judges one new fix against the trip so far, and how a trip that is too
 * long is cut down to its newest points. A table gives a trip, a split flag and a fix per row, and
 * one test runs each row and compares the result, the segment sizes and the stored point. The
 * helpers put everything on one meridian, so a row reads as metres north and seconds after noon.
 * The append call leaves the split flag alone, so the caller has to carry it from fix to fix, as
 * the walk test does.
 */
#include "services/RecordingSession.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

namespace {

using R = RecordingAppendResult;

constexpr double lat0 = 46.5;
constexpr double lon0 = 9.84;
constexpr double metre = 1.0 / 111'194.9266;  // degrees of latitude per metre on the 6,371 km sphere
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
const Instant noon = Instant::fromSecondsSince1970(1'788'609'600);  // 2026-09-05T12:00:00Z
const QString noonText = QStringLiteral("2026-09-05T12:00:00Z");

// Points carry noon unless told otherwise, so the seconds given to fix() are also the interval
// since the last point.
QSTripPoint point(double metresNorth, std::optional<QString> time = noonText)
{
    return QSTripPoint{lat0 + metresNorth * metre, lon0, 1500.0, time};
}

// The elevation differs from the 1500 of point(), so a stored 1510 can only have come from the
// fix.
RecordingFix fix(double metresNorth, double secondsAfterNoon, std::optional<double> accuracy = 5.0)
{
    return RecordingFix{lat0 + metresNorth * metre, lon0, 1510.0, noon + secondsAfterNoon, accuracy};
}

// Works on a copy, so a row can spoil a single field that fix() has no parameter for.
template <typename F>
RecordingFix with(RecordingFix f, F change)
{
    change(f);
    return f;
}

// Lets a failed comparison print a word instead of a bare enum value.
const char* name(R r)
{
    switch (r) {
    case R::appended: return "appended";
    case R::skipped: return "skipped";
    case R::rejected: return "rejected";
    case R::newSegment: return "newSegment";
    }
    return "?";
}

// Field by field, numbers as numbers; QSTripPoint's own equality lives elsewhere.
bool samePoint(const QSTripPoint& a, const QSTripPoint& b)
{
    // Exact comparison is right here because points are copied, not recomputed. A NaN would make a
    // point differ from itself, so the trips compared must hold none.
    return a.lat == b.lat && a.lon == b.lon && a.ele == b.ele && a.time == b.time;
}

bool sameSegments(const QList<QSSegment>& a, const QList<QSSegment>& b)
{
    if (a.size() != b.size())
        return false;
    // The outer sizes are equal by now, so s is a valid index into both lists; the inner check
    // does the same for i.
    for (qsizetype s = 0; s < a.size(); ++s) {
        if (a[s].size() != b[s].size())
            return false;
        for (qsizetype i = 0; i < a[s].size(); ++i)
            if (!samePoint(a[s][i], b[s][i]))
                return false;
    }
    return true;
}

// An empty segment counts as 0 rather than vanishing, so {1, 0} and {1} stay distinguishable.
QList<qsizetype> sizes(const QList<QSSegment>& segments)
{
    QList<qsizetype> out;
    for (const QSSegment& s : segments)
        out.append(s.size());
    return out;
}

// One call of append and what must come of it. The stored values are looked at only when the
// expected outcome stores a point; a skipped or rejected fix must leave the trip as it was.
struct Row {
    const char* what;
    QList<QSSegment> before;
    bool pendingSplit;
    RecordingFix fix;
    R expected;
    QList<qsizetype> sizesAfter;
    std::optional<double> storedEle = 1510.0;  // for rows that store a point
    QString storedTime = QString();            // empty: not checked
};

// Rows sit on both sides of a limit to pin it down: 1 m away is skipped after 179 s but opens a
// segment after 180 s, which also shows that the gap is judged before the step length.
std::vector<Row> decisionTable()
{
    // The usual starting trip is one point at 0 m and noon. Thus fix(100, 10) means 100 m in 10 s,
    // 10 m/s and over the limit of 7, while fix(100, 20) makes 5 m/s and passes.
    const QList<QSSegment> one{{point(0)}};
    const QList<QSSegment> untimed{{point(0, std::nullopt)}};
    return {
        // No last point: appended, and a pending split is not applied.
        {"no segments", {}, false, fix(0, 0), R::appended, {1}},
        {"no segments, pending split", {}, true, fix(0, 0), R::appended, {1}},
        {"empty last segment takes the point", {{point(0)}, {}}, false, fix(1, 1), R::appended, {1, 1}},
        {"empty last segment, pending split", {{}}, true, fix(1, 1), R::appended, {1}},
        // Accuracy comes first, whatever else holds.
        {"accuracy at the limit passes", one, false, fix(10, 10, 50.0), R::appended, {2}},
        {"accuracy over the limit", one, false, fix(10, 10, 50.1), R::rejected, {1}},
        {"accuracy over the limit on an empty trip", {}, false, fix(0, 0, 80.0), R::rejected, {}},
        {"accuracy over the limit beats a pending split", one, true, fix(1, 1, 80.0), R::rejected, {1}},
        {"no accuracy, no accuracy test", one, false, fix(10, 10, std::nullopt), R::appended, {2}},
        // Step length.
        {"closer than 3 m", one, false, fix(2.9, 10), R::skipped, {1}},
        {"3 m or more", one, false, fix(3.1, 10), R::appended, {2}},
        // Gap: at 180 s however close, and before the speed test.
        {"gap of 180 s, 1 m away", one, false, fix(1, 180), R::newSegment, {1, 1}},
        {"179 s, 1 m away", one, false, fix(1, 179), R::skipped, {1}},
        {"gap of an hour, 10 km away", one, false, fix(10'000, 3600), R::newSegment, {1, 1}},
        // Speed.
        {"10 m/s", one, false, fix(100, 10), R::rejected, {1}},
        {"5 m/s", one, false, fix(100, 20), R::appended, {2}},
        {"just under 7 m/s", one, false, fix(69.9, 10), R::appended, {2}},
        {"just over 7 m/s", one, false, fix(70.1, 10), R::rejected, {1}},
        {"earlier than the last point, 100 m away", one, false, fix(100, -60), R::appended, {2}},
        {"earlier than the last point, 1 m away", one, false, fix(1, -60), R::skipped, {1}},
        // A last point without a readable time: the interval is 0, so no gap and no speed test.
        {"untimed last point, 2 m", untimed, false, fix(2, 3600), R::skipped, {1}},
        {"untimed last point, 4 m", untimed, false, fix(4, 3600), R::appended, {2}},
        {"untimed last point, 1 km", untimed, false, fix(1000, 3600), R::appended, {2}},
        {"unreadable last time, 1 km", {{point(0, "noon")}}, false, fix(1000, 3600), R::appended, {2}},
        // A pending split turns every accepted result into a new segment.
        {"pending split, 1 m away", one, true, fix(1, 1), R::newSegment, {1, 1}},
        {"pending split, 10 m away", one, true, fix(10, 10), R::newSegment, {1, 1}},
        {"pending split, after a gap", one, true, fix(1, 600), R::newSegment, {1, 1}},
        {"pending split, too fast", one, true, fix(100, 10), R::rejected, {1}},
        // What the stored point holds.
        {"time written in whole seconds", one, false, fix(10, 10.7), R::appended, {2}, 1510.0, "2026-09-05T12:00:10Z"},
        {"no elevation", one, false, with(fix(10, 10), [](auto& f) { f.ele.reset(); }), R::appended, {2}, std::nullopt},
        // Numbers that are not finite never reach the trip.
        {"latitude not a number", {}, false, with(fix(0, 0), [](auto& f) { f.lat = nan; }), R::rejected, {}},
        {"longitude infinite", one, false, with(fix(0, 10), [](auto& f) { f.lon = inf; }), R::rejected, {1}},
        {"time not a number", one, false, with(fix(10, 0), [](auto& f) { f.time.secondsSince1970 = nan; }), R::rejected, {1}},
        {"time after the year 9999", one, false, fix(10, 1e12), R::rejected, {1}},
        {"accuracy not a number", one, false, fix(10, 10, nan), R::rejected, {1}},
        {"elevation not a number is left out", one, false, with(fix(10, 10), [](auto& f) { f.ele = nan; }), R::appended, {2}, std::nullopt},
    };
}

}  // namespace

TEST(RecordingSession, DecisionTable)
{
    for (const Row& row : decisionTable()) {
        SCOPED_TRACE(row.what);
        // The session is const and new for each row, so no row can influence the next.
        const RecordingSession session{row.pendingSplit};
        QList<QSSegment> segments = row.before;
        const R result = session.append(row.fix, segments, RecordingSession::defaultMaxAccuracy,
                                        RecordingSession::defaultMinDistance,
                                        RecordingSession::defaultGapInterval,
                                        RecordingSession::defaultMaxSpeed);
        EXPECT_STREQ(name(result), name(row.expected));
        // Even a new segment does not clear the flag; that is left to the caller.
        EXPECT_EQ(session.pendingSplit, row.pendingSplit);
        EXPECT_EQ(sizes(segments), row.sizesAfter);

        if (result == R::appended || result == R::newSegment) {
            // Everything before the new point is untouched; the new point is the fix.
            QList<QSSegment> withoutNew = segments;
            // Undoes the append on a copy, to compare the rest with the trip before it.
            withoutNew.last().removeLast();
            // A segment opened for the new point is empty now and has to go too. An empty last
            // segment that was there before stays: {1, 0} became {1, 1} and must return to {1, 0}.
            if (withoutNew.last().isEmpty() && (row.before.isEmpty() || result == R::newSegment))
                withoutNew.removeLast();
            EXPECT_TRUE(sameSegments(withoutNew, row.before));
            const QSTripPoint& stored = segments.constLast().constLast();
            EXPECT_EQ(stored.lat, row.fix.lat);
            EXPECT_EQ(stored.lon, row.fix.lon);
            EXPECT_EQ(stored.ele, row.storedEle);
            ASSERT_TRUE(stored.time);
            EXPECT_FALSE((*stored.time).isEmpty());
            // The row that sets a text offers 10.7 s after noon and expects :10, so the fraction
            // is cut off, not rounded.
            if (!row.storedTime.isEmpty()) {
                EXPECT_EQ(*stored.time, row.storedTime);
            }
        } else {
            EXPECT_TRUE(sameSegments(segments, row.before));
        }
    }
}

// The fix moves at 2 m/s. Four cases tighten one limit each: 20 m accuracy is below its 30, 25 m
// is more than its step of 20, a 10 s gap is just reached, and 1 m/s is too slow a limit. The last
// case lets it pass.
TEST(RecordingSession, LimitsComeFromTheCaller)
{
    const QList<QSSegment> before{{point(0)}};
    struct Case {
        double maxAccuracy, minDistance, gap, maxSpeed;
        R expected;
    };
    // The fix: 20 m north after 10 s with 30 m accuracy.
    for (const Case c : {Case{20, 3, 180, 7, R::rejected}, Case{50, 25, 180, 7, R::skipped},
                         Case{50, 3, 10, 7, R::newSegment}, Case{50, 3, 180, 1, R::rejected},
                         Case{50, 3, 180, 7, R::appended}}) {
        QList<QSSegment> segments = before;
        EXPECT_EQ(RecordingSession{}.append(fix(20, 10, 30.0), segments, c.maxAccuracy,
                                            c.minDistance, c.gap, c.maxSpeed),
                  c.expected)
            << c.maxAccuracy << " " << c.minDistance << " " << c.gap << " " << c.maxSpeed;
    }
}

// A walk fed through the filter as the recording control does it: a rejection marks the next
// accepted fix as the start of a new segment, even when it lies within 3 m of the last point.
TEST(RecordingSession, RejectionSplitsTheWalk)
{
    RecordingSession session;
    QList<QSSegment> segments;
    // The flag is set by a rejection, cleared once a point has been stored, and left as it is by a
    // skip.
    const auto offer = [&](const RecordingFix& f) {
        const R r = session.append(f, segments, 50, 3, 180, 7);
        if (r == R::rejected)
            session.pendingSplit = true;
        else if (r != R::skipped)
            session.pendingSplit = false;
        return r;
    };
    EXPECT_EQ(offer(fix(0, 0)), R::appended);
    EXPECT_EQ(offer(fix(10, 5)), R::appended);
    EXPECT_EQ(offer(fix(10, 6, 120.0)), R::rejected);
    // 11 m is only 1 m from the stored 10 m, yet it is kept because of the split. From there 12 m
    // is too close, and 20 m is 9 m on in 2 s, 4.5 m/s, so it joins the second segment.
    EXPECT_EQ(offer(fix(11, 7)), R::newSegment);
    EXPECT_EQ(offer(fix(12, 8)), R::skipped);
    EXPECT_EQ(offer(fix(20, 9)), R::appended);
    EXPECT_EQ(sizes(segments), (QList<qsizetype>{2, 2}));
}

TEST(RecordingSession, CapKeepsTheNewestPoints)
{
    // Numbers the points through all segments, each a metre further north, so a latitude tells a
    // point's place in the trip.
    const auto trip = [](QList<qsizetype> sizes) {
        QList<QSSegment> segments;
        int n = 0;
        for (const qsizetype size : sizes) {
            QSSegment s;
            for (qsizetype i = 0; i < size; ++i)
                s.append(point(n++));
            segments.append(s);
        }
        return segments;
    };
    // firstKept counts from the start of the whole trip and is read only where the cap changes
    // something.
    struct Case {
        QList<qsizetype> sizes;
        QList<qsizetype> after;
        int firstKept;
    };
    // At exactly 10,000 points nothing changes, and even an empty segment survives. Above that the
    // result is a single segment: 5 + 20,000 + 7 points are 20,012, so the first 10,012 go and
    // number 10,012 leads.
    for (const Case& c : {Case{{10'000}, {10'000}, 0}, Case{{4'000, 0, 6'000}, {4'000, 0, 6'000}, 0},
                          Case{{3'000, 3'000, 4'001}, {10'000}, 1},
                          Case{{5, 20'000, 7}, {10'000}, 10'012}, Case{{}, {}, 0}}) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<qsizetype>(c.sizes.begin(), c.sizes.end())));
        const QList<QSSegment> before = trip(c.sizes);
        const QList<QSSegment> capped = RecordingSession::capPoints(before);
        ASSERT_EQ(sizes(capped), c.after);
        // Also catches the empty trip, which has no capped[0] to look at below.
        if (c.after == c.sizes) {
            EXPECT_TRUE(sameSegments(capped, before));
            continue;
        }
        // The newest points in their order, ending with the trip's last point.
        EXPECT_TRUE(samePoint(capped[0].first(), point(c.firstKept)));
        EXPECT_TRUE(samePoint(capped[0].last(), before.last().last()));
        // Strictly rising over 10,000 points between the checked ends leaves no room for a gap or
        // a duplicate.
        for (qsizetype i = 1; i < capped[0].size(); ++i)
            ASSERT_GT(capped[0][i].lat, capped[0][i - 1].lat);
    }
}
