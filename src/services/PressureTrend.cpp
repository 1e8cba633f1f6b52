/*
 * Classifies a pressure series by its last sample minus its first, ignoring those between.
 */
#include "services/PressureTrend.h"

#include <cmath>

PressureTrend pressureTrend(std::span<const double> samplesHPA)
{
    if (samplesHPA.size() < 2)
        return PressureTrend::unknown;
    const double first = samplesHPA.front();
    const double last = samplesHPA.back();
    // A NaN would fail both comparisons below and pass for steady.
    if (!std::isfinite(first) || !std::isfinite(last))
        return PressureTrend::unknown;
    const double delta = last - first;
    // The bounds are inclusive: 1013.0 to 1013.5 is rising.
    if (delta >= 0.5)
        return PressureTrend::rising;
    if (delta <= -0.5)
        return PressureTrend::falling;
    return PressureTrend::steady;
}
