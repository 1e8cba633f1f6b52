/*
 * Checks the calculations behind the target card: turn wording, status line, bearing, distance and
 * elevation cells, and the value maps that combine them. The functions work on plain arguments, so
 * each rule is tested with literals before the last test runs them together through one
 * CardInputs. Missing readings come as an empty optional or as not-a-number, and the cells must
 * hide or show a dash for both. Signs and units are judged on what is displayed, which makes
 * rounding part of most expectations.
 */
#include "screens/field/FieldTargetGuidance.h"

#include "model/TextTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace FieldTargetGuidance;

namespace {

// Compares false with every number, so a check such as "below 1" doesn't catch it and it falls
// through to a later rule.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST(FieldTargetGuidance, TurnBandsKeepTheirBoundsInTheNearerBand)
{
    // The bands end at 12, 60 and 125 on both sides, and each bound belongs to the band nearer to
    // straight ahead. 12.5 is already to the right, so there is no gap between whole degrees.
    const struct {
        double r;
        K expected;
    } cases[] = {
        {0, K::fieldTurnAhead},
        {12, K::fieldTurnAhead},
        {-12, K::fieldTurnAhead},
        {12.5, K::fieldTurnRightFront},
        {13, K::fieldTurnRightFront},
        {60, K::fieldTurnRightFront},
        {-60, K::fieldTurnLeftFront},
        {61, K::fieldTurnRightSide},
        {125, K::fieldTurnRightSide},
        {-125, K::fieldTurnLeftSide},
        {126, K::fieldTurnRightRear},
        {179, K::fieldTurnRightRear},
        {-180, K::fieldTurnLeftRear},
        {-126, K::fieldTurnLeftRear},
        {notANumber, K::fieldTurnAhead},
    };
    for (const auto& c : cases)
        EXPECT_EQ(turnGuidance(c.r), c.expected) << c.r;
    // Straight behind keeps the sign it came with, so -180 reads as left.
    EXPECT_EQ(::tr(Lang::en, turnGuidance(-180)), "Back left");
}

TEST(FieldTargetGuidance, StatusTakesTheFirstRuleThatHolds)
{
    // The rules in order: no target gives no text; neither the second nor the third flag set asks
    // for a location; a distance below 1 means at the position; a distance that is not a number,
    // without a bearing, gives the no-position text. The first row has distance 0 and still
    // expects nothing, because the missing target is decided first.
    const struct {
        StatusInputs in;
        std::optional<K> expected;
    } cases[] = {
        {{false, true, true, 0, std::nullopt}, std::nullopt},
        {{true, false, false, 500, 12.0}, K::fieldTargetNeedsFix},
        // rule 2 before rule 3: no position gives distance 0, which must not read "At this position"
        {{true, false, false, 0, std::nullopt}, K::fieldTargetNeedsFix},
        {{true, true, false, 0.99, std::nullopt}, K::fieldAtPosition},
        {{true, false, true, 0.5, 90.0}, K::fieldAtPosition},
        {{true, true, false, notANumber, std::nullopt}, K::fieldNoPositionTarget},
        {{true, true, false, 1, 90.0}, std::nullopt},
        {{true, false, true, 1200, 90.0}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(targetStatusKey(c.in), c.expected) << c.in.distance;
    // One of the two inputs is enough to show the readings.
    EXPECT_TRUE(readingsShown(false, true));
    EXPECT_FALSE(readingsShown(false, false));
}

TEST(FieldTargetGuidance, BearingCellTurnsTheArrowOrShowsTheCompassBearing)
{
    // The relative bearing wins over the compass bearing of 100. The number drops the sign, since
    // "Front left" already gives the side, while the arrow's rotation keeps it.
    const BearingCell left = bearingCell(Lang::en, QSNorth::trueNorth, -37.0, true, 100.0);
    EXPECT_TRUE(left.shown);
    EXPECT_TRUE(left.showsArrow);
    EXPECT_EQ(left.arrowRotation, -37);
    EXPECT_EQ(left.label, "Front left");
    EXPECT_EQ(left.value, (ReadingValue{"37", "\u00B0"}));

    const BearingCell right = bearingCell(Lang::en, QSNorth::trueNorth, 90.0, true, 100.0);
    EXPECT_EQ(right.arrowRotation, 90);
    EXPECT_EQ(right.label, "Right");
    EXPECT_EQ(right.value.number, "90");
    // 12.5 rounds away from zero to 13.
    EXPECT_EQ(bearingCell(Lang::en, QSNorth::trueNorth, -12.5, true, 0.0).value.number, "13");

    // Live fix, no heading: the great-circle bearing for the chosen north, no arrow.
    const BearingCell magnetic = bearingCell(Lang::en, QSNorth::magnetic, std::nullopt, true, 2.0);
    EXPECT_TRUE(magnetic.shown);
    EXPECT_FALSE(magnetic.showsArrow);
    EXPECT_EQ(magnetic.label, "Bearing");
    EXPECT_EQ(magnetic.value, (ReadingValue{"359", "\u00B0"}));
    // 359.6 rounds to 360 and must read 0.
    EXPECT_EQ(bearingCell(Lang::zh, QSNorth::trueNorth, std::nullopt, true, 359.6).value.number, "0");
    EXPECT_EQ(bearingCell(Lang::zh, QSNorth::trueNorth, std::nullopt, true, 359.6).label, "方位");

    // The cell is hidden in three cases: neither bearing is known, the readings are not shown
    // although a bearing of 40 exists, or both bearings are not a number.
    EXPECT_FALSE(bearingCell(Lang::en, QSNorth::trueNorth, std::nullopt, true, std::nullopt).shown);
    EXPECT_FALSE(bearingCell(Lang::en, QSNorth::trueNorth, std::nullopt, false, 40.0).shown);
    EXPECT_FALSE(bearingCell(Lang::en, QSNorth::trueNorth, notANumber, true, notANumber).shown);
}

TEST(FieldTargetGuidance, DistanceSplitsAtTheLastBlank)
{
    // The unit is chosen before rounding: 999.6 is below 1000 and stays in metres, although it
    // then reads 1000.
    EXPECT_EQ(distanceValue(Lang::en, QSUnits::metric, true, 999.6), (ReadingValue{"1000", "m"}));
    EXPECT_EQ(distanceValue(Lang::en, QSUnits::metric, true, 1000), (ReadingValue{"1.00", "km"}));
    EXPECT_EQ(distanceValue(Lang::en, QSUnits::imperial, true, 1223.1), (ReadingValue{"0.76", "mi"}));
    EXPECT_EQ(distanceValue(Lang::en, QSUnits::metric, false, 1000), (ReadingValue{"\u2014", ""}));
    EXPECT_EQ(distanceValue(Lang::en, QSUnits::metric, true, notANumber), (ReadingValue{"\u2014", ""}));
    // Splitting at the last blank leaves any earlier blanks in the number part.
    EXPECT_EQ(splitAtLastBlank("a b c"), (ReadingValue{"a b", "c"}));
}

TEST(FieldTargetGuidance, ElevationSignFollowsTheShownValue)
{
    // The sign is taken after conversion and rounding. -0.4 m rounds to 0 and reads "+0", while
    // -0.5 m rounds away from zero to 1 with a minus. In feet -0.16 m is -0.52, which also gives 1
    // with a minus. The minus is the typographic character U+2212, not a hyphen.
    const struct {
        QSUnits units;
        double delta;
        const char* number;
        const char* unit;
    } cases[] = {
        {QSUnits::metric, 0, "+0", "m"},
        {QSUnits::metric, -0.0, "+0", "m"},
        {QSUnits::metric, -0.4, "+0", "m"},
        {QSUnits::metric, 0.4, "+0", "m"},
        {QSUnits::metric, -0.5, "\u22121", "m"},
        {QSUnits::metric, 12, "+12", "m"},
        {QSUnits::metric, -1500.4, "\u22121,500", "m"},
        {QSUnits::imperial, -0.1, "+0", "ft"},        // -0.33 ft
        {QSUnits::imperial, -0.16, "\u22121", "ft"},  // -0.52 ft
        {QSUnits::imperial, 376.1, "+1,234", "ft"},
    };
    for (const auto& c : cases) {
        const ElevationValue v = elevationDeltaValue(Lang::en, c.units, true, c.delta);
        EXPECT_TRUE(v.known) << c.delta;
        EXPECT_EQ(v.value, (ReadingValue{c.number, c.unit})) << c.delta;
    }
    // A finite value can be unknown too: 1e300 is far beyond any integer type, so it gets the dash
    // as well.
    for (const std::optional<double> unknown : {std::optional<double>{}, std::optional<double>{notANumber},
                                                std::optional<double>{1e300}}) {
        const ElevationValue v = elevationDeltaValue(Lang::en, QSUnits::metric, true, unknown);
        EXPECT_FALSE(v.known);
        EXPECT_EQ(v.value, (ReadingValue{"\u2014", ""}));
    }
    // A known difference of 12 stays hidden while the readings are not shown.
    EXPECT_FALSE(elevationDeltaValue(Lang::en, QSUnits::metric, false, 12.0).known);
}

TEST(FieldTargetGuidance, CellReadsAsOneText)
{
    EXPECT_EQ(cellAccessibleText("Straight · not a route", {"1.25", "km"}), "Straight · not a route 1.25 km");
    // An empty unit must not leave a blank at the end of the text.
    EXPECT_EQ(cellAccessibleText("Elevation", {"\u2014", ""}), "Elevation \u2014");
}

TEST(FieldTargetGuidance, CardValuesForItsThreeStates)
{
    // The defaults describe a card without a target and without stored places; the later inputs
    // are copies that change only what their state needs.
    CardInputs none;
    none.lang = Lang::en;
    QVariantMap card = cardValues(none);
    EXPECT_FALSE(card["hasTarget"].toBool());
    EXPECT_FALSE(card["readingsShown"].toBool());
    EXPECT_EQ(card["chooseText"].toString(), "Save this position");
    EXPECT_EQ(card["noTargetText"].toString(), "No target set yet.");
    EXPECT_EQ(card["statusText"].toString(), "");
    none.placesEmpty = false;
    EXPECT_EQ(cardValues(none)["chooseText"].toString(), "Switch");

    // Sample mode is still off and no position was given, so the status line asks for location
    // instead of showing readings.
    CardInputs waiting = none;
    waiting.hasTarget = true;
    waiting.targetName = "Hut";
    card = cardValues(waiting);
    EXPECT_FALSE(card["readingsShown"].toBool());
    EXPECT_EQ(card["targetName"].toString(), "Hut");
    EXPECT_EQ(card["statusText"].toString(), "Allow location to show bearing and distance.");

    // No status text is left: the readings are shown, 1250 is not below 1 and a bearing is
    // present. The arrow follows the relative -37, not the 47.6.
    CardInputs sample = waiting;
    sample.sampleMode = true;
    sample.distance = 1250;
    sample.bearing = 47.6;
    sample.relativeBearing = -37;
    sample.elevationDelta = -0.4;
    card = cardValues(sample);
    EXPECT_TRUE(card["readingsShown"].toBool());
    EXPECT_EQ(card["statusText"].toString(), "");
    EXPECT_EQ(bearingValues(sample)["bearingLabel"].toString(), "Front left");
    EXPECT_TRUE(bearingValues(sample)["bearingArrow"].toBool());
    EXPECT_EQ(bearingValues(sample)["bearingRotation"].toDouble(), -37);
    EXPECT_EQ(bearingValues(sample)["bearingAccessible"].toString(), "Front left 37\u00B0");
    EXPECT_EQ(card["distanceAccessible"].toString(), "Straight \u00B7 not a route 1.25 km");
    // The -0.4 m shows the rounding rule reaching the card: "+0", and still counted as known.
    EXPECT_EQ(card["elevationNumber"].toString(), "+0");
    EXPECT_EQ(card["elevationUnit"].toString(), "m");
    EXPECT_TRUE(card["elevationKnown"].toBool());
}
