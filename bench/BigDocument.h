#pragma once
// A large, realistic stored document for benchmarks: 50 trips (one of 10,000 points, 49 of 2,000,
// each point with elevation and time, full-precision coordinates) and 50 places, with a target,
// an active and a selected trip, a calibration and an anchor. About 11 MB as JSON.
// Deterministic: the same call gives the same document.

#include "model/ISO8601Formatter.h"
#include "model/SkerryStore.h"

#include <QString>
#include <cmath>
#include <random>

namespace BigDocument {

inline QSTrip makeTrip(int index, int points, std::mt19937_64& rng)
{
    std::uniform_real_distribution<double> jitter(-1.0, 1.0);
    const Instant start = Instant::fromSecondsSince1970(1788598800.0 + 86400.0 * index);  // 2026-09-05
    double lat = 46.40 + 0.004 * index + 1e-7 * jitter(rng);
    double lon = 9.80 + 0.003 * index + 1e-7 * jitter(rng);
    double ele = 1700 + 10 * index;

    QSSegment run;
    run.reserve(points);
    for (int i = 0; i < points; ++i) {
        lat += 2.1e-5 + 1e-5 * jitter(rng);
        lon += 1.3e-5 + 1e-5 * jitter(rng);
        ele += 0.8 * jitter(rng);
        run.append(QSTripPoint{lat, lon, ele, ISO8601Formatter::write(start + 5.0 * i)});
    }
    // Two runs, as a recording interrupted once leaves it.
    const qsizetype half = run.size() / 2;
    QSTrip trip{QStringLiteral("5E0C6E0A-3C1B-4D2A-9F00-%1").arg(index, 12, 10, QLatin1Char('0')),
                QStringLiteral("Walk %1 \u00b7 Morteratsch").arg(index + 1),
                index == 0 ? QSTripStatus::active : QSTripStatus::finished,
                index % 3 ? QStringLiteral("imported") : QStringLiteral("recorded"),
                QStringLiteral("track"),
                index % 3 ? QStringLiteral("walk-%1.gpx").arg(index) : QString(),
                {run.first(half), run.sliced(half)},
                ISO8601Formatter::write(start),
                index == 0 ? std::nullopt : std::optional<QString>(ISO8601Formatter::write(start + 5.0 * points))};
    return trip;
}

inline SkerryStore make()
{
    std::mt19937_64 rng(20260905);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    SkerryStore store;
    store.prefs.starterContentSeeded = true;
    for (int i = 0; i < 50; ++i)
        store.places.append(QSPlace{QStringLiteral("7A1F0C2E-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')),
                                    QStringLiteral("Place %1 \u5c71\u5c4b").arg(i + 1),
                                    46 + unit(rng), 9 + unit(rng), 500 + 3000 * unit(rng),
                                    QStringLiteral("recorded")});
    for (int i = 0; i < 50; ++i)
        store.trips.append(makeTrip(i, i == 0 ? 10'000 : 2'000, rng));
    store.targetId = store.places[7].id;
    store.activeTripId = store.trips[0].id;
    store.selectedTripId = store.trips[3].id;
    store.calibration = 1842.5;
    store.gpsAnchor = ElevationAnchor{46.497, 9.841, 48.123, 1852.4, 6.5, Instant::fromSecondsSince1970(1788600000.25),
                                      812.63, QStringLiteral("gps"), std::nullopt, std::nullopt};
    return store;
}

/// One fix recorded into the active trip (the first) at the point cap: a point after its last
/// one, its first one dropped.
inline void recordAtTheCap(SkerryStore& store)
{
    QSSegment& run = store.trips.first().segments.last();
    QSTripPoint point = run.last();
    point.lat += 2e-5;
    run.append(point);
    store.trips.first().segments.first().remove(0, 1);
}

}  // namespace BigDocument
