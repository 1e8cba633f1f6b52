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

public:
    double lat = 0;
    double lon = 0;
    std::optional<double> altitudeEllipsoid;  ///< metres above the WGS84 ellipsoid; with verticalAccuracy only
    double horizontalAccuracy = 0;            ///< metres
    std::optional<double> verticalAccuracy;   ///< metres
    Instant timestamp;                        ///< when the position was taken

    double altitudeEllipsoidOrNaN() const { return altitudeEllipsoid.value_or(std::numeric_limits<double>::quiet_NaN()); }
    double verticalAccuracyOrNaN() const { return verticalAccuracy.value_or(std::numeric_limits<double>::quiet_NaN()); }
    double timestampSeconds() const { return timestamp.secondsSince1970; }

    friend bool operator==(const LocationFix&, const LocationFix&) = default;
};
