/*
 * Rebuilds the sun page's readings as one value from the state parts in recompute(), and hands the
 * base class the preference, sample-mode, solar-event, sun-position and location-fix signals that
 * those readings depend on.
 */
#include "screens/pages/CelestialViewModel.h"

CelestialViewModel::CelestialViewModel(QObject* parent)
    : InstrumentPageModel(QStringLiteral("sunDetails"),
                          // Everything CelestialReadings::of reads; the clock moves the rest.
                          {&DocumentState::prefsChanged, &DocumentState::isSampleModeChanged, &SensorState::solarEventsChanged, &SensorState::sunPositionChanged,
                           &SensorState::liveLocationFixChanged},
                          parent)
{
}

void CelestialViewModel::recompute(const StateParts& state)
{
    m_readings = CelestialReadings::of(state);
}
