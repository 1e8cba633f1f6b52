#pragma once
// One trusted elevation at a known pressure, from a good GPS fix ("gps") or from a reference
// elevation typed by the user ("manual"); the barometer carries it forward between re-anchorings.
// Degrees, metres, hectopascals. Stored in the document as "gpsAnchor", with the timestamp as a
// JSON number of seconds since 2001-01-01T00:00:00Z (Instant::referenceSeconds()).
// Equality field by field: numbers numerically, the timestamp by instant, `source` by canonical
// text equivalence; hashing is consistent with it. Thread rule: a plain value.

#include "model/Instant.h"

#include <QHashFunctions>
#include <QString>
#include <optional>

struct ElevationAnchor {
    double lat = 0;
    double lon = 0;
    double geoidM = 0;
    double altitudeMSL = 0;  ///< kept within -500 to 9,000 m by whoever sets it
    double accuracy = 0;     ///< for a GPS anchor the fix's vertical accuracy
    Instant timestamp;
    std::optional<double> pressureHPA;            ///< absent when no barometer reading existed
    QString source;                               ///< "gps" or "manual"
    std::optional<double> mergedFromMSL;          ///< manual anchor: altitudeMSL of the GPS anchor it replaced
    std::optional<double> mergedFromPressureHPA;  ///< manual anchor: pressureHPA of the GPS anchor it replaced

    /// The anchor's elevation carried forward to the current pressure, clamped to -500...9,000 m;
    /// altitudeMSL unchanged when either pressure is missing or outside 300...1,200 hPa.
    double estimatedAltitude(std::optional<double> pressureHPA) const;

    friend bool operator==(const ElevationAnchor&, const ElevationAnchor&);
};
size_t qHash(const ElevationAnchor& a, size_t seed = 0);
