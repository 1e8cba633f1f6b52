#include "design/QSFade.h"
#include "design/QSMotion.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

TEST(QSFade, CompactTitleFadesIn20To36AndIgnoresJitter)
{
    EXPECT_DOUBLE_EQ(updateCompactOpacity(0, 28), 0.5);
    EXPECT_DOUBLE_EQ(updateCompactOpacity(0, 20), 0);
    EXPECT_DOUBLE_EQ(updateCompactOpacity(0, -40), 0);  // pulled down
    EXPECT_DOUBLE_EQ(updateCompactOpacity(0, 36), 1);
    EXPECT_DOUBLE_EQ(updateCompactOpacity(0.3, 500), 1);
    EXPECT_DOUBLE_EQ(updateCompactOpacity(0.5, NAN), 0);
    // 0.501 is within the 0.002 dead band of 0.5; 0.503 is not.
    EXPECT_DOUBLE_EQ(updateCompactOpacity(0.5, 20 + 16 * 0.501), 0.5);
    EXPECT_DOUBLE_EQ(updateCompactOpacity(0.5, 20 + 16 * 0.503), 0.503);
}

TEST(QSFade, HeadingDissolvesOverTheTop16Pixels)
{
    const std::pair<double, double> cases[] = {{8, 0.5}, {16, 1}, {40, 1}, {12, 0.75}, {0, 0}, {-30, 0}};
    for (const auto& [top, opacity] : cases)
        EXPECT_DOUBLE_EQ(dissolveOpacity(top), opacity) << top;
}

// Runs the 16 ms step that QML's SpringAnimation uses from 1 towards 0.97 and compares it with a
// damped oscillator of the requested response and damping fraction.
TEST(QSMotion, SpringParametersReproduceTheRequestedSpring)
{
    for (const auto& [response, fraction] : {std::pair{0.3, 0.72}, {0.28, 0.78}, {0.22, 0.85}}) {
        const QSSpringParameters p = springAnimationParameters(response, fraction);
        double value = 1, velocity = 0;
        const double target = 0.97;
        const double omega = 2 * std::numbers::pi / response;
        const double zeta = fraction;
        const double omegaD = omega * std::sqrt(1 - zeta * zeta);
        for (int step = 1; step <= 40; ++step) {
            velocity += p.spring * (target - value) - p.damping * velocity;
            value += velocity * 0.016;
            const double t = step * 0.016;
            const double x0 = 1 - target;
            const double exact = target + x0 * std::exp(-zeta * omega * t) * (std::cos(omegaD * t) + zeta * omega / omegaD * std::sin(omegaD * t));
            // Explicit stepping drifts a little from the exact curve, but stays within a fifth of
            // the travel and lands on the target.
            EXPECT_NEAR(value, exact, 0.2 * x0) << response << " at " << t;
        }
        EXPECT_NEAR(value, target, 0.002) << response;
    }
}

}  // namespace
