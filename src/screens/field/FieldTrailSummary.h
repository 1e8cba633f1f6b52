#pragma once
// The order and the totals of the trail screen.
//
// Order: newest first by a trip's sort date, stable (equal dates keep the stored order). An active
// trip sorts as the latest possible date, so active trips come first in stored order; a trip
// without a usable listed time (FieldTripText::listedTime) sorts as the earliest, so such trips come
// last in stored order.
//
// Totals count only the user's own trips (source neither "sample" nor "starter"): the sum of their
// lengths (metres, 0 without any), how many there are, the sum of the ascents that exist (absent
// when none does) and the highest elevation of any of their points (absent when no point has one).
// Per-trip figures come in as FieldTripFacts, so that a caller can keep them per trip and recompute
// only a trip that changed.
// Thread rule: pure functions.

#include "model/QSTrip.h"

struct QSTripStats;

#include <QList>
#include <optional>

/// What the totals need of one trip.
struct FieldTripFacts {
    double length = 0;              // metres
    std::optional<double> ascent;   // metres
    std::optional<double> highest;  // metres, the largest point elevation

    static FieldTripFacts of(const QSTrip& trip);
    /// The same from statistics already computed for the trip.
    static FieldTripFacts of(const QSTrip& trip, const QSTripStats& stats);
    bool operator==(const FieldTripFacts&) const = default;
};

struct FieldTrailTotals {
    double totalDistance = 0;
    int tripCount = 0;
    std::optional<double> totalAscent;
    std::optional<double> highestPoint;

    bool operator==(const FieldTrailTotals&) const = default;
};

struct FieldTrailSummary {
    /// Seconds since 1970, +infinity for an active trip, -infinity without a usable time.
    static double sortDate(const QSTrip& trip);

    /// Positions into `trips`, newest first, stable.
    static QList<qsizetype> sortedOrder(const QList<QSTrip>& trips);

    /// The first position of sortedOrder (the latest trip) without sorting; -1 for no trips.
    static qsizetype newestRow(const QList<QSTrip>& trips);

    /// Whether a trip counts towards the totals.
    static bool isCounted(const QSTrip& trip);

    /// Whether any trip is a starter trip (which the totals leave out, and a note says so).
    static bool showsStarterNote(const QList<QSTrip>& trips);

    /// The largest point elevation of a trip, over every segment.
    static std::optional<double> highestElevation(const QSTrip& trip);

    /// The totals over the counted trips; `facts[i]` belongs to `trips[i]`.
    static FieldTrailTotals totals(const QList<QSTrip>& trips, const QList<FieldTripFacts>& facts);
};
