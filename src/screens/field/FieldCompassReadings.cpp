/*
 * Works out what the compass screen shows from the sensor readings, the sample mode flag and the
 * chosen units, as numbers for the dial and finished texts for the rest. Nothing is stored: the
 * functions decide afresh at each call between a real value, a sample value and the unknown text.
 * The heading functions build on each other: headingShown gates the target bearing, and the
 * relative bearing and the dial input are derived from that.
 */
#include "screens/field/FieldCompassReadings.h"

#include "model/Formatters.h"
#include "model/TextTable.h"

#include <algorithm>
#include <cmath>

namespace FieldCompassReadings {

namespace {

constexpr double sampleLatitude = 46.497;
constexpr double sampleLongitude = 9.841;
constexpr double sampleElevationM = 1842;
constexpr double samplePressureHPA = 812.6;
constexpr auto sampleSunset = u"19:54";

bool liveHeading(const HeadingInputs& in) { return !in.sampleMode && in.currentHeading.has_value(); }

double lengthOrZero(double x) { return std::isfinite(x) ? x : 0; }

}  // namespace

// The result stays within 200 to 320: a 390 by 600 viewport gives min(350, 270) = 270, and an
// empty or non-finite one gives min(200, 220) = 200.
double dialSide(QSizeF viewport)
{
    const double width = lengthOrZero(viewport.width());
    const double height = lengthOrZero(viewport.height());
    return std::min(std::max(width - 40, 200.0), std::min(std::max(height - 330, 220.0), 320.0));
}

double readoutWidth(double side) { return std::max(side - 124, 120.0); }

bool headingShown(const HeadingInputs& in) { return in.sampleMode || in.currentHeading.has_value(); }

// Call it only when headingShown holds, since without a live heading it answers from the sample. A
// live heading goes in with trueNorth whatever in.north says, matching displayHeading, which
// returns it unchanged.
std::pair<int, QString> headingPoint(const HeadingInputs& in)
{
    if (liveHeading(in))
        return compassPoint(QSNorth::trueNorth, *in.currentHeading);
    return compassPoint(in.north, in.sampleHeading);
}

double displayHeading(const HeadingInputs& in)
{
    if (liveHeading(in))
        return *in.currentHeading;
    const double d = in.north == QSNorth::magnetic ? 3 : 0;
    // A sample heading of 1 with magnetic north gives -2, which wraps to 358; the fraction is
    // kept, unlike in headingPoint.
    return std::fmod(std::fmod(in.sampleHeading - d, 360.0) + 360.0, 360.0);
}

std::optional<int> targetBearingDegrees(const HeadingInputs& in, std::optional<double> guidanceBearing)
{
    if (!headingShown(in) || !guidanceBearing || !std::isfinite(*guidanceBearing))
        return std::nullopt;
    return compassPoint(in.north, *guidanceBearing).first;
}

// Gives the shorter turn, from -180 to 179, negative to the left: 10 against 350 gives 200 - 180 =
// 20, and an exactly opposite target gives -180.
int relativeBearing(int targetDegrees, int headingDegrees)
{
    // Both are whole degrees in 0...359, so the sum is positive and % is the true modulo.
    return (targetDegrees - headingDegrees + 540) % 360 - 180;
}

std::optional<int> relativeBearing(const HeadingInputs& in, std::optional<double> guidanceBearing)
{
    const auto target = targetBearingDegrees(in, guidanceBearing);
    if (!target)
        return std::nullopt;
    // A target exists only when a heading is shown, so headingPoint is valid here.
    return relativeBearing(*target, headingPoint(in).first);
}

FieldCompassDialInput dialInput(double side, const HeadingInputs& in, std::optional<double> guidanceBearing)
{
    FieldCompassDialInput dial;
    dial.side = side;
    // Without a heading the dial stays at 0 with no wedge and no index, yet remains drawable.
    if (!headingShown(in))
        return dial;
    dial.heading = displayHeading(in);
    if (const auto target = targetBearingDegrees(in, guidanceBearing))
        dial.targetBearing = double(*target);
    dial.showsIndex = true;
    return dial;
}

QString northLabel(Lang lang, QSNorth north, bool trueNorthUnavailable)
{
    const bool magnetic = trueNorthUnavailable || north == QSNorth::magnetic;
    return ::tr(lang, magnetic ? K::magneticNorth : K::trueNorth);
}

QString readoutCaption(Lang lang, QSNorth north, bool trueNorthUnavailable)
{
    return ::tr(lang, K::fieldCurrentHeading) + QStringLiteral(" · ") + northLabel(lang, north, trueNorthUnavailable);
}

QString readoutLabel(Lang lang, const HeadingInputs& in)
{
    if (!headingShown(in))
        return ::tr(lang, K::fieldHeadingUnavailable);
    const auto [degrees, name] = headingPoint(in);
    return QString::number(degrees) + QStringLiteral("° · ") + name;
}

// A live fix wins even in sample mode, unlike the heading, pressure and sunset, where the sample
// wins.
std::optional<std::pair<double, double>> shownPosition(const std::optional<LocationFix>& liveFix, bool sampleMode)
{
    if (liveFix)
        return std::pair{liveFix->lat, liveFix->lon};
    if (sampleMode)
        return std::pair{sampleLatitude, sampleLongitude};
    return std::nullopt;
}

QString coordinatesText(Lang lang, QSCoords format, const std::optional<LocationFix>& liveFix, bool sampleMode)
{
    const auto position = shownPosition(liveFix, sampleMode);
    if (!position)
        return ::tr(lang, K::unknownValue);
    return formatCoordinatePair(format, position->first, position->second);
}

QString elevationText(Lang lang, QSUnits units, bool sampleMode, std::optional<double> calibration, bool hasAnchor,
                      double fusedElevation)
{
    if (sampleMode)
        return formatElevation(units, calibration.value_or(sampleElevationM));
    // fusedElevation counts only once an anchor or a calibration exists.
    if (!hasAnchor && !calibration)
        return ::tr(lang, K::unknownValue);
    return formatElevation(units, fusedElevation);
}

QString pressureText(Lang lang, QSPressure unit, bool sampleMode, std::optional<double> currentHPA)
{
    if (!sampleMode && currentHPA)
        return formatPressure(unit, *currentHPA);
    if (sampleMode)
        return formatPressure(unit, samplePressureHPA);
    return ::tr(lang, K::unknownValue);
}

QString sunsetText(Lang lang, bool sampleMode, const std::optional<SolarEvents>& events, const QTimeZone& zone)
{
    // The events may be present without a sunset, so both are tested.
    if (!sampleMode && events && events->sunset)
        return formatClockTime(*events->sunset, zone);
    if (sampleMode)
        return QString::fromUtf16(sampleSunset);
    return ::tr(lang, K::unknownValue);
}

bool showsNoFix(bool sampleMode, bool hasLiveLocation) { return !sampleMode && !hasLiveLocation; }

bool showsHeadingNote(const HeadingInputs& in) { return !in.sampleMode && !in.currentHeading; }

K allowLocationKey(LocationAvailability availability)
{
    // Only denied leads to the system settings; every other state gets the allow text.
    return availability == LocationAvailability::denied ? K::fieldOpenSystemSettings : K::fieldLocationAllow;
}

CopyOutcome copyCoordinates(Lang lang, QSCoords format, const std::optional<LocationFix>& liveFix, bool sampleMode,
                            bool hasLiveLocation)
{
    // Copying "—" would wipe the user's clipboard and report a success that did not happen.
    if (!shownPosition(liveFix, sampleMode))
        return {std::nullopt, K::locationUnavailable};
    // Copies the same text that coordinatesText gives the screen; the message follows
    // hasLiveLocation, not liveFix.
    return {coordinatesText(lang, format, liveFix, sampleMode),
            hasLiveLocation ? K::coordinatesCopiedReal : K::coordinatesCopied};
}

}  // namespace FieldCompassReadings
