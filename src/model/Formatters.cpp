/*
 * Turns numbers, moments and coordinates into display texts, with an em dash where a value cannot
 * be shown. Most functions test their input, fill a Composer through the put helpers and take one
 * QString from it. Numbers with a fixed fraction run through shortestDecimal and roundDecimal, so
 * rounding works on decimal digits rather than on the binary value. Dates, clock times and UTC
 * offsets share wallTime, which asks offsetAt for the zone's offset and works out the calendar day
 * itself. The only state kept between calls is that offset, per thread, and the constant table of
 * compass names.
 */
#include "model/Formatters.h"

#include "model/TextTable.h"

#include <QDateTime>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace {

constexpr char16_t emDash = u'\u2014';
constexpr char16_t degreeSign = u'\u00B0';
constexpr char16_t prime = u'\u2032';
constexpr char16_t doublePrime = u'\u2033';
constexpr char16_t middleDot = u'\u00B7';

// Collects one result on the stack; only unusually long numbers spill to the heap. The final
// QString is the one allocation of a call.
class Composer {
public:
    // The first 96 characters go to small_; the 97th moves the text to large_, and later ones are
    // appended there.
    void put(char16_t c)
    {
        if (size_ < capacity)
            small_[size_++] = c;
        else
            spill().push_back(c);
    }
    void put(std::string_view ascii)
    {
        for (char c : ascii)
            put(char16_t(static_cast<unsigned char>(c)));
    }
    std::size_t size() const { return large_.empty() ? std::size_t(size_) : large_.size(); }
    void truncate(std::size_t n)
    {
        if (large_.empty())
            size_ = int(std::min(n, std::size_t(size_)));
        else
            large_.resize(std::min(n, large_.size()));
    }
    QString take() const
    {
        if (large_.empty())
            return QString(reinterpret_cast<const QChar*>(small_), size_);
        return QString(reinterpret_cast<const QChar*>(large_.data()), qsizetype(large_.size()));
    }

private:
    static constexpr int capacity = 96;
    std::u16string& spill()
    {
        // Runs its copy once per overflow: the characters gathered so far must be in large_ before
        // the next is appended, or the text would lose its beginning.
        if (large_.empty())
            large_.assign(small_, size_);
        return large_;
    }
    char16_t small_[capacity];
    int size_ = 0;
    // Empty while the text fits in small_. Once filled it holds the whole text, not just the
    // overflow, and size_ stays at capacity.
    std::u16string large_;
};

// The shortest decimal text that reads back as the same double, as digits and the position of the
// decimal point: value = 0.d1 d2 ... dn × 10^pointPos. Zero has no digits.
struct Decimal {
    // The shortest form of a double has at most 17 significant digits, and a carry in roundDecimal
    // can add one more.
    char digits[40];
    int count = 0;
    int pointPos = 0;
    bool negative = false;
};

// Takes the digits from to_chars' scientific form: 1234.5 is written 1.2345e+03, giving digits
// 12345 and pointPos 4. x must be finite, which the callers of putFixed establish first.
Decimal shortestDecimal(double x)
{
    Decimal d;
    d.negative = std::signbit(x);
    if (x == 0)
        return d;
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, std::fabs(x), std::chars_format::scientific);
    const char* p = text;
    const char* const end = result.ptr;
    for (; p < end && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            d.digits[d.count++] = *p;
    int exponent = 0;
    // from_chars accepts a leading minus but not a plus, so the plus of e+03 is stepped over.
    if (p < end)
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
    // Scientific form puts the point after the first digit and Decimal puts it before, hence one
    // more.
    d.pointPos = exponent + 1;
    while (d.count > 0 && d.digits[d.count - 1] == '0')
        --d.count;
    return d;
}

// Rounds to `fraction` digits after the point, ties to the even digit.
void roundDecimal(Decimal& d, int fraction)
{
    // How many leading digits survive: 1234.5 with no fraction keeps 4. With no more digits than
    // that, there is nothing to round.
    const int keep = d.pointPos + fraction;
    if (keep >= d.count)
        return;
    // The value is below a tenth of the last shown unit, so it rounds to zero, which is a Decimal
    // without digits.
    if (keep < 0) {
        d.count = 0;
        return;
    }
    const char first = d.digits[keep];
    bool up = first > '5';
    // An exact half looks at the digit before it: to two places 0.125 gives 0.12 and 0.375 gives
    // 0.38. With no digit before it the half goes down, so 0.5 gives 0.
    if (first == '5') {
        bool beyond = false;
        for (int i = keep + 1; i < d.count; ++i)
            beyond = beyond || d.digits[i] != '0';
        const bool lastOdd = keep > 0 && ((d.digits[keep - 1] - '0') & 1);
        up = beyond || lastOdd;
    }
    d.count = keep;
    if (!up)
        return;
    // Carries leftwards: each 9 turns to 0 until a smaller digit takes the one.
    int i = keep - 1;
    for (; i >= 0; --i) {
        if (d.digits[i] != '9') {
            ++d.digits[i];
            break;
        }
        d.digits[i] = '0';
    }
    if (i < 0) {  // carried out of the first digit (or there was none): 99.96 -> 100.0
        for (int j = d.count; j > 0; --j)
            d.digits[j] = d.digits[j - 1];
        // The point moves with the new digit: 999 at pointPos 2 becomes 1000 at pointPos 3. When
        // no digit was kept, 0.007 to two places becomes the single digit 1 at pointPos -1, which
        // is 0.01.
        d.digits[0] = '1';
        ++d.count;
        ++d.pointPos;
    }
}

void putGroupedDigits(Composer& out, const char* digits, int length)
{
    for (int i = 0; i < length; ++i) {
        // A comma goes in wherever a multiple of three digits is still to come: 1234567 gets one
        // before the 2 and one before the 5.
        if (i > 0 && (length - i) % 3 == 0)
            out.put(u',');
        out.put(char16_t(digits[i]));
    }
}

void putFixed(Composer& out, int fraction, double x)
{
    fraction = std::max(fraction, 0);
    Decimal d = shortestDecimal(x);
    roundDecimal(d, fraction);
    bool zero = true;
    for (int i = 0; i < d.count; ++i)
        zero = zero && d.digits[i] == '0';
    // The sign is decided after rounding, so -0.004 to two places reads 0.00 and not -0.00.
    if (d.negative && !zero)
        out.put(u'-');

    if (d.pointPos <= 0 || d.count == 0) {
        out.put(u'0');
    } else if (d.pointPos <= d.count) {
        putGroupedDigits(out, d.digits, d.pointPos);
    } else {
        // Integer part longer than the significant digits: pad with zeros, still grouped.
        for (int i = 0; i < d.pointPos; ++i) {
            if (i > 0 && (d.pointPos - i) % 3 == 0)
                out.put(u',');
            out.put(char16_t(i < d.count ? d.digits[i] : '0'));
        }
    }
    if (fraction == 0)
        return;
    out.put(u'.');
    for (int k = 0; k < fraction; ++k) {
        // A negative index stands for a zero between the point and the first digit: 0.05 has the
        // digit 5 at pointPos -1, so its places read index -1, a zero, and then index 0, the 5.
        const int j = d.count == 0 ? -1 : d.pointPos + k;
        out.put(char16_t(j >= 0 && j < d.count ? d.digits[j] : '0'));
    }
}

// Half away from zero, or nothing when the value has no 64-bit integer.
std::optional<std::int64_t> roundToInt64(double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    const double r = std::round(v);
    // The bounds are -2^63 and 2^63, both exact as doubles. The upper one is excluded because the
    // largest 64-bit integer is 2^63 - 1, and casting a double outside the range is undefined.
    if (r < -9223372036854775808.0 || r >= 9223372036854775808.0)
        return std::nullopt;
    return std::int64_t(r);
}

void putPlainInteger(Composer& out, std::int64_t n)
{
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, n);
    out.put(std::string_view(text, std::size_t(result.ptr - text)));
}

void putGroupedInteger(Composer& out, std::int64_t n)
{
    // Negating as unsigned also covers the lowest 64-bit integer, whose magnitude has no signed
    // form.
    const std::uint64_t magnitude = n < 0 ? 0 - std::uint64_t(n) : std::uint64_t(n);
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, magnitude);
    if (n < 0)
        out.put(u'-');
    putGroupedDigits(out, text, int(result.ptr - text));
}

// v must be within 0 to 99; a larger tens part would run past the character 9.
void putTwoDigits(Composer& out, int v)
{
    out.put(char16_t(u'0' + v / 10));
    out.put(char16_t(u'0' + v % 10));
}

QString dash()
{
    return QString(QChar(emDash));
}

// The local calendar day and time of a moment.
struct WallTime {
    std::int64_t year;
    int month;
    int day;
    int secondOfDay;
    int offset;  // seconds east of UTC
};

// The offset of `zone` at a second since 1970, or nothing where QDateTime cannot hold that second.
// A zone from the system's zone files works its offset out anew on every call (past the files'
// last change from the zone's rule text, thousands of instructions), while the screens show the
// same moments again on every recorded fix (a trip's start): each thread keeps its last answer.
std::optional<int> offsetAt(const QTimeZone& zone, std::int64_t seconds)
{
    struct Last {
        QTimeZone zone;
        std::int64_t seconds = 0;
        int offset = 0;
        bool known = false;
    };
    // Being thread-local it needs no lock. It holds one answer, so alternating between two zones
    // or moments works the offset out each time.
    thread_local Last last;
    if (last.known && last.seconds == seconds && last.zone == zone)
        return last.offset;
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    if (!utc.isValid())
        return std::nullopt;
    // An invalid zone is treated as UTC.
    const int offset = zone.isValid() ? zone.offsetFromUtc(utc) : 0;
    last = Last{zone, seconds, offset, true};
    return offset;
}

std::optional<WallTime> wallTime(Instant moment, const QTimeZone& zone)
{
    // The limit below, 9.0e15 s, is 9.0e18 ms, just inside the 64-bit range of about 9.22e18.
    const double s = moment.secondsSince1970;
    // QDateTime counts milliseconds in 64 bits; beyond that no zone can say anything.
    if (!std::isfinite(s) || std::fabs(s) > 9.0e15)
        return std::nullopt;
    // Rounds down rather than towards zero, so half a second before 1970 falls in second -1 and
    // not in second 0.
    const auto seconds = std::int64_t(std::floor(s));
    const std::optional<int> zoneOffset = offsetAt(zone, seconds);
    if (!zoneOffset)
        return std::nullopt;
    const int offset = *zoneOffset;
    const std::int64_t local = seconds + offset;
    std::int64_t days = local / 86400;
    std::int64_t rest = local % 86400;
    // Division truncates towards zero, so moments before 1970 leave a negative remainder. Second
    // -1 becomes day -1 with 86399 s, which is 23:59:59 on 31 December 1969.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Civil date from a day count (proleptic Gregorian), after H. Hinnant's days_from_civil inverse.
    const std::int64_t z = days + 719468;
    // z counts days from 1 March of year 0, which puts a leap day at the end of its counted year;
    // 146,097 days make one 400-year era. The subtraction makes the division round down for
    // negative z. Day 0 gives z 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10, hence 1
    // January 1970.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int day = int(doy - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February end a counted year that began the March before, so they belong to the
    // next civil year.
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return WallTime{year, month, day, int(rest), offset};
}

// index must be within 0 to 15. The names are converted on the first call and shared afterwards.
const QString& compassName(int index)
{
    static const std::array<QString, 16> names = [] {
        std::array<QString, 16> out;
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = QString::fromLatin1(compassPointNames[i].data(), qsizetype(compassPointNames[i].size()));
        return out;
    }();
    return names[std::size_t(index)];
}

}  // namespace

QString unknownNumberText()
{
    return dash();
}

// Seconds are dropped, not rounded: 13:59:59 reads 13:59.
QString formatClockTime(Instant moment, const QTimeZone& zone)
{
    const auto wall = wallTime(moment, zone);
    if (!wall)
        return dash();
    Composer out;
    putTwoDigits(out, wall->secondOfDay / 3600);
    out.put(u':');
    putTwoDigits(out, wall->secondOfDay / 60 % 60);
    return out.take();
}

QString formatGroupedInteger(std::int64_t n)
{
    Composer out;
    putGroupedInteger(out, n);
    return out.take();
}

QString formatFixed(int digits, double x)
{
    if (!std::isfinite(x))
        return dash();
    Composer out;
    putFixed(out, digits, x);
    return out.take();
}

QString formatElevation(QSUnits units, double metres)
{
    const bool imperial = units == QSUnits::imperial;
    // Halves go away from zero here, so 2.5 m reads 3 m, whereas putFixed sends ties to the even
    // digit. NaN and infinities come back as nothing, so they need no test of their own.
    const auto whole = roundToInt64(imperial ? metres * feetPerMetre : metres);
    if (!whole)
        return dash();
    Composer out;
    putGroupedInteger(out, *whole);
    out.put(imperial ? std::string_view(" ft") : std::string_view(" m"));
    return out.take();
}

QString formatDistance(QSUnits units, double metres)
{
    if (!std::isfinite(metres))
        return dash();
    Composer out;
    if (units == QSUnits::imperial) {
        putFixed(out, 2, metres / metresPerMile);
        out.put(" mi");
    } else if (metres >= 1000) {
        putFixed(out, 2, metres / metresPerKilometre);
        out.put(" km");
    } else {
        // Only finite values below 1000 get here, so the conversion fails only for hugely negative
        // ones.
        const auto whole = roundToInt64(metres);
        if (!whole)
            return dash();
        putPlainInteger(out, *whole);
        out.put(" m");
    }
    return out.take();
}

QString formatPressure(QSPressure unit, double hPa)
{
    if (!std::isfinite(hPa))
        return dash();
    Composer out;
    switch (unit) {
    case QSPressure::inHg:
        putFixed(out, 2, hPa / hPaPerInchOfMercury);
        out.put(" inHg");
        break;
    case QSPressure::mmHg:
        putFixed(out, 1, hPa * mmHgPerHPa);
        out.put(" mmHg");
        break;
    case QSPressure::hPa:
    default:
        putFixed(out, 1, hPa);
        out.put(" hPa");
        break;
    }
    return out.take();
}

namespace {

// Appends one coordinate with its hemisphere letter. Both failing returns come before the first
// put, so a refused value leaves out as it was. The range of the degrees is not checked.
bool putCoordinate(Composer& out, bool isLongitude, QSCoords format, double x)
{
    if (!std::isfinite(x))
        return false;
    // The letter carries the sign and the digits come from the absolute value; zero, and -0 too,
    // reads N or E.
    const char16_t letter = x < 0 ? (isLongitude ? u'W' : u'S') : (isLongitude ? u'E' : u'N');
    const double a = std::fabs(x);
    switch (format) {
    case QSCoords::DDM: {
        // Minutes to the thousandth first, so that 59.9996′ becomes a whole degree, not "60.000′".
        const auto thousandths = roundToInt64(a * 60 * 1000);
        if (!thousandths)
            return false;
        // Both parts come from the rounded total, so they agree: 12° 59.9996′ is 780000
        // thousandths, or 780 minutes, and reads 13° 0.000′.
        const double minutesTotal = double(*thousandths) / 1000;
        putPlainInteger(out, std::int64_t(std::floor(minutesTotal / 60)));
        out.put(degreeSign);
        out.put(u' ');
        putFixed(out, 3, std::fmod(minutesTotal, 60));
        out.put(prime);
        break;
    }
    case QSCoords::DMS: {
        // Rounding the total seconds before splitting them keeps 60″ from appearing: 12.99999° is
        // 46799.964 s, rounds to 46800 and reads 13° 0′ 0″.
        const auto total = roundToInt64(a * 3600);
        if (!total)
            return false;
        putPlainInteger(out, *total / 3600);
        out.put(degreeSign);
        out.put(u' ');
        putPlainInteger(out, *total % 3600 / 60);
        out.put(prime);
        out.put(u' ');
        putPlainInteger(out, *total % 60);
        out.put(doublePrime);
        break;
    }
    case QSCoords::DD:
    default:
        putFixed(out, 5, a);
        out.put(degreeSign);
        break;
    }
    out.put(u' ');
    out.put(letter);
    return true;
}

}  // namespace

QString formatCoordinate(bool isLongitude, QSCoords format, double degrees)
{
    Composer out;
    return putCoordinate(out, isLongitude, format, degrees) ? out.take() : dash();
}

QString formatCoordinatePair(QSCoords format, double latitude, double longitude)
{
    Composer out;
    // The halves fail separately, so an unusable latitude still leaves the longitude readable, and
    // the other way round.
    if (!putCoordinate(out, false, format, latitude)) {
        out.truncate(0);
        out.put(emDash);
    }
    out.put(u' ');
    out.put(middleDot);
    out.put(u' ');
    const std::size_t lonStart = out.size();
    if (!putCoordinate(out, true, format, longitude)) {
        out.truncate(lonStart);
        out.put(emDash);
    }
    return out.take();
}

std::pair<int, QString> compassPoint(QSNorth north, double degrees)
{
    if (!std::isfinite(degrees))
        return {0, dash()};
    // Magnetic readings are a constant 3° below the given degrees, whatever the place.
    const double d = north == QSNorth::magnetic ? degrees - 3 : degrees;
    // fmod keeps the sign of its argument, so a turn is added and the remainder taken again: -2
    // becomes 358, and 725 becomes 5.
    const double normalised = std::fmod(std::fmod(d, 360.0) + 360.0, 360.0);
    // 359.6 rounds to 360, which the remainder turns into 0.
    const int whole = int(std::round(normalised)) % 360;
    // The name is chosen from the whole degree, so it matches the number returned with it. 348 /
    // 22.5 rounds to 15; 349 / 22.5 rounds to 16, which wraps to 0.
    const int index = int(std::round(whole / 22.5)) % 16;
    return {whole, compassName(index)};
}

namespace {
// The medium and short dates: the same month and day, with or without the year.
QString formatDate(Instant moment, Lang lang, const QTimeZone& zone, bool withYear)
{
    static constexpr std::array<std::string_view, 12> months{
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const auto wall = wallTime(moment, zone);
    if (!wall)
        return dash();
    Composer out;
    // English reads like May 3, 2024; any other language takes the form 2024年5月3日. Neither pads
    // the day with a zero.
    if (lang == Lang::en) {
        out.put(months[std::size_t(wall->month - 1)]);
        out.put(u' ');
        putPlainInteger(out, wall->day);
        if (withYear) {
            out.put(", ");
            putPlainInteger(out, wall->year);
        }
    } else {
        if (withYear) {
            putPlainInteger(out, wall->year);
            out.put(u'年');
        }
        putPlainInteger(out, wall->month);
        out.put(u'月');
        putPlainInteger(out, wall->day);
        out.put(u'日');
    }
    return out.take();
}
}  // namespace

QString formatMediumDate(Instant moment, Lang lang, const QTimeZone& zone)
{
    return formatDate(moment, lang, zone, true);
}

QString formatShortDate(Instant moment, Lang lang, const QTimeZone& zone)
{
    return formatDate(moment, lang, zone, false);
}

QString formatDuration(Lang lang, double seconds)
{
    if (!std::isfinite(seconds))
        return dash();
    // Rounding to minutes comes before the split into hours, so 3570 s is 59.5 minutes, rounds to
    // 60 and shows as 1 hour 0 minutes. Negative durations stay at 0 minutes.
    const double rounded = std::round(seconds / 60);
    std::int64_t total = 0;
    if (rounded > 0) {
        const auto whole = roundToInt64(rounded);
        if (!whole)
            return dash();
        total = *whole;
    }
    // Shown twice on every recorded fix: no argument map.
    if (total >= 60) {
        const QString hours = QString::number(total / 60);
        const QString minutes = QString::number(total % 60);
        const TrArg args[] = {{u"hours", hours}, {u"minutes", minutes}};
        return tr(lang, K::durationHours, args);
    }
    return tr(lang, K::durationMinutes, u"minutes", QString::number(total));
}

QString formatUTCOffset(const QTimeZone& zone, Instant moment)
{
    // The moment matters because a zone's offset can change over the year; only the offset of the
    // result is used.
    const auto wall = wallTime(moment, zone);
    if (!wall)
        return dash();
    const int magnitude = wall->offset < 0 ? -wall->offset : wall->offset;
    Composer out;
    out.put("UTC");
    out.put(wall->offset < 0 ? u'-' : u'+');
    putPlainInteger(out, magnitude / 3600);
    // Minutes appear only when there are some: 3600 s reads UTC+1 and 20700 s reads UTC+5:45.
    // Seconds left over are dropped.
    const int minutes = magnitude % 3600 / 60;
    if (minutes > 0) {
        out.put(u':');
        putTwoDigits(out, minutes);
    }
    return out.take();
}
