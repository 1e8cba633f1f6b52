/*
 * Two stateless linear ramps, clamped to 0..1.
 */
#include "design/QSFade.h"

#include <algorithm>
#include <cmath>

double updateCompactOpacity(double stored, double scroll)
{
    double v = (scroll - 20.0) / 16.0;
    if (!(v > 0))  // also catches NaN
        v = 0;
    if (v > 1)
        v = 1;
    return std::abs(v - stored) > 0.002 ? v : stored;
}

// At top 4, t is 0.75 and the opacity 0.25; NaN gives 1.
double dissolveOpacity(double top)
{
    const double t = (16.0 - top) / 16.0;
    if (!(t > 0))
        return 1;
    return 1 - std::min(t, 1.0);
}
