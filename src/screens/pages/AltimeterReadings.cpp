/*
 * Reads the document and sensor state and fills a plain struct with ready-made texts and flags for
 * the altitude page. Sample mode, a known elevation and a present pressure are settled first in
 * AltimeterReadings::of, and the later choices build on them. captionOf and trendKeyOf may answer
 * with no value, which means that there is nothing to show. Nothing is kept between calls, so a
 * changed state shows only after another call.
 */
#include "screens/pages/AltimeterReadings.h"

#include "model/Formatters.h"
#include "model/TextTable.h"
#include "services/PressureTrend.h"
#include "state/DocumentState.h"
#include "state/SensorState.h"
#include "state/StateParts.h"

#include <cmath>

namespace {

std::optional<K> trendKeyOf(PressureTrend trend)
{
    switch (trend) {
    case PressureTrend::rising: return K::pressureTrendRising;
    case PressureTrend::falling: return K::pressureTrendFalling;
    case PressureTrend::steady: return K::pressureTrendSteady;
    case PressureTrend::unknown: break;
    }
    return std::nullopt;
}

// Where the shown elevation comes from; none in sample mode.
std::optional<QString> captionOf(const StateParts& state, bool sample)
{
    if (sample)
        return std::nullopt;
    const Lang lang = state.document().prefs().language;
    const bool fusion = state.sensors().elevationPolicy().enabled;
    // With grid and provider present the sensors' own note wins; if there is none, control drops
    // to the calibration texts below. A missing grid is reported even when a calibration exists,
    // and with the policy off only the last line counts.
    if (fusion && state.sensors().geoidGrid() && state.sensors().locationProvider()) {
        if (std::optional<QString> note = state.sensors().elevationSourceNote())
            return note;
    } else if (fusion && !state.sensors().geoidGrid()) {
        return ::tr(lang, K::fusedUnavailableNote);
    }
    return ::tr(lang, state.document().calibration() ? K::manualReference : K::fieldAltitudeNoFix);
}

}  // namespace

AltimeterReadings AltimeterReadings::of(const StateParts& state)
{
    const QSPreferences& prefs = state.document().prefs();
    const Lang lang = prefs.language;
    const QString unknown = ::tr(lang, K::unknownValue);
    const std::optional<double> pressure = state.sensors().currentPressureHPA();

    AltimeterReadings r;
    r.sample = state.document().isSampleMode();
    // Tests for presence, not value, so a calibration of 0 m counts as an elevation.
    r.hasElevation = state.document().gpsAnchor() || state.document().calibration() || r.sample;

    if (!r.hasElevation)
        r.readout = unknown;
    else if (r.sample)
        r.readout = formatElevation(prefs.units, state.document().calibration().value_or(sampleElevationM));
    else
        r.readout = formatElevation(prefs.units, state.sensors().fusedElevation());

    r.caption = captionOf(state, r.sample);
    // Live pressure without an elevation still shows the block, with the unknown text as its
    // readout.
    r.showsElevationBlock = r.hasElevation || (!r.sample && pressure);

    if (!r.sample && pressure)
        r.trendKey = trendKeyOf(pressureTrend(state.sensors().pressureHistory()));
    // A known trend goes before the missing barometer. In live mode an unknown trend leaves the
    // note empty unless the environment sensor is reported unavailable.
    if (r.trendKey)
        r.trendNote = ::tr(lang, *r.trendKey);
    else if (!r.sample && state.sensors().environmentAvailability() == EnvironmentAvailability::unavailable)
        r.trendNote = ::tr(lang, K::barometerUnavailable);

    if (!r.sample) {
        const std::optional<double> delta = state.sensors().currentRelativeAltitude();
        const std::optional<Instant>& since = state.sensors().environmentSessionStart();
        if (delta && since)
            r.relativeNote = ::tr(lang, K::relativeAltitudeNote,
                                  {{"delta", formatElevation(prefs.units, *delta)},
                                   {"time", formatClockTime(*since, state.sensors().timeZone())}});
    }

    r.header = r.sample ? Header::none : pressure ? Header::barometer
                                                  : Header::noFix;
    if (r.sample)
        r.stationPressure = formatPressure(prefs.pressure, samplePressureHPA);
    else
        r.stationPressure = pressure ? formatPressure(prefs.pressure, *pressure) : unknown;
    r.ascent = r.hasElevation ? formatElevation(prefs.units, sampleAscentM) : unknown;
    return r;
}

QList<QPointF> AltimeterReadings::sampleProfile()
{
    // The points lie 40 apart from 0 to 400, so the line spans the chart's full width; y stays
    // between 23 and 166 of its 210.
    return {{0, 166}, {40, 155}, {80, 150}, {120, 123}, {160, 127}, {200, 94}, {240, 100}, {280, 61}, {320, 66}, {360, 36}, {400, 23}};
}
