// The home screen's readings as tables: dial size, heading, relative bearing, dial inputs, the
// readout texts, the bottom rows and the copy outcome.
#include "RecordBuilders.h"
#include "screens/field/FieldCompassReadings.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace FieldCompassReadings;

namespace {

// Expected wherever a reading has nothing to show, in Chinese as in English.
const QString dash = QStringLiteral("—");

// The four values are sample mode, the live heading if there is one, the sample heading in degrees
// and the chosen north.
HeadingInputs sample(QSNorth north = QSNorth::trueNorth) { return {true, std::nullopt, 254, north}; }
// The sample heading is filled in here too, so a 254 in a live result would show that the other
// source was read.
HeadingInputs live(double heading, QSNorth north = QSNorth::trueNorth) { return {false, heading, 254, north}; }
// Neither source applies: sample mode is off and there is no live heading. The 254 must not be
// used as a fallback.
HeadingInputs none() { return {false, std::nullopt, 254, QSNorth::trueNorth}; }

TEST(FieldCompassReadings, DialSideAndReadoutWidth)
{
    // The side stays between 200 and 320. Height matters as well as width: at width 320, going
    // from 568 to 500 high takes the side from 238 to 220. Zero and non-finite sizes end at the
    // lower limit instead of passing through.
    const std::pair<QSizeF, double> cases[] = {
        {{393, 760}, 320},
        {{320, 568}, 238},
        {{320, 500}, 220},
        {{200, 900}, 200},
        {{1024, 1366}, 320},
        {{0, 0}, 200},
        {{NAN, INFINITY}, 200},
        {defaultViewport, 320},
    };
    for (const auto& [viewport, side] : cases)
        EXPECT_EQ(dialSide(viewport), side) << viewport.width() << "x" << viewport.height();
    // Sides 200 and 238 share the width 120, while 320 gets 196.
    EXPECT_EQ(readoutWidth(320), 196);
    EXPECT_EQ(readoutWidth(200), 120);
    EXPECT_EQ(readoutWidth(238), 120);
}

TEST(FieldCompassReadings, HeadingPointAndDialHeading)
{
    struct Case {
        const char* name;
        HeadingInputs in;
        int degrees;
        const char* wind;
        double dial;
    };
    // Magnetic north takes 3 degrees off the sample heading: 254 becomes 251, and 1 becomes -2,
    // which wraps to 358. The printed degrees are whole, so 359.6 rounds to 360 and reads 0, while
    // the dial keeps the fraction. The wind is the nearest of sixteen points: 330 / 22.5 is about
    // 14.7, so point 15, NNW.
    const Case cases[] = {
        {"sample, true north", sample(), 254, "WSW", 254},
        {"sample, magnetic", sample(QSNorth::magnetic), 251, "WSW", 251},
        {"live 359.6 reads 0 N but turns by 359.6", live(359.6), 0, "N", 359.6},
        // A live heading already follows the chosen north: no second correction.
        {"live, magnetic", live(90, QSNorth::magnetic), 90, "E", 90},
        {"sample heading 1, magnetic, wraps", {true, std::nullopt, 1, QSNorth::magnetic}, 358, "N", 358},
        {"sample heading -30", {true, std::nullopt, -30, QSNorth::trueNorth}, 330, "NNW", 330},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(headingShown(c.in)) << c.name;
        EXPECT_EQ(headingPoint(c.in), std::pair(c.degrees, QString::fromLatin1(c.wind))) << c.name;
        EXPECT_NEAR(displayHeading(c.in), c.dial, 1e-9) << c.name;
    }
    EXPECT_FALSE(headingShown(none()));
    // Sample mode wins over a live heading.
    EXPECT_EQ(headingPoint({true, 10.0, 254, QSNorth::trueNorth}).first, 254);
}

TEST(FieldCompassReadings, RelativeBearing)
{
    // Target minus heading, folded into the range from -180 up to but not including 180. For 10
    // and 350 that is -340 + 360 = 20; exactly opposite is -180 from either side, and 181 becomes
    // -179.
    const std::tuple<int, int, int> formula[] = {
        {10, 350, 20},
        {350, 10, -20},
        {180, 0, -180},
        {0, 180, -180},
        {0, 0, 0},
        {179, 0, 179},
        {181, 0, -179},
    };
    for (const auto& [target, heading, expected] : formula)
        EXPECT_EQ(relativeBearing(target, heading), expected) << target << " from " << heading;
    // Steps of 7 and 11 give 1716 varied pairs instead of all 129600. The bounds are half open, so
    // 180 itself must not appear.
    for (int t = 0; t < 360; t += 7)
        for (int h = 0; h < 360; h += 11) {
            const int r = relativeBearing(t, h);
            ASSERT_GE(r, -180);
            ASSERT_LT(r, 180);
        }

    struct Case {
        const char* name;
        HeadingInputs in;
        std::optional<double> bearing;
        std::optional<int> relative;
    };
    // The correction for magnetic north applies to heading and target alike and cancels out: 87 -
    // 251 and 90 - 254 are both -164. Without a heading or without a bearing there is no relative
    // bearing at all, rather than 0, which would mean straight ahead.
    const Case cases[] = {
        {"live 350, target 10", live(350), 10.0, 20},
        {"sample, magnetic, due east", sample(QSNorth::magnetic), 90.0, -164},
        {"sample, true, due east", sample(), 90.0, -164},
        {"no heading, target and position present", none(), 45.0, std::nullopt},
        {"closer than 1 m", live(12), std::nullopt, std::nullopt},
        {"a bearing rounds first: 9.6 from 350", live(350), 9.6, 20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(relativeBearing(c.in, c.bearing), c.relative) << c.name;
    // The same 3 degrees as for the sample heading: 90 - 3 = 87.
    EXPECT_EQ(targetBearingDegrees(sample(QSNorth::magnetic), 90.0), 87);
    // True north chosen but the reading has no true heading: the bearing stays uncorrected.
    EXPECT_EQ(targetBearingDegrees(live(100), 90.0), 90);
}

TEST(FieldCompassReadings, DialInputs)
{
    struct Case {
        const char* name;
        HeadingInputs in;
        std::optional<double> bearing;
        FieldCompassDialInput dial;
    };
    // The dial values are side, heading, target bearing and whether the index shows. Heading and
    // target must be in the same north, hence 251 together with 87 in the first row. In the last
    // row the bearing 33 is given but dropped, because without a heading the wedge would point
    // relative to nothing; the dial then stays at 0 with its index hidden.
    const Case cases[] = {
        {"sample with target", sample(QSNorth::magnetic), 90.0, {320, 251, 87.0, true}},
        {"live 359.6, no target", live(359.6), std::nullopt, {320, 359.6, std::nullopt, true}},
        {"target closer than 1 m: heading, no wedge", live(40), std::nullopt, {320, 40, std::nullopt, true}},
        {"no heading: north up, no wedge, no index", none(), 33.0, {320, 0, std::nullopt, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dialInput(320, c.in, c.bearing), c.dial) << c.name;
}

TEST(FieldCompassReadings, ReadoutTexts)
{
    EXPECT_EQ(readoutLabel(Lang::en, sample()), "254° · WSW");
    EXPECT_EQ(readoutLabel(Lang::en, sample(QSNorth::magnetic)), "251° · WSW");
    EXPECT_EQ(readoutLabel(Lang::en, live(359.6)), "0° · N");
    EXPECT_EQ(readoutLabel(Lang::en, none()), "Heading unavailable");
    EXPECT_EQ(readoutLabel(Lang::zh, none()), "方向不可用");
    EXPECT_EQ(readoutCaption(Lang::en, QSNorth::trueNorth, false), "Current heading · True north");
    // The last argument overrides the choice: true north is selected, yet the caption names
    // magnetic north.
    EXPECT_EQ(readoutCaption(Lang::en, QSNorth::trueNorth, true), "Current heading · Magnetic north");
    EXPECT_EQ(readoutCaption(Lang::zh, QSNorth::magnetic, false), "当前朝向 · 磁北");
    EXPECT_EQ(northLabel(Lang::en, QSNorth::magnetic, false), "Magnetic north");

    // The note goes with a missing heading only; sample mode counts as having one.
    EXPECT_TRUE(showsHeadingNote(none()));
    EXPECT_FALSE(showsHeadingNote(sample()));
    EXPECT_FALSE(showsHeadingNote(live(3)));
    // Shown only while both arguments are false; either one alone is enough to hide it.
    EXPECT_TRUE(showsNoFix(false, false));
    EXPECT_FALSE(showsNoFix(true, false));  // QS_SAMPLE with location denied: no waiting card
    EXPECT_FALSE(showsNoFix(false, true));
    // Denied is the one state that leads to the system settings; the four states in the loop below
    // share the allow text.
    EXPECT_EQ(allowLocationKey(LocationAvailability::denied), K::fieldOpenSystemSettings);
    for (auto a : {LocationAvailability::inactive, LocationAvailability::waitingPermission,
                   LocationAvailability::unavailable, LocationAvailability::active})
        EXPECT_EQ(allowLocationKey(a), K::fieldLocationAllow);
}

TEST(FieldCompassReadings, EnvironmentValues)
{
    struct Case {
        const char* name;
        // Already computed when the table is built, since the rows call four different functions
        // with different arguments. The loop then only compares strings.
        QString actual;
        QString expected;
    };
    const QTimeZone utc = QTimeZone::utc();
    SolarEvents day;
    // The 40 seconds matter: the time is cut to the minute, so 18:54:40 in UTC reads 18:54 and not
    // 18:55.
    day.sunset = Instant::fromDateTime(QDateTime(QDate(2026, 6, 1), QTime(18, 54, 40), QTimeZone::utc()));
    SolarEvents polar;
    polar.polarDay = true;
    // Sample rows pass decoys, the altitude 99 and the pressure 1000, which must not show. A live
    // altitude needs an anchor or a calibration, or else 1842 gives the dash. Units convert before
    // rounding: 1500 m is 4921.26 ft, shown as 4,921. The tie 1013.25 prints as 1,013.2, not
    // 1,013.3. Sample sunset reads 19:54 although UTC is passed, the same as a live one in a zone
    // 3600 seconds ahead. Negative coordinates print as S and W without a sign.
    const Case cases[] = {
        {"sample elevation", elevationText(Lang::en, QSUnits::metric, true, std::nullopt, false, 99), "1,842 m"},
        {"sample with calibration", elevationText(Lang::en, QSUnits::metric, true, 1500, false, 99), "1,500 m"},
        {"sample with calibration, feet", elevationText(Lang::en, QSUnits::imperial, true, 1500, false, 99), "4,921 ft"},
        {"live without anchor or calibration", elevationText(Lang::en, QSUnits::metric, false, std::nullopt, false, 1842), dash},
        {"live with anchor", elevationText(Lang::en, QSUnits::metric, false, std::nullopt, true, 2010.4), "2,010 m"},
        {"live with calibration", elevationText(Lang::en, QSUnits::metric, false, 700, false, 700), "700 m"},
        {"sample pressure", pressureText(Lang::en, QSPressure::hPa, true, std::nullopt), "812.6 hPa"},
        {"sample pressure inHg", pressureText(Lang::en, QSPressure::inHg, true, 1000), "24.00 inHg"},
        {"sample pressure mmHg", pressureText(Lang::en, QSPressure::mmHg, true, std::nullopt), "609.5 mmHg"},
        {"live pressure", pressureText(Lang::en, QSPressure::hPa, false, 1013.25), "1,013.2 hPa"},
        {"no barometer", pressureText(Lang::zh, QSPressure::hPa, false, std::nullopt), dash},
        {"sample sunset", sunsetText(Lang::en, true, day, utc), "19:54"},
        {"live sunset in the device's zone", sunsetText(Lang::en, false, day, QTimeZone(3600)), "19:54"},
        {"live sunset UTC", sunsetText(Lang::en, false, day, utc), "18:54"},
        {"polar day", sunsetText(Lang::en, false, polar, utc), dash},
        {"no fix", sunsetText(Lang::en, false, std::nullopt, utc), dash},
        {"sample coordinates", coordinatesText(Lang::en, QSCoords::DD, std::nullopt, true), "46.49700° N · 9.84100° E"},
        {"live coordinates", coordinatesText(Lang::en, QSCoords::DD, fixAt(-33.5, -70.25), false), "33.50000° S · 70.25000° W"},
        {"no coordinates", coordinatesText(Lang::en, QSCoords::DMS, std::nullopt, false), dash},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST(FieldCompassReadings, CopyLeavesTheClipboardAloneWithoutCoordinates)
{
    using O = CopyOutcome;
    // An outcome pairs the text to copy with the key of the message. An absent text, as opposed to
    // an empty one, tells the caller to leave the clipboard as it is.
    EXPECT_EQ(copyCoordinates(Lang::en, QSCoords::DD, std::nullopt, false, false), (O{std::nullopt, K::locationUnavailable}));
    EXPECT_EQ(copyCoordinates(Lang::en, QSCoords::DD, std::nullopt, true, false),
              (O{QStringLiteral("46.49700° N · 9.84100° E"), K::coordinatesCopied}));
    EXPECT_EQ(copyCoordinates(Lang::en, QSCoords::DD, fixAt(1, 2), false, true),
              (O{QStringLiteral("1.00000° N · 2.00000° E"), K::coordinatesCopiedReal}));
}

}  // namespace
