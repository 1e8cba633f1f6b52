#pragma once
// The places screen as a list of typed rows, and the texts of those rows, as plain functions of
// the places, target and trips. The page is one virtualised list: the heading, the source line,
// the target card, the group labels, one row per place and per route, and the empty card are all
// rows of one model (FieldPlacesViewModel), so only the rows on screen are ever built.
//
// Which rows, in order: heading, source line; the target card when a stored place carries the
// target id; then, when the app holds neither places nor trips, the empty card and nothing else;
// otherwise the places other than the target under their group label, then the trips of kind
// "route" in stored order under theirs. A row refers to its record by position in the lists it
// was built from; the model rebuilds the rows whenever those lists change.
//
// Distances are metres, bearings degrees clockwise from north. Texts come in the given interface
// language.
// Thread rule: pure functions.

#include "model/K.h"
#include "model/QSPlace.h"
#include "model/QSTrip.h"
#include "model/Vocabularies.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace FieldPlacesRows {

enum class Kind {
    heading,
    sourceLine,
    targetCard,
    groupLabel,
    place,
    route,
    emptyCard
};

struct Row {
    Kind kind = Kind::heading;
    /// place: index in places; route: index in trips; targetCard: index of the target place;
    /// groupLabel: the number of rows under it. Unused otherwise (-1).
    qsizetype index = -1;
    /// groupLabel: the title key.
    K title = K::unknownValue;
    /// place and route rows: the last of their group (no hairline after it).
    bool last = false;
    friend bool operator==(const Row&, const Row&) = default;
};

/// The kind of the trips the page lists as routes.
inline constexpr QStringView routeKind = u"route";

/// The first place whose id is targetId, as the target card shows it; none without a match.
std::optional<qsizetype> targetIndex(const QList<QSPlace>& places, const std::optional<QString>& targetId);

/// The page's rows, in order (see above).
QList<Row> buildRows(const QList<QSPlace>& places, const std::optional<QString>& targetId, const QList<QSTrip>& trips);

/// fieldOtherPlaces whenever a target id is set, even one that matches no place; else fieldAllPlaces.
K listTitleKey(bool hasTargetId);

/// The target card's second line. No position: fieldNoPositionTarget; closer than 1 m:
/// fieldAtPosition; no bearing: fieldNoPositionTarget; else "48° · 1.25 km" (compass degrees for
/// the chosen north, then the distance).
QString targetPositionLine(Lang lang, QSUnits units, QSNorth north, bool positionAvailable, double distance,
                           std::optional<double> bearing);

/// A place row's distance: locationUnavailable without a position, fieldAtPosition closer than
/// 1 m, else the formatted distance.
QString placeDistanceText(Lang lang, QSUnits units, bool positionAvailable, double distance);

/// "46.49700° N · 9.84100° E · 1.25 km", the distance's blanks made no-break spaces so the number
/// never parts from its unit at a line break.
QString placeDetailLine(QSCoords coords, double lat, double lon, const QString& distanceText);

/// "Set as target · <name>".
QString placeAccessibleName(Lang lang, const QString& displayName);
/// "Rename / Delete place".
QString placeAccessibleDescription(Lang lang);

}  // namespace FieldPlacesRows
