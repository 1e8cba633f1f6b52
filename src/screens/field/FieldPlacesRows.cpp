/*
 * Turns the places, the target id and the trips into the ordered rows of the page, and builds the
 * texts those rows show. Rows hold positions in the lists they were built from, so they are valid
 * only as long as those lists stay unchanged. The text functions take everything they need as
 * arguments and handle the missing position first, so a distance is formatted only when there is
 * one to show.
 */
#include "screens/field/FieldPlacesRows.h"

#include "model/Formatters.h"
#include "model/TextTable.h"

namespace FieldPlacesRows {

namespace {

const QString dotSeparator = QStringLiteral(" \u00B7 ");

bool isRoute(const QSTrip& trip) { return trip.kind == FieldPlacesRows::routeKind; }

}  // namespace

std::optional<qsizetype> targetIndex(const QList<QSPlace>& places, const std::optional<QString>& targetId)
{
    if (!targetId)
        return std::nullopt;
    // If several places share the id, the first one is the target.
    for (qsizetype i = 0; i < places.size(); ++i)
        if (places[i].id == *targetId)
            return i;
    return std::nullopt;
}

QList<Row> buildRows(const QList<QSPlace>& places, const std::optional<QString>& targetId, const QList<QSTrip>& trips)
{
    QList<Row> rows;
    // Six is the most that can come on top of the records: heading, source line, target card,
    // empty card and two group labels.
    rows.reserve(places.size() + trips.size() + 6);
    rows.append({Kind::heading});
    rows.append({Kind::sourceLine});
    if (const auto target = targetIndex(places, targetId))
        rows.append({Kind::targetCard, *target});
    if (places.isEmpty() && trips.isEmpty()) {
        rows.append({Kind::emptyCard});
        return rows;
    }

    // A place is "other" when its id differs from the target id, so a second place with the
    // target's id is left out of the list as well.
    const auto appendGroup = [&rows](Kind kind, K title, auto&& belongs, const auto& list) {
        const qsizetype labelAt = rows.size();
        rows.append({Kind::groupLabel, 0, title});
        for (qsizetype i = 0; i < list.size(); ++i)
            if (belongs(list[i]))
                rows.append({kind, i});
        const qsizetype count = rows.size() - labelAt - 1;
        // Nothing belonged to the group, so the label is still the last row and is taken out
        // again.
        if (count == 0) {
            rows.removeLast();
            return;
        }
        rows[labelAt].index = count;
        rows.last().last = true;
    };
    // A target id that matches no place gives no target card, and all places are listed here under
    // the "other places" title.
    appendGroup(
        Kind::place, listTitleKey(targetId.has_value()),
        [&targetId](const QSPlace& p) { return !targetId || p.id != *targetId; }, places);
    appendGroup(Kind::route, K::routesSection, isRoute, trips);
    return rows;
}

K listTitleKey(bool hasTargetId) { return hasTargetId ? K::fieldOtherPlaces : K::fieldAllPlaces; }

QString targetPositionLine(Lang lang, QSUnits units, QSNorth north, bool positionAvailable, double distance,
                           std::optional<double> bearing)
{
    if (!positionAvailable)
        return ::tr(lang, K::fieldNoPositionTarget);
    // Tested before the bearing, so that standing at the target is reported even when there is no
    // bearing.
    if (distance < 1)
        return ::tr(lang, K::fieldAtPosition);
    if (!bearing)
        return ::tr(lang, K::fieldNoPositionTarget);
    return QString::number(compassPoint(north, *bearing).first) + u'\u00B0' + dotSeparator
           + formatDistance(units, distance);
}

QString placeDistanceText(Lang lang, QSUnits units, bool positionAvailable, double distance)
{
    if (!positionAvailable)
        return ::tr(lang, K::locationUnavailable);
    if (distance < 1)
        return ::tr(lang, K::fieldAtPosition);
    return formatDistance(units, distance);
}

QString placeDetailLine(QSCoords coords, double lat, double lon, const QString& distanceText)
{
    QString distance = distanceText;
    // Only the blanks inside the distance change. The separators keep ordinary spaces, so the line
    // can still break between its parts.
    distance.replace(u' ', u'\u00A0');
    return formatCoordinatePair(coords, lat, lon) + dotSeparator + distance;
}

QString placeAccessibleName(Lang lang, const QString& displayName)
{
    return ::tr(lang, K::setTargetAction) + dotSeparator + displayName;
}

QString placeAccessibleDescription(Lang lang)
{
    return ::tr(lang, K::renameAction) + QStringLiteral(" / ") + ::tr(lang, K::deleteAction);
}

}  // namespace FieldPlacesRows
