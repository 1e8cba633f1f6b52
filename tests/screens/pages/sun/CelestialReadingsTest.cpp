/*
 * Builds the sun page's texts from an AppState and compares them with expected strings in the
 * live, sample and no-fix states. A test sets the clock or zone on the fixture, starts a state
 * from it, sends a fix through the fixture's location source and passes the state's parts to
 * CelestialReadings::of. The result is a snapshot, so a test that changes the fix or the clock
 * calls it again. Rounding and the layout of the details text are checked without a state, through
 * the static degreesText and detailsTextOf.
 */
#include "../InstrumentFixture.h"
#include "AttachParts.h"

#include "model/Formatters.h"
#include "model/TextTable.h"
#include "screens/pages/CelestialReadings.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

using State = CelestialReadings::State;

// The default hour is noon, so a case given only a date stays on that date in zones from UTC-12 up
// to just under UTC+12.
Instant utc(int y, int m, int d, int h = 12)
{
    return Instant::fromDateTime(QDateTime(QDate(y, m, d), QTime(h, 0), QTimeZone::utc()));
}

// Brings a state to a position in a fixed order: start it, set the language, then send the fix
// through the fixture. The fixture is borrowed, so callers declare it before the returned state
// and it is destroyed after it.
std::unique_ptr<AppState> liveAt(InstrumentFixture& f, double lat, double lon, Lang lang = Lang::en)
{
    auto state = f.makeStarted();
    state->document().updatePrefs([lang](QSPreferences& p) { p.language = lang; });
    f.location->send(LocationAvailability::active, fixAt(lat, lon));
    return state;
}

// Looks for traces of a failed calculation in six printed texts. The degree sign in "-0°" matters:
// "-10°" passes, while a rounded minus zero does not. The match is by substring and ignores case,
// so new wording that contains "inf", such as "info", would fail here too.
bool printsNoNumberFault(const CelestialReadings& r)
{
    for (const QString& t : {r.sunset, r.sunrise, r.goldenHour, r.note, r.detailsText, r.detailsBody})
        if (t.contains("nan", Qt::CaseInsensitive) || t.contains("inf", Qt::CaseInsensitive) || t.contains("-0°"))
            return false;
    return true;
}

}  // namespace

TEST(CelestialReadings, LiveOrdinaryDay)
{
    for (Lang lang : {Lang::en, Lang::zh}) {
        InstrumentFixture f;
        auto state = liveAt(f, 46.5, 9.8, lang);
        // The expected times come from the same state's solar events, so this loop checks which
        // event goes to which field and how it is formatted. The fixed "21:17" further down pins
        // the calculation itself. Dereferencing the events needs a day on which the sun rises and
        // sets.
        const SolarEvents events = *state->sensors().solarEvents();
        const CelestialReadings r = CelestialReadings::of(partsOf(*state));
        EXPECT_EQ(r.state, State::live);
        EXPECT_EQ(r.sunset, formatClockTime(*events.sunset, *f.timeZone));
        EXPECT_EQ(r.sunrise, formatClockTime(*events.sunrise, *f.timeZone));
        EXPECT_EQ(r.goldenHour, formatClockTime(*events.goldenHourStart, *f.timeZone));
        EXPECT_FALSE(r.polarKey);
        EXPECT_EQ(r.note, ::tr(lang, K::liveSunset, {{"tz", "UTC+2"}}));
        EXPECT_EQ(r.chartTrailing, ::tr(lang, K::computedTimes));
        EXPECT_EQ(r.footer, ::tr(lang, K::astronomyLiveNotice));
        EXPECT_EQ(r.detailsButton, ::tr(lang, K::viewSunDetailsLive));
        EXPECT_EQ(r.detailsTitle, ::tr(lang, K::liveSunPosition));
        EXPECT_FALSE(r.detailsText.isEmpty());
        // With a fix the dialog body is the calculated text and has no note; the other two states
        // use fixed copy with a note saying so.
        EXPECT_EQ(r.detailsBody, r.detailsText);
        EXPECT_FALSE(r.detailsNote);
    }
    InstrumentFixture f;
    auto state = liveAt(f, 46.5, 9.8);
    EXPECT_EQ(CelestialReadings::of(partsOf(*state)).note, "Calculated for GPS position · local time, UTC+2");
    EXPECT_EQ(CelestialReadings::of(partsOf(*state)).sunset, "21:17");
}

// At 78° N the sun stays up when its declination exceeds 90 - 78 = 12°. On June 21 it is about
// +23.4°, so even the lowest point is about 11° above the horizon; in mid-December it is about
// -23.3° and noon stays about 11° below. The missing events must print as dashes while the state
// remains live.
TEST(CelestialReadings, PolarDayAndNight)
{
    struct Case {
        Instant at;
        K key;
        const char* note;
    };
    for (const Case& c : {Case{utc(2026, 6, 21), K::polarDay, "Polar day · the sun never sets today"},
                          Case{utc(2026, 12, 15), K::polarNight, "Polar night · the sun never rises today"}}) {
        InstrumentFixture f;
        f.clock = c.at;
        auto state = liveAt(f, 78, 15);
        const CelestialReadings r = CelestialReadings::of(partsOf(*state));
        EXPECT_EQ(r.state, State::live);
        EXPECT_EQ(r.polarKey, c.key);
        EXPECT_EQ(r.note, c.note);
        EXPECT_EQ(r.sunset, "—");
        EXPECT_EQ(r.sunrise, "—");
        EXPECT_EQ(r.goldenHour, "—");
        EXPECT_TRUE(r.detailsText.contains("Sunrise: —\nSunset: —\n")) << r.detailsText.toStdString();
        EXPECT_EQ(r.footer, ::tr(Lang::en, K::astronomyLiveNotice));
    }
}

TEST(CelestialReadings, SampleModeAndNoFix)
{
    for (Lang lang : {Lang::en, Lang::zh}) {
        InstrumentFixture seeded(Env{{"QS_SEED", ""}});
        auto sample = liveAt(seeded, 46.5, 9.8, lang);  // a live fix changes nothing in sample mode
        const CelestialReadings s = CelestialReadings::of(partsOf(*sample));
        EXPECT_EQ(s.state, State::sample);
        EXPECT_EQ(s.sunset, "19:54");
        EXPECT_EQ(s.sunrise, "06:47");
        EXPECT_EQ(s.goldenHour, "19:12");
        EXPECT_EQ(s.note, ::tr(lang, K::sampleSunset));
        EXPECT_TRUE(s.chartTrailing.isEmpty());
        EXPECT_FALSE(s.footer);
        EXPECT_EQ(s.detailsTitle, ::tr(lang, K::sampleSunPosition));
        EXPECT_EQ(s.detailsBody, ::tr(lang, K::sunDetailsCopy));
        EXPECT_EQ(s.detailsNote, ::tr(lang, K::illustrativeAstronomy));
        EXPECT_TRUE(s.detailsText.isEmpty());

        // Without the seed variable and without a fix the page is in its third state: dashes for
        // times, but the same dialog body and note as sample mode.
        InstrumentFixture f;
        auto state = f.makeStarted();
        state->document().updatePrefs([lang](QSPreferences& p) { p.language = lang; });
        const CelestialReadings n = CelestialReadings::of(partsOf(*state));
        EXPECT_EQ(n.state, State::noFix);
        EXPECT_EQ(n.sunset, "—");
        EXPECT_EQ(n.sunrise, "—");
        EXPECT_EQ(n.goldenHour, "—");
        EXPECT_EQ(n.note, ::tr(lang, K::fieldSunNoFix));
        EXPECT_EQ(n.footer, ::tr(lang, K::astronomyNotice));
        EXPECT_EQ(n.detailsButton, ::tr(lang, K::viewSunDetails));
        EXPECT_EQ(n.detailsBody, s.detailsBody);
        EXPECT_EQ(n.detailsNote, s.detailsNote);
    }
}

TEST(CelestialReadings, ALostFixTurnsThePageToNoFix)
{
    InstrumentFixture f;
    auto state = liveAt(f, 46.5, 9.8);
    ASSERT_EQ(CelestialReadings::of(partsOf(*state)).state, State::live);
    // Losing permission must drop the calculated values at once; the last fix is not kept on show,
    // and the body returns to the fixed copy.
    f.location->send(LocationAvailability::denied);
    const CelestialReadings r = CelestialReadings::of(partsOf(*state));
    EXPECT_EQ(r.state, State::noFix);
    EXPECT_EQ(r.detailsBody, ::tr(Lang::en, K::sunDetailsCopy));
    EXPECT_TRUE(r.detailsText.isEmpty());
}

// Minutes appear in the offset only when they are not zero: "UTC+2" but "UTC+5:30". The Etc zones
// carry the reversed POSIX sign, so "Etc/GMT+12" is twelve hours behind and prints "UTC-12".
TEST(CelestialReadings, OffsetOfTheZoneNow)
{
    struct Case {
        const char* zone;
        const char* offset;
    };
    for (const Case& c : {Case{"Europe/Zurich", "UTC+2"}, Case{"Asia/Kolkata", "UTC+5:30"},
                          Case{"America/Sao_Paulo", "UTC-3"}, Case{"Asia/Kathmandu", "UTC+5:45"},
                          Case{"Pacific/Kiritimati", "UTC+14"}, Case{"Etc/GMT+12", "UTC-12"}}) {
        SCOPED_TRACE(c.zone);
        InstrumentFixture f;
        f.timeZone = QTimeZone(c.zone);
        // A system without this zone in its database yields an invalid zone; stopping here names
        // that cause instead of a wrong offset.
        ASSERT_TRUE(f.timeZone->isValid());
        // The position is the same for each zone, so the offset can follow only the zone and not
        // the longitude.
        auto state = liveAt(f, 10, 20);
        const CelestialReadings r = CelestialReadings::of(partsOf(*state));
        EXPECT_EQ(r.note, QString("Calculated for GPS position · local time, ") + c.offset);
        EXPECT_TRUE(r.detailsText.endsWith(QString(" (") + c.offset + ")")) << r.detailsText.toStdString();
    }
    // Across a daylight-saving change the offset and the date follow the instant, not the day.
    InstrumentFixture f;
    f.clock = utc(2026, 3, 29, 0);  // 01:00 in Zurich, before the clocks go forward at 02:00
    auto state = liveAt(f, 46.5, 9.8);
    EXPECT_TRUE(CelestialReadings::of(partsOf(*state)).detailsText.endsWith("Date: Mar 29, 2026 (UTC+1)"));
    // 02:00 UTC is 04:00 in Zurich, after the change. No new fix is sent, so the date line has to
    // take the clock's instant when the readings are built.
    f.clock = utc(2026, 3, 29, 2);
    EXPECT_TRUE(CelestialReadings::of(partsOf(*state)).detailsText.endsWith("Date: Mar 29, 2026 (UTC+2)"));
}

// Halves round away from zero: 247.5 gives 248 and -12.5 gives -13. -0.4 rounds to minus zero and
// must lose its sign. 359.5 prints 360° and is not wrapped to 0°, and values that are not finite
// become a dash.
TEST(CelestialReadings, DegreesRoundHalfAwayAndNeverMinusZero)
{
    struct Case {
        double degrees;
        const char* text;
    };
    for (const Case& c : {Case{247.5, "248°"}, Case{-0.5, "-1°"}, Case{-0.4, "0°"}, Case{0.4, "0°"}, Case{359.4, "359°"},
                          Case{359.5, "360°"}, Case{-12.5, "-13°"}, Case{qQNaN(), "—"}, Case{qInf(), "—"}}) {
        SCOPED_TRACE(c.degrees);
        EXPECT_EQ(CelestialReadings::degreesText(c.degrees), QString::fromUtf8(c.text));
    }
}

TEST(CelestialReadings, DetailsTextFillsEveryPlaceholder)
{
    // Sunset is left unset to show that one missing event becomes a dash while its neighbours
    // print. In Zurich's summer time 04:00 UTC reads 06:00 and 11:00 UTC reads 13:00.
    SolarEvents events;
    events.sunrise = utc(2026, 9, 5, 4);
    events.solarNoon = utc(2026, 9, 5, 11);
    CelestialReadings::DetailsInput in{Lang::en, QSCoords::DD, 46.497, 9.841, {247.5, -0.5}, events, QTimeZone("Europe/Zurich"), utc(2026, 9, 5, 15)};
    EXPECT_EQ(CelestialReadings::detailsTextOf(in),
              "Azimuth: 248° from true north\nElevation: -1°\nSunrise: 06:00\nSunset: —\nSolar noon: 13:00\n"
              "Position: 46.49700° N · 9.84100° E\nDate: Sep 5, 2026 (UTC+2)");
    in.coords = QSCoords::DMS;
    // With no events at all the three time lines stay in place with dashes, as does the azimuth
    // line for a value that is not a number.
    in.events.reset();
    in.lang = Lang::zh;
    in.sun = {qQNaN(), -0.4};
    EXPECT_EQ(CelestialReadings::detailsTextOf(in),
              "方位角：—（真北起算）\n高度角：0°\n日出：—\n日落：—\n太阳正午：—\n位置："
                  + formatCoordinatePair(QSCoords::DMS, 46.497, 9.841) + "\n日期：2026年9月5日（UTC+2）");
    in.coords = QSCoords::DDM;
    EXPECT_TRUE(CelestialReadings::detailsTextOf(in).contains(formatCoordinatePair(QSCoords::DDM, 46.497, 9.841)));
}

// These are places where sun formulas tend to divide by zero or leave the range of an inverse
// cosine. The cosine of the latitude vanishes at the poles, and at 0, 0 near noon on the equinox
// the sun is almost overhead, where azimuth is barely defined. Both signs of longitude 180 are
// tried because they name the same meridian.
TEST(CelestialReadings, PolesAntimeridianAndEquinoxPrintNoFaults)
{
    struct Case {
        double lat, lon;
        Instant at;
    };
    for (const Case& c : {Case{90, 0, utc(2026, 6, 21)}, Case{-90, 0, utc(2026, 6, 21)}, Case{90, 0, utc(2026, 12, 21)},
                          Case{0, 180, utc(2026, 3, 20)}, Case{0, -180, utc(2026, 3, 20)}, Case{0, 0, utc(2026, 3, 20)},
                          Case{-89.9, 45, utc(2026, 1, 1)}}) {
        SCOPED_TRACE(std::to_string(c.lat) + " " + std::to_string(c.lon));
        InstrumentFixture f;
        f.clock = c.at;
        auto state = liveAt(f, c.lat, c.lon);
        const CelestialReadings r = CelestialReadings::of(partsOf(*state));
        EXPECT_EQ(r.state, State::live);
        EXPECT_TRUE(printsNoNumberFault(r)) << r.detailsText.toStdString();
    }
}
