#pragma once
// One published barometer sample; every number finite.
// Equal field by field (the timestamp by its instant).
// Thread rule: a plain value.

#include "model/Instant.h"

struct PressureReading {
    double pressureHPA = 0;        ///< station pressure, hectopascals
    double relativeAltitudeM = 0;  ///< metres of height change since updates started
    Instant timestamp;             ///< when the sample was handled (not the sensor's own time)

    friend bool operator==(const PressureReading&, const PressureReading&) = default;
};
