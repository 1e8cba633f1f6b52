#pragma once
// Great-circle helpers on a sphere of radius 6,371,000 m. Degrees in, metres or degrees out.
// Thread rule: pure functions.

#include <optional>

/// Haversine distance in metres between two positions given in degrees. Symmetric.
double haversineDistance(double lat1, double lon1, double lat2, double lon2);

/// Initial great-circle course in degrees [0, 360) from the first position towards the second;
/// nothing when the two lie less than 1 m apart (or the distance is not a number).
std::optional<double> initialBearing(double lat1, double lon1, double lat2, double lon2);
