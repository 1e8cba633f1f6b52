/*
 * Feeds the compass page by gathering values from the attached document and sensors, handing them
 * to pure functions and returning the results without caching them. The table of dependencies
 * decides when QML reads again: the constructor ties its reading signals to text and attachment
 * changes, and attaching a state ties them to that state's own signals. Until a state is attached
 * the readings fall back to a dash, zero or no heading, and the actions do nothing. Actions run
 * the other way, into the sensors and shell parts, and what they change in the sensors returns to
 * the page through the same signals.
 */
#include "screens/field/FieldCompassViewModel.h"

#include "design/QSPasteboard.h"
#include "state/DocumentState.h"
#include "state/SensorState.h"
#include "state/ShellState.h"
#include "state/StateParts.h"

#include <QVariantMap>

using namespace FieldCompassReadings;

namespace {

// Holds the one opener shared by the models. A function-local static is built on first use, so it
// is ready whenever the app installs its own, and the reference lets the setter replace it in
// place.
FieldCompassViewModel::SystemSettingsOpener& systemSettingsOpener()
{
    // Stays an empty function until one is installed, so callers must test it before calling.
    static FieldCompassViewModel::SystemSettingsOpener opener;
    return opener;
}

}  // namespace

// A getter that starts to read another part value needs that value's signal in its row here, or
// QML keeps showing the old result. A signal added needlessly costs work: the heading signals are
// left out of the targetCardChanged row so that compass samples do not rebuild the card.
std::span<const FieldCompassViewModel::Dependency> FieldCompassViewModel::dependencies()
{
    using M = FieldCompassViewModel;
    using D = DocumentState;
    using S = SensorState;
    // prefs carries the north reference and the units; texts follow textsChanged separately.
    static const Dependency table[] = {
        {&M::sourceChanged, {&D::isSampleModeChanged, &S::hasLiveLocationChanged}},
        {&M::headingChanged, {&D::isSampleModeChanged, &S::currentHeadingChanged, &S::sampleHeadingChanged, &D::prefsChanged}},
        {&M::targetChanged,
         {&D::isSampleModeChanged, &S::currentHeadingChanged, &S::sampleHeadingChanged, &D::prefsChanged,
          &D::targetPlaceChanged, &S::targetGuidanceChanged}},
        {&M::targetCardChanged,
         {&D::isSampleModeChanged, &D::prefsChanged, &D::targetPlaceChanged, &S::targetGuidanceChanged,
          &S::targetElevationDifferenceChanged, &D::placesChanged, &S::locationAvailabilityChanged,
          &S::locationFixChanged}},
        {&M::targetBearingChanged,
         {&D::isSampleModeChanged, &S::currentHeadingChanged, &S::sampleHeadingChanged, &D::prefsChanged,
          &D::targetPlaceChanged, &S::targetGuidanceChanged}},
        {&M::northChanged, {&D::prefsChanged, &S::trueNorthUnavailableChanged}},
        {&M::allowLocationChanged, {&S::locationAvailabilityChanged}},
        {&M::elevationChanged,
         {&D::isSampleModeChanged, &D::prefsChanged, &D::calibrationChanged, &D::gpsAnchorChanged, &S::fusedElevationChanged}},
        {&M::pressureChanged, {&D::isSampleModeChanged, &D::prefsChanged, &S::currentPressureHPAChanged}},
        {&M::sunsetChanged, {&D::isSampleModeChanged, &S::solarEventsChanged}},
        {&M::coordinatesChanged, {&D::isSampleModeChanged, &D::prefsChanged, &S::liveLocationFixChanged}},
    };
    // The span only points at the table, which is why the table is static; the lists inside it
    // live as long as it does.
    return table;
}

FieldCompassViewModel::FieldCompassViewModel(QObject* parent) : ScreenModel(parent)
{
    // Every reading either is a text or changes with the attached state: both come here.
    for (const Dependency& d : dependencies()) {
        // Connects signal to signal, with no slot between. viewportChanged has no row in the table
        // because the viewport belongs to this model and not to the state.
        connect(this, &ScreenModel::textsChanged, this, d.reading);
        // Replaces the fallback values with real ones once a state arrives, without waiting for
        // one of its inputs to change.
        connect(this, &ScreenModel::attachmentChanged, this, d.reading);
    }
}

// Takes effect for existing models as well as later ones. Passing an empty function removes the
// opener, and a denied location is then only rechecked.
void FieldCompassViewModel::setSystemSettingsOpener(SystemSettingsOpener opener)
{
    systemSettingsOpener() = std::move(opener);
}

// Runs over the same table as the constructor, so a new row is wired in both places without
// further code.
void FieldCompassViewModel::partsAttached(const StateParts&)
{
    for (const Dependency& d : dependencies())
        for (StateSignal input : d.inputs)
            connectState(input, d.reading);
}

// ---- page state -------------------------------------------------------------------------------------

void FieldCompassViewModel::setViewport(QSizeF size)
{
    // QSizeF compares approximately, so a negligible change in size is dropped and the dial is not
    // laid out again.
    if (size == m_viewport)
        return;
    // Stored before the signal, because QML reads dialSide and readoutWidth back from this member
    // when it fires.
    m_viewport = size;
    emit viewportChanged();
}

// The namespace must be spelled out: inside the class the plain name finds this member first,
// despite the using directive. By the header's formula the default 393 x 760 gives min(353, 320) =
// 320.
double FieldCompassViewModel::dialSide() const { return FieldCompassReadings::dialSide(m_viewport); }
// Here the plain dialSide() is meant to be the member, which applies the current viewport. A side
// of 320 gives 320 - 124 = 196.
double FieldCompassViewModel::readoutWidth() const { return FieldCompassReadings::readoutWidth(dialSide()); }
bool FieldCompassViewModel::showsNoFix() const { return FieldCompassReadings::showsNoFix(isSampleMode(), hasLiveLocation()); }

// ---- heading and dial ------------------------------------------------------------------------------

HeadingInputs FieldCompassViewModel::headingInputs() const
{
    const StateParts* state = parts();
    // Neither sample mode nor a live heading, so the heading counts as not shown; the 254 only
    // fills its place.
    if (!state)
        return {false, std::nullopt, 254, QSNorth::trueNorth};
    // Filled by position, so the order must follow the members of HeadingInputs.
    return {state->document().isSampleMode(), state->sensors().currentHeading(), state->sensors().sampleHeading(), state->document().prefs().north};
}

// Empty without a state, a target or a bearing to it. It does not look at the heading;
// targetBearingDegrees adds that condition.
std::optional<double> FieldCompassViewModel::guidanceBearing() const
{
    const StateParts* state = parts();
    if (!state)
        return std::nullopt;
    const auto target = state->document().targetPlace();
    if (!target)
        return std::nullopt;
    return state->sensors().targetGuidance(*target).bearing;
}

bool FieldCompassViewModel::showsHeading() const { return headingShown(headingInputs()); }
bool FieldCompassViewModel::showsHeadingNote() const { return FieldCompassReadings::showsHeadingNote(headingInputs()); }
int FieldCompassViewModel::headingDegrees() const { return headingPoint(headingInputs()).first; }
QString FieldCompassViewModel::headingName() const { return headingPoint(headingInputs()).second; }
QString FieldCompassViewModel::readoutLabel() const { return FieldCompassReadings::readoutLabel(language(), headingInputs()); }
double FieldCompassViewModel::dialHeading() const
{
    // Only the heading: the whole dial input would work out the target's bearing on every sample.
    const HeadingInputs in = headingInputs();
    // The fallback comes from the dial input's own default, so the two cannot drift apart.
    return headingShown(in) ? displayHeading(in) : FieldCompassDialInput{}.heading;
}

FieldCompassDialInput FieldCompassViewModel::dialInput() const
{
    return FieldCompassReadings::dialInput(dialSide(), headingInputs(), guidanceBearing());
}

// Needs a shown heading as well as a bearing, so it is false for a chosen target while no heading
// is shown.
bool FieldCompassViewModel::dialHasTarget() const { return targetBearingDegrees(headingInputs(), guidanceBearing()).has_value(); }

double FieldCompassViewModel::dialTargetBearing() const
{
    // 0 is also a real bearing, due north, so the value means something only while dialHasTarget
    // is true.
    return targetBearingDegrees(headingInputs(), guidanceBearing()).value_or(0);
}

// The same test serves both, since the relative bearing exists exactly when the target's bearing
// and the heading do.
bool FieldCompassViewModel::hasRelativeBearing() const { return dialHasTarget(); }

int FieldCompassViewModel::relativeBearing() const
{
    // With the target at 10 and the heading at 350, (10 - 350 + 540) mod 360 - 180 = 20, to the
    // right; swapped, the result is -20. The fallback 0 also means straight ahead, so check
    // hasRelativeBearing first.
    return FieldCompassReadings::relativeBearing(headingInputs(), guidanceBearing()).value_or(0);
}

QString FieldCompassViewModel::readoutCaption() const
{
    const StateParts* state = parts();
    return FieldCompassReadings::readoutCaption(language(), state ? state->document().prefs().north : QSNorth::trueNorth,
                                                state && state->sensors().trueNorthUnavailable());
}

QString FieldCompassViewModel::allowLocationLabel() const
{
    const StateParts* state = parts();
    // Without a state the button reads as for any availability other than denied.
    return text(allowLocationKey(state ? state->sensors().locationAvailability() : LocationAvailability::inactive));
}

// ---- environment and coordinates ---------------------------------------------------------------------

QString FieldCompassViewModel::elevationText() const
{
    const StateParts* state = parts();
    if (!state)
        return text(K::unknownValue);
    // The anchor is passed only as present or absent; its value is not needed, since the fused
    // elevation comes separately.
    return FieldCompassReadings::elevationText(language(), state->document().prefs().units, state->document().isSampleMode(),
                                               state->document().calibration(), state->document().gpsAnchor().has_value(),
                                               state->sensors().fusedElevation());
}

QString FieldCompassViewModel::pressureText() const
{
    const StateParts* state = parts();
    if (!state)
        return text(K::unknownValue);
    return FieldCompassReadings::pressureText(language(), state->document().prefs().pressure, state->document().isSampleMode(),
                                              state->sensors().currentPressureHPA());
}

QString FieldCompassViewModel::sunsetText() const
{
    const StateParts* state = parts();
    if (!state)
        return text(K::unknownValue);
    // The sun's events are computed only outside sample mode, where they are shown.
    const bool sample = state->document().isSampleMode();
    return FieldCompassReadings::sunsetText(language(), sample, sample ? std::nullopt : state->sensors().solarEvents(),
                                            state->sensors().timeZone());
}

QString FieldCompassViewModel::coordinatesText() const
{
    const StateParts* state = parts();
    if (!state)
        return text(K::unknownValue);
    return FieldCompassReadings::coordinatesText(language(), state->document().prefs().coords, state->sensors().liveLocationFix(),
                                                 state->document().isSampleMode());
}

// Built from elevationText(), so the spoken value is the one on the tile, including the dash.
QString FieldCompassViewModel::elevationTileName() const
{
    return text(K::fieldEnvironmentTitle) + u' ' + text(K::elevation) + u' ' + elevationText();
}

QString FieldCompassViewModel::pressureTileName() const { return text(K::pressure) + u' ' + pressureText(); }
QString FieldCompassViewModel::sunsetTileName() const { return text(K::sunset) + u' ' + sunsetText(); }

// ---- actions ---------------------------------------------------------------------------------------

void FieldCompassViewModel::allowLocation()
{
    // The availability picks one of three ways: unavailable is rechecked, denied leads to the
    // settings, and the rest start location.
    const StateParts* state = parts();
    if (!state)
        return;
    // A source that gave up is asked again: "Allow location" is never a dead button.
    if (state->sensors().locationAvailability() == LocationAvailability::unavailable) {
        state->sensors().recheckLocation();
        return;
    }
    if (state->sensors().locationAvailability() != LocationAvailability::denied) {
        state->sensors().startLocation();
        return;
    }
    // Calling an empty std::function throws, so it is tested first. Only an opener that returns
    // true ends here; a missing one or a false falls through to the recheck.
    if (const auto& open = systemSettingsOpener(); open && open())
        return;
    // No settings page to send the user to: ask the position source again, as the location help
    // does. Starting location would do nothing for a denied provider.
    state->sensors().recheckLocation();
}

void FieldCompassViewModel::push(const Route& route)
{
    const StateParts* state = parts();
    if (!state)
        return;
    state->shell().pushRoute(route);
}

void FieldCompassViewModel::openAltimeter() { push(Route::altimeter()); }
void FieldCompassViewModel::openCelestial() { push(Route::celestial()); }

void FieldCompassViewModel::copyCoordinates()
{
    const StateParts* state = parts();
    if (!state)
        return;
    const CopyOutcome outcome = FieldCompassReadings::copyCoordinates(
        language(), state->document().prefs().coords, state->sensors().liveLocationFix(), state->document().isSampleMode(), state->sensors().hasLiveLocation());
    // Without a text the clipboard keeps what it held, while the toast below is still shown.
    if (outcome.pasteboardText)
        QSPasteboard::setText(*outcome.pasteboardText);
    state->shell().showToast(text(outcome.toast));
}

QVariantMap FieldCompassViewModel::targetCard() const
{
    return FieldTargetGuidance::cardValues(cardInputs());
}

QVariantMap FieldCompassViewModel::targetBearing() const
{
    return FieldTargetGuidance::bearingValues(cardInputs());
}

// Serves both the card and its bearing cell, so the two maps work from the same rules. Without a
// state only the language is set, and without a target the target fields keep their defaults.
FieldTargetGuidance::CardInputs FieldCompassViewModel::cardInputs() const
{
    FieldTargetGuidance::CardInputs in;
    in.lang = language();
    const StateParts* state = parts();
    if (!state)
        return in;
    in.units = state->document().prefs().units;
    in.north = state->document().prefs().north;
    in.placesEmpty = state->document().places().isEmpty();
    // Having a fix is not enough: the source must also be active at this moment.
    in.activeFix = state->sensors().locationAvailability() == LocationAvailability::active && state->sensors().locationFix().has_value();
    in.sampleMode = state->document().isSampleMode();
    if (const std::optional<QSPlace> target = state->document().targetPlace()) {
        in.hasTarget = true;
        in.targetName = state->document().placeDisplayName(*target);
        // Asked once, so that distance, bearing and the turn below come from the same answer.
        const SensorState::Guidance guidance = state->sensors().targetGuidance(*target);
        in.distance = guidance.distance;
        in.bearing = guidance.bearing;
        // Stays unset when no heading is shown, so a card can have a distance and a bearing but no
        // direction to turn.
        if (const std::optional<int> r = FieldCompassReadings::relativeBearing(headingInputs(), guidance.bearing))
            in.relativeBearing = double(*r);
        in.elevationDelta = state->sensors().targetElevationDifference(*target);
    }
    return in;
}

QString FieldCompassViewModel::targetStatusText() const
{
    // The key must match the one cardValues writes; a missing key gives an empty string, not an
    // error.
    return targetCard().value(QStringLiteral("statusText")).toString();
}

QString FieldCompassViewModel::turnGuidance(double relativeBearing) const
{
    return text(FieldTargetGuidance::turnGuidance(relativeBearing));
}

void FieldCompassViewModel::switchTarget()
{
    if (const StateParts* state = parts())
        state->shell().beginSelectingTargetFromHome();
}

void FieldCompassViewModel::chooseTarget()
{
    const StateParts* state = parts();
    if (!state)
        return;
    // Selection starts only when there is a place to pick. With none, the places tab is merely
    // shown, and the setter is skipped if that tab is already selected.
    if (!state->document().places().isEmpty())
        state->shell().beginSelectingTargetFromHome();
    else if (state->shell().selectedTab() != MainTab::places)
        state->shell().setSelectedTab(MainTab::places);
}
