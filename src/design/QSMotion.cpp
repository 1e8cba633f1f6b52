/*
 * Scales a spring's stiffness and friction by SpringAnimation's time step.
 */
#include "design/QSMotion.h"

#include <numbers>

QSSpringParameters springAnimationParameters(double response, double dampingFraction)
{
    constexpr double step = 0.016;  // SpringAnimation's fixed integration step, seconds
    const double omega = 2 * std::numbers::pi / response;
    // Response 0.3 with damping 0.72: omega is 20.94, spring about 7.02, damping about 0.483.
    return {omega * omega * step, 2 * dampingFraction * omega * step};
}
