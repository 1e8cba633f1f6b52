#pragma once
// The walk the route drawings are timed on: a loop around Morteratsch of `count` fixes with
// `jitter` degrees of noise on each coordinate (2e-5 is about 2 m of GPS noise), from a fixed
// seed so that every run draws the same route; with `withElevation`, 1,800 m +- 200 m along the
// loop, otherwise no elevation. No fix has a time.
#include "model/QSTrip.h"

#include <QRandomGenerator>
#include <cmath>

inline QSSegment noisyLoop(int count, double jitter, quint32 seed, bool withElevation)
{
    QRandomGenerator random(seed);
    QSSegment walk;
    walk.reserve(count);
    for (int i = 0; i < count; ++i) {
        const double t = i * (12.0 / count);
        const double lat = 46.496 + 0.01 * std::sin(t) + jitter * (random.generateDouble() - 0.5);
        const double lon = 9.839 + 0.015 * std::sin(1.7 * t) + jitter * (random.generateDouble() - 0.5);
        walk.append(QSTripPoint{lat, lon, withElevation ? std::optional<double>(1800 + 200 * std::sin(t)) : std::nullopt,
                                std::nullopt});
    }
    return walk;
}
