/*
 * Computes distance and starting course between two points on a sphere, the course relying on the
 * distance to reject pairs too close to have a meaningful direction.
 */
#include "services/Geodesy.h"

#include <cmath>
#include <numbers>

namespace {
constexpr double degToRad = std::numbers::pi / 180.0;
constexpr double radToDeg = 180.0 / std::numbers::pi;
constexpr double earthDiameterM = 12'742'000.0;  // twice the mean radius of 6,371,000 m
}  // namespace

double haversineDistance(double lat1, double lon1, double lat2, double lon2)
{
    const double dLat = (lat2 - lat1) * degToRad;
    const double dLon = (lon2 - lon1) * degToRad;
    const double sLat = std::sin(dLat / 2);
    const double sLon = std::sin(dLon / 2);
    const double a = sLat * sLat + std::cos(lat1 * degToRad) * std::cos(lat2 * degToRad) * sLon * sLon;
    // The arctangent yields half the central angle, hence the diameter. Near antipodes rounding
    // can lift a just above 1; the clamp keeps the root from becoming NaN.
    return earthDiameterM * std::atan2(std::sqrt(a), std::sqrt(std::max(1.0 - a, 0.0)));
}

std::optional<double> initialBearing(double lat1, double lon1, double lat2, double lon2)
{
    // Negated so that a NaN distance also returns nothing; a plain "< 1.0" would let it through.
    if (!(haversineDistance(lat1, lon1, lat2, lon2) >= 1.0))
        return std::nullopt;
    const double phi1 = lat1 * degToRad;
    const double phi2 = lat2 * degToRad;
    const double dLambda = (lon2 - lon1) * degToRad;
    const double theta = std::atan2(std::sin(dLambda) * std::cos(phi2),
                                    std::cos(phi1) * std::sin(phi2)
                                        - std::sin(phi1) * std::cos(phi2) * std::cos(dLambda));
    // Maps -90 to 270; the outer fmod turns 360 into 0.
    return std::fmod(std::fmod(theta * radToDeg, 360.0) + 360.0, 360.0);
}
