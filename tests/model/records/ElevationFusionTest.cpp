// The anchor's stored form and the barometric helpers.
#include "model/ElevationFusion.h"
#include "model/RecordJson.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

using namespace ElevationFusion;

namespace {

// The pressure at which the formula gives `metres` above `reference`.
double pressureFor(double metres, double reference)
{
    // Solves altitude = scale * (1 - (p / reference)^exponent) for p. Zero metres gives the
    // reference back and negative metres a higher pressure; metres must stay below the scale, or
    // pow gets a negative base and returns NaN.
    return reference * std::pow(1.0 - metres / formulaScaleM, 1.0 / formulaExponent);
}

// Only the altitude, pressure and time vary between tests. The values are given by position, so a
// field inserted in the middle of the anchor would shift them.
ElevationAnchor anchorAt(double msl, std::optional<double> hPa, Instant when = Instant::fromSecondsSince1970(1.7e9))
{
    return ElevationAnchor{46.5, 9.8, 48, msl, 10, when, hPa, "gps", std::nullopt, std::nullopt};
}

}  // namespace

TEST(ElevationFusion, RelativeAltitude)
{
    // Equal pressures have the ratio 1, and any power of 1 is exactly 1, so the result can be
    // compared without a tolerance.
    EXPECT_EQ(relativeAltitude(1013.25, 1013.25), 0.0);
    ASSERT_TRUE(relativeAltitude(899.0, 1013.25));
    EXPECT_NEAR(*relativeAltitude(899.0, 1013.25), 998.0, 1.0);
    EXPECT_LT(*relativeAltitude(1013.25, 899.0), 0.0);
    EXPECT_FALSE(relativeAltitude(250.0, 1013.25));
    EXPECT_FALSE(relativeAltitude(1000.0, 1300.0));
    EXPECT_FALSE(relativeAltitude(NAN, 1013.25));
    EXPECT_FALSE(relativeAltitude(1013.25, INFINITY));
    // The limits 300 and 1200 are themselves usable; the two lines below step to the adjacent
    // double outside each and must get nothing.
    EXPECT_TRUE(relativeAltitude(300.0, 1200.0));
    EXPECT_FALSE(relativeAltitude(std::nextafter(300.0, 0.0), 1200.0));
    EXPECT_FALSE(relativeAltitude(300.0, std::nextafter(1200.0, 2000.0)));
}

TEST(ElevationFusion, EstimatedAltitudeCarriesForwardAndClamps)
{
    // With no pressure of its own the anchor has nothing to compare a reading with, so its
    // altitude stands whatever the reading, usable or not.
    const ElevationAnchor noPressure = anchorAt(1500, std::nullopt);
    for (std::optional<double> p : {std::optional<double>(), std::optional<double>(850.0), std::optional<double>(100.0)})
        EXPECT_EQ(noPressure.estimatedAltitude(p), 1500.0);

    const ElevationAnchor withPressure = anchorAt(1000, 900);
    EXPECT_EQ(withPressure.estimatedAltitude(std::nullopt), 1000.0);
    EXPECT_EQ(withPressure.estimatedAltitude(1300.0), 1000.0);  // unusable: unchanged, not clamped
    EXPECT_NEAR(withPressure.estimatedAltitude(pressureFor(25, 900)), 1025.0, 1e-6);

    // 8900 + 500 = 9400 is cut to 9000, and below, -400 - 300 = -700 is raised to -500. A clamped
    // result is the limit itself, hence the exact comparison.
    EXPECT_EQ(anchorAt(8900, 900).estimatedAltitude(pressureFor(500, 900)), 9000.0);
    EXPECT_EQ(anchorAt(-400, 1000).estimatedAltitude(pressureFor(-300, 1000)), -500.0);
}

TEST(ElevationFusion, DriftAboveThreeMetres)
{
    // Drift counts in both directions, and a missing or unusable pressure on either side means
    // none. Exactly 3 m is left out because the trip through pow could round to either side of it.
    const ElevationAnchor a = anchorAt(1000, 900);
    EXPECT_FALSE(isDrifting(std::nullopt, 900.0));
    EXPECT_FALSE(isDrifting(a, std::nullopt));
    EXPECT_FALSE(isDrifting(anchorAt(1000, std::nullopt), 850.0));
    EXPECT_FALSE(isDrifting(a, 250.0));
    EXPECT_FALSE(isDrifting(a, pressureFor(2.999, 900)));
    EXPECT_FALSE(isDrifting(a, pressureFor(-2.999, 900)));
    EXPECT_TRUE(isDrifting(a, pressureFor(3.01, 900)));
    EXPECT_TRUE(isDrifting(a, pressureFor(-3.01, 900)));
}

TEST(ElevationFusion, AnchorStatus)
{
    const Instant set = Instant::fromSecondsSince1970(1.7e9);
    const ElevationAnchor a = anchorAt(1000, 900, set);
    EXPECT_EQ(anchorStatus(std::nullopt, 900.0, set), AnchorStatus::none);
    // The thirtieth minute is still fresh: 1800 s is inside the limit and 1801 s is past it.
    EXPECT_EQ(anchorStatus(a, 900.0, set + 1800), AnchorStatus::fresh);
    EXPECT_EQ(anchorStatus(a, 900.0, set + 1801), AnchorStatus::aged);
    // Without a current reading drift cannot be judged, so age alone decides.
    EXPECT_EQ(anchorStatus(a, std::nullopt, set), AnchorStatus::fresh);
    // Drift is judged before age.
    EXPECT_EQ(anchorStatus(a, pressureFor(5, 900), set + 7200), AnchorStatus::drifting);
    // Without its own pressure an anchor goes by time alone.
    const ElevationAnchor noPressure = anchorAt(1000, std::nullopt, set);
    EXPECT_EQ(anchorStatus(noPressure, 700.0, set + 60), AnchorStatus::fresh);
    EXPECT_EQ(anchorStatus(noPressure, 700.0, set + 7200), AnchorStatus::aged);
}

TEST(ElevationFusion, DecisionEquality)
{
    const ElevationAnchor a = anchorAt(1000, 900);
    ElevationAnchor b = a;
    b.altitudeMSL = 1001;
    EXPECT_EQ(Decision::replace(a), Decision::replace(a));
    // The carried anchor is part of the comparison: 1 m of altitude makes two replacements differ.
    EXPECT_NE(Decision::replace(a), Decision::replace(b));
    EXPECT_NE(Decision::keep(), Decision::reject());
    EXPECT_EQ(Decision::keep(), Decision::keep());
    EXPECT_NE(Decision::replace(a), Decision::keep());
    EXPECT_EQ(Decision::replace(a).anchor(), a);
    EXPECT_FALSE(Decision::reject().anchor());
}

TEST(ElevationAnchorJson, StoredForm)
{
    // The stored number is in reference seconds, not seconds since 1970. The half is exact in
    // binary, so the text below can be matched byte for byte.
    ElevationAnchor a = anchorAt(1852, std::nullopt, Instant::fromReferenceSeconds(700000000.5));
    const auto json = RecordJson::encode(a);
    ASSERT_TRUE(json.ok());
    // Fixes the key order and the omission of absent optionals, which are left out rather than
    // written as null.
    EXPECT_EQ(json.value(), R"({"lat":46.5,"lon":9.8,"geoidM":48,"altitudeMSL":1852,"accuracy":10,)"
                            R"("timestamp":700000000.5,"source":"gps"})");
    EXPECT_EQ(QJsonDocument::fromJson(json.value()).object().size(), 7);

    // Fills every optional field, so the round trip covers the keys missing from the short form
    // above.
    a.pressureHPA = 812.6;
    a.source = "manual";
    a.mergedFromMSL = 1840;
    a.mergedFromPressureHPA = 813;
    const auto full = RecordJson::encode(a);
    ASSERT_TRUE(full.ok());
    const auto back = RecordJson::decode<ElevationAnchor>(full.value());
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value(), a);
    EXPECT_EQ(back.value().timestamp.referenceSeconds(), 700000000.5);

    // Lacks only the source, which is required. The next text has it but no pressure or merged
    // values, and still decodes, its unknown key being ignored.
    const char* missingSource = R"({"lat":1,"lon":2,"geoidM":3,"altitudeMSL":4,"accuracy":5,"timestamp":6})";
    EXPECT_FALSE(RecordJson::decode<ElevationAnchor>(missingSource).ok());
    const char* extraKey = R"({"lat":1,"lon":2,"geoidM":3,"altitudeMSL":4,"accuracy":5,"timestamp":6,"source":"gps","x":[]})";
    EXPECT_TRUE(RecordJson::decode<ElevationAnchor>(extraKey).ok());
    // The timestamp is a number, not a date text.
    const char* textTime = R"({"lat":1,"lon":2,"geoidM":3,"altitudeMSL":4,"accuracy":5,"timestamp":"2026-09-05T09:00:00Z","source":"gps"})";
    EXPECT_FALSE(RecordJson::decode<ElevationAnchor>(textTime).ok());
}
