#include "screens/field/FieldCompassViewModel.h"

#include "design/QSPasteboard.h"
#include "state/AppState.h"

#include <QVariantMap>

using namespace FieldCompassReadings;

namespace {

FieldCompassViewModel::SystemSettingsOpener& systemSettingsOpener()
{
    static FieldCompassViewModel::SystemSettingsOpener opener;
    return opener;
}

}  // namespace

std::span<const FieldCompassViewModel::Dependency> FieldCompassViewModel::dependencies()
{
    using M = FieldCompassViewModel;
    using A = AppState;
    // prefs carries the north reference and the units; texts follow textsChanged separately.
    static const Dependency table[] = {
        {&M::sourceChanged, {&A::isSampleModeChanged, &A::hasLiveLocationChanged}},
        {&M::headingChanged, {&A::isSampleModeChanged, &A::currentHeadingChanged, &A::sampleHeadingChanged, &A::prefsChanged}},
        {&M::targetChanged,
         {&A::isSampleModeChanged, &A::currentHeadingChanged, &A::sampleHeadingChanged, &A::prefsChanged,
          &A::targetPlaceChanged, &A::targetGuidanceChanged}},
        {&M::targetCardChanged,
         {&A::isSampleModeChanged, &A::prefsChanged, &A::targetPlaceChanged, &A::targetGuidanceChanged,
          &A::targetElevationDifferenceChanged, &A::placesChanged, &A::locationAvailabilityChanged,
          &A::locationFixChanged}},
        {&M::targetBearingChanged,
         {&A::isSampleModeChanged, &A::currentHeadingChanged, &A::sampleHeadingChanged, &A::prefsChanged,
          &A::targetPlaceChanged, &A::targetGuidanceChanged}},
        {&M::northChanged, {&A::prefsChanged, &A::trueNorthUnavailableChanged}},
        {&M::allowLocationChanged, {&A::locationAvailabilityChanged}},
        {&M::elevationChanged,
         {&A::isSampleModeChanged, &A::prefsChanged, &A::calibrationChanged, &A::gpsAnchorChanged, &A::fusedElevationChanged}},
        {&M::pressureChanged, {&A::isSampleModeChanged, &A::prefsChanged, &A::currentPressureHPAChanged}},
        {&M::sunsetChanged, {&A::isSampleModeChanged, &A::solarEventsChanged}},
        {&M::coordinatesChanged, {&A::isSampleModeChanged, &A::prefsChanged, &A::liveLocationFixChanged}},
    };
    return table;
}

FieldCompassViewModel::FieldCompassViewModel(QObject* parent) : ScreenModel(parent)
{
    // Every reading either is a text or changes with the attached state: both come here.
    for (const Dependency& d : dependencies()) {
        connect(this, &ScreenModel::textsChanged, this, d.reading);
        connect(this, &ScreenModel::appStateChanged, this, d.reading);
    }
}

void FieldCompassViewModel::setSystemSettingsOpener(SystemSettingsOpener opener)
{
    systemSettingsOpener() = std::move(opener);
}

void FieldCompassViewModel::stateAttached(AppState&)
{
    for (const Dependency& d : dependencies())
        for (StateSignal input : d.inputs)
            connectState(input, d.reading);
}

// ---- page state -------------------------------------------------------------------------------------

void FieldCompassViewModel::setViewport(QSizeF size)
{
    if (size == m_viewport)
        return;
    m_viewport = size;
    emit viewportChanged();
}

double FieldCompassViewModel::dialSide() const { return FieldCompassReadings::dialSide(m_viewport); }
double FieldCompassViewModel::readoutWidth() const { return FieldCompassReadings::readoutWidth(dialSide()); }
bool FieldCompassViewModel::showsNoFix() const { return FieldCompassReadings::showsNoFix(isSampleMode(), hasLiveLocation()); }

// ---- heading and dial ------------------------------------------------------------------------------

HeadingInputs FieldCompassViewModel::headingInputs() const
{
    const AppState* state = appState();
    if (!state)
        return {false, std::nullopt, 254, QSNorth::trueNorth};
    return {state->isSampleMode(), state->currentHeading(), state->sampleHeading(), state->prefs().north};
}

std::optional<double> FieldCompassViewModel::guidanceBearing() const
{
    const AppState* state = appState();
    if (!state)
        return std::nullopt;
    const auto target = state->targetPlace();
    if (!target)
        return std::nullopt;
    return state->targetGuidance(*target).bearing;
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
    return headingShown(in) ? displayHeading(in) : FieldCompassDialInput{}.heading;
}

FieldCompassDialInput FieldCompassViewModel::dialInput() const
{
    return FieldCompassReadings::dialInput(dialSide(), headingInputs(), guidanceBearing());
}

bool FieldCompassViewModel::dialHasTarget() const { return targetBearingDegrees(headingInputs(), guidanceBearing()).has_value(); }

double FieldCompassViewModel::dialTargetBearing() const
{
    return targetBearingDegrees(headingInputs(), guidanceBearing()).value_or(0);
}

bool FieldCompassViewModel::hasRelativeBearing() const { return dialHasTarget(); }

int FieldCompassViewModel::relativeBearing() const
{
    return FieldCompassReadings::relativeBearing(headingInputs(), guidanceBearing()).value_or(0);
}

QString FieldCompassViewModel::readoutCaption() const
{
    const AppState* state = appState();
    return FieldCompassReadings::readoutCaption(language(), state ? state->prefs().north : QSNorth::trueNorth,
                                                state && state->trueNorthUnavailable());
}

QString FieldCompassViewModel::allowLocationLabel() const
{
    const AppState* state = appState();
    return text(allowLocationKey(state ? state->locationAvailability() : LocationAvailability::inactive));
}

// ---- environment and coordinates ---------------------------------------------------------------------

QString FieldCompassViewModel::elevationText() const
{
    const AppState* state = appState();
    if (!state)
        return text(K::unknownValue);
    return FieldCompassReadings::elevationText(language(), state->prefs().units, state->isSampleMode(),
                                               state->calibration(), state->gpsAnchor().has_value(),
                                               state->fusedElevation());
}

QString FieldCompassViewModel::pressureText() const
{
    const AppState* state = appState();
    if (!state)
        return text(K::unknownValue);
    return FieldCompassReadings::pressureText(language(), state->prefs().pressure, state->isSampleMode(),
                                              state->currentPressureHPA());
}

QString FieldCompassViewModel::sunsetText() const
{
    const AppState* state = appState();
    if (!state)
        return text(K::unknownValue);
    // The sun's events are computed only outside sample mode, where they are shown.
    const bool sample = state->isSampleMode();
    return FieldCompassReadings::sunsetText(language(), sample, sample ? std::nullopt : state->solarEvents(),
                                            state->timeZone());
}

QString FieldCompassViewModel::coordinatesText() const
{
    const AppState* state = appState();
    if (!state)
        return text(K::unknownValue);
    return FieldCompassReadings::coordinatesText(language(), state->prefs().coords, state->liveLocationFix(),
                                                 state->isSampleMode());
}

QString FieldCompassViewModel::elevationTileName() const
{
    return text(K::fieldEnvironmentTitle) + u' ' + text(K::elevation) + u' ' + elevationText();
}

QString FieldCompassViewModel::pressureTileName() const { return text(K::pressure) + u' ' + pressureText(); }
QString FieldCompassViewModel::sunsetTileName() const { return text(K::sunset) + u' ' + sunsetText(); }

// ---- actions ---------------------------------------------------------------------------------------

void FieldCompassViewModel::allowLocation()
{
    AppState* state = appState();
    if (!state)
        return;
    // A source that gave up is asked again: "Allow location" is never a dead button.
    if (state->locationAvailability() == LocationAvailability::unavailable) {
        state->recheckLocation();
        return;
    }
    if (state->locationAvailability() != LocationAvailability::denied) {
        state->startLocation();
        return;
    }
    if (const auto& open = systemSettingsOpener(); open && open())
        return;
    // No settings page to send the user to: ask the position source again, as the location help
    // does. Starting location would do nothing for a denied provider.
    state->recheckLocation();
}

void FieldCompassViewModel::push(Route route)
{
    AppState* state = appState();
    if (!state)
        return;
    state->pushRoute(route);
}

void FieldCompassViewModel::openAltimeter() { push(Route::altimeter()); }
void FieldCompassViewModel::openCelestial() { push(Route::celestial()); }

void FieldCompassViewModel::copyCoordinates()
{
    AppState* state = appState();
    if (!state)
        return;
    const CopyOutcome outcome = FieldCompassReadings::copyCoordinates(
        language(), state->prefs().coords, state->liveLocationFix(), state->isSampleMode(), state->hasLiveLocation());
    if (outcome.pasteboardText)
        QSPasteboard::setText(*outcome.pasteboardText);
    state->showToast(text(outcome.toast));
}

QVariantMap FieldCompassViewModel::targetCard() const
{
    return FieldTargetGuidance::cardValues(cardInputs());
}

QVariantMap FieldCompassViewModel::targetBearing() const
{
    return FieldTargetGuidance::bearingValues(cardInputs());
}

FieldTargetGuidance::CardInputs FieldCompassViewModel::cardInputs() const
{
    FieldTargetGuidance::CardInputs in;
    in.lang = language();
    const AppState* state = appState();
    if (!state)
        return in;
    in.units = state->prefs().units;
    in.north = state->prefs().north;
    in.placesEmpty = state->places().isEmpty();
    in.activeFix = state->locationAvailability() == LocationAvailability::active && state->locationFix().has_value();
    in.sampleMode = state->isSampleMode();
    if (const std::optional<QSPlace> target = state->targetPlace()) {
        in.hasTarget = true;
        in.targetName = state->placeDisplayName(*target);
        const AppState::Guidance guidance = state->targetGuidance(*target);
        in.distance = guidance.distance;
        in.bearing = guidance.bearing;
        if (const std::optional<int> r = FieldCompassReadings::relativeBearing(headingInputs(), guidance.bearing))
            in.relativeBearing = double(*r);
        in.elevationDelta = state->targetElevationDifference(*target);
    }
    return in;
}

QString FieldCompassViewModel::targetStatusText() const
{
    return targetCard().value(QStringLiteral("statusText")).toString();
}

QString FieldCompassViewModel::turnGuidance(double relativeBearing) const
{
    return text(FieldTargetGuidance::turnGuidance(relativeBearing));
}

void FieldCompassViewModel::switchTarget()
{
    if (AppState* state = appState())
        state->beginSelectingTargetFromHome();
}

void FieldCompassViewModel::chooseTarget()
{
    AppState* state = appState();
    if (!state)
        return;
    if (!state->places().isEmpty())
        state->beginSelectingTargetFromHome();
    else if (state->selectedTab() != MainTab::places)
        state->setSelectedTab(MainTab::places);
}
