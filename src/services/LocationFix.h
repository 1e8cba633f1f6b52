#pragma once
// One published position. Degrees and metres; every number finite; horizontalAccuracy >= 0.
// Equal field by field (optionals equal when both absent or both hold the same number; the
// timestamp by its instant).
// Thread rule: a plain value.
// A gadget, so that QML reads it (registered as the value type qsLocationFix by Fellmark.State):
// absent numbers read as NaN there, the time as seconds since 1970.

#include "model/Instant.h"

#include <QMetaType>
#include <limits>
#include <optional>

struct LocationFix {
    Q_GADGET
    Q_PROPERTY(double lat MEMBER lat)
    Q_PROPERTY(double lon MEMBER lon)
    Q_PROPERTY(double altitudeEllipsoid READ altitudeEllipsoidOrNaN)
    Q_PROPERTY(double horizontalAccuracy MEMBER horizontalAccuracy)
    Q_PROPERTY(double verticalAccuracy READ verticalAccuracyOrNaN)
    Q_PROPERTY(double timestamp READ timestampSeconds)
    Q_PROPERTY(double altitudeMSL READ altitudeMSLOrNaN)

public:
    double lat = 0;
    double lon = 0;
    /// Metres above the WGS84 ellipsoid (what the elevation fusion reads); with verticalAccuracy
    /// only, and absent where the geoid is not known even when altitudeMSL is present.
    std::optional<double> altitudeEllipsoid;
    double horizontalAccuracy = 0;           ///< metres
    std::optional<double> verticalAccuracy;  ///< metres
    Instant timestamp;                       ///< when the position was taken
    /// Metres above mean sea level, as the platform reported it (what recorded points and GPX
    /// `<ele>` carry); with verticalAccuracy only. Kept last, so that initialisers in field order
    /// written before it still mean what they say.
    std::optional<double> altitudeMSL;

    double altitudeEllipsoidOrNaN() const { return altitudeEllipsoid.value_or(std::numeric_limits<double>::quiet_NaN()); }
    double verticalAccuracyOrNaN() const { return verticalAccuracy.value_or(std::numeric_limits<double>::quiet_NaN()); }
    double timestampSeconds() const { return timestamp.secondsSince1970; }
    double altitudeMSLOrNaN() const { return altitudeMSL.value_or(std::numeric_limits<double>::quiet_NaN()); }

    friend bool operator==(const LocationFix&, const LocationFix&) = default;
};
