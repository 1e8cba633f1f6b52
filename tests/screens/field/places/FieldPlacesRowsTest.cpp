/*
 * Checks how the places page turns stored places, an optional target id and trips into a flat list
 * of rows, and how the texts in those rows are worded. buildRows decides which sections exist and
 * in what order, and its rows refer back to the source lists by index instead of copying records.
 * The text functions get language, units and readings as plain arguments, so the expectations need
 * no application state. Position line and distance text share one rule: below 1 metre both read
 * "At this position".
 */
#include "screens/field/FieldPlacesRows.h"

#include <gtest/gtest.h>

#include <limits>

using namespace FieldPlacesRows;

namespace {

QSPlace makePlace(const QString& id, const QString& name = {}, double lat = 46.5, double lon = 9.8)
{
    QSPlace p;
    p.id = id;
    p.name = name;
    p.lat = lat;
    p.lon = lon;
    p.source = QStringLiteral("recorded");
    return p;
}

QSTrip makeTrip(const QString& id, const QString& kind)
{
    QSTrip t;
    t.id = id;
    t.kind = kind;
    return t;
}

// Reduces rows to their kinds, so that one comparison covers both the order and the number of
// rows; the other fields are checked row by row.
QList<Kind> kinds(const QList<Row>& rows)
{
    QList<Kind> out;
    for (const Row& r : rows)
        out.append(r.kind);
    return out;
}

}  // namespace

TEST(FieldPlacesRows, SectionsFollowTargetPlacesAndRoutes)
{
    using enum Kind;
    const QList<QSPlace> places{makePlace("a"), makePlace("b"), makePlace("c")};
    const QList<QSTrip> trips{makeTrip("t1", "route"), makeTrip("t2", "track"), makeTrip("t3", "route")};

    // Nothing stored: heading, source line and the empty card only.
    EXPECT_EQ(kinds(buildRows({}, std::nullopt, {})), (QList<Kind>{heading, sourceLine, emptyCard}));
    // Trips but no routes: heading and source line only.
    EXPECT_EQ(kinds(buildRows({}, std::nullopt, {makeTrip("t", "track")})), (QList<Kind>{heading, sourceLine}));

    // The target b leaves the list and the track t2 is no route, so the remaining rows keep the
    // gaps: places 0 and 2, trips 0 and 2.
    const QList<Row> rows = buildRows(places, QStringLiteral("b"), trips);
    EXPECT_EQ(kinds(rows), (QList<Kind>{heading, sourceLine, targetCard, groupLabel, place, place, groupLabel,
                                        route, route}));
    // The index points into the full places list, where b is the second entry.
    EXPECT_EQ(rows[2].index, 1);
    // On a group label the second field is the number of rows in the group, not an index.
    EXPECT_EQ(rows[3], (Row{groupLabel, 2, K::fieldOtherPlaces}));
    EXPECT_EQ(rows[4], (Row{place, 0}));
    // The final true marks the last row of its group; the row before it leaves the flag at its
    // default.
    EXPECT_EQ(rows[5], (Row{place, 2, K::unknownValue, true}));
    EXPECT_EQ(rows[6], (Row{groupLabel, 2, K::routesSection}));
    EXPECT_EQ(rows[7], (Row{route, 0}));
    EXPECT_EQ(rows[8], (Row{route, 2, K::unknownValue, true}));

    // The only place is the target: no list.
    EXPECT_EQ(kinds(buildRows({makePlace("a")}, QStringLiteral("a"), {})), (QList<Kind>{heading, sourceLine, targetCard}));

    // A target id that matches no place: no card, every place listed under "Other places".
    const QList<Row> stale = buildRows(places, QStringLiteral("gone"), {});
    EXPECT_EQ(kinds(stale), (QList<Kind>{heading, sourceLine, groupLabel, place, place, place}));
    EXPECT_EQ(stale[2].title, K::fieldOtherPlaces);
    EXPECT_EQ(buildRows(places, std::nullopt, {})[2].title, K::fieldAllPlaces);

    // Two places with the target's id: the card shows the first, the list holds neither.
    const QList<Row> twins = buildRows({makePlace("x"), makePlace("b"), makePlace("x")}, QStringLiteral("x"), {});
    EXPECT_EQ(kinds(twins), (QList<Kind>{heading, sourceLine, targetCard, groupLabel, place}));
    EXPECT_EQ(twins[2].index, 0);
    EXPECT_EQ(twins[4].index, 1);
}

TEST(FieldPlacesRows, TargetLineAndDistanceTexts)
{
    using std::nullopt;
    const auto line = [](bool available, double d, std::optional<double> b, QSNorth north = QSNorth::trueNorth) {
        return targetPositionLine(Lang::en, QSUnits::metric, north, available, d, b);
    };
    EXPECT_EQ(line(true, 1250, 47.6), "48\u00B0 \u00B7 1.25 km");
    // 359.6 rounds to 360, which is shown as 0.
    EXPECT_EQ(line(true, 1250, 359.6), "0\u00B0 \u00B7 1.25 km");
    // Magnetic north takes 3 off: 2 - 3 = -1, wrapped to 359.
    EXPECT_EQ(line(true, 1250, 2, QSNorth::magnetic), "359\u00B0 \u00B7 1.25 km");
    EXPECT_EQ(line(true, 1, 90), "90\u00B0 \u00B7 1 m");
    // The limit itself is excluded: 1 m still shows bearing and distance, 0.999 m does not.
    EXPECT_EQ(line(true, 0.999, 90), "At this position");
    // Availability is looked at before distance; otherwise the 0 would read "At this position".
    EXPECT_EQ(line(false, 0, nullopt), "Location unavailable; direction cannot be shown.");
    EXPECT_EQ(line(true, 20'000'000, 180), "180\u00B0 \u00B7 20,000.00 km");

    EXPECT_EQ(placeDistanceText(Lang::en, QSUnits::metric, false, 0), "Location unavailable");
    EXPECT_EQ(placeDistanceText(Lang::en, QSUnits::metric, true, 0.5), "At this position");
    EXPECT_EQ(placeDistanceText(Lang::en, QSUnits::imperial, true, 1609.344), "1.00 mi");
    EXPECT_EQ(placeDistanceText(Lang::zh, QSUnits::metric, false, 0), "位置不可用");
}

TEST(FieldPlacesRows, DetailLineKeepsNumberAndUnitTogether)
{
    // Only the blank inside the distance becomes a no-break space. The blanks around the dots stay
    // ordinary, so a line can still wrap between the parts.
    EXPECT_EQ(placeDetailLine(QSCoords::DD, 46.497, 9.841, "1.25 km"),
              "46.49700\u00B0 N \u00B7 9.84100\u00B0 E \u00B7 1.25\u00A0km");
    // Every blank of the distance text is replaced, not just the last one. A longitude of -180 is
    // shown as 180 with W instead of a sign.
    EXPECT_EQ(placeDetailLine(QSCoords::DD, 90, -180, "At this position"),
              "90.00000\u00B0 N \u00B7 180.00000\u00B0 W \u00B7 At\u00A0this\u00A0position");
    EXPECT_EQ(placeAccessibleName(Lang::en, "Camp"), "Set as target \u00B7 Camp");
    EXPECT_EQ(placeAccessibleDescription(Lang::en), "Rename / Delete place");
    EXPECT_EQ(placeAccessibleDescription(Lang::zh), "重命名 / 删除地点");
}
