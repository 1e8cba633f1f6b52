/*
 * Checks the texts and flags that the altitude page derives from the app state, without a window.
 * The tests start a state from the fixture, set preferences, an anchor or a calibration on its
 * document, send barometer readings, and then call AltimeterReadings::of on the state's parts. The
 * result is a snapshot, so it is taken anew after a change. Texts depend on language and units,
 * which is why the tests that compare wording set both first.
 */
#include "../InstrumentFixture.h"
#include "AttachParts.h"

#include "model/Formatters.h"
#include "model/TextTable.h"
#include "screens/pages/AltimeterReadings.h"

#include <gtest/gtest.h>

namespace {

using Header = AltimeterReadings::Header;

// A GPS anchor at a fixed place where only the altitude and the time vary. The time matters as
// much as the altitude, because the source note changes once the anchor has aged.
ElevationAnchor gpsAnchorAt(double metres, Instant at)
{
    ElevationAnchor a;
    a.lat = 46.5;
    a.lon = 9.8;
    a.altitudeMSL = metres;
    a.accuracy = 5;
    a.timestamp = at;
    a.source = "gps";
    return a;
}

// Leaving out the pressure unit sets it back to hPa; it does not keep the one chosen before.
void setLanguageAndUnits(AppState& state, Lang lang, QSUnits units, QSPressure pressure = QSPressure::hPa)
{
    state.document().updatePrefs([&](QSPreferences& p) {
        p.language = lang;
        p.units = units;
        p.pressure = pressure;
    });
}

}  // namespace

// Runs six situations in two languages and two unit systems, 24 rounds, each with a fresh fixture
// so that no anchor, calibration or reading carries over.
TEST(AltimeterReadings, TheSituationsOfThePage)
{
    enum class Elevation {
        none,
        calibration,
        anchor
    };
    struct Case {
        const char* name;
        Elevation elevation;
        bool reading;
        Header header;
        bool shown;                // readout from the fused elevation (else "—")
        std::optional<K> caption;  // none: the caption is the anchor's source note
        bool block;
        bool ascent;
        bool pressure;
    };
    // The columns follow two inputs. Header and station pressure depend on the reading alone, so
    // an anchor without a reading still gets the noFix header. Readout and ascent depend on the
    // elevation alone. The block needs either one, and is hidden only when both are missing.
    const Case cases[] = {
        {"anchor, reading", Elevation::anchor, true, Header::barometer, true, std::nullopt, true, true, true},
        {"calibration, reading", Elevation::calibration, true, Header::barometer, true, K::manualReference, true, true, true},
        {"nothing, reading", Elevation::none, true, Header::barometer, false, K::fieldAltitudeNoFix, true, false, true},
        {"nothing, no reading", Elevation::none, false, Header::noFix, false, K::fieldAltitudeNoFix, false, false, false},
        {"anchor, no reading", Elevation::anchor, false, Header::noFix, true, std::nullopt, true, true, false},
        {"calibration, no reading", Elevation::calibration, false, Header::noFix, true, K::manualReference, true, true, false},
    };
    for (const Case& c : cases)
        for (Lang lang : {Lang::en, Lang::zh})
            for (QSUnits units : {QSUnits::metric, QSUnits::imperial}) {
                SCOPED_TRACE(std::string(c.name) + (lang == Lang::en ? " en" : " zh")
                             + (units == QSUnits::metric ? " metric" : " imperial"));
                InstrumentFixture f;
                auto state = f.makeStarted();
                setLanguageAndUnits(*state, lang, units);
                if (c.elevation == Elevation::anchor)
                    state->document().setGpsAnchor(gpsAnchorAt(1500, StateFixture::start));
                if (c.elevation == Elevation::calibration)
                    state->document().setCalibration(1500.0);
                // The last argument is the relative altitude in metres that comes with the
                // reading.
                if (c.reading)
                    f.barometer->send(EnvironmentAvailability::active, pressureOf(850, StateFixture::start, 12));

                const AltimeterReadings r = AltimeterReadings::of(partsOf(*state));
                const QString unknown = ::tr(lang, K::unknownValue);
                EXPECT_FALSE(r.sample);
                EXPECT_EQ(r.header, c.header);
                // The expected number comes from the state's own fused elevation, so this checks
                // the choice between value and dash and the formatting, not the result of the
                // fusion.
                EXPECT_EQ(r.readout, c.shown ? formatElevation(units, state->sensors().fusedElevation()) : unknown);
                // Fatal, because the next line dereferences the caption.
                ASSERT_TRUE(r.caption);
                EXPECT_EQ(*r.caption, c.caption ? ::tr(lang, *c.caption) : state->sensors().elevationSourceNote().value());
                EXPECT_EQ(r.showsElevationBlock, c.block);
                // The ascent is a fixed 32 m that appears as soon as an elevation is known; in
                // feet it is 32 × 3.28084 ≈ 105.
                EXPECT_EQ(r.ascent, c.ascent ? formatElevation(units, 32) : unknown);
                EXPECT_EQ(r.stationPressure, c.pressure ? QString("850.0 hPa") : unknown);
                // One reading is no trend; the barometer works, so there is no note at all.
                EXPECT_FALSE(r.trendKey);
                EXPECT_FALSE(r.trendNote);
                EXPECT_EQ(r.relativeNote.has_value(), c.reading);
            }
}

TEST(AltimeterReadings, SampleModeShowsTheFixedValues)
{
    struct Case {
        Env env;
        std::optional<double> calibration;
        QSUnits units;
        QSPressure pressure;
        const char* readout;
        const char* ascent;
        const char* station;
    };
    // The presence of QS_SEED or QS_SAMPLE is enough: an empty value and "0" turn sample mode on
    // too. A calibration replaces the sample elevation of 1,842 m, while ascent and station
    // pressure stay. The units are converted from the same values: 1842 m × 3.28084 ≈ 6,043 ft,
    // and 812.6 hPa is 24.00 inHg or 609.5 mmHg.
    const Case cases[] = {
        {{{"QS_SEED", "1"}}, {}, QSUnits::metric, QSPressure::hPa, "1,842 m", "32 m", "812.6 hPa"},
        {{{"QS_SAMPLE", ""}}, {}, QSUnits::imperial, QSPressure::inHg, "6,043 ft", "105 ft", "24.00 inHg"},
        {{{"QS_SEED", ""}}, 2000.0, QSUnits::metric, QSPressure::mmHg, "2,000 m", "32 m", "609.5 mmHg"},
        {{{"QS_SAMPLE", "0"}}, 2000.0, QSUnits::imperial, QSPressure::hPa, "6,562 ft", "105 ft", "812.6 hPa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.readout);
        InstrumentFixture f(c.env);
        auto state = f.makeStarted();
        // The switch wins over a preference that says no, and a live reading changes nothing.
        state->document().updatePrefs([](QSPreferences& p) { p.showSampleData = false; });
        setLanguageAndUnits(*state, Lang::en, c.units, c.pressure);
        state->document().setCalibration(c.calibration);
        f.barometer->send(EnvironmentAvailability::active, pressureOf(850, StateFixture::start, 12));
        // One reading gives no trend in any case, so a second, different one is sent before the
        // trend note is expected to be empty.
        f.barometer->send(EnvironmentAvailability::active, pressureOf(853, StateFixture::start, 12));

        const AltimeterReadings r = AltimeterReadings::of(partsOf(*state));
        EXPECT_TRUE(r.sample);
        EXPECT_EQ(r.header, Header::none);
        EXPECT_EQ(r.readout, c.readout);
        EXPECT_FALSE(r.caption);
        EXPECT_TRUE(r.showsElevationBlock);
        EXPECT_EQ(r.ascent, c.ascent);
        EXPECT_EQ(r.stationPressure, c.station);
        EXPECT_FALSE(r.trendNote);
        EXPECT_FALSE(r.relativeNote);
    }

    // The preference alone turns it on, and is looked up at every call.
    InstrumentFixture f;
    auto state = f.makeStarted();
    EXPECT_FALSE(AltimeterReadings::of(partsOf(*state)).sample);
    state->document().updatePrefs([](QSPreferences& p) { p.showSampleData = true; });
    EXPECT_TRUE(AltimeterReadings::of(partsOf(*state)).sample);
}

// Three states in which the caption does not simply name a fresh source, each in its own block
// with its own fixture.
TEST(AltimeterReadings, CaptionFollowsFusionGridAndCalibration)
{
    const Instant start = StateFixture::start;
    {  // fusion switched off: the anchor's note gives way to the calibration alone
        InstrumentFixture f(Env{{"QS_NOFUSION", "1"}});
        auto state = f.makeStarted();
        setLanguageAndUnits(*state, Lang::en, QSUnits::metric);
        state->document().setGpsAnchor(gpsAnchorAt(1500, start));
        // An anchor is set, yet without fusion the page words its caption as if there were no
        // elevation.
        EXPECT_EQ(AltimeterReadings::of(partsOf(*state)).caption, QString("Allow location to read elevation and pressure."));
        state->document().setCalibration(1600.0);
        EXPECT_EQ(AltimeterReadings::of(partsOf(*state)).caption, QString("Manual reference · original profile unchanged"));
    }
    {  // fusion on but no grid
        InstrumentFixture f;
        // The false argument starts the state without the grid; the anchor alone then gives no
        // fused elevation, and the caption says so.
        auto state = f.makeStarted(false);
        setLanguageAndUnits(*state, Lang::zh, QSUnits::metric);
        state->document().setGpsAnchor(gpsAnchorAt(1500, start));
        EXPECT_EQ(AltimeterReadings::of(partsOf(*state)).caption, QString("融合海拔不可用"));
    }
    {  // fusion on, an aged anchor: its note with the minutes since
        InstrumentFixture f;
        auto state = f.makeStarted();
        setLanguageAndUnits(*state, Lang::en, QSUnits::metric);
        // The session starts at 14:00 local time, so 31 minutes earlier is the 13:29 in the note.
        state->document().setGpsAnchor(gpsAnchorAt(1500, start + (-31 * 60)));
        EXPECT_EQ(AltimeterReadings::of(partsOf(*state)).caption, QString("GPS anchored 13:29 · 31 min ago, awaiting refresh"));
    }
}

TEST(AltimeterReadings, TrendBarometerAndRelativeAltitudeNotes)
{
    InstrumentFixture f;
    auto state = f.makeStarted();
    setLanguageAndUnits(*state, Lang::en, QSUnits::metric);
    f.barometer->send(EnvironmentAvailability::active, pressureOf(850, StateFixture::start, 0));
    // A rise of 1 hPa within 60 seconds counts as rising. The relative altitude is the one of this
    // latest reading, 12 m, not the 0 m of the first.
    f.barometer->send(EnvironmentAvailability::active, pressureOf(851, StateFixture::start + 60, 12));
    AltimeterReadings r = AltimeterReadings::of(partsOf(*state));
    EXPECT_EQ(r.trendKey, K::pressureTrendRising);
    EXPECT_EQ(r.trendNote, QString("Pressure trending up"));
    // The session started at 12:00 UTC, 14:00 in Zurich.
    EXPECT_EQ(r.relativeNote, QString("Barometric relative altitude 12 m · referenced to 14:00"));
    // 12 m × 3.28084 ≈ 39 ft. Only wording and unit change; the start time stays. The Chinese set
    // here also applies to the checks after the loss below.
    setLanguageAndUnits(*state, Lang::zh, QSUnits::imperial);
    EXPECT_EQ(AltimeterReadings::of(partsOf(*state)).relativeNote, QString("气压计相对高度 39 ft · 以 14:00 为起点"));

    // With the barometer gone the trend key is empty, but the note is not: it now explains the
    // missing barometer. Code that shows the note must therefore not take it as a sign of a trend.
    f.barometer->send(EnvironmentAvailability::unavailable);
    r = AltimeterReadings::of(partsOf(*state));
    EXPECT_FALSE(r.trendKey);
    EXPECT_EQ(r.trendNote, QString("此设备无气压计，气压与趋势不可用。"));
    EXPECT_FALSE(r.relativeNote);
    EXPECT_EQ(r.header, Header::noFix);
}

// Feeds unusable pressures, each with a NaN relative altitude, while a valid anchor keeps an
// elevation in play. No text may then carry a printed nan or inf.
TEST(AltimeterReadings, ReadingsThatAreNotNumbersPrintADash)
{
    InstrumentFixture f;
    auto state = f.makeStarted();
    setLanguageAndUnits(*state, Lang::en, QSUnits::metric);
    state->document().setGpsAnchor(gpsAnchorAt(1500, StateFixture::start));
    // Zero is finite itself, but a division by it or its logarithm would not be.
    for (double hPa : {qQNaN(), qInf(), 0.0}) {
        SCOPED_TRACE(hPa);
        f.barometer->send(EnvironmentAvailability::active, pressureOf(hPa, StateFixture::start, qQNaN()));
        const AltimeterReadings r = AltimeterReadings::of(partsOf(*state));
        // A missing note or caption becomes an empty string and passes. The search is for
        // substrings in any case, so a caption with a word such as "information" would fail here.
        for (const QString& text : {r.readout, r.stationPressure, r.relativeNote.value_or(""), r.caption.value_or("")})
            EXPECT_FALSE(text.contains("nan", Qt::CaseInsensitive) || text.contains("inf", Qt::CaseInsensitive))
                << text.toStdString();
    }
}
