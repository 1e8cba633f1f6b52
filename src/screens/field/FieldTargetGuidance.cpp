#include "screens/field/FieldTargetGuidance.h"

#include "model/Formatters.h"
#include "model/TextTable.h"

#include <cmath>

namespace FieldTargetGuidance {

namespace {

const QString degreeSign = QStringLiteral("\u00B0");
const QString minusSign = QStringLiteral("\u2212");

}  // namespace

K turnGuidance(double r)
{
    const double a = std::abs(r);
    const bool left = r < 0;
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
    if (in.distance < 1)
        return K::fieldAtPosition;
    if (!in.bearing)
        return K::fieldNoPositionTarget;
    return std::nullopt;
}

ReadingValue splitAtLastBlank(const QString& text)
{
    const qsizetype blank = text.lastIndexOf(u' ');
    if (blank < 0)
        return {text, {}};
    return {text.left(blank), text.mid(blank + 1)};
}

BearingCell bearingCell(Lang lang, QSNorth north, std::optional<double> relativeBearing, bool hasTarget,
                        std::optional<double> guidanceBearing)
{
    BearingCell cell;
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
    if (hasTarget && guidanceBearing && std::isfinite(*guidanceBearing)) {
        cell.shown = true;
        cell.label = ::tr(lang, K::fieldBearingLabel);
        cell.value = {QString::number(compassPoint(north, *guidanceBearing).first), degreeSign};
    }
    return cell;
}

ReadingValue distanceValue(Lang lang, QSUnits units, bool hasTarget, double distance)
{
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
    const bool negative = std::round(shown) < 0;
    ReadingValue magnitude = splitAtLastBlank(formatElevation(units, std::abs(*delta)));
    if (magnitude.unit.isEmpty())  // beyond what whole digits can show: "—"
        return {false, {::tr(lang, K::unknownValue), {}}};
    magnitude.number.prepend(negative ? minusSign : QStringLiteral("+"));
    return {true, magnitude};
}

QString cellAccessibleText(const QString& label, const ReadingValue& value)
{
    QString text = label + u' ' + value.number;
    if (!value.unit.isEmpty())
        text += u' ' + value.unit;
    return text;
}

}  // namespace FieldTargetGuidance
