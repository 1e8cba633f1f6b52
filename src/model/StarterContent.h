#pragma once
// The built-in content of a new installation and of the demonstrations: three places and two
// finished trips around Morteratsch (source "starter"), the 12-point sample track (lasting
// 2 h 47 min) and the 5-point sample walk that ends at the demonstration position 46.497, 9.841,
// 1842 m. Degrees, metres, ISO-8601 times in UTC; every point has an elevation and a time.
//
// Every function gives a value: the lists are implicitly shared, so changing a received copy never
// changes what later calls give.
// Thread rule: constant data, built once on first use (thread-safe); callable from any thread.

#include "model/QSPlace.h"
#include "model/QSTrip.h"
#include "model/Vocabularies.h"

#include <QList>
#include <QStringList>

/// The three starter places in order, named in English for `en` and in Chinese otherwise.
QList<QSPlace> starterPlaces(Lang lang);

/// The two finished starter trips in order (the ridge over sampleTrackPoints, the glacier walk over
/// sampleWalkPoints), each of one segment.
QList<QSTrip> starterTrips(Lang lang);

/// The sample track: the starter ridge, the demo preview trip and the reference for stored copies.
const QSSegment& sampleTrackPoints();

/// The sample walk, added one point at a time by the demonstration walk.
const QSSegment& sampleWalkPoints();

/// The ids of the starter places and trips, by which stored copies are recognised.
const QStringList& starterPlaceIds();
const QStringList& starterTripIds();
