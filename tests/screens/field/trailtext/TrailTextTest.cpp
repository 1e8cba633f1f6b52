// The trip lists' texts, order and totals, without a window.
#include "screens/field/FieldTrailSummary.h"
#include "screens/field/FieldTripText.h"
#include "services/QSTripStats.h"

#include <QTimeZone>
#include <gtest/gtest.h>
#include <cmath>

// Checks how trips are turned into list texts, sorted, totalled and cached, by building small
// trips in memory and comparing results with literal tables. The helpers text, trip and pt turn C
// strings into the optional fields a trip carries; the tests hand such trips to the text and
// summary functions, which take language, units and zone as arguments. The cache tests at the end
// work differently: they change one list step by step, so their checks depend on the order of the
// steps before them. PrintTo stands in Qt's namespace so that googletest finds it by
// argument-dependent lookup and prints a failed QString as readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// A fixed zone keeps the expected days independent of the machine's own time zone.
const QTimeZone utc = QTimeZone::utc();
const QString dash = QStringLiteral("\u2014");

// A null pointer becomes a missing value, while an empty or malformed string stays a present one.
// The date cases need both: a missing end falls back to the start, a malformed end does not.
std::optional<QString> text(const char* s)
{
    return s ? std::optional<QString>(QString::fromUtf8(s)) : std::nullopt;
}

// Times are taken as raw text and not checked here, so a case can carry one that does not parse.
// Latin-1 is enough for the ASCII ids and sources used.
QSTrip trip(const char* id, const char* source, const char* started, const char* ended,
            QSTripStatus status = QSTripStatus::finished, QList<QSSegment> segments = {})
{
    QSTrip t;
    t.id = QString::fromLatin1(id);
    t.source = QString::fromLatin1(source);
    t.status = status;
    t.startedAt = text(started);
    t.endedAt = text(ended);
    t.segments = std::move(segments);
    return t;
}

// Elevation and time are left out by default, so a bare pt(lat, lon) is a point that adds distance
// but neither ascent nor a high point.
QSTripPoint pt(double lat, double lon, std::optional<double> ele = std::nullopt, const char* time = nullptr)
{
    return QSTripPoint{lat, lon, ele, text(time)};
}

// The zone decides the day: 23:30Z on September 5 is 01:30 on September 6 in Zurich, two hours
// ahead in summer. The last case has a fraction of a second and an offset, both of which must
// parse: 12:00:00.250+02:00 is shortly after 10:00 UTC, still September 5.
TEST(FieldTripText, DatesComeFromTheEndElseTheStartAndNeverFallBackFromABadEnd)
{
    struct {
        const char* started;
        const char* ended;
        Lang lang;
        const char* zone;
        const char* expected;
    } const cases[] = {
        {"2026-09-01T08:00:00Z", "2026-09-05T17:00:00Z", Lang::en, "UTC", "Sep 5, 2026"},
        {"2026-09-01T08:00:00Z", nullptr, Lang::en, "UTC", "Sep 1, 2026"},
        {"2026-09-01T08:00:00Z", "yesterday", Lang::en, "UTC", "\u2014"},
        {nullptr, nullptr, Lang::en, "UTC", "\u2014"},
        {nullptr, nullptr, Lang::zh, "UTC", "\u2014"},
        {nullptr, "2026-09-05T23:30:00Z", Lang::en, "Europe/Zurich", "Sep 6, 2026"},
        {nullptr, "2026-09-05T12:00:00.250+02:00", Lang::zh, "UTC", "2026年9月5日"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const QSTrip t = trip("a", "recorded", c.started, c.ended);
        EXPECT_EQ(FieldTripText::dateText(t, c.lang, QTimeZone(c.zone)), QString::fromUtf8(c.expected));
    }
}

// Distances are rounded, not cut: 12349 m is 12.349 km and shows as 12.35. Below a kilometre
// metric stays in whole metres, as 999 m does, while imperial keeps to miles even for 150 m, which
// is 0.093 mi. A trip without a date keeps its place in the line with a dash.
TEST(FieldTripText, RowDetailIsDateThenDistanceInTheUnits)
{
    const QSTrip t = trip("a", "recorded", nullptr, "2026-09-05T17:00:00Z");
    EXPECT_EQ(FieldTripText::rowDetail(t, 0, Lang::en, QSUnits::metric, utc), u"Sep 5, 2026 · 0 m");
    EXPECT_EQ(FieldTripText::rowDetail(t, 12349, Lang::en, QSUnits::metric, utc), u"Sep 5, 2026 · 12.35 km");
    EXPECT_EQ(FieldTripText::rowDetail(t, 150, Lang::zh, QSUnits::imperial, utc), u"2026年9月5日 · 0.09 mi");
    EXPECT_EQ(FieldTripText::rowDetail(trip("b", "imported", nullptr, nullptr), 999, Lang::en,
                                       QSUnits::metric, utc),
              dash + QStringLiteral(" · 999 m"));
}

// Starter and sample trips carry no badge and no separator either. A source that is unknown or
// empty still gets the general word for an outing, so a new source value shows something readable.
TEST(FieldTripText, CaptionCarriesTheSourceBadge)
{
    struct {
        const char* source;
        const char* ended;
        const char* en;
        const char* zh;
    } const cases[] = {
        {"recorded", "2026-09-05T17:00:00Z", "Sep 5, 2026 · Recorded", "2026年9月5日 · 已记录"},
        {"imported", "2026-09-05T17:00:00Z", "Sep 5, 2026 · Imported GPX", "2026年9月5日 · 已导入 GPX"},
        {"starter", "2026-09-05T17:00:00Z", "Sep 5, 2026", "2026年9月5日"},
        {"sample", "2026-09-05T17:00:00Z", "Sep 5, 2026", "2026年9月5日"},
        {"garmin", "2026-09-05T17:00:00Z", "Sep 5, 2026 · Outing", "2026年9月5日 · 一次出行"},
        {"", nullptr, "Sep 1, 2026 · Outing", "2026年9月1日 · 一次出行"},
        {"recorded", "soon", "— · Recorded", "— · 已记录"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        // The start is the same in each case, which tells a missing end from a bad one: null falls
        // back to September 1, "soon" gives a dash.
        const QSTrip t = trip("a", c.source, "2026-09-01T08:00:00Z", c.ended);
        EXPECT_EQ(FieldTripText::caption(t, Lang::en, utc), QString::fromUtf8(c.en));
        EXPECT_EQ(FieldTripText::caption(t, Lang::zh, utc), QString::fromUtf8(c.zh));
    }
}

// Zero is a value and must not be mistaken for a missing one: an unset ascent shows a dash, an
// ascent of 0 shows "0 m". The steps share one stats object and fill it in as they go. In
// imperial, 1500 m is 0.932 mi and 100 m is 328.08 ft.
TEST(FieldTripText, FiguresShowDashOnlyForMissingValues)
{
    QSTripStats stats;
    stats.length = 1500;
    EXPECT_EQ(FieldTripText::figures(stats, Lang::en, QSUnits::metric),
              (FieldTripFigures{u"1.50 km"_qs, dash, dash}));
    stats.ascent = 0;
    stats.duration = 2 * 3600 + 47 * 60;
    EXPECT_EQ(FieldTripText::figures(stats, Lang::en, QSUnits::metric),
              (FieldTripFigures{u"1.50 km"_qs, u"0 m"_qs, u"2 h 47 min"_qs}));
    stats.ascent = 100;
    EXPECT_EQ(FieldTripText::figures(stats, Lang::zh, QSUnits::imperial),
              (FieldTripFigures{u"0.93 mi"_qs, u"328 ft"_qs, u"2 小时 47 分"_qs}));
    // The same figures again in the other language and units.
    EXPECT_EQ(FieldTripText::figures(stats, Lang::en, QSUnits::metric),
              (FieldTripFigures{u"1.50 km"_qs, u"100 m"_qs, u"2 h 47 min"_qs}));
}

// sortedOrder gives indices into the list, not trips; mapping them to ids makes a failed order
// readable.
QStringList idsInOrder(const QList<QSTrip>& trips)
{
    QStringList ids;
    for (const qsizetype i : FieldTrailSummary::sortedOrder(trips))
        ids.append(trips[i].id);
    return ids;
}

// "active-1" started in January and still comes first, since being active outweighs its times.
// "bad-end" has the latest start of the list, so falling back to it would lift the trip above
// "new". "same-a" and "same-b" end at the same instant, 12:00+02:00 being 10:00Z, and so keep
// their list order, as do the two active trips and the two without a usable time.
TEST(FieldTrailSummary, SortsNewestFirstWithActiveFirstAndUnusableTimesLastStably)
{
    const auto active = QSTripStatus::active;
    const QList<QSTrip> trips{
        trip("old", "recorded", nullptr, "2026-08-01T10:00:00Z"),
        trip("no-times", "imported", nullptr, nullptr),
        trip("active-1", "recorded", "2026-01-01T10:00:00Z", nullptr, active),
        trip("bad-end", "recorded", "2026-12-01T10:00:00Z", "yesterday"),
        trip("new", "recorded", nullptr, "2026-09-05T10:00:00Z"),
        trip("same-a", "imported", nullptr, "2026-08-15T10:00:00Z"),
        trip("active-2", "recorded", nullptr, nullptr, active),
        trip("same-b", "imported", nullptr, "2026-08-15T12:00:00+02:00"),
        trip("started", "sample", "2026-08-20T10:00:00Z", nullptr),
    };
    EXPECT_EQ(idsInOrder(trips), QStringList({"active-1", "active-2", "new", "started", "same-a",
                                              "same-b", "old", "no-times", "bad-end"}));
    // The infinities put active trips ahead of any real date and undated ones behind, with no
    // special case in the comparison.
    EXPECT_EQ(FieldTrailSummary::sortDate(trips[2]), INFINITY);
    EXPECT_EQ(FieldTrailSummary::sortDate(trips[3]), -INFINITY);
    EXPECT_TRUE(FieldTrailSummary::sortedOrder({}).isEmpty());
    // The result is a row of the list as given, not a place in the sorted order. Rows 2 and 6 are
    // both active and tie; the earlier one wins. An empty list has no row, hence -1.
    EXPECT_EQ(FieldTrailSummary::newestRow(trips), 2);
    EXPECT_EQ(FieldTrailSummary::newestRow({trips[1], trips[3]}), 0);  // both earliest: the first
    EXPECT_EQ(FieldTrailSummary::newestRow({}), -1);
}

// In the mixed case the starter trip's climb is left out, or the ascent would be 200. The other
// three count, although one is active with an unknown source and repeats the id "a". Their ascents
// are 100, none and 0, which add up to 100: a missing ascent adds nothing and does not make the
// sum missing.
TEST(FieldTrailSummary, TotalsCountOnlyTheUsersOwnTrips)
{
    const QSSegment climb{pt(46.0, 9.0, 1000.0), pt(46.001, 9.0, 1100.0)};
    const QSSegment flat{pt(46.0, 9.0, 500.0), pt(46.0, 9.001, 500.0)};
    const QSSegment high{pt(46.0, 9.0, 3000.0), pt(46.0, 9.001)};  // no ascent, yet a high point
    const QSSegment bare{pt(46.0, 9.0), pt(46.0, 9.001)};
    struct {
        const char* name;
        QList<QSTrip> trips;
        int count;
        std::optional<double> ascent, highest;
    } const cases[] = {
        {"none", {}, 0, std::nullopt, std::nullopt},
        {"only starter and sample",
         {trip("s", "starter", nullptr, nullptr, QSTripStatus::finished, {climb}),
          trip("p", "sample", nullptr, nullptr, QSTripStatus::finished, {climb})},
         0,
         std::nullopt,
         std::nullopt},
        {"without elevations", {trip("a", "imported", nullptr, nullptr, QSTripStatus::finished, {bare})}, 1, std::nullopt, std::nullopt},
        {"an ascent of zero", {trip("a", "recorded", nullptr, nullptr, QSTripStatus::finished, {flat})}, 1, 0.0, 500.0},
        {"mixed",
         {trip("a", "recorded", nullptr, nullptr, QSTripStatus::finished, {climb, {}}),
          trip("b", "imported", nullptr, nullptr, QSTripStatus::finished, {bare, high}),
          trip("c", "starter", nullptr, nullptr, QSTripStatus::finished, {climb}),
          trip("a", "anything", nullptr, nullptr, QSTripStatus::active, {flat})},
         3,
         100.0,
         3000.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<FieldTripFacts> facts;
        double distance = 0;
        for (const QSTrip& t : c.trips) {
            // Facts are gathered for uncounted trips too, because totals takes them as a list
            // parallel to the trips; skipping one would shift those behind it.
            facts.append(FieldTripFacts::of(t));
            if (FieldTrailSummary::isCounted(t))
                distance += QSTripStats(t).length;
        }
        const FieldTrailTotals totals = FieldTrailSummary::totals(c.trips, facts);
        EXPECT_EQ(totals.tripCount, c.count);
        EXPECT_DOUBLE_EQ(totals.totalDistance, distance);
        // This must be an ASSERT: it ends the test before the dereference below could read an
        // empty optional.
        ASSERT_EQ(totals.totalAscent.has_value(), c.ascent.has_value());
        if (c.ascent) {
            EXPECT_NEAR(*totals.totalAscent, *c.ascent, 1e-9);
        }
        EXPECT_EQ(totals.highestPoint, c.highest);
    }
    // The loop takes its expected distance from QSTripStats, so lengths of zero on both sides
    // would agree. This anchors them: 0.001 degrees of latitude is about 111 m.
    EXPECT_GT(FieldTripFacts::of(trip("a", "recorded", nullptr, nullptr, QSTripStatus::finished, {climb})).length, 100);
}

// One starter trip among others is enough for the note; a sample trip does not bring it up.
TEST(FieldTrailSummary, TheStarterNoteFollowsStarterTripsOnly)
{
    EXPECT_FALSE(FieldTrailSummary::showsStarterNote({}));
    EXPECT_FALSE(FieldTrailSummary::showsStarterNote({trip("p", "sample", nullptr, nullptr)}));
    EXPECT_TRUE(FieldTrailSummary::showsStarterNote(
        {trip("a", "recorded", nullptr, nullptr), trip("starter-1", "starter", nullptr, nullptr)}));
}

}  // namespace

#include "screens/field/FieldTripStatsCache.h"

namespace {

// update returns how many trips it had to compute, which is how the test sees whether figures were
// reused. The list is changed between calls, so the steps cannot be reordered.
TEST(FieldTripStatsCache, RecomputesOnlyTripsWhosePointsChangedAndKeepsFiguresPerRow)
{
    const QSSegment walk{pt(46.0, 9.0, 1000.0), pt(46.001, 9.0, 1010.0), pt(46.002, 9.0, 1005.0)};
    QList<QSTrip> trips{trip("a", "recorded", nullptr, nullptr, QSTripStatus::active, {walk}),
                        trip("b", "imported", nullptr, nullptr, QSTripStatus::finished, {walk, walk}),
                        trip("b", "imported", nullptr, nullptr, QSTripStatus::finished, {})};
    FieldTripStatsCache cache;
    EXPECT_EQ(cache.update(trips), 3);
    EXPECT_EQ(cache.update(trips), 0);
    // Two trips with the same id keep their own figures.
    EXPECT_GT(cache.stats(1, trips[1]).length, 0);
    EXPECT_EQ(cache.stats(2, trips[2]).length, 0);

    // A recording drops its oldest point and appends one: same count, new figures.
    trips[0].segments[0].removeFirst();
    trips[0].segments[0].append(pt(46.003, 9.0, 1020.0));
    EXPECT_EQ(cache.update(trips), 1);
    EXPECT_EQ(cache.stats(0, trips[0]).points, 3);
    // The elevations are now 1010, 1005 and 1020. The drop adds nothing and the last climb gives
    // 15; the figures before the change would have given 10.
    EXPECT_NEAR(*cache.stats(0, trips[0]).ascent, 15, 1e-9);
    EXPECT_EQ(cache.facts()[0].highest, 1020.0);

    // A trip deleted above the others: the rest move up without being computed again.
    trips.removeFirst();
    EXPECT_EQ(cache.update(trips), 0);
    EXPECT_EQ(cache.size(), 2);
    // Row 0 is now the trip with two walks, formerly row 1. Both remaining trips have the id "b",
    // so the id alone could not tell whose figures moved where.
    EXPECT_EQ(cache.stats(0, trips[0]).segments, 2);
    EXPECT_EQ(cache.facts()[0], FieldTripFacts::of(trips[0]));

    // Asked for a row before the next update, it answers for the trip it is given.
    trips[1].segments = {walk};
    // The row's entry was made when this trip had no segments. The lookup must notice that and
    // compute from the trip passed in; the update that follows then finds the row current and
    // returns 0.
    EXPECT_EQ(cache.statsOf(1, trips[1]).segments, 1);
    EXPECT_EQ(cache.update(trips), 0);
    // The cache has two rows, so row 5 has no entry, and the answer comes from the trip alone.
    EXPECT_EQ(cache.statsOf(5, trips[0]).segments, 2);

    // Figures worked out elsewhere serve a trip without an entry only while they hold for its
    // very points.
    FieldTripStatsCache seeded;
    QList<QSTripStatsOf> known{QSTripStatsOf::of(trips[0]), QSTripStatsOf::of(trips[1])};
    // No real length is negative, so -1 in a result proves that the given figures were used.
    known[0].stats.length = -1;  // told apart from figures computed here
    EXPECT_EQ(seeded.update(trips, known), 0);
    EXPECT_EQ(seeded.facts()[0].length, -1);
    trips[0].segments[0].append(pt(46.004, 9.0, 1000.0));
    EXPECT_EQ(seeded.update(trips, known), 1);
    EXPECT_GT(seeded.facts()[0].length, 0);
}

// The summed facts stay for both trips, whole stats just for the long one. The markers -1 and -2
// show where a figure came from: facts of -2 beside a positive length from stats mean that the
// short trip's stats were computed on request.
TEST(FieldTripStatsCache, KeepsWholeFiguresOfLongTripsOnlyAndGrowsInPlace)
{
    QSSegment longRun;
    // The run has exactly pointsWorthKeeping points, so the threshold itself counts as long. The
    // points lie about a metre apart.
    for (int i = 0; i < FieldTripStatsCache::pointsWorthKeeping; ++i)
        longRun.append(pt(46.0 + i * 1e-5, 9.0, 1000.0 + i % 7));
    const QSSegment shortRun{pt(46.0, 9.0, 1000.0), pt(46.001, 9.0, 1010.0)};
    QList<QSTrip> trips{trip("long", "recorded", nullptr, nullptr, QSTripStatus::finished, {longRun}),
                        trip("short", "recorded", nullptr, nullptr, QSTripStatus::finished, {shortRun})};
    // Figures from elsewhere, told apart from those worked out here.
    QList<QSTripStatsOf> known{QSTripStatsOf::of(trips[0]), QSTripStatsOf::of(trips[1])};
    known[0].stats.length = -1;
    known[1].stats.length = -2;
    FieldTripStatsCache cache;
    EXPECT_EQ(cache.update(trips, known), 0);
    // Both add up their given figures; only the long trip's are kept whole, the short one's are
    // worked out again when asked (and come out as the trip's own).
    EXPECT_EQ(cache.facts()[0].length, -1);
    EXPECT_EQ(cache.facts()[1].length, -2);
    EXPECT_EQ(cache.stats(0, trips[0]).length, -1);
    EXPECT_EQ(cache.statsOf(0, trips[0]).length, -1);
    EXPECT_GT(cache.stats(1, trips[1]).length, 0);
    EXPECT_EQ(cache.statsOf(1, trips[1]).points, 2);

    // An import adds rows at the end: only those are worked out; the kept ones stay.
    for (int i = 0; i < 3; ++i)
        trips.append(trip("added", "imported", nullptr, nullptr, QSTripStatus::finished, {shortRun}));
    // The added trips have the same points as "short" but another id, and must not take over its
    // marked figures; the check of row 4 below would fail on a length of -2.
    EXPECT_EQ(cache.update(trips, known), 3);
    EXPECT_EQ(cache.size(), 5);
    EXPECT_EQ(cache.stats(0, trips[0]).length, -1);
    EXPECT_EQ(cache.facts()[4], FieldTripFacts::of(trips[4]));
    // Rows that move (the long trip deleted) keep their figures, whole where they were kept.
    trips.removeFirst();
    EXPECT_EQ(cache.update(trips, known), 0);
    EXPECT_EQ(cache.facts()[0].length, -2);
    // "short" goes behind the three added trips, and the long trip put in front pushes it on to
    // row 4.
    trips.move(0, 3);
    trips.prepend(trip("long", "recorded", nullptr, nullptr, QSTripStatus::finished, {longRun}));
    // Without the known figures a marker can come from the cache alone, so -2 in row 4 shows that
    // the entry followed its trip. The long trip counts as new, since its entry went when it was
    // deleted.
    EXPECT_EQ(cache.update(trips), 1);
    EXPECT_EQ(cache.stats(0, trips[0]).points, FieldTripStatsCache::pointsWorthKeeping);
    EXPECT_EQ(cache.facts()[4].length, -2);
}

}  // namespace
