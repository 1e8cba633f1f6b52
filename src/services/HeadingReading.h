#pragma once
// One published compass sample. Degrees, normalised into [0, 360); every number finite.
// Equal field by field (doubles as numbers, the timestamp by its instant).
// Thread rule: a plain value.

#include "model/Instant.h"

#include <optional>

struct HeadingReading {
    double magneticDegrees = 0;             ///< from magnetic north
    std::optional<double> trueDegrees;      ///< from true north; only when a recent, good location backs it
    std::optional<double> accuracyDegrees;  ///< absent when the platform reported none
    Instant timestamp;                      ///< the sample's own time

    friend bool operator==(const HeadingReading&, const HeadingReading&) = default;
};
