/*
 * Turns the solar data and preferences held by the state into the texts of the sun page.
 * CelestialReadings::of first settles which of three situations applies, and the times, notes and
 * dialog texts follow from it. Sun times are dropped in sample mode, so having events and being
 * live mean the same throughout. detailsTextOf works from its input struct alone, without reading
 * the state.
 */
#include "screens/pages/CelestialReadings.h"

#include "model/Formatters.h"
#include "model/TextTable.h"
#include "state/DocumentState.h"
#include "state/SensorState.h"
#include "state/StateParts.h"

#include <cmath>

namespace {

QString clockOr(const std::optional<Instant>& moment, const QTimeZone& zone, const QString& unknown)
{
    return moment ? formatClockTime(*moment, zone) : unknown;
}

}  // namespace

QString CelestialReadings::degreesText(double degrees)
{
    // Beyond a full turn many times over a value is not a position; it also keeps llround defined.
    if (!std::isfinite(degrees) || std::abs(degrees) > 1e9)
        return unknownNumberText();
    // Rounding to an integer first avoids "-0°" for small negative angles. Nothing is wrapped to
    // one turn: 359.6 gives "360°".
    return QString::number(std::llround(degrees)) + u'\u00B0';
}

QString CelestialReadings::detailsTextOf(const DetailsInput& in)
{
    const QString unknown = ::tr(in.lang, K::unknownValue);
    // The member pointer picks one event, and both gaps end in the same unknown text: no events at
    // all, or events without that moment.
    const auto time = [&](std::optional<Instant> SolarEvents::*field) {
        return in.events ? clockOr((*in.events).*field, in.zone, unknown) : unknown;
    };
    // The offset is taken at in.now because a zone's offset can change with daylight saving.
    return ::tr(in.lang, K::sunDetailsLiveCopy,
                {{"azimuth", degreesText(in.sun.azimuth)},
                 {"elevation", degreesText(in.sun.altitude)},
                 {"sunrise", time(&SolarEvents::sunrise)},
                 {"sunset", time(&SolarEvents::sunset)},
                 {"noon", time(&SolarEvents::solarNoon)},
                 {"coords", formatCoordinatePair(in.coords, in.lat, in.lon)},
                 {"date", formatMediumDate(in.now, in.lang, in.zone)},
                 {"tz", formatUTCOffset(in.zone, in.now)}});
}

CelestialReadings CelestialReadings::of(const StateParts& app)
{
    const QSPreferences& prefs = app.document().prefs();
    const Lang lang = prefs.language;
    const QString unknown = ::tr(lang, K::unknownValue);
    const bool sample = app.document().isSampleMode();
    const std::optional<SolarEvents> events = sample ? std::nullopt : app.sensors().solarEvents();
    const QTimeZone& zone = app.sensors().timeZone();
    const Instant now = app.sensors().now();

    CelestialReadings r;
    // events is already empty in sample mode, so sample mode wins over live data, and the live
    // case below can dereference events without a test.
    r.state = events ? State::live : sample ? State::sample
                                            : State::noFix;
    switch (r.state) {
    case State::live:
        r.sunset = clockOr(events->sunset, zone, unknown);
        r.sunrise = clockOr(events->sunrise, zone, unknown);
        r.goldenHour = clockOr(events->goldenHourStart, zone, unknown);
        break;
    case State::sample:
        r.sunset = QStringLiteral("19:54");
        r.sunrise = QStringLiteral("06:47");
        r.goldenHour = QStringLiteral("19:12");
        break;
    case State::noFix:
        r.sunset = r.sunrise = r.goldenHour = unknown;
        break;
    }

    // Either polar key needs events and so implies live; its note then takes the place of the live
    // one.
    if (events && events->polarDay)
        r.polarKey = K::polarDay;
    else if (events && events->polarNight)
        r.polarKey = K::polarNight;

    if (r.polarKey)
        r.note = ::tr(lang, *r.polarKey);
    else if (r.isLive())
        r.note = ::tr(lang, K::liveSunset, {{"tz", formatUTCOffset(zone, now)}});
    else
        r.note = ::tr(lang, sample ? K::sampleSunset : K::fieldSunNoFix);

    const bool live = r.isLive();
    if (live)
        r.chartTrailing = ::tr(lang, K::computedTimes);
    if (!sample)
        r.footer = ::tr(lang, live ? K::astronomyLiveNotice : K::astronomyNotice);
    r.detailsButton = ::tr(lang, live ? K::viewSunDetailsLive : K::viewSunDetails);

    const std::optional<LocationFix> fix = app.sensors().liveLocationFix();
    const std::optional<SolarEvents::SunPosition> sun = app.sensors().sunPosition();
    // The initialiser is positional: lat and lon share a type, so swapping them would still
    // compile. Sun times are no condition here, as detailsTextOf fills in for missing ones.
    if (fix && !sample && sun)
        r.detailsText = detailsTextOf({lang, prefs.coords, fix->lat, fix->lon, *sun, events, zone, now});

    r.detailsTitle = ::tr(lang, live ? K::liveSunPosition : K::sampleSunPosition);
    // Outside live the text built above stays out of the dialog, and the illustrative copy appears
    // with its note.
    r.detailsBody = live ? r.detailsText : ::tr(lang, K::sunDetailsCopy);
    if (!live)
        r.detailsNote = ::tr(lang, K::illustrativeAstronomy);
    return r;
}
