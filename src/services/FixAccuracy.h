#pragma once
// The one meaning a fix's accuracies have here, whichever source gave the fix: the radius (metres)
// within which the true position lies with about 68 % confidence, one standard deviation. That is
// what a phone's location accuracy is, and what the recording filter's 50 m limit
// (RecordingSession::defaultMaxAccuracy) and the elevation anchor's 50 m vertical limit were set
// for. A fix reported at 95 % confidence (about twice the radius) would fail those limits at half
// the dilution of precision a phone's fix would.
//
// For a receiver that gives only its dilution of precision (most NMEA receivers), the accuracy is
//   DOP x metresPerDop     (HDOP for the horizontal, VDOP for the vertical accuracy)
// with a user equivalent range error of 5 m at one sigma, that of plain GPS today. Each source is
// brought to it:
//   serial, replay   Qt's NMEA parser reports 2 x DOP x UERE, so it is given nmeaUserEquivalentRangeError
//   gpsd             eph = HDOP x 19 m and epv = VDOP x 23 m (gpsd's 95 % figures; 4.75 m and 5.75 m
//                    for a differential fix), taken back to DOP x metresPerDop by fromGpsd*()
//   GeoClue          its own accuracy, kept as it is: a radius already (from the network location
//                    service, or for its NMEA sources HDOP in steps: at most 5 -> 3 m, at most 10 -> 50 m,
//                    more -> 100 m or beyond, so its fixes pass or fail the 50 m limit at HDOP 10 as
//                    DOP x metresPerDop does)
// Thread rule: constants and pure functions.

namespace FixAccuracy {

inline constexpr double metresPerDop = 5.0;
/// Qt's NMEA parser doubles the UERE it is given (its accuracy is 2 x DOP x UERE).
inline constexpr double nmeaUserEquivalentRangeError = metresPerDop / 2;

/// gpsd's metres per unit of DOP (libgpsd_core's error model), without and with differential corrections.
inline constexpr double gpsdHorizontalPerDop = 19.0;
inline constexpr double gpsdHorizontalPerDopDifferential = 4.75;
inline constexpr double gpsdVerticalPerDop = 23.0;
inline constexpr double gpsdVerticalPerDopDifferential = 5.75;

inline double fromGpsdEph(double eph, bool differential)
{
    return eph / (differential ? gpsdHorizontalPerDopDifferential : gpsdHorizontalPerDop) * metresPerDop;
}

inline double fromGpsdEpv(double epv, bool differential)
{
    return epv / (differential ? gpsdVerticalPerDopDifferential : gpsdVerticalPerDop) * metresPerDop;
}

}  // namespace FixAccuracy
