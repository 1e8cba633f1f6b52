#pragma once
// The trips the export tests write: the two golden documents, and larger trips for the peer checks.

#include "model/QSTrip.h"

#include <QList>
#include <QString>
#include <cmath>

namespace gpxtest {

struct ExportCase {
    const char* golden;  ///< file under golden/, or nullptr
    QString name;
    QSTrip trip;
};

inline QSTrip makeTrip(const char* kind, QList<QSSegment> segments)
{
    QSTrip trip;
    trip.id = "trip";
    trip.kind = QString::fromLatin1(kind);
    trip.segments = std::move(segments);
    return trip;
}

// A walk of n points with irregular decimals, every third point without elevation, every fifth
// without time.
inline QSSegment walk(int n, double lat, double lon, int startSecond)
{
    QSSegment points;
    for (int i = 0; i < n; ++i) {
        QSTripPoint p;
        p.lat = lat + i * 0.000137 + std::sin(i) * 1e-5;
        p.lon = lon - i * 0.000291 + std::cos(i * 0.7) * 3e-6;
        if (i % 3)
            p.ele = 1500 + 40 * std::sin(i * 0.05) + i / 7.0;
        if (i % 5) {
            const int t = startSecond + i * 3;
            p.time = QString::asprintf("2026-09-05T%02d:%02d:%02dZ", t / 3600, t / 60 % 60, t % 60);
        }
        points.append(p);
    }
    return points;
}

inline const QList<ExportCase>& exportCases()
{
    static const QList<ExportCase> cases{
        {"track.gpx", "Tom & Jerry <1>",
         makeTrip("track", {{},
                            {{46.497, 9.841, 1842.0, "2026-09-05T09:00:00Z"}, {46.0, -9.85, {}, {}}},
                            {},
                            {{0.00001, -180.0, 0.000005, ""}, {-0.0, 179.99999999999997, {}, "2026-09-05T09:10:00Z"}}})},
        {"route.gpx", "Piz \"Lunghin\" l'Alp",
         makeTrip("route", {{{46.4, 9.7, {}, "2026-09-05T09:00:00Z"}},
                            {{46.41, 9.71, {}, {}}, {-33.9, 18.4, -5.5, {}}}})},
        {nullptr, QStringLiteral("山路 – Säntis"),
         makeTrip("track", {walk(700, 47.249, 9.343, 32400), walk(300, 47.3, 9.2, 36000), {}})},
        {nullptr, "Two legs", makeTrip("route", {walk(40, -33.9, 18.4, 3600), walk(25, -34.0, 18.5, 7200)})},
    };
    return cases;
}

}  // namespace gpxtest
