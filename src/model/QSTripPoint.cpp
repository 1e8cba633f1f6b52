/*
 * Compares and hashes a point over the same four fields; the equality and hash of QSTrip build on
 * both.
 */
#include "model/QSTripPoint.h"

#include "model/CanonicalText.h"

bool operator==(const QSTripPoint& a, const QSTripPoint& b)
{
    return a.lat == b.lat && a.lon == b.lon && numericallyEqual(a.ele, b.ele)
           && a.time == b.time;
}

size_t qHash(const QSTripPoint& p, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, canonicalHash(p.lat));
    seed = combine(seed, canonicalHash(p.lon));
    seed = combine(seed, canonicalHash(p.ele));
    // Seed 0 is enough, as combine mixes in the running seed.
    seed = combine(seed, p.time.hash(0));
    return seed;
}
