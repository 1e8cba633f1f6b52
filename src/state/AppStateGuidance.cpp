// AppState: one notion of where the user is, and the distance, bearing and height difference to a
// place from there.

#include "state/AppState.h"

#include "services/Geodesy.h"

AppState::Position AppState::currentPosition() const
{
    if (!isSampleMode() && m_locationAvailability == LocationAvailability::active && m_locationFix)
        return {m_locationFix->lat, m_locationFix->lon, std::nullopt};
    // Only the last segment counts: an empty one means the walk has not reached a point yet.
    if (const std::optional<QSTrip> trip = activeTrip(); trip && !trip->segments.isEmpty()
        && !trip->segments.constLast().isEmpty()) {
        const QSTripPoint& end = trip->segments.constLast().constLast();
        return {end.lat, end.lon, end.ele};
    }
    return {sampleLatitude, sampleLongitude, m_calibration.value_or(defaultElevationM)};
}

AppState::Guidance AppState::targetGuidance(const QSPlace& place) const
{
    if (!isSampleMode() && !liveLocationFix())
        return {};
    const Position from = currentPosition();
    return {haversineDistance(from.lat, from.lon, place.lat, place.lon),
            initialBearing(from.lat, from.lon, place.lat, place.lon)};
}

std::optional<double> AppState::targetElevationDifference(const QSPlace& place) const
{
    if (isSampleMode()) {
        const Position from = currentPosition();
        if (!from.ele || !place.ele)
            return std::nullopt;
        return *place.ele - *from.ele;
    }
    if (!m_gpsAnchor || !place.ele)
        return std::nullopt;
    return *place.ele - m_gpsAnchor->estimatedAltitude(currentPressureHPA());
}
