#pragma once
// Classifies a pressure history for the altitude page: only its two ends count.
//   fewer than 2 samples, or an end not finite   unknown
//   last - first >= +0.5 hPa                     rising
//   last - first <= -0.5 hPa                     falling
//   otherwise                                    steady
// Thread rule: a pure function.

#include <span>

enum class PressureTrend {
    rising,
    falling,
    steady,
    unknown
};

/// samplesHPA: hectopascals, oldest first.
PressureTrend pressureTrend(std::span<const double> samplesHPA);
