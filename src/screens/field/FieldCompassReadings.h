#pragma once
// What the compass home screen shows, as plain functions of the values it reads: the heading and
// its readout, the dial's inputs, the relative bearing the target card turns into guidance, the
// bottom rows' values, and which state the page is in. The page model (FieldCompassViewModel)
// gathers the inputs from the parts and hands the results to QML; nothing here reads the state
// itself, so every reading is tested as a table.
//
// Sample mode shows fixed illustrative values (heading from the sensors' sample heading, 46.497,
// 9.841, 1,842 m or the manual reference, 812.6 hPa, sunset "19:54"). A heading is shown in sample
// mode or while a live heading exists. Degrees are clockwise from north. Texts come in the given
// interface language; a value that cannot be computed is "—" (key unknownValue).
//
// Thread rule: pure functions.

#include "model/Instant.h"
#include "model/K.h"
#include "model/Vocabularies.h"
#include "screens/field/FieldCompassDial.h"
#include "services/LocationAvailability.h"
#include "services/LocationFix.h"
#include "services/SolarEvents.h"

#include <QSizeF>
#include <QString>
#include <QTimeZone>
#include <optional>
#include <utility>

namespace FieldCompassReadings {

/// The page's size before its first layout.
inline constexpr QSizeF defaultViewport{393, 760};

/// min(max(width - 40, 200), min(max(height - 330, 220), 320)): 200 to 320. A viewport that is
/// not a finite size counts as 0 x 0.
double dialSide(QSizeF viewport);
/// The width of the readout laid over the dial: max(side - 124, 120).
double readoutWidth(double dialSide);

/// What the heading readings read.
struct HeadingInputs {
    bool sampleMode = false;
    std::optional<double> currentHeading;  ///< the live heading for the chosen north, [0, 360)
    double sampleHeading = 254;
    QSNorth north = QSNorth::trueNorth;
};

bool headingShown(const HeadingInputs& in);
/// Whole degrees 0...359 and the 16-wind name. A live heading already follows the chosen north;
/// the sample heading takes the magnetic correction here.
std::pair<int, QString> headingPoint(const HeadingInputs& in);
/// The unrounded heading the dial turns by, [0, 360).
double displayHeading(const HeadingInputs& in);

/// B: the whole degrees of the great-circle bearing to the target for the chosen north; none
/// without a shown heading or without a bearing (no target, no position, closer than 1 m).
std::optional<int> targetBearingDegrees(const HeadingInputs& in, std::optional<double> guidanceBearing);
/// ((B - H + 540) mod 360) - 180 with H the shown whole degrees: -180 up to 179, negative when
/// the target lies to the left. Straight behind is -180.
std::optional<int> relativeBearing(const HeadingInputs& in, std::optional<double> guidanceBearing);
int relativeBearing(int targetDegrees, int headingDegrees);

/// The dial's inputs: turning by the unrounded heading, the wedge at B, the index with a heading;
/// north-up without wedge or index when no heading is shown.
FieldCompassDialInput dialInput(double side, const HeadingInputs& in, std::optional<double> guidanceBearing);

/// "True north", or "Magnetic north" when magnetic is chosen or the live reading has no true heading.
QString northLabel(Lang lang, QSNorth north, bool trueNorthUnavailable);
/// The readout's first line: "Current heading · True north".
QString readoutCaption(Lang lang, QSNorth north, bool trueNorthUnavailable);
/// The readout's accessibility label: "254° · WSW", or "Heading unavailable".
QString readoutLabel(Lang lang, const HeadingInputs& in);

/// The position the coordinates row shows: the live fix, else the sample position in sample mode.
std::optional<std::pair<double, double>> shownPosition(const std::optional<LocationFix>& liveFix, bool sampleMode);
QString coordinatesText(Lang lang, QSCoords format, const std::optional<LocationFix>& liveFix, bool sampleMode);
/// Outside sample mode "—" with neither anchor nor calibration, else the fused elevation; in
/// sample mode the calibration, else 1,842 m.
QString elevationText(Lang lang, QSUnits units, bool sampleMode, std::optional<double> calibration, bool hasAnchor,
                      double fusedElevation);
QString pressureText(Lang lang, QSPressure unit, bool sampleMode, std::optional<double> currentHPA);
/// Today's sunset in the device's zone outside sample mode ("—" on days without one), "19:54" in it.
QString sunsetText(Lang lang, bool sampleMode, const std::optional<SolarEvents>& events, const QTimeZone& zone);

/// The waiting card and the no-fix source line show outside sample mode without a live fix.
bool showsNoFix(bool sampleMode, bool hasLiveLocation);
/// The note under the dial shows outside sample mode without a live heading.
bool showsHeadingNote(const HeadingInputs& in);
/// The waiting card's button: "Open Settings" while location is denied, else "Allow location".
K allowLocationKey(LocationAvailability availability);

/// What a tap on the copy button leaves: the text to put on the pasteboard (none when there is no
/// position to copy: the clipboard is left alone) and the toast.
struct CopyOutcome {
    std::optional<QString> pasteboardText;
    K toast = K::coordinatesCopied;
    friend bool operator==(const CopyOutcome&, const CopyOutcome&) = default;
};
CopyOutcome copyCoordinates(Lang lang, QSCoords format, const std::optional<LocationFix>& liveFix, bool sampleMode,
                            bool hasLiveLocation);

}  // namespace FieldCompassReadings
