/*
 * Holds the latest AltimeterReadings for the altitude page and carries out the two actions of the
 * reference dialog. recompute replaces the readings as a whole, and their getters only hand out
 * what it stored. The actions write to the sensor state and do not touch the stored readings
 * themselves.
 */
#include "screens/pages/AltimeterViewModel.h"

#include "screens/pages/ReferenceInput.h"

AltimeterViewModel::AltimeterViewModel(QObject* parent)
    : InstrumentPageModel(QStringLiteral("reference"),
                          // Everything AltimeterReadings::of reads, directly or through a reading.
                          {&DocumentState::prefsChanged, &DocumentState::calibrationChanged, &DocumentState::gpsAnchorChanged,
                           &SensorState::environmentAvailabilityChanged, &SensorState::environmentReadingChanged,
                           &SensorState::pressureHistoryChanged, &SensorState::environmentSessionStartChanged,
                           &SensorState::currentPressureHPAChanged, &SensorState::fusedElevationChanged,
                           &SensorState::currentRelativeAltitudeChanged, &SensorState::elevationSourceNoteChanged,
                           &DocumentState::isSampleModeChanged},
                          parent)
{
}

void AltimeterViewModel::recompute(const StateParts& state)
{
    m_readings = AltimeterReadings::of(state);
    // Units other than imperial are labelled "m". applyReference converts the typed number by the
    // same preference, so label and conversion agree.
    m_fieldLabel = text(K::elevationUnit,
                        {{"unit", state.document().prefs().units == QSUnits::imperial ? QStringLiteral("ft") : QStringLiteral("m")}});
}

bool AltimeterViewModel::applyReference(const QString& typed)
{
    const StateParts* state = parts();
    // Without state nothing is converted and no toast appears; the dialog is left as it is.
    if (!state)
        return false;
    const std::optional<double> metres = ReferenceInput::metres(typed, state->document().prefs().units);
    if (!metres) {
        state->shell().showToast(text(K::referenceRangeError));
        return false;
    }
    state->sensors().setReferenceElevation(*metres);
    setShowsDialog(false);
    // True says that a number was passed on, not that it was accepted.
    return true;
}

void AltimeterViewModel::restoreReference()
{
    if (const StateParts* state = parts())
        state->sensors().restoreOriginalElevation();
    // Outside the test, so the dialog closes even without state.
    setShowsDialog(false);
}
