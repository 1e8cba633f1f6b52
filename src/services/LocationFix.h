#pragma once
// One published position. Degrees and metres; every number finite; horizontalAccuracy >= 0.
// Equal field by field (optionals equal when both absent or both hold the same number; the
// timestamp by its instant).
// Thread rule: a plain value.

#include "model/Instant.h"

#include <optional>

struct LocationFix {
    double lat = 0;
    double lon = 0;
    std::optional<double> altitudeEllipsoid;  ///< metres above the WGS84 ellipsoid; with verticalAccuracy only
    double horizontalAccuracy = 0;            ///< metres
    std::optional<double> verticalAccuracy;   ///< metres
    Instant timestamp;                        ///< when the position was taken

    friend bool operator==(const LocationFix&, const LocationFix&) = default;
};
