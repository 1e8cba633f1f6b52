#include "model/QSPlace.h"

#include "model/CanonicalText.h"

#include <limits>

bool operator==(const QSPlace& a, const QSPlace& b)
{
    return canonicallyEqual(a.id, b.id) && canonicallyEqual(a.name, b.name) && a.lat == b.lat
           && a.lon == b.lon && numericallyEqual(a.ele, b.ele) && canonicallyEqual(a.source, b.source);
}

size_t qHash(const QSPlace& p, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, canonicalHash(p.id));
    seed = combine(seed, canonicalHash(p.name));
    seed = combine(seed, canonicalHash(p.lat));
    seed = combine(seed, canonicalHash(p.lon));
    seed = combine(seed, canonicalHash(p.ele));
    seed = combine(seed, canonicalHash(p.source));
    return seed;
}

double QSPlace::elevationOrNaN() const
{
    return ele.value_or(std::numeric_limits<double>::quiet_NaN());
}
