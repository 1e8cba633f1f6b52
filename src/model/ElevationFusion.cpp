/*
 * Turns pressure differences into heights and uses them to judge whether an anchor still holds.
 * Pressures pass isUsablePressure before they reach the formula, so a missing or out-of-range
 * reading gives no height and no drift.
 */
#include "model/ElevationFusion.h"

#include <cmath>

namespace ElevationFusion {

bool isUsablePressure(std::optional<double> hPa)
{
    return hPa && std::isfinite(*hPa) && *hPa >= minUsableHPA && *hPa <= maxUsableHPA;
}

std::optional<double> relativeAltitude(double pressureHPA, double referenceHPA)
{
    if (!isUsablePressure(pressureHPA) || !isUsablePressure(referenceHPA))
        return std::nullopt;
    return formulaScaleM * (1.0 - std::pow(pressureHPA / referenceHPA, formulaExponent));
}

bool isDrifting(const std::optional<ElevationAnchor>& anchor, std::optional<double> pressureHPA)
{
    if (!anchor || !isUsablePressure(anchor->pressureHPA) || !isUsablePressure(pressureHPA))
        return false;
    // Near 1013 hPa the 3 m threshold is a change of about 0.36 hPa, in either direction.
    return std::abs(*relativeAltitude(*pressureHPA, *anchor->pressureHPA)) > driftThresholdM;
}

AnchorStatus anchorStatus(const std::optional<ElevationAnchor>& anchor,
                          std::optional<double> pressureHPA, Instant now)
{
    if (!anchor)
        return AnchorStatus::none;
    if (isDrifting(anchor, pressureHPA))
        return AnchorStatus::drifting;
    // An age of exactly 1,800 s still counts as fresh.
    if (now - anchor->timestamp > ageLimitSeconds)
        return AnchorStatus::aged;
    return AnchorStatus::fresh;
}

}  // namespace ElevationFusion
