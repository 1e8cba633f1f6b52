#include "screens/pages/CelestialViewModel.h"

namespace {
using S = AppState;
}

CelestialViewModel::CelestialViewModel(QObject* parent)
    : InstrumentPageModel(QStringLiteral("sunDetails"),
                          // Everything CelestialReadings::of reads; the clock moves the rest.
                          {&S::prefsChanged, &S::isSampleModeChanged, &S::solarEventsChanged, &S::sunPositionChanged,
                           &S::liveLocationFixChanged},
                          parent)
{
}

void CelestialViewModel::recompute(const AppState& state)
{
    m_readings = CelestialReadings::of(state);
}

