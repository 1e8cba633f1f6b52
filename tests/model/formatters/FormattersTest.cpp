/*
 * Pins down the exact text that the formatting functions and tripDate give for chosen inputs. Most
 * tests are tables: each row holds an input and its expected string, and one loop calls the
 * function on every row. The rows sit mainly where results flip: rounding ties, carries into the
 * next unit, zone shifts across midnight, and values that have no number to show. Moments are
 * built in UTC and paired with explicit zone offsets in seconds, so the machine's own zone plays
 * no part. Only the last test changes process-wide state, and it resets that before it ends.
 */
#include "model/Formatters.h"
#include "model/TripDate.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>
#include <clocale>
#include <cmath>
#include <limits>

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
const QString dash = QStringLiteral("—");

// The calendar fields are read as UTC. The seconds come in separately because toSecsSinceEpoch
// gives whole seconds; adding s afterwards keeps a fraction such as 59.9.
Instant at(int y, int mo, int d, int h, int mi, double s = 0)
{
    const QDateTime dt(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
    return Instant::fromSecondsSince1970(double(dt.toSecsSinceEpoch()) + s);
}

}  // namespace

TEST(Formatters, FixedRoundsTiesToEvenOnTheShortestDecimal)
{
    struct Case {
        int digits;
        double x;
        const char* expected;
    };
    // A tie goes to the even neighbour: 0.125 gives 0.12, but 2.675 gives 2.68 because 7 is odd.
    // Rounding comes before grouping, so 999.995 carries to 1000.00 and then gains its comma. A
    // negative that rounds to zero loses its minus sign, a digit count of -1 acts like 0, and 1e21
    // is written out in full although it is beyond 64-bit integers.
    const Case cases[] = {
        {2, 0.125, "0.12"},
        {1, 1013.25, "1,013.2"},
        {1, 0.15, "0.2"},    // the double lies just below 0.15; the tie is judged on "0.15"
        {2, 2.675, "2.68"},  // likewise just below 2.675
        {2, 1.005, "1.00"},
        {1, 0.25, "0.2"},
        {1, 0.35, "0.4"},
        {1, 0.05, "0.0"},
        {1, 0.95, "1.0"},
        {0, 2.5, "2"},
        {0, 3.5, "4"},
        {2, 999.995, "1,000.00"},
        {2, 0.1251, "0.13"},
        {5, 46.497, "46.49700"},
        {3, 29.819999999999936, "29.820"},
        {2, -1234.567, "-1,234.57"},
        {2, -0.001, "0.00"},
        {1, -0.0, "0.0"},
        {0, 1e21, "1,000,000,000,000,000,000,000"},
        {2, 123456789.0, "123,456,789.00"},
        {3, 5e-324, "0.000"},
        {-1, 7.6, "8"},
        {2, notANumber, "—"},
        {2, -inf, "—"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatFixed(c.digits, c.x), QString::fromUtf8(c.expected)) << c.digits << " " << c.x;
}

TEST(Formatters, GroupedIntegers)
{
    struct Case {
        std::int64_t n;
        const char* expected;
    };
    // The smallest 64-bit value has no positive counterpart in the same type, so code that negated
    // it before grouping the digits would overflow.
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {1842, "1,842"},
        {-1234, "-1,234"},
        {100000, "100,000"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatGroupedInteger(c.n), QString::fromUtf8(c.expected)) << c.n;
}

TEST(Formatters, ElevationsDistancesAndPressures)
{
    using U = QSUnits;
    using P = QSPressure;
    // Whole metres round ties away from zero, unlike formatFixed: 0.5 becomes 1 and -2.5 becomes
    // -3, where ties to even would give 0 and -2. A result of zero carries no minus sign, as -0.4
    // shows.
    EXPECT_EQ(formatElevation(U::metric, 1842), "1,842 m");
    EXPECT_EQ(formatElevation(U::imperial, 1842), "6,043 ft");
    EXPECT_EQ(formatElevation(U::metric, 0.5), "1 m");
    EXPECT_EQ(formatElevation(U::metric, -0.5), "-1 m");
    EXPECT_EQ(formatElevation(U::metric, -2.5), "-3 m");
    EXPECT_EQ(formatElevation(U::metric, -0.4), "0 m");

    // The unit is chosen from the unrounded metres: 999.5 is still below 1000, so it stays in
    // metres and reads "1000 m", without a comma, while 1000 itself reads "1.00 km". Imperial has
    // no smaller unit to fall back on, so 3 metres reads as 0.00 mi.
    EXPECT_EQ(formatDistance(U::metric, 999.4), "999 m");
    EXPECT_EQ(formatDistance(U::metric, 999.5), "1000 m");
    EXPECT_EQ(formatDistance(U::metric, 1000), "1.00 km");
    EXPECT_EQ(formatDistance(U::metric, 12345.6), "12.35 km");
    EXPECT_EQ(formatDistance(U::metric, 1234567), "1,234.57 km");
    EXPECT_EQ(formatDistance(U::metric, 0), "0 m");
    EXPECT_EQ(formatDistance(U::imperial, 12345.6), "7.67 mi");
    EXPECT_EQ(formatDistance(U::imperial, 1000), "0.62 mi");
    EXPECT_EQ(formatDistance(U::imperial, 3), "0.00 mi");

    // Inches of mercury take two decimals, the other two units one. 1013.25 hPa is a tie at one
    // decimal and goes to the even digit, giving 1,013.2.
    EXPECT_EQ(formatPressure(P::hPa, 812.6), "812.6 hPa");
    EXPECT_EQ(formatPressure(P::inHg, 812.6), "24.00 inHg");
    EXPECT_EQ(formatPressure(P::mmHg, 812.6), "609.5 mmHg");
    EXPECT_EQ(formatPressure(P::hPa, 1013.25), "1,013.2 hPa");
    EXPECT_EQ(formatPressure(P::inHg, 1013.25), "29.92 inHg");
    EXPECT_EQ(formatPressure(P::mmHg, 1013.25), "760.0 mmHg");
}

TEST(Formatters, ValuesThatCannotBeShownGiveADash)
{
    for (const double v : {notANumber, inf, -inf}) {
        for (const QSUnits u : {QSUnits::metric, QSUnits::imperial}) {
            EXPECT_EQ(formatElevation(u, v), dash);
            EXPECT_EQ(formatDistance(u, v), dash);
        }
        for (const QSPressure p : allCases<QSPressure>())
            EXPECT_EQ(formatPressure(p, v), dash);
        for (const QSCoords c : allCases<QSCoords>())
            EXPECT_EQ(formatCoordinate(false, c, v), dash);
        // The number falls back to 0, which is also a valid heading, so only the dash in the name
        // tells that there was no reading.
        EXPECT_EQ(compassPoint(QSNorth::magnetic, v), std::make_pair(0, dash));
        EXPECT_EQ(formatDuration(Lang::en, v), dash);
        EXPECT_EQ(formatClockTime(Instant{v}, QTimeZone(0)), dash);
        EXPECT_EQ(formatMediumDate(Instant{v}, Lang::zh, QTimeZone(0)), dash);
        EXPECT_EQ(formatShortDate(Instant{v}, Lang::en, QTimeZone(0)), dash);
        EXPECT_EQ(formatUTCOffset(QTimeZone(3600), Instant{v}), dash);
    }
    // Beyond the 64-bit integer range where a whole number is needed.
    EXPECT_EQ(formatElevation(QSUnits::metric, 1e19), dash);
    // The range check has to follow the conversion: -3e18 metres fits in 64 bits, but the same
    // height in feet is about -9.8e18 and does not.
    EXPECT_EQ(formatElevation(QSUnits::imperial, -3e18), dash);
    // A negative distance is below 1000 and so counts in whole metres, which cannot hold this
    // value. The positive 1e30 further down goes to kilometres with decimals and can be shown.
    EXPECT_EQ(formatDistance(QSUnits::metric, -1e30), dash);
    EXPECT_EQ(formatCoordinate(true, QSCoords::DMS, 1e300), dash);
    EXPECT_EQ(formatCoordinate(true, QSCoords::DDM, 1e300), dash);
    EXPECT_EQ(formatDuration(Lang::en, 1e300), dash);
    EXPECT_EQ(formatClockTime(Instant{1e300}, QTimeZone(0)), dash);
    // Large but showable values keep their digits.
    EXPECT_EQ(formatDistance(QSUnits::metric, 1e30), "1,000,000,000,000,000,000,000,000,000.00 km");
    // Each half of a pair fails on its own; the readable coordinate is still shown beside the
    // dash.
    EXPECT_EQ(formatCoordinatePair(QSCoords::DD, notANumber, 9.841), "— · 9.84100° E");
    EXPECT_EQ(formatCoordinatePair(QSCoords::DMS, 46.497, inf), "46° 29′ 49″ N · —");
}

TEST(Formatters, Coordinates)
{
    struct Case {
        QSCoords format;
        const char* expected;
    };
    // For 46.497 the fraction gives 0.497 × 60 = 29.82 minutes, and 0.82 × 60 = 49.2 seconds,
    // shown as 49.
    const Case pairs[] = {
        {QSCoords::DD, "46.49700° N · 9.84100° E"},
        {QSCoords::DDM, "46° 29.820′ N · 9° 50.460′ E"},
        {QSCoords::DMS, "46° 29′ 49″ N · 9° 50′ 28″ E"},
    };
    for (const Case& c : pairs)
        EXPECT_EQ(formatCoordinatePair(c.format, 46.497, 9.841), QString::fromUtf8(c.expected));

    struct Single {
        bool isLongitude;
        QSCoords format;
        double x;
        const char* expected;
    };
    // Negative zero is not below zero, so it keeps N or E. Carries must run through every part:
    // 45.99999 is 45° 59′ 59.964″, whose seconds round to 60 and push both minutes and degrees up,
    // giving 46° 0′ 0″ rather than a 60 in any place.
    const Single singles[] = {
        {false, QSCoords::DD, -33.9, "33.90000° S"},
        {false, QSCoords::DD, -0.0, "0.00000° N"},
        {true, QSCoords::DD, -0.0, "0.00000° E"},
        {true, QSCoords::DMS, -122.4194, "122° 25′ 10″ W"},
        {true, QSCoords::DDM, -179.99999999, "180° 0.000′ W"},  // minutes rounded up into a degree
        {false, QSCoords::DMS, 45.99999, "46° 0′ 0″ N"},
        {false, QSCoords::DDM, 0.5, "0° 30.000′ N"},
    };
    for (const Single& c : singles)
        EXPECT_EQ(formatCoordinate(c.isLongitude, c.format, c.x), QString::fromUtf8(c.expected)) << c.x;
}

TEST(Formatters, CompassPoints)
{
    struct Case {
        QSNorth north;
        double degrees;
        int whole;
        const char* name;
    };
    // Both magnetic rows read three degrees less than their input, and 2 wraps round to 359. The
    // wrap must also hold after rounding: 359.6 rounds to 360 and has to show as 0. The two
    // borders of the north sector, 11.25 and 348.75, both count as N.
    const Case cases[] = {
        {QSNorth::trueNorth, 254, 254, "WSW"}, {QSNorth::magnetic, 254, 251, "WSW"}, {QSNorth::trueNorth, 11.25, 11, "N"}, {QSNorth::trueNorth, 11.5, 12, "NNE"}, {QSNorth::trueNorth, 348.75, 349, "N"}, {QSNorth::trueNorth, 359.6, 0, "N"}, {QSNorth::trueNorth, -0.4, 0, "N"}, {QSNorth::magnetic, 2, 359, "N"}, {QSNorth::trueNorth, 90, 90, "E"}, {QSNorth::trueNorth, 720 + 180, 180, "S"}, {QSNorth::trueNorth, -90, 270, "W"}, {QSNorth::trueNorth, 1e300, 0, "N"},  // exactly 360 × an integer
    };
    for (const Case& c : cases) {
        const auto [whole, name] = compassPoint(c.north, c.degrees);
        EXPECT_EQ(whole, c.whole) << c.degrees;
        EXPECT_GE(whole, 0);
        EXPECT_LT(whole, 360);
        EXPECT_EQ(name, QString::fromUtf8(c.name)) << c.degrees;
    }
}

TEST(Formatters, DatesAndClockTimesUseTheGivenZone)
{
    const Instant morning = at(2026, 9, 5, 9, 0);
    EXPECT_EQ(formatClockTime(morning, QTimeZone(7200)), "11:00");
    EXPECT_EQ(formatClockTime(morning, QTimeZone(-12600)), "05:30");
    EXPECT_EQ(formatClockTime(morning, QTimeZone()), "09:00");  // an invalid zone counts as UTC
    // Seconds are cut off, not rounded, so a clock never shows a minute that has not begun.
    EXPECT_EQ(formatClockTime(at(2026, 9, 5, 9, 0, 59.9), QTimeZone(0)), "09:00");
    // Half a second before the epoch belongs to the previous day; cutting towards zero instead of
    // downwards would show 00:00.
    EXPECT_EQ(formatClockTime(Instant{-0.5}, QTimeZone(0)), "23:59");
    // Asking again for the same moment with another zone in between catches a remembered result
    // that ignores the zone.
    EXPECT_EQ(formatClockTime(morning, QTimeZone(7200)), "11:00");  // the same moment again, after others
    EXPECT_EQ(formatClockTime(morning, QTimeZone()), "09:00");

    struct Case {
        Instant moment;
        int offset;
        const char* en;
        const char* zh;
    };
    // The offset is applied before the date is taken: 23:30 plus two hours is 01:30 on the 6th,
    // and 02:00 on January 1 less three and a half hours falls in the previous year.
    const Case cases[] = {
        {morning, 0, "Sep 5, 2026", "2026年9月5日"},
        {at(2026, 9, 5, 23, 30), 7200, "Sep 6, 2026", "2026年9月6日"},
        {at(2026, 1, 1, 2, 0), -12600, "Dec 31, 2025", "2025年12月31日"},
        {at(2024, 2, 29, 12, 0), 0, "Feb 29, 2024", "2024年2月29日"},
        {at(1969, 7, 20, 20, 17), 0, "Jul 20, 1969", "1969年7月20日"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatMediumDate(c.moment, Lang::en, QTimeZone(c.offset)), QString::fromUtf8(c.en));
        EXPECT_EQ(formatMediumDate(c.moment, Lang::zh, QTimeZone(c.offset)), QString::fromUtf8(c.zh));
    }
}

TEST(Formatters, ShortDatesDropTheYear)
{
    struct Case {
        Instant moment;
        int offset;
        const char* en;
        const char* zh;
    };
    const Case cases[] = {
        {at(2024, 3, 5, 8, 0), 0, "Mar 5", "3月5日"},
        {at(2024, 3, 5, 8, 0), -36000, "Mar 4", "3月4日"},  // the zone decides the day
        {at(2026, 6, 3, 12, 0), 0, "Jun 3", "6月3日"},
        {at(2025, 12, 31, 23, 30), 3600, "Jan 1", "1月1日"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatShortDate(c.moment, Lang::en, QTimeZone(c.offset)), QString::fromUtf8(c.en));
        EXPECT_EQ(formatShortDate(c.moment, Lang::zh, QTimeZone(c.offset)), QString::fromUtf8(c.zh));
    }
}

TEST(TripDate, EndTimeElseStartTimeAndAnUnreadableEndGivesNone)
{
    const QString start = QStringLiteral("2024-03-05T08:00:00Z");
    const QString end = QStringLiteral("2024-03-06T09:30:00Z");
    struct Case {
        std::optional<QString> startedAt, endedAt;
        std::optional<Instant> expected;
    };
    // The start counts only when the end is absent. An empty string is still a present end, so it
    // gives no date, just like unreadable text.
    const Case cases[] = {
        {start, std::nullopt, at(2024, 3, 5, 8, 0)},
        {start, end, at(2024, 3, 6, 9, 30)},
        {std::nullopt, end, at(2024, 3, 6, 9, 30)},
        {start, QStringLiteral("yesterday"), std::nullopt},  // never falls back to the start
        {start, QString(), std::nullopt},
        {QStringLiteral("2024-03-05 08:00"), std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        QSTrip trip;
        trip.startedAt = c.startedAt;
        trip.endedAt = c.endedAt;
        EXPECT_EQ(tripDate(trip), c.expected) << c.startedAt.value_or("-").toStdString() << " / "
                                              << c.endedAt.value_or("-").toStdString();
    }
}

TEST(Formatters, Durations)
{
    struct Case {
        double seconds;
        const char* en;
        const char* zh;
    };
    // Half minutes round up, so 30 seconds give 1 min and 3630 seconds (60.5 minutes) give 61.
    // Negative lengths show as zero, even -1e300, while the hours part is left out below one hour
    // and is never turned into days.
    const Case cases[] = {
        {10020, "2 h 47 min", "2 小时 47 分"},
        {3570, "1 h 0 min", "1 小时 0 分"},  // 59.5 minutes round to 60
        {89, "1 min", "1 分"},
        {30, "1 min", "1 分"},
        {29, "0 min", "0 分"},
        {-100, "0 min", "0 分"},
        {-1e300, "0 min", "0 分"},
        {360000, "100 h 0 min", "100 小时 0 分"},
        {3600, "1 h 0 min", "1 小时 0 分"},
        {3629, "1 h 0 min", "1 小时 0 分"},
        {3630, "1 h 1 min", "1 小时 1 分"},
        {86369, "23 h 59 min", "23 小时 59 分"},
        {86370, "24 h 0 min", "24 小时 0 分"},  // rounded as minutes, then split
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatDuration(Lang::en, c.seconds), QString::fromUtf8(c.en)) << c.seconds;
        EXPECT_EQ(formatDuration(Lang::zh, c.seconds), QString::fromUtf8(c.zh)) << c.seconds;
    }
}

TEST(Formatters, UTCOffsets)
{
    struct Case {
        int offset;
        const char* expected;
    };
    const Case cases[] = {
        {7200, "UTC+2"},
        {19800, "UTC+5:30"},
        {20700, "UTC+5:45"},
        {-12600, "UTC-3:30"},
        {0, "UTC+0"},
        {-36000, "UTC-10"},
        {50400, "UTC+14"},
    };
    // The offset is asked for at a moment because a zone's offset can change over the year; the
    // fixed offsets used here do not.
    const Instant moment = at(2026, 9, 5, 9, 0);
    for (const Case& c : cases)
        EXPECT_EQ(formatUTCOffset(QTimeZone(c.offset), moment), QString::fromUtf8(c.expected)) << c.offset;
    EXPECT_EQ(formatUTCOffset(QTimeZone(), moment), "UTC+0");
}

TEST(Formatters, NumbersIgnoreTheProcessLocale)
{
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "de_DE.UTF-8");  // may be missing; the Qt default below is always set
    // German swaps the two separators, so a formatter that followed the default locale would write
    // 1.234,50 here.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(formatFixed(2, 1234.5), "1,234.50");
    EXPECT_EQ(formatDistance(QSUnits::metric, 12345.6), "12.35 km");
    EXPECT_EQ(formatMediumDate(at(2026, 9, 5, 9, 0), Lang::en, QTimeZone(0)), "Sep 5, 2026");
    // Both settings outlive the test. The checks above are EXPECT, which does not return on a
    // mismatch, so these lines still run after a failure.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, before.c_str());
}
