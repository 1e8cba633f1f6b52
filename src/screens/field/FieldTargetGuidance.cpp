/*
 * Turns raw guidance numbers into finished texts and packs them into string-keyed maps for QML.
 * cardValues and bearingValues form the outer layer: they pass the fields of one CardInputs to the
 * smaller functions, which pick a text key, format a number and split it into number and unit.
 * Because the bearing has its own map, a new heading needs only bearingValues to run again. No
 * call leaves anything behind for the next, so they can be made in any order.
 */
#include "screens/field/FieldTargetGuidance.h"

#include "model/Formatters.h"
#include "model/TextTable.h"

#include <cmath>

namespace FieldTargetGuidance {

namespace {

// Shared on purpose: bearingCell writes this unit and cellAccessibleText compares with it to leave
// out the blank, so both must use the same string.
const QString degreeSign = QStringLiteral("\u00B0");
const QString minusSign = QStringLiteral("\u2212");

}  // namespace

K turnGuidance(double r)
{
    const double a = std::abs(r);
    const bool left = r < 0;
    // The bands are tested from narrow to wide, so each test needs only its upper bound: -60
    // passes the second test and gives left front, while 60.5 falls through to right side.
    if (!(a > 12))  // also a relative bearing that is not a number: no turn to suggest
        return K::fieldTurnAhead;
    if (a <= 60)
        return left ? K::fieldTurnLeftFront : K::fieldTurnRightFront;
    if (a <= 125)
        return left ? K::fieldTurnLeftSide : K::fieldTurnRightSide;
    return left ? K::fieldTurnLeftRear : K::fieldTurnRightRear;
}

std::optional<K> targetStatusKey(const StatusInputs& in)
{
    if (!in.hasTarget)
        return std::nullopt;
    if (!in.activeFix && !in.sampleMode)
        return K::fieldTargetNeedsFix;
    // Tested before the bearing, so at 0.5 m the answer is fieldAtPosition even when there is no
    // bearing. A distance that is not a number fails this test and goes on to the bearing.
    if (in.distance < 1)
        return K::fieldAtPosition;
    if (!in.bearing)
        return K::fieldNoPositionTarget;
    return std::nullopt;
}

ReadingValue splitAtLastBlank(const QString& text)
{
    // The last blank is taken so that blanks within the number stay with it: "1 234 m" gives "1
    // 234" and "m". The blank itself is dropped.
    const qsizetype blank = text.lastIndexOf(u' ');
    if (blank < 0)
        return {text, {}};
    return {text.left(blank), text.mid(blank + 1)};
}

BearingCell bearingCell(Lang lang, QSNorth north, std::optional<double> relativeBearing, bool hasTarget,
                        std::optional<double> guidanceBearing)
{
    BearingCell cell;
    // A finite relative bearing wins whatever hasTarget says; an infinite one or NaN counts as
    // absent and falls through to the compass bearing. The sign survives only in the label and the
    // arrow: -37.5 gives left front, the arrow at -37.5 and the value 38.
    if (relativeBearing && std::isfinite(*relativeBearing)) {
        const double r = *relativeBearing;
        cell.shown = true;
        cell.label = ::tr(lang, turnGuidance(r));
        cell.showsArrow = true;
        cell.arrowRotation = r;
        // std::round rounds halves away from zero, as the readout does.
        cell.value = {QString::number(qint64(std::round(std::abs(r)))), degreeSign};
        return cell;
    }
    // The arrow fields keep their defaults here, since a compass bearing alone does not say which
    // way to turn.
    if (hasTarget && guidanceBearing && std::isfinite(*guidanceBearing)) {
        cell.shown = true;
        cell.label = ::tr(lang, K::fieldBearingLabel);
        cell.value = {QString::number(compassPoint(north, *guidanceBearing).first), degreeSign};
    }
    return cell;
}

ReadingValue distanceValue(Lang lang, QSUnits units, bool hasTarget, double distance)
{
    // Checked first so that the default distance of 0 is not shown as a real reading when there is
    // no target.
    if (!hasTarget)
        return {::tr(lang, K::unknownValue), {}};
    return splitAtLastBlank(formatDistance(units, distance));
}

ElevationValue elevationDeltaValue(Lang lang, QSUnits units, bool hasTarget, std::optional<double> delta)
{
    if (!hasTarget || !delta || !std::isfinite(*delta))
        return {false, {::tr(lang, K::unknownValue), {}}};
    // The magnitude is rounded as formatElevation rounds it (halves away from zero, in the shown
    // unit); that rounding is symmetric, so the shown value is negative exactly when the rounded
    // signed value is.
    const double shown = units == QSUnits::imperial ? *delta * feetPerMetre : *delta;
    // Converted before rounding because the unit decides the sign: -0.2 m rounds to zero in metres
    // and gets a plus, but is about -0.66 ft, which rounds to -1 and gets a minus.
    const bool negative = std::round(shown) < 0;
    // Only the magnitude is formatted, which leaves the sign to the prepend below.
    ReadingValue magnitude = splitAtLastBlank(formatElevation(units, std::abs(*delta)));
    if (magnitude.unit.isEmpty())  // beyond what whole digits can show: "—"
        return {false, {::tr(lang, K::unknownValue), {}}};
    magnitude.number.prepend(negative ? minusSign : QStringLiteral("+"));
    return {true, magnitude};
}

QString cellAccessibleText(const QString& label, const ReadingValue& value)
{
    QString text = label + u' ' + value.number;
    // The degree sign is read with its number ("37°"); a unit word is read after a blank.
    if (!value.unit.isEmpty())
        text += (value.unit == degreeSign ? QString() : QStringLiteral(" ")) + value.unit;
    return text;
}

QVariantMap cardValues(const CardInputs& in)
{
    QVariantMap card;
    card[QStringLiteral("hasTarget")] = in.hasTarget;
    card[QStringLiteral("targetLabel")] = ::tr(in.lang, K::currentTarget);
    card[QStringLiteral("targetName")] = in.hasTarget ? in.targetName : QString();
    card[QStringLiteral("switchText")] = ::tr(in.lang, K::fieldSwitchTarget);
    card[QStringLiteral("noTargetText")] = ::tr(in.lang, K::targetNone);
    card[QStringLiteral("chooseText")] = ::tr(in.lang, in.placesEmpty ? K::savePlace : K::fieldSwitchTarget);
    card[QStringLiteral("readingsShown")] = in.hasTarget && readingsShown(in.activeFix, in.sampleMode);
    // The fields are matched by position, and three of them are bool: a changed order in
    // StatusInputs would still compile here and give the wrong status.
    const std::optional<K> status = targetStatusKey({in.hasTarget, in.activeFix, in.sampleMode, in.distance, in.bearing});
    card[QStringLiteral("statusText")] = status ? ::tr(in.lang, *status) : QString();

    const QString distanceLabel = ::tr(in.lang, K::fieldStraightNotRoute);
    const ReadingValue distance = distanceValue(in.lang, in.units, in.hasTarget, in.distance);
    card[QStringLiteral("distanceLabel")] = distanceLabel;
    card[QStringLiteral("distanceNumber")] = distance.number;
    card[QStringLiteral("distanceUnit")] = distance.unit;
    card[QStringLiteral("distanceAccessible")] = cellAccessibleText(distanceLabel, distance);

    const QString elevationLabel = ::tr(in.lang, K::fieldDeltaLabel);
    const ElevationValue elevation = elevationDeltaValue(in.lang, in.units, in.hasTarget, in.elevationDelta);
    card[QStringLiteral("elevationLabel")] = elevationLabel;
    card[QStringLiteral("elevationKnown")] = elevation.known;
    card[QStringLiteral("elevationNumber")] = elevation.value.number;
    card[QStringLiteral("elevationUnit")] = elevation.value.unit;
    card[QStringLiteral("elevationAccessible")] = cellAccessibleText(elevationLabel, elevation.value);
    return card;
}

QVariantMap bearingValues(const CardInputs& in)
{
    const BearingCell bearing = bearingCell(in.lang, in.north, in.relativeBearing, in.hasTarget, in.bearing);
    QVariantMap cell;
    cell[QStringLiteral("bearingShown")] = bearing.shown;
    cell[QStringLiteral("bearingLabel")] = bearing.label;
    cell[QStringLiteral("bearingArrow")] = bearing.showsArrow;
    cell[QStringLiteral("bearingRotation")] = bearing.arrowRotation;
    cell[QStringLiteral("bearingNumber")] = bearing.value.number;
    cell[QStringLiteral("bearingUnit")] = bearing.value.unit;
    // A hidden cell has an empty label and value, which cellAccessibleText would still join into a
    // single blank, so it is given an empty text instead.
    cell[QStringLiteral("bearingAccessible")] = bearing.shown ? cellAccessibleText(bearing.label, bearing.value) : QString();
    return cell;
}

}  // namespace FieldTargetGuidance
