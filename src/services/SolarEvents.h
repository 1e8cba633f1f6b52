#pragma once
// One day's sun times at a place — sunrise and sunset (upper limb on the horizon with standard
// refraction, zenith 90.833°), solar noon, the start of the evening golden hour (sun at 6° altitude)
// and whether the day is polar day or polar night — and the sun's position at an instant.
// Times come from the Almanac for Computers sunrise method and fall on whole minutes; the position,
// and the noon of a day without both a rise and a set (the transit), from the NOAA solar position
// equations. Degrees, east and north positive.
// Thread rule: a plain value; the functions are pure and safe from any thread.

#include "model/Instant.h"

#include <QTimeZone>
#include <optional>

struct SolarEvents {
    std::optional<Instant> sunrise;
    std::optional<Instant> sunset;
    std::optional<Instant> solarNoon;
    std::optional<Instant> goldenHourStart;
    bool polarDay = false;    ///< no rise or set, and the sun stays above the horizon
    bool polarNight = false;  ///< no rise or set, and the sun stays below it

    /// Azimuth in degrees from true north, clockwise, in [0, 360); altitude in degrees above the
    /// horizon, geometric (no refraction), negative below it.
    struct SunPosition {
        double azimuth = 0;
        double altitude = 0;
        friend bool operator==(const SunPosition&, const SunPosition&) = default;
    };

    /// The events of the calendar day that holds `date` in `timeZone`. Never fails: a date that has
    /// no calendar day there (not finite, out of range, an invalid zone) gives no times and no flags.
    static SolarEvents compute(Instant date, const QTimeZone& timeZone, double lat, double lon);

    static SunPosition sunPosition(Instant date, double lat, double lon);

    /// Ordinal day (1 to 366) of a Gregorian date; 1 when the date does not exist.
    static int dayOfYear(int year, int month, int day);

    friend bool operator==(const SolarEvents&, const SolarEvents&) = default;
};
