/*
 * Compares the built-in sample points, places and trips with literal tables, in English and
 * Chinese. expectPoints does the point-by-point work both for the two bare sample lists and for
 * the single segment of each starter trip, so a trip and its sample list are held to the same
 * table. The last test edits what the functions returned and then asks again, which shows that a
 * caller's changes do not reach later calls.
 */
#include "model/StarterContent.h"

#include <gtest/gtest.h>

namespace {

// The time stays text because the model's time is compared as a string: another spelling of the
// same instant fails.
struct Point {
    double lat, lon, ele;
    const char* time;
};

// The built-in tables as published to users (onboarding, demo preview); kept here independently so
// that a slip in one digit of the source shows.
constexpr Point track[] = {
    {46.496, 9.839, 1810, "2026-09-05T09:00:00Z"},
    {46.498, 9.841, 1852, "2026-09-05T09:12:00Z"},
    {46.5005, 9.8445, 1908, "2026-09-05T09:26:00Z"},
    {46.503, 9.8485, 1975, "2026-09-05T09:41:00Z"},
    {46.5055, 9.852, 2042, "2026-09-05T09:56:00Z"},
    {46.5075, 9.856, 2115, "2026-09-05T10:12:00Z"},
    {46.509, 9.8605, 2188, "2026-09-05T10:29:00Z"},
    {46.507, 9.8645, 2210, "2026-09-05T10:44:00Z"},
    {46.504, 9.862, 2130, "2026-09-05T10:58:00Z"},
    {46.501, 9.858, 2055, "2026-09-05T11:14:00Z"},
    {46.4985, 9.8535, 1988, "2026-09-05T11:30:00Z"},
    {46.496, 9.849, 1905, "2026-09-05T11:47:00Z"},
};
// Begins at the track's first position at 12:00, 13 minutes after the track ends at 11:47. Its
// first and last times are also the start and end expected of starter-glacier-walk.
constexpr Point walk[] = {
    {46.496, 9.839, 1810, "2026-09-05T12:00:00Z"},
    {46.4964, 9.8392, 1817, "2026-09-05T12:02:00Z"},
    {46.4965, 9.84, 1822, "2026-09-05T12:04:00Z"},
    {46.4968, 9.8404, 1830, "2026-09-05T12:06:00Z"},
    {46.497, 9.841, 1842, "2026-09-05T12:08:00Z"},
};

// N is deduced from the table, so adding a row changes the expected count by itself. A failed
// ASSERT leaves this function but not the calling test, which goes on to its next list.
template <std::size_t N>
void expectPoints(const QSSegment& actual, const Point (&expected)[N])
{
    // Must come before the loop, which indexes actual up to N - 1.
    ASSERT_EQ(actual.size(), qsizetype(N));
    for (std::size_t i = 0; i < N; ++i) {
        const QSTripPoint& p = actual[qsizetype(i)];
        // Exact equality on purpose: with a tolerance, 46.5005 against 46.5006 could pass.
        EXPECT_EQ(p.lat, expected[i].lat) << i;
        EXPECT_EQ(p.lon, expected[i].lon) << i;
        // The elevation is optional, so its presence is settled before it is dereferenced; the
        // same goes for the time.
        ASSERT_TRUE(p.ele) << i;
        EXPECT_EQ(*p.ele, expected[i].ele) << i;
        ASSERT_TRUE(p.time) << i;
        EXPECT_EQ(*p.time, QLatin1String(expected[i].time)) << i;
    }
}

}  // namespace

TEST(StarterContent, SampleListsHoldTheExactPoints)
{
    expectPoints(sampleTrackPoints(), track);
    expectPoints(sampleWalkPoints(), walk);
}

TEST(StarterContent, PlacesInBothLanguages)
{
    struct Expected {
        const char* id;
        const char* en;
        const char* zh;
        double lat, lon, ele;
    };
    // Row order is part of the check, because places[i] is compared with expected[i].
    const Expected expected[] = {
        {"starter-morteratsch", "Morteratsch", "Morteratsch", 46.496, 9.839, 1810},
        {"starter-camp", "Camp", "营地", 46.499, 9.836, 1812},
        {"starter-viewpoint", "Viewpoint", "观景台", 46.491, 9.848, 1785},
    };
    for (const Lang lang : {Lang::en, Lang::zh}) {
        const QList<QSPlace> places = starterPlaces(lang);
        ASSERT_EQ(places.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QSPlace& p = places[i];
            const Expected& e = expected[i];
            EXPECT_EQ(p.id, QLatin1String(e.id));
            EXPECT_EQ(p.name, QString::fromUtf8(lang == Lang::en ? e.en : e.zh)) << e.id;
            EXPECT_EQ(p.lat, e.lat);
            EXPECT_EQ(p.lon, e.lon);
            ASSERT_TRUE(p.ele);
            EXPECT_EQ(*p.ele, e.ele);
            EXPECT_EQ(p.source, QLatin1String("starter"));
        }
    }
}

TEST(StarterContent, TripsInBothLanguages)
{
    struct Expected {
        const char* id;
        const char* en;
        const char* zh;
        const char* startedAt;
        const char* endedAt;
    };
    // Both times repeat the ends of the trip's point table, so a new first or last row in track or
    // walk has to be matched here.
    const Expected expected[] = {
        {"starter-ridge", "Morteratsch Ridge", "Morteratsch 山脊线", "2026-09-05T09:00:00Z",
         "2026-09-05T11:47:00Z"},
        {"starter-glacier-walk", "Glacier Walk", "冰川步道", "2026-09-05T12:00:00Z",
         "2026-09-05T12:08:00Z"},
    };
    for (const Lang lang : {Lang::en, Lang::zh}) {
        const QList<QSTrip> trips = starterTrips(lang);
        ASSERT_EQ(trips.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const QSTrip& t = trips[i];
            const Expected& e = expected[i];
            EXPECT_EQ(t.id, QLatin1String(e.id));
            EXPECT_EQ(t.name, QString::fromUtf8(lang == Lang::en ? e.en : e.zh)) << e.id;
            EXPECT_EQ(t.status, QSTripStatus::finished);
            EXPECT_EQ(t.source, QLatin1String("starter"));
            EXPECT_EQ(t.kind, QLatin1String("track"));
            EXPECT_TRUE(t.importedFrom.isEmpty());
            EXPECT_EQ(t.startedAt, QString::fromLatin1(e.startedAt));
            EXPECT_EQ(t.endedAt, QString::fromLatin1(e.endedAt));
            // Also guards the segments[0] reads after the loop.
            ASSERT_EQ(t.segments.size(), 1);
        }
        expectPoints(trips[0].segments[0], track);
        expectPoints(trips[1].segments[0], walk);
    }
}

TEST(StarterContent, IdsNameTheStarterItems)
{
    EXPECT_EQ(starterPlaceIds(),
              QStringList({"starter-morteratsch", "starter-camp", "starter-viewpoint"}));
    EXPECT_EQ(starterTripIds(), QStringList({"starter-ridge", "starter-glacier-walk"}));
    // The ids are collected from the items themselves, in order, so an item added without its id
    // in the list fails here.
    QStringList placeIds, tripIds;
    for (const QSPlace& p : starterPlaces(Lang::zh))
        placeIds << p.id;
    for (const QSTrip& t : starterTrips(Lang::zh))
        tripIds << t.id;
    EXPECT_EQ(placeIds, starterPlaceIds());
    EXPECT_EQ(tripIds, starterTripIds());
}

TEST(StarterContent, ReceivedListsAreIndependentValues)
{
    // The edits reach three depths: the trip's own field, a point inside its segment, and the
    // segment's length.
    QList<QSTrip> trips = starterTrips(Lang::en);
    trips[0].name = QStringLiteral("changed");
    trips[0].segments[0][0].lat = 0;
    trips[0].segments[0].append(QSTripPoint{});
    QList<QSPlace> places = starterPlaces(Lang::en);
    places[1].ele.reset();
    QSSegment walkCopy = sampleWalkPoints();
    walkCopy[4].time.reset();

    EXPECT_EQ(starterTrips(Lang::en)[0].name, QLatin1String("Morteratsch Ridge"));
    // No edit touched this list directly; it is checked because the edited trip holds the same
    // points.
    expectPoints(sampleTrackPoints(), track);
    expectPoints(starterTrips(Lang::en)[0].segments[0], track);
    expectPoints(sampleWalkPoints(), walk);
    ASSERT_TRUE(starterPlaces(Lang::en)[1].ele);
}
