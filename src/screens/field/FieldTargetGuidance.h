#pragma once
// What the compass home's target card shows, as plain functions of the values it reads: which way
// to turn, the one-line status under the readings, and the three reading cells (bearing or turn,
// straight-line distance, elevation difference). FieldCompassViewModel gathers the inputs from
// the parts and hands the results to QML; nothing here reads the state itself.
//
// Degrees are clockwise from north; a relative bearing lies in -180 up to but excluding 180,
// negative to the left. Distances and elevations are metres. Texts come in the given interface
// language; a value that cannot be computed is "—" (key unknownValue).
//
// Thread rule: pure functions.

#include "model/K.h"
#include "model/Vocabularies.h"

#include <QString>
#include <QVariantMap>
#include <optional>

namespace FieldTargetGuidance {

/// Which way to turn for relative bearing r: |r| up to 12 ahead, up to 60 front, up to 125 side,
/// beyond that back; each bound belongs to the nearer band. Negative is left, so -180 is back left.
K turnGuidance(double relativeBearing);

/// What the status line reads.
struct StatusInputs {
    bool hasTarget = false;
    /// Location is active and a fix is present (sample mode is not looked at).
    bool activeFix = false;
    bool sampleMode = false;
    double distance = 0;            ///< the guidance distance, metres
    std::optional<double> bearing;  ///< the guidance bearing, degrees
};
/// The first rule that holds: no target -> none; no active fix outside sample mode ->
/// fieldTargetNeedsFix; closer than 1 m -> fieldAtPosition; no bearing -> fieldNoPositionTarget.
std::optional<K> targetStatusKey(const StatusInputs& in);

/// Readings with and without the status: an active fix or sample mode.
inline bool readingsShown(bool activeFix, bool sampleMode) { return activeFix || sampleMode; }

/// A reading's value line: the number in the large bold style and, when not empty, its unit.
struct ReadingValue {
    QString number;
    QString unit;
    friend bool operator==(const ReadingValue&, const ReadingValue&) = default;
};
/// Splits a formatted value at its last blank: "1.23 km" -> "1.23" + "km"; no blank -> all number.
ReadingValue splitAtLastBlank(const QString& text);

/// The bearing cell. With a relative bearing: the turn label, an arrow turned by r and |r| rounded
/// (halves away from zero) with "°". Otherwise, with a target and a bearing: fieldBearingLabel and
/// the compass degrees for the chosen north. Otherwise nothing is drawn.
struct BearingCell {
    bool shown = false;
    QString label;
    bool showsArrow = false;
    double arrowRotation = 0;  ///< degrees clockwise
    ReadingValue value;
    friend bool operator==(const BearingCell&, const BearingCell&) = default;
};
BearingCell bearingCell(Lang lang, QSNorth north, std::optional<double> relativeBearing, bool hasTarget,
                        std::optional<double> guidanceBearing);

/// The distance cell's value: "—" without a target, else the formatted distance, split.
ReadingValue distanceValue(Lang lang, QSUnits units, bool hasTarget, double distance);

/// The elevation cell's value. Unknown (no target, no difference, or not a number): "—" alone,
/// drawn in the large regular style and muted. Otherwise the sign and the rounded magnitude in the
/// chosen units; the sign follows the value as shown, so a difference that rounds to zero is "+0".
struct ElevationValue {
    bool known = false;
    ReadingValue value;
    friend bool operator==(const ElevationValue&, const ElevationValue&) = default;
};
ElevationValue elevationDeltaValue(Lang lang, QSUnits units, bool hasTarget, std::optional<double> delta);

/// One cell read as one accessibility element: the label, then the number and the unit ("37°").
QString cellAccessibleText(const QString& label, const ReadingValue& value);

/// Everything the card reads, gathered by the page model.
struct CardInputs {
    Lang lang = Lang::zh;
    QSUnits units = QSUnits::metric;
    QSNorth north = QSNorth::trueNorth;
    bool hasTarget = false;
    QString targetName;  ///< the target's display name
    bool placesEmpty = true;
    bool activeFix = false;
    bool sampleMode = false;
    double distance = 0;  ///< the guidance to the target
    std::optional<double> bearing;
    std::optional<double> relativeBearing;  ///< the page's reading, whole degrees
    std::optional<double> elevationDelta;
};

/// The card as QML shows it, plain values only, but for its bearing cell (bearingValues):
///   hasTarget, targetLabel ("Target"), targetName, switchText, noTargetText, chooseText ("Save this
///   position" without places, else "Switch"), readingsShown, statusText ("" for none);
///   distanceLabel, distanceNumber, distanceUnit, distanceAccessible;
///   elevationLabel, elevationKnown, elevationNumber, elevationUnit, elevationAccessible.
QVariantMap cardValues(const CardInputs& in);
/// The card's bearing cell, the one part that turns with the heading: bearingShown, bearingLabel,
/// bearingArrow (bool), bearingRotation, bearingNumber, bearingUnit, bearingAccessible.
QVariantMap bearingValues(const CardInputs& in);

}  // namespace FieldTargetGuidance
