#pragma once
// Small builders of records and readings for tests: places, trips, points, fixes, pressures and
// headings, at or near 46.5 N 9.8 E unless told otherwise.

#include "model/Instant.h"
#include "model/QSPlace.h"
#include "model/QSTrip.h"
#include "services/HeadingReading.h"
#include "services/LocationFix.h"
#include "services/PressureReading.h"

#include <QList>
#include <cmath>
#include <optional>

namespace records {
/// 2026-07-01T12:00:00Z: the start of every scripted clock.
inline constexpr Instant start = Instant::fromSecondsSince1970(1782907200.0);
}  // namespace records

inline QSPlace placeOf(const char* id, const char* name, const char* source = "recorded")
{
    return QSPlace{id, name, 46.5, 9.8, std::nullopt, source};
}
inline QSPlace placeNamed(const char* id, const char* name) { return placeOf(id, name); }

/// A trip with the given segments (one empty segment by default), kind "track".
inline QSTrip tripOf(const char* id, const char* source, QSTripStatus status, QList<QSSegment> segments = {{}})
{
    QSTrip t;
    t.id = id;
    t.source = source;
    t.status = status;
    t.kind = "track";
    t.segments = std::move(segments);
    return t;
}

/// A finished recorded trip of one segment of `points` points, 1.1 m apart northwards.
inline QSTrip tripWithPoints(const char* id, const char* name, int points)
{
    QSSegment segment;
    segment.reserve(points);
    for (int i = 0; i < points; ++i)
        segment.append(QSTripPoint{46.5 + i * 1e-5, 9.8, std::nullopt, std::nullopt});
    QSTrip t = tripOf(id, "recorded", QSTripStatus::finished, {segment});
    t.name = name;
    return t;
}

inline qsizetype pointCount(const QSTrip& trip)
{
    qsizetype n = 0;
    for (const QSSegment& s : trip.segments)
        n += s.size();
    return n;
}

/// A fix at a position, 5 m accurate, taken at records::start.
inline LocationFix fixAt(double lat, double lon, std::optional<double> ellipsoidM = {}, std::optional<double> vAcc = {})
{
    LocationFix f;
    f.lat = lat;
    f.lon = lon;
    f.altitudeEllipsoid = ellipsoidM;
    f.horizontalAccuracy = 5;
    f.verticalAccuracy = vAcc;
    f.timestamp = records::start;
    return f;
}

/// A fix `northM` metres north of 46.5 N 9.8 E, taken `seconds` after records::start, `ele` metres
/// above sea level where the geoid is 48 m above the ellipsoid (as in StateFixture::useFlatGeoid).
inline LocationFix fixNorth(double northM, double seconds, double accuracyM = 5, std::optional<double> ele = 1900)
{
    LocationFix f;
    f.lat = 46.5 + northM / 6371000.0 * 180.0 / M_PI;
    f.lon = 9.8;
    f.altitudeMSL = ele;
    if (ele)
        f.altitudeEllipsoid = *ele + 48;
    f.horizontalAccuracy = accuracyM;
    f.verticalAccuracy = ele ? std::optional<double>(4) : std::nullopt;
    f.timestamp = records::start + seconds;
    return f;
}

inline PressureReading pressureOf(double hPa, Instant at = records::start, double relativeM = 0)
{
    return PressureReading{hPa, relativeM, at};
}
