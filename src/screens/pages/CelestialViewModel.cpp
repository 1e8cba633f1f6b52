#include "screens/pages/CelestialViewModel.h"


CelestialViewModel::CelestialViewModel(QObject* parent)
    : InstrumentPageModel(QStringLiteral("sunDetails"),
                          // Everything CelestialReadings::of reads; the clock moves the rest.
                          {&DocumentState::prefsChanged, &DocumentState::isSampleModeChanged, &SensorState::solarEventsChanged, &SensorState::sunPositionChanged,
                           &SensorState::liveLocationFixChanged},
                          parent)
{
}

void CelestialViewModel::recompute(const AppState& state)
{
    m_readings = CelestialReadings::of(state);
}

CelestialTexts CelestialViewModel::texts() const
{
    return CelestialTexts{
        .navSun = text(K::navSun),
        .back = text(K::back),
        .livePositionLabel = text(K::livePositionLabel),
        .illustratedPath = text(K::illustratedPath),
        .sunChart = text(K::sunChart),
        .sunrise = text(K::sunrise),
        .goldenHour = text(K::goldenHour),
        .makeTime = text(K::makeTime),
        .daylightContext = text(K::daylightContext),
        .close = text(K::close),
        .sunriseEast = text(K::sunriseEast),
        .sunsetWest = text(K::sunsetWest),
        .sunElevationLabel = text(K::sunElevationLabel),
    };
}
