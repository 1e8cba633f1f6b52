#include "services/SolarEvents.h"

#include <QDate>
#include <QDateTime>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double degToRad = std::numbers::pi / 180.0;
constexpr double radToDeg = 180.0 / std::numbers::pi;

constexpr double riseSetZenithCos = -0.01453808050249674;    // cos 90.833°
constexpr double goldenHourZenithCos = 0.10452846326765346;  // cos 84°
constexpr double risingBaseHour = 6;
constexpr double settingBaseHour = 18;
constexpr double polarTestBaseHour = 12;

double sinDeg(double x) { return std::sin(x * degToRad); }
double cosDeg(double x) { return std::cos(x * degToRad); }
double tanDeg(double x) { return std::tan(x * degToRad); }

double norm360(double x) { return std::fmod(std::fmod(x, 360.0) + 360.0, 360.0); }
double norm24(double x) { return std::fmod(std::fmod(x, 24.0) + 24.0, 24.0); }

// The sun's place for the Almanac method, at day number N and an approximate local hour.
struct AlmanacSun {
    double t = 0;
    double raHours = 0;
    double sinDec = 0;
    double cosDec = 0;

    AlmanacSun(int dayNumber, double baseHour, double lonHours)
    {
        t = dayNumber + (baseHour - lonHours) / 24.0;
        const double m = 0.9856 * t - 3.289;
        const double l = norm360(m + 1.916 * sinDeg(m) + 0.02 * sinDeg(2 * m) + 282.634);
        double ra = norm360(std::atan(0.91764 * tanDeg(l)) * radToDeg);
        ra += std::floor(l / 90.0) * 90.0 - std::floor(ra / 90.0) * 90.0;
        raHours = ra / 15.0;
        sinDec = 0.39782 * sinDeg(l);
        cosDec = std::cos(std::asin(sinDec));
    }

    double cosHourAngle(double zenithCos, double lat) const
    {
        return (zenithCos - sinDec * sinDeg(lat)) / (cosDec * cosDeg(lat));
    }

    /// UT hours of the event with local hour angle `hourAngleHours`, wrapped into [0, 24).
    double universalHours(double hourAngleHours, double lonHours) const
    {
        return norm24(hourAngleHours + raHours - 0.06571 * t - 6.622 - lonHours);
    }
};

// The method yields UT hours of day; shifting them by the zone's offset can land outside the
// local day (an evening in a zone west of UTC is the next UT day), so the local hours are wrapped
// back into that day before anything compares them.
double localHours(double utHours, double offsetHours) { return norm24(offsetHours + utHours); }

// QDateTime holds milliseconds in 64 bits; beyond this the conversion itself would overflow.
constexpr double maxRepresentableSeconds = 9.0e15;

// The sun for the NOAA solar position equations at an instant (seconds since 1970, UT): the
// equation of time in minutes (apparent minus mean solar time) and the apparent declination in
// degrees.
struct NoaaSun {
    double equationOfTimeMinutes = 0;
    double declination = 0;

    explicit NoaaSun(double secondsSince1970)
    {
        const double t = (secondsSince1970 / 86400.0 + 2440587.5 - 2451545.0) / 36525.0;
        const double omega = 125.04 - 1934.136 * t;
        const double epsilon = 23.0
                               + (26.0 + (21.448 - t * (46.815 + t * (0.00059 - 0.001813 * t))) / 60.0) / 60.0
                               + 0.00256 * cosDeg(omega);
        const double y = std::pow(tanDeg(epsilon / 2), 2);
        const double l0 = norm360(280.46646 + t * (36000.76983 + 0.0003032 * t));
        const double m = 357.52911 + t * (35999.05029 - 0.0001537 * t);
        const double e = 0.016708634 - t * (0.000042037 + 0.0000001267 * t);

        const double eotRadians = y * sinDeg(2 * l0) - 2 * e * sinDeg(m)
                                  + 4 * e * y * sinDeg(m) * cosDeg(2 * l0) - 0.5 * y * y * sinDeg(4 * l0)
                                  - 1.25 * e * e * sinDeg(2 * m);
        equationOfTimeMinutes = 4.0 * (norm360(eotRadians * radToDeg + 180.0) - 180.0);

        const double c = (1.914602 - t * (0.004817 + 0.000014 * t)) * sinDeg(m)
                         + (0.019993 - 0.000101 * t) * sinDeg(2 * m) + 0.000289 * sinDeg(3 * m);
        const double lambda = l0 + c - 0.00569 - 0.00478 * sinDeg(omega);
        declination = std::asin(sinDeg(epsilon) * sinDeg(lambda)) * radToDeg;
    }
};

std::optional<QDateTime> dateTimeIn(Instant date, const QTimeZone& zone)
{
    const double s = date.secondsSince1970;
    if (!(std::abs(s) < maxRepresentableSeconds))
        return std::nullopt;
    QDateTime dt = QDateTime::fromMSecsSinceEpoch(qint64(std::floor(s * 1000.0)), zone);
    if (!dt.isValid())
        return std::nullopt;
    return dt;
}

}  // namespace

int SolarEvents::dayOfYear(int year, int month, int day)
{
    const QDate date(year, month, day);
    return date.isValid() ? date.dayOfYear() : 1;
}

SolarEvents SolarEvents::compute(Instant date, const QTimeZone& timeZone, double lat, double lon)
{
    if (!timeZone.isValid())
        return {};
    const auto local = dateTimeIn(date, timeZone);
    if (!local)
        return {};
    const QDate day = local->date();
    const QDateTime midnight = day.startOfDay(timeZone);
    if (!day.isValid() || !midnight.isValid())
        return {};

    const int n = dayOfYear(day.year(), day.month(), day.day());
    const double lonHours = lon / 15.0;
    const double offsetHours = midnight.offsetFromUtc() / 3600.0;

    std::optional<double> rise;
    std::optional<double> set;
    std::optional<double> golden;
    std::optional<double> noon;

    const AlmanacSun rising(n, risingBaseHour, lonHours);
    const double cosRise = rising.cosHourAngle(riseSetZenithCos, lat);
    if (std::abs(cosRise) <= 1) {
        const double h = (360.0 - std::acos(cosRise) * radToDeg) / 15.0;
        rise = localHours(rising.universalHours(h, lonHours), offsetHours);
    }

    const AlmanacSun setting(n, settingBaseHour, lonHours);
    const double cosSet = setting.cosHourAngle(riseSetZenithCos, lat);
    if (std::abs(cosSet) <= 1) {
        const double h = std::acos(cosSet) * radToDeg / 15.0;
        set = localHours(setting.universalHours(h, lonHours), offsetHours);
    }

    if (rise && set && *rise > *set)
        *rise -= 24;

    if (set) {
        const double cosGolden = setting.cosHourAngle(goldenHourZenithCos, lat);
        if (std::abs(cosGolden) <= 1) {
            const double h = std::acos(cosGolden) * radToDeg / 15.0;
            golden = localHours(setting.universalHours(h, lonHours), offsetHours);
        }
    }

    const double midnightSeconds = midnight.toMSecsSinceEpoch() / 1000.0;
    if (rise && set) {
        noon = (*rise + *set) / 2;
    } else {
        // Transit: mean noon at this longitude less the equation of time, which is read at the
        // mean noon itself (it moves by under half a minute a day).
        const double meanNoonHours = 12.0 - lonHours + offsetHours;
        const double eotMinutes = NoaaSun(midnightSeconds + meanNoonHours * 3600.0).equationOfTimeMinutes;
        const double h = meanNoonHours - eotMinutes / 60.0;
        if (std::isfinite(h))
            noon = h;
    }

    SolarEvents events;
    if (!rise && !set) {
        const double cosNoon = AlmanacSun(n, polarTestBaseHour, lonHours).cosHourAngle(riseSetZenithCos, lat);
        events.polarNight = cosNoon > 1;
        events.polarDay = cosNoon < -1;
    }

    const auto at = [midnightSeconds](std::optional<double> hours) -> std::optional<Instant> {
        if (!hours || !std::isfinite(*hours))
            return std::nullopt;
        return Instant::fromSecondsSince1970(midnightSeconds + std::round(*hours * 60.0) * 60.0);
    };
    events.sunrise = at(rise);
    events.sunset = at(set);
    events.solarNoon = at(noon);
    events.goldenHourStart = at(golden);
    return events;
}

SolarEvents::SunPosition SolarEvents::sunPosition(Instant date, double lat, double lon)
{
    const double seconds = date.secondsSince1970;
    if (!(std::abs(seconds) < maxRepresentableSeconds)) {
        constexpr double nan = std::numeric_limits<double>::quiet_NaN();
        return {nan, nan};
    }

    const NoaaSun sun(seconds);
    const double eotMinutes = sun.equationOfTimeMinutes;
    const double dec = sun.declination;

    // Calendar time of day in UTC, whole seconds.
    const double wholeSeconds = std::floor(seconds);
    const double secondOfDay = wholeSeconds - std::floor(wholeSeconds / 86400.0) * 86400.0;
    const double minutesOfDay = secondOfDay / 60.0;
    const double tst = std::fmod(std::fmod(minutesOfDay + eotMinutes + 4.0 * lon, 1440.0) + 1440.0, 1440.0);
    const double ha = tst / 4.0 - 180.0;

    const double altitude = std::asin(sinDeg(lat) * sinDeg(dec) + cosDeg(lat) * cosDeg(dec) * cosDeg(ha)) * radToDeg;
    const double azimuth = norm360(
        std::atan2(sinDeg(ha), cosDeg(ha) * sinDeg(lat) - tanDeg(dec) * cosDeg(lat)) * radToDeg + 180.0);
    return {azimuth, altitude};
}
