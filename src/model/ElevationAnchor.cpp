/*
 * Carries an anchor's elevation to the current pressure through ElevationFusion's formula, and
 * gives anchors an equality and a hash that agree. The hash passes its fields through
 * canonicalHash, so values that compare equal, such as 0 and -0, hash alike.
 */
#include "model/ElevationAnchor.h"

#include "model/CanonicalText.h"
#include "model/ElevationFusion.h"

double ElevationAnchor::estimatedAltitude(std::optional<double> currentHPA) const
{
    using namespace ElevationFusion;
    if (!isUsablePressure(pressureHPA) || !isUsablePressure(currentHPA))
        return altitudeMSL;
    // The optional cannot be empty here, since both pressures passed the test relativeAltitude
    // makes. An anchor taken at 1000 hPa and read at 990 hPa rises by about 84.7 m.
    const double h = altitudeMSL + *relativeAltitude(*currentHPA, *pressureHPA);
    if (h <= minElevationM)
        return minElevationM;
    if (h > maxElevationM)
        return maxElevationM;
    return h;
}

bool operator==(const ElevationAnchor& a, const ElevationAnchor& b)
{
    return a.lat == b.lat && a.lon == b.lon && a.geoidM == b.geoidM && a.altitudeMSL == b.altitudeMSL
           && a.accuracy == b.accuracy && a.timestamp == b.timestamp
           && numericallyEqual(a.pressureHPA, b.pressureHPA) && canonicallyEqual(a.source, b.source)
           && numericallyEqual(a.mergedFromMSL, b.mergedFromMSL)
           && numericallyEqual(a.mergedFromPressureHPA, b.mergedFromPressureHPA);
}

size_t qHash(const ElevationAnchor& a, size_t seed)
{
    // Hash only fields that operator== compares, or equal anchors could land in different buckets.
    QtPrivate::QHashCombine combine;
    for (double v : {a.lat, a.lon, a.geoidM, a.altitudeMSL, a.accuracy, a.timestamp.secondsSince1970})
        seed = combine(seed, canonicalHash(v));
    seed = combine(seed, canonicalHash(a.pressureHPA));
    seed = combine(seed, canonicalHash(a.source));
    seed = combine(seed, canonicalHash(a.mergedFromMSL));
    seed = combine(seed, canonicalHash(a.mergedFromPressureHPA));
    return seed;
}
