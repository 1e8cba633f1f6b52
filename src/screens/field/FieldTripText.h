#pragma once
// The texts that the trip lists show for one trip: the date of the trip row and the latest trip
// card, the row's detail line, the card's source badge, caption and three figures.
//
// A listed trip's time is its end time, else its start time (ISO-8601 texts read with the shared
// formatter). A present end time that does not read gives no time: it never falls back to the
// start. Without a time the date is "—". Dates are the medium date of the interface language in
// the given zone (the device's current zone on screen).
// For assistive technology a listed trip is a button named "View trip" whose description holds
// its title and then the hint of its menu ("Rename / Delete trip"), as a place row's hint names
// its own two actions.
// Thread rule: pure functions.

#include "model/Instant.h"
#include "model/K.h"
#include "model/QSTrip.h"
#include "model/Vocabularies.h"

#include <QString>
#include <QTimeZone>
#include <optional>

struct QSTripStats;

/// The card's figures, left to right.
struct FieldTripFigures {
    QString distance;
    QString ascent;    // "—" without an ascent
    QString duration;  // "—" without a duration

    bool operator==(const FieldTripFigures&) const = default;
};

struct FieldTripText {
    /// The moment a trip is listed by: endedAt, else startedAt; nothing when the chosen text is
    /// absent or does not read.
    static std::optional<Instant> listedTime(const QSTrip& trip);

    /// The medium date of listedTime, or "—".
    static QString dateText(const QSTrip& trip, Lang lang, const QTimeZone& zone);

    /// The trip row's second line: date, " · ", distance.
    static QString rowDetail(const QSTrip& trip, double lengthMetres, Lang lang, QSUnits units,
                             const QTimeZone& zone);

    /// The source badge: recorded, imported, any other text "Outing"; none for sample and starter.
    static std::optional<K> sourceBadgeKey(const QString& source);

    /// The card's caption: date, then " · " and the badge when there is one.
    static QString caption(const QSTrip& trip, Lang lang, const QTimeZone& zone);

    static FieldTripFigures figures(const QSTripStats& stats, Lang lang, QSUnits units);

    /// "Rename / Delete trip": the two items of a listed trip's menu.
    static QString actionsHint(Lang lang);
    /// The title, " · ", then actionsHint.
    static QString accessibleDescription(const QString& title, Lang lang);
};
