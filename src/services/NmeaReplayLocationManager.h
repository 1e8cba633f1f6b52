#pragma once
// A LocationManager that replays a recorded NMEA log, so that a walk can be re-run on a desktop and
// in tests: Qt Positioning's QNmeaPositionInfoSource in simulation mode reads the file and delivers
// its fixes at the pace of their recorded times (RMC gives date, time and magnetic variation; GGA
// position, height above mean sea level and HDOP; GSA VDOP).
//
// Accuracy. The NMEA source reports an accuracy only when given a user equivalent range error; it
// then reports 2 x DOP x UERE. It is given the one that makes a fix's accuracy what every source
// gives (FixAccuracy.h): 5 m per unit of HDOP horizontally and of VDOP vertically (a log without
// GSA gives no vertical accuracy, so its fixes carry no altitude).
//
// Heights. NMEA heights are above mean sea level and fixes carry them as they are; like every
// QtLocationManager this one adds the undulation passed in to give ellipsoidal heights as well
// (without one, fixes carry the sea-level height alone). The app passes a function that reads its
// geoid grid:
//   LocationManager::createDefault([grid](double lat, double lon) { return grid->undulation(lat, lon); })
// (createDefault picks this class for FELLMARK_POSITION=replay:FILE or FELLMARK_NMEA_LOG=FILE.)
//
// A log that cannot be opened is treated as a system without a position source (unavailable).
// Compass headings, where the device has a compass, still come from QCompass.
// Thread rule: as QtLocationManager.

#include "services/FixAccuracy.h"
#include "services/QtLocationManager.h"

class NmeaReplayLocationManager final : public QtLocationManager {
    Q_OBJECT
public:
    static constexpr double userEquivalentRangeErrorM = FixAccuracy::nmeaUserEquivalentRangeError;

    NmeaReplayLocationManager(const QString& logPath, UndulationFunction undulation);

    /// The NMEA source reading logPath in simulation mode, or null when the file cannot be opened.
    static QGeoPositionInfoSource* createSource(const QString& logPath);
};
