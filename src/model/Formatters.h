#pragma once
// The display formatters: every clock time, count, elevation, distance, pressure, coordinate,
// compass point, date, duration and UTC offset on screen is written by one of these functions, so
// every screen writes the same value the same way. They are pure: units, formats, language and
// time zone come in as arguments.
//
// Numbers are always written in the United States style, "," between groups of three digits and
// "." before the fraction, in both languages and whatever the process locale (no printf, no
// QLocale). Only the medium date follows the interface language, with a fixed pattern per language.
//
// Rounding
// - To an integer (elevations, metres below 1 km, DDM/DMS coordinates, compass degrees, minutes of
//   a duration): to the nearest integer, halves away from zero (2.5 -> 3, -2.5 -> -3).
// - To fixed decimals (formatFixed and everything built on it): to the nearest value at the last
//   digit shown, ties to the even digit. A tie is judged on the shortest decimal text that reads
//   back as the same double (the number as it is typed and shown), not on the double's exact binary
//   expansion: 0.125 -> "0.12", 1013.25 -> "1,013.2", 0.15 -> "0.2", 2.675 -> "2.68", although the
//   doubles nearest 0.15 and 2.675 lie just below them. A result that rounds to zero has no minus
//   sign.
//
// Values that cannot be shown
// - A NaN or infinite number gives "—" (U+2014), never "nan"; no NaN reaches an integer conversion.
// - Where a value is rounded to a 64-bit integer and lies outside that range (beyond about
//   ±9.2e18), the result is "—" as well: no honest digits could be shown. formatFixed itself has no
//   such limit. A duration that rounds below zero minutes is "0 min" as the rule says, however large.
// - A moment that is not finite, or lies beyond the range of QDateTime, gives "—". An invalid
//   QTimeZone counts as UTC.
//
// Thread rule: pure functions; safe from any thread.

#include "model/Instant.h"
#include "model/Vocabularies.h"

#include <QString>
#include <QTimeZone>
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

/// The 16 compass-point names, clockwise from north; each point spans 22.5 degrees.
inline constexpr std::array<std::string_view, 16> compassPointNames{
    "N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
    "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};

/// Unit factors.
inline constexpr double feetPerMetre = 3.28084;
inline constexpr double metresPerMile = 1609.344;
inline constexpr double metresPerKilometre = 1000.0;
inline constexpr double hPaPerInchOfMercury = 33.86389;
inline constexpr double mmHgPerHPa = 0.7500617;

/// What a value that cannot be shown prints: "—" (U+2014).
QString unknownNumberText();

/// The wall-clock time of `moment` in `zone`, "HH:mm" (00:00 to 23:59); seconds are dropped.
QString formatClockTime(Instant moment, const QTimeZone& zone);

/// Decimal digits with "," between groups of three and a leading "-" when negative: "-1,234".
QString formatGroupedInteger(std::int64_t n);

/// `x` with exactly `digits` fraction digits (negative counts as 0), grouped: "46.49700".
QString formatFixed(int digits, double x);

/// "1,842 m" or, imperial, "6,043 ft".
QString formatElevation(QSUnits units, double metres);

/// Imperial: "0.62 mi" (miles also for short distances). Metric: "12.35 km" from 1000 m (tested
/// before rounding), else whole metres without grouping, "999 m" (999.5 m gives "1000 m").
QString formatDistance(QSUnits units, double metres);

/// "812.6 hPa", "24.00 inHg" or "609.5 mmHg" from hectopascals.
QString formatPressure(QSPressure unit, double hPa);

/// One coordinate with its hemisphere letter (N/S for a latitude, E/W for a longitude; -0 is N or
/// E): DD "46.49700° N", DDM "46° 29.820′ N", DMS "46° 29′ 49″ N".
QString formatCoordinate(bool isLongitude, QSCoords format, double degrees);

/// "46.49700° N · 9.84100° E".
QString formatCoordinatePair(QSCoords format, double latitude, double longitude);

/// Whole degrees in 0...359 and the compass-point name of a heading; magnetic north takes a fixed
/// 3 degrees off. 359.6 gives (0, "N"). A heading that is not a number gives (0, "—").
std::pair<int, QString> compassPoint(QSNorth north, double degrees);

/// The date of `moment` in `zone`: "Sep 5, 2026" in English, "2026年9月5日" in Chinese.
QString formatMediumDate(Instant moment, Lang lang, const QTimeZone& zone);

/// The day of `moment` in `zone` without its year: "Mar 5" in English, "3月5日" in Chinese.
QString formatShortDate(Instant moment, Lang lang, const QTimeZone& zone);

/// "2 h 47 min" / "2 小时 47 分", or "47 min" below an hour, from seconds rounded to whole minutes;
/// negative durations give "0 min".
QString formatDuration(Lang lang, double seconds);

/// The zone's offset from UTC at `moment`: "UTC+2", "UTC+5:30", "UTC-3:30", "UTC+0".
QString formatUTCOffset(const QTimeZone& zone, Instant moment);
