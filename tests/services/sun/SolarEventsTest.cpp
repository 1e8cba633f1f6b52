#include "services/SolarEvents.h"

#include <libnova/precession.h>
#include <libnova/rise_set.h>
#include <libnova/sidereal_time.h>
#include <libnova/solar.h>
#include <libnova/transform.h>

#include <gtest/gtest.h>
#include <QDate>
#include <QDateTime>
#include <cmath>
#include <limits>
#include <vector>

// Fixed-offset zones throughout, so that nothing depends on the machine's time-zone database.

namespace {

constexpr double hour = 3600;

Instant localMidnight(QDate day, int offsetSeconds)
{
    return Instant::fromDateTime(day.startOfDay(QTimeZone(offsetSeconds)));
}

QString localClock(const std::optional<Instant>& moment, int offsetSeconds)
{
    if (!moment)
        return QStringLiteral("none");
    return QDateTime::fromMSecsSinceEpoch(qint64(moment->secondsSince1970 * 1000), QTimeZone(offsetSeconds))
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool onWholeMinute(const std::optional<Instant>& moment)
{
    return moment && std::fmod(moment->secondsSince1970, 60.0) == 0;
}

double julianDay(double secondsSince1970) { return secondsSince1970 / 86400.0 + 2440587.5; }
double secondsSince1970(double jd) { return (jd - 2440587.5) * 86400.0; }

}  // namespace

TEST(SolarEvents, WorkedExamples)
{
    struct Case {
        double lat, lon;
        int offset;
        QDate day;
        const char *rise, *set, *golden;
    };
    for (const Case& c : {Case{47.37, 8.54, 2 * 3600, {2024, 6, 21}, "05:29", "21:26", "20:38"},
                          Case{0, 0, 0, {2024, 3, 20}, "06:04", "18:11", "17:43"}}) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString() + " " + std::to_string(c.lat));
        ASSERT_EQ(SolarEvents::dayOfYear(c.day.year(), c.day.month(), c.day.day()), c.lat == 0 ? 80 : 173);
        const Instant midnight = localMidnight(c.day, c.offset);
        const SolarEvents e = SolarEvents::compute(midnight + 10 * hour, QTimeZone(c.offset), c.lat, c.lon);
        const QString date = c.day.toString(Qt::ISODate) + ' ';
        EXPECT_EQ(localClock(e.sunrise, c.offset), date + c.rise + ":00");
        EXPECT_EQ(localClock(e.sunset, c.offset), date + c.set + ":00");
        EXPECT_EQ(localClock(e.goldenHourStart, c.offset), date + c.golden + ":00");
        ASSERT_TRUE(e.solarNoon);
        EXPECT_TRUE(onWholeMinute(e.solarNoon));
        EXPECT_NEAR(e.solarNoon->secondsSince1970, (e.sunrise->secondsSince1970 + e.sunset->secondsSince1970) / 2, 30);
        EXPECT_FALSE(e.polarDay);
        EXPECT_FALSE(e.polarNight);
    }
}

TEST(SolarEvents, EquinoxAtTheEquatorIsTwelveHoursLong)
{
    const SolarEvents e = SolarEvents::compute(localMidnight({2025, 3, 20}, 0) + 12 * hour, QTimeZone(0), 0, 0);
    ASSERT_TRUE(e.sunrise && e.sunset);
    // Twelve hours of geometric day, plus a few minutes that refraction and the sun's radius add.
    EXPECT_NEAR(*e.sunset - *e.sunrise, 12 * hour + 7 * 60, 3 * 60);
}

// Without a rise and a set the noon is the transit from the equation of time (the values agree
// with libnova's transit to the minute; see SolarNoonOfPolarDaysAgreesWithLibnova).
TEST(SolarEvents, PolarDaysAndNights)
{
    struct Case {
        QDate day;
        int offset;
        bool polarDay, polarNight;
        const char* noon;
    };
    for (const Case& c : {Case{{2024, 6, 21}, 2 * 3600, true, false, "2024-06-21 12:46:00"},
                          Case{{2024, 12, 21}, 3600, false, true, "2024-12-21 11:42:00"},
                          Case{{2026, 1, 10}, 3600, false, true, "2026-01-10 11:52:00"}}) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        const Instant midnight = localMidnight(c.day, c.offset);
        const SolarEvents e = SolarEvents::compute(midnight + 15 * hour, QTimeZone(c.offset), 69.65, 18.96);  // Tromsø
        EXPECT_FALSE(e.sunrise);
        EXPECT_FALSE(e.sunset);
        EXPECT_FALSE(e.goldenHourStart);
        EXPECT_EQ(e.polarDay, c.polarDay);
        EXPECT_EQ(e.polarNight, c.polarNight);
        EXPECT_EQ(localClock(e.solarNoon, c.offset), c.noon);
    }
}

// At the end of the polar day the sun dips below the horizon for a few minutes after local
// midnight and rises again only after the next midnight: a sunset without a sunrise, no flag, the
// transit for the noon, and the golden hour of the evening (not moved to the sunset's side).
TEST(SolarEvents, OnlyASunsetAtTheEdgeOfThePolarDay)
{
    const int offset = 2 * 3600;
    const SolarEvents e = SolarEvents::compute(localMidnight({2024, 1, 20}, offset) + 12 * hour,
                                               QTimeZone(offset), -69.0, 18.96);
    EXPECT_FALSE(e.sunrise);
    EXPECT_EQ(localClock(e.sunset, offset), "2024-01-20 00:34:00");
    EXPECT_EQ(localClock(e.goldenHourStart, offset), "2024-01-20 21:35:00");
    EXPECT_FALSE(e.polarDay);
    EXPECT_FALSE(e.polarNight);
    EXPECT_EQ(localClock(e.solarNoon, offset), "2024-01-20 12:55:00");
}

// Far west of its zone the evening runs past local midnight: the sunset wraps into the early hours
// of the day and the sunrise that belongs before it moves back to the previous day.
TEST(SolarEvents, SunriseAfterSunsetMovesToThePreviousDay)
{
    const int offset = 6 * 3600;  // six hours ahead of the sun at longitude 0
    const Instant midnight = localMidnight({2024, 6, 21}, offset);
    const SolarEvents e = SolarEvents::compute(midnight + 12 * hour, QTimeZone(offset), 60.0, 0.0);
    ASSERT_TRUE(e.sunrise && e.sunset);
    EXPECT_LT(*e.sunrise - midnight, 0);
    EXPECT_GT(*e.sunset - midnight, 0);
    EXPECT_NEAR(*e.sunset - *e.sunrise, 18.8 * hour, 0.3 * hour);
}

TEST(SolarEvents, DatesWithoutACalendarDayGiveNothing)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const SolarEvents none;
    for (const double s : {nan, inf, -inf, 1e300})
        EXPECT_EQ(SolarEvents::compute(Instant::fromSecondsSince1970(s), QTimeZone(0), 47, 8), none) << s;
    EXPECT_EQ(SolarEvents::compute(Instant::fromSecondsSince1970(1.7e9), QTimeZone(), 47, 8), none);
}

TEST(SolarEvents, DayOfYear)
{
    struct Case {
        int y, m, d, expected;
    };
    for (const Case c : {Case{2024, 1, 1, 1}, Case{2024, 12, 31, 366}, Case{2023, 12, 31, 365},
                         Case{2024, 3, 1, 61}, Case{2023, 3, 1, 60}, Case{1900, 3, 1, 60},
                         Case{2023, 2, 29, 1}, Case{2024, 13, 1, 1}, Case{2024, 0, 10, 1}}) {
        EXPECT_EQ(SolarEvents::dayOfYear(c.y, c.m, c.d), c.expected) << c.y << "-" << c.m << "-" << c.d;
    }
}

TEST(SolarEvents, SunPositionWorkedExample)
{
    // 2024-11-03T12:00:00Z: the equation of time is about +16.5 min, so the hour angle is about +4.1°.
    const SolarEvents::SunPosition p = SolarEvents::sunPosition(Instant::fromSecondsSince1970(1'730'635'200), 0, 0);
    EXPECT_NEAR(p.altitude, 74.2, 0.05);
    EXPECT_NEAR(p.azimuth, 194.7, 0.05);
}

TEST(SolarEvents, SunPositionAgreesWithLibnova)
{
    struct Case {
        double lat, lon;
        const char* utc;
    };
    for (const Case& c : {Case{47.37, 8.54, "2024-06-21T06:15:00Z"}, Case{-33.92, 18.42, "2024-12-21T16:40:00Z"},
                          Case{40.71, -74.01, "2024-07-15T23:10:00Z"}, Case{69.65, 18.96, "2024-06-21T23:00:00Z"},
                          Case{-36.85, 174.76, "2024-01-15T02:00:00Z"}, Case{0, 179.9, "2024-03-20T00:00:00Z"}}) {
        SCOPED_TRACE(c.utc);
        const double s = QDateTime::fromString(QString::fromLatin1(c.utc), Qt::ISODate).toSecsSinceEpoch();
        const SolarEvents::SunPosition ours = SolarEvents::sunPosition(Instant::fromSecondsSince1970(s), c.lat, c.lon);
        // libnova gives the sun against the J2000 equinox; the horizon needs the equinox of date.
        ln_equ_posn j2000{}, ofDate{};
        ln_get_solar_equ_coords(julianDay(s), &j2000);
        ln_get_equ_prec(&j2000, julianDay(s), &ofDate);
        ln_lnlat_posn observer{c.lon, c.lat};
        ln_hrz_posn hrz{};
        ln_get_hrz_from_equ(&ofDate, &observer, julianDay(s), &hrz);
        const double theirAzimuth = std::fmod(hrz.az + 180.0, 360.0);  // libnova counts from south
        EXPECT_NEAR(ours.altitude, hrz.alt, 0.1);
        EXPECT_NEAR(std::remainder(ours.azimuth - theirAzimuth, 360.0), 0.0, 0.2);
        EXPECT_GE(ours.azimuth, 0.0);
        EXPECT_LT(ours.azimuth, 360.0);
    }
}

namespace {

// libnova's rises and sets over `horizon` on the UT days around a local day, keeping those that
// fall inside that local day. ln_get_solar_rst reads the sun against the J2000 equinox but turns it
// with the sidereal time of date, which puts its events about 1.5 minutes early in this decade; the
// same rise/set search is run here on the sun's position precessed to the date.
struct PeerEvents {
    std::vector<double> rises, sets;
    bool circumpolar = false;
};

void sunOfDate(double jd, ln_equ_posn* out)
{
    ln_equ_posn j2000{};
    ln_get_solar_equ_coords(jd, &j2000);
    ln_get_equ_prec(&j2000, jd, out);
}

PeerEvents libnovaEvents(double lat, double lon, double dayStart, double horizon)
{
    PeerEvents out;
    ln_lnlat_posn observer{lon, lat};
    const auto keep = [dayStart](std::vector<double>& list, double s) {
        if (s < dayStart || s >= dayStart + 86400)
            return;
        for (double known : list)
            if (std::abs(known - s) < 3600)
                return;
        list.push_back(s);
    };
    for (int d = -1; d <= 1; ++d) {
        ln_rst_time rst{};
        if (ln_get_body_rst_horizon(julianDay(dayStart + d * 86400.0 + 43200), &observer, sunOfDate, horizon, &rst)
            != 0) {
            out.circumpolar = true;
            continue;
        }
        keep(out.rises, secondsSince1970(rst.rise));
        keep(out.sets, secondsSince1970(rst.set));
    }
    return out;
}

// The sun's upper transit (hour angle zero against the apparent sidereal time) nearest to
// `approxSeconds`, from libnova's sun of date. ln_get_body_rst_horizon gives no transit on a day
// without a rise or set, so it is found here by a few Newton steps.
double libnovaTransit(double lon, double approxSeconds)
{
    constexpr double siderealDegreesPerDay = 360.98564736629;
    double s = approxSeconds;
    for (int i = 0; i < 4; ++i) {
        ln_equ_posn sun{};
        sunOfDate(julianDay(s), &sun);
        const double hourAngle = std::remainder(ln_get_apparent_sidereal_time(julianDay(s)) * 15.0 + lon - sun.ra, 360.0);
        s -= hourAngle / siderealDegreesPerDay * 86400.0;
    }
    return s;
}

}  // namespace

// Sunrise and sunset agree with libnova within two minutes and fall on the asked-for local day,
// also in zones far from UTC and beside the antimeridian; any moment of the local day gives the
// same events.
TEST(SolarEvents, RiseAndSetAgreeWithLibnova)
{
    struct Case {
        const char* place;
        double lat, lon;
        int offsetHours;
        QDate day;
        bool polar;
    };
    const std::vector<Case> cases = {
        {"Zürich, June", 47.37, 8.54, 2, {2024, 6, 21}, false},
        {"equator, equinox", 0, 0, 0, {2024, 3, 20}, false},
        {"New York, summer", 40.71, -74.01, -4, {2024, 7, 15}, false},
        {"Anchorage, June", 61.22, -149.90, -8, {2024, 6, 21}, false},
        {"Honolulu, winter", 21.31, -157.86, -10, {2024, 1, 10}, false},
        {"Tromsø, June", 69.65, 18.96, 2, {2024, 6, 21}, true},
        {"Tromsø, December", 69.65, 18.96, 1, {2024, 12, 21}, true},
        {"Cape Town, December", -33.92, 18.42, 2, {2024, 12, 21}, false},
        {"Cape Town, June", -33.92, 18.42, 2, {2025, 6, 21}, false},
        {"Auckland, January", -36.85, 174.76, 13, {2024, 1, 15}, false},
        {"Auckland, July", -36.85, 174.76, 12, {2024, 7, 15}, false},
        {"179.9° E, September", -16.8, 179.9, 12, {2024, 9, 1}, false},
        {"179.9° E, UTC+13", -21.1, 179.9, 13, {2025, 11, 20}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        const int offset = c.offsetHours * 3600;
        const double midnight = localMidnight(c.day, offset).secondsSince1970;
        const SolarEvents e = SolarEvents::compute(Instant::fromSecondsSince1970(midnight + 12 * hour),
                                                   QTimeZone(offset), c.lat, c.lon);
        for (const double early_late : {0.0, 24 * hour - 1})
            EXPECT_EQ(SolarEvents::compute(Instant::fromSecondsSince1970(midnight + early_late), QTimeZone(offset),
                                           c.lat, c.lon),
                      e)
                << "at " << early_late << " s into the day";

        const PeerEvents peer = libnovaEvents(c.lat, c.lon, midnight, LN_SOLAR_STANDART_HORIZON);
        if (c.polar) {
            EXPECT_TRUE(peer.circumpolar);
            EXPECT_TRUE(peer.rises.empty() && peer.sets.empty());
            EXPECT_FALSE(e.sunrise || e.sunset);
            EXPECT_TRUE(e.polarDay || e.polarNight);
            continue;
        }
        ASSERT_EQ(peer.rises.size(), 1u);
        ASSERT_EQ(peer.sets.size(), 1u);
        ASSERT_TRUE(e.sunrise && e.sunset && e.solarNoon && e.goldenHourStart);
        EXPECT_NEAR(e.sunrise->secondsSince1970, peer.rises[0], 120)
            << localClock(e.sunrise, offset).toStdString() << " vs "
            << localClock(Instant::fromSecondsSince1970(peer.rises[0]), offset).toStdString();
        EXPECT_NEAR(e.sunset->secondsSince1970, peer.sets[0], 120)
            << localClock(e.sunset, offset).toStdString() << " vs "
            << localClock(Instant::fromSecondsSince1970(peer.sets[0]), offset).toStdString();
        // The golden hour starts when the sun's centre sinks through 6° (no refraction).
        const PeerEvents golden = libnovaEvents(c.lat, c.lon, midnight, 6.0);
        ASSERT_EQ(golden.sets.size(), 1u);
        EXPECT_NEAR(e.goldenHourStart->secondsSince1970, golden.sets[0], 120);
        EXPECT_LT(*e.goldenHourStart, *e.sunset);
        EXPECT_LT(*e.sunrise, *e.solarNoon);
        EXPECT_LT(*e.solarNoon, *e.sunset);
    }
}

// On polar days and nights the solar noon is the sun's transit within a minute, through a whole
// year of sample days at Tromsø, on Svalbard and near the South Pole.
TEST(SolarEvents, SolarNoonOfPolarDaysAgreesWithLibnova)
{
    struct Place {
        const char* name;
        double lat, lon;
        int offsetHours;
    };
    for (const Place& p : {Place{"Tromsø", 69.65, 18.96, 1}, Place{"Svalbard", 78.0, 15.6, 1},
                           Place{"89.9° S", -89.9, -60.0, -3}}) {
        SCOPED_TRACE(p.name);
        const int offset = p.offsetHours * 3600;
        int polarDays = 0;
        int polarNights = 0;
        for (QDate day(2026, 1, 1); day.year() == 2026; day = day.addDays(5)) {
            const double midnight = localMidnight(day, offset).secondsSince1970;
            const SolarEvents e = SolarEvents::compute(Instant::fromSecondsSince1970(midnight + 12 * hour),
                                                       QTimeZone(offset), p.lat, p.lon);
            if (e.sunrise || e.sunset)
                continue;
            SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
            ASSERT_TRUE(e.polarDay || e.polarNight);
            polarDays += e.polarDay;
            polarNights += e.polarNight;
            ASSERT_TRUE(e.solarNoon);
            const double meanNoon = midnight + (12.0 + p.offsetHours - p.lon / 15.0) * hour;
            const double transit = libnovaTransit(p.lon, meanNoon);
            EXPECT_NEAR(e.solarNoon->secondsSince1970, transit, 60)
                << localClock(e.solarNoon, offset).toStdString() << " vs "
                << localClock(Instant::fromSecondsSince1970(transit), offset).toStdString();
        }
        // The sample reaches both seasons at every place.
        EXPECT_GT(polarDays, 0);
        EXPECT_GT(polarNights, 0);
    }
}
