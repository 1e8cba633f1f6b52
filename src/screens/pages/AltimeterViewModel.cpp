#include "screens/pages/AltimeterViewModel.h"

#include "screens/pages/ReferenceInput.h"

namespace {
using S = AppState;
}

AltimeterViewModel::AltimeterViewModel(QObject* parent)
    : InstrumentPageModel(QStringLiteral("reference"),
                          // Everything AltimeterReadings::of reads, directly or through a reading.
                          {&S::prefsChanged, &S::calibrationChanged, &S::gpsAnchorChanged,
                           &S::environmentAvailabilityChanged, &S::environmentReadingChanged,
                           &S::pressureHistoryChanged, &S::environmentSessionStartChanged,
                           &S::currentPressureHPAChanged, &S::fusedElevationChanged,
                           &S::currentRelativeAltitudeChanged, &S::elevationSourceNoteChanged,
                           &S::isSampleModeChanged},
                          parent)
{
}

void AltimeterViewModel::recompute(const AppState& state)
{
    m_readings = AltimeterReadings::of(state);
    m_fieldLabel = text(K::elevationUnit,
                        {{"unit", state.prefs().units == QSUnits::imperial ? QStringLiteral("ft") : QStringLiteral("m")}});
}

bool AltimeterViewModel::applyReference(const QString& typed)
{
    AppState* state = appState();
    if (!state)
        return false;
    const std::optional<double> metres = ReferenceInput::metres(typed, state->prefs().units);
    if (!metres) {
        state->showToast(text(K::referenceRangeError));
        return false;
    }
    state->setReferenceElevation(*metres);
    setShowsDialog(false);
    return true;
}

void AltimeterViewModel::restoreReference()
{
    if (AppState* state = appState())
        state->restoreOriginalElevation();
    setShowsDialog(false);
}
