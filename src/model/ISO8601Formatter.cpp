/*
 * Converts between ISO-8601 text and seconds since 1970 using integer calendar arithmetic alone,
 * with no time library or locale. Reading scans the text strictly into a Fields record, which
 * instant() checks for range and turns into a day count plus the time of day, minus the offset.
 * Writing goes the other way: it floors the moment, splits it into days and seconds of the day,
 * and puts the digits at fixed positions. Both read() overloads share one template, and the
 * QString write() wraps the buffer one.
 */
#include "model/ISO8601Formatter.h"

#include "model/DigitText.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr std::int64_t secondsPerDay = 86'400;

// Days from 1970-01-01 to the given civil date of the proleptic Gregorian calendar
// (H. Hinnant's days_from_civil; exact for every year we read).
constexpr std::int64_t daysFromCivil(int y, unsigned m, unsigned d)
{
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls at the end.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // (153 * mp + 2) / 5 is the number of days before month mp, with March as 0: 0, 31, 61, 92 and
    // so on.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return std::int64_t(era) * 146'097 + std::int64_t(doe) - 719'468;
}

struct Civil {
    int year;
    unsigned month, day;
};

constexpr Civil civilFromDays(std::int64_t z)
{
    z += 719'468;
    const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const unsigned doe = unsigned(z - era * 146'097);
    // Takes the leap days out before dividing by 365. The last day of an era, 146096, gives
    // (146096 - 100 + 4 - 1) / 365 = 399; undivided by these corrections it would spill into year
    // 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {int(std::int64_t(yoe) + era * 400 + (m <= 2)), m, d};
}

// `month` must be 1 to 12, since it indexes the table.
constexpr unsigned daysInMonth(int year, unsigned month)
{
    constexpr unsigned table[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))
        return 29;
    return table[month - 1];
}

// The first and last whole second that have a four-digit year.
constexpr std::int64_t firstWritable = daysFromCivil(0, 1, 1) * secondsPerDay;
constexpr std::int64_t lastWritable = daysFromCivil(9999, 12, 31) * secondsPerDay + secondsPerDay - 1;

template <typename Ch>
std::optional<Instant> readText(const Ch* text, std::size_t size)
{
    DigitScanner<Ch> in(text, size);
    ISO8601Formatter::Fields f;
    if (!in.digits(4, f.year) || !in.literal('-') || !in.digits(2, f.month) || !in.literal('-')
        || !in.digits(2, f.day) || !in.literal('T') || !in.digits(2, f.hour) || !in.literal(':')
        || !in.digits(2, f.minute) || !in.literal(':') || !in.digits(2, f.second))
        return std::nullopt;

    if (in.literal('.')) {
        const std::size_t first = in.position();
        for (unsigned d; in.digits(1, d);) {
            // Nine digits are at most 999,999,999, which fits the 32-bit field; later digits are
            // consumed but dropped.
            if (f.fractionDigits < 9) {
                f.fraction = f.fraction * 10 + d;
                ++f.fractionDigits;
            }
        }
        if (in.position() == first)
            return std::nullopt;
    }

    if (!in.literal('Z')) {
        if (in.literal('+'))
            f.offsetSign = 1;
        else if (in.literal('-'))
            f.offsetSign = -1;
        else
            return std::nullopt;
        if (!in.digits(2, f.offsetHours))
            return std::nullopt;
        in.literal(':');  // "+hh:mm" and "+hhmm" read alike
        if (!in.digits(2, f.offsetMinutes))
            return std::nullopt;
    }
    if (!in.atEnd())
        return std::nullopt;
    return ISO8601Formatter::instant(f);
}

}  // namespace

std::optional<Instant> ISO8601Formatter::instant(const Fields& f)
{
    // The order matters: the month is checked before daysInMonth() uses it. The bound on
    // fractionDigits likewise protects the index into `powers`.
    if (f.year < 0 || f.year > 9999 || f.month < 1 || f.month > 12 || f.day < 1
        || unsigned(f.day) > daysInMonth(f.year, unsigned(f.month)) || f.hour < 0 || f.hour > 23
        || f.minute < 0 || f.minute > 59 || f.second < 0 || f.second > 59 || f.offsetHours < 0
        || f.offsetHours > 23 || f.offsetMinutes < 0 || f.offsetMinutes > 59 || f.fractionDigits < 0
        || f.fractionDigits > 9)
        return std::nullopt;
    static constexpr double powers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    const double fraction = double(f.fraction) / powers[f.fractionDigits];
    const int offsetSeconds = f.offsetSign * (f.offsetHours * 3600 + f.offsetMinutes * 60);
    // Subtracting the offset gives UTC: 12:00:00+02:00 becomes 10:00:00Z. An offset can carry a
    // moment out of the years 0000 to 9999; it still reads, but write() gives no text for it.
    const std::int64_t whole = daysFromCivil(f.year, unsigned(f.month), unsigned(f.day)) * secondsPerDay
                               + std::int64_t{f.hour} * 3600 + std::int64_t{f.minute} * 60 + f.second - offsetSeconds;
    return Instant{double(whole) + fraction};
}

std::optional<Instant> ISO8601Formatter::read(std::string_view utf8)
{
    return readText(utf8.data(), utf8.size());
}

std::optional<Instant> ISO8601Formatter::read(QStringView text)
{
    return readText(text.utf16(), std::size_t(text.size()));
}

// The view points into `out`, which gets no terminating null and is left untouched when the moment
// has no text.
std::string_view ISO8601Formatter::write(Instant moment, char (&out)[textLength])
{
    const double floored = std::floor(moment.secondsSince1970);
    // Also false for NaN.
    if (!(floored >= double(firstWritable) && floored <= double(lastWritable)))
        return {};
    // Converted only after the range check, because casting a double that does not fit the integer
    // is undefined.
    const auto whole = std::int64_t(floored);
    std::int64_t days = whole / secondsPerDay;
    std::int64_t rest = whole % secondsPerDay;
    // Division truncates towards zero, so moments before 1970 leave a negative rest: -1 gives day
    // 0, rest -1, corrected to day -1, rest 86399, which is 1969-12-31T23:59:59Z.
    if (rest < 0) {
        rest += secondsPerDay;
        --days;
    }
    const Civil date = civilFromDays(days);
    putDigits(out, unsigned(date.year), 4);
    out[4] = '-';
    putDigits(out + 5, date.month, 2);
    out[7] = '-';
    putDigits(out + 8, date.day, 2);
    out[10] = 'T';
    putDigits(out + 11, unsigned(rest / 3600), 2);
    out[13] = ':';
    putDigits(out + 14, unsigned(rest / 60 % 60), 2);
    out[16] = ':';
    putDigits(out + 17, unsigned(rest % 60), 2);
    out[19] = 'Z';
    return {out, textLength};
}

QString ISO8601Formatter::write(Instant moment)
{
    char buffer[textLength];
    const std::string_view text = write(moment, buffer);
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}
