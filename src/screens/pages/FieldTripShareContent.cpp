/*
 * Builds what the share page shows and writes its card to an image file. Both paths go through
 * fieldShareCard(), so the same trip, choices and preferences give the preview and the file the
 * same card. Everything else is read from the state at each call, and nothing is kept between
 * calls.
 */
#include "screens/pages/FieldTripShareContent.h"

#include "model/Formatters.h"
#include "model/TextTable.h"
#include "screens/pages/ShareCardFile.h"
#include "screens/field/FieldTripText.h"
#include "services/QSTripStats.h"
#include "state/DocumentState.h"
#include "state/SensorState.h"
#include "state/ShellState.h"
#include "state/StateParts.h"

FieldShareArtwork fieldShareCard(const StateParts& state, const QSTrip& trip, const FieldShareChoices& choices,
                                 const QSTripStats& stats)
{
    FieldShareArtwork card;
    card.trip = trip;
    card.title = state.document().tripDisplayName(trip);
    card.style = choices.style;
    card.hideEndpoints = choices.hideEndpoints;
    // The choices say what to hide and the card what to show, so these two are negated, while
    // hideEndpoints keeps its sense. Default choices give showsMetrics and showsBrand true,
    // hideEndpoints false.
    card.showsMetrics = !choices.hideStats;
    card.showsBrand = !choices.hideBrand;
    card.lang = state.document().prefs().language;
    card.units = state.document().prefs().units;
    card.zone = state.sensors().timeZone();
    card.figures = FieldTripText::figures(stats, card.lang, card.units);
    return card;
}

FieldTripShareContent FieldTripShareContent::of(const StateParts& state, const QString& tripId,
                                                const FieldShareChoices& choices)
{
    FieldTripShareContent c;
    const std::optional<QSTrip> trip = state.document().trip(tripId);
    // An unknown id gives the default content, whose `exists` is false.
    if (!trip)
        return c;
    const Lang lang = state.document().prefs().language;
    c.exists = true;
    c.isPreview = state.document().isPreviewTrip(trip->id);
    c.subtitle = ::tr(lang, c.isPreview ? K::fieldShareSubtitlePreview : K::fieldShareSubtitle);
    // Worked out once for the summary and the card, so both take their figures from the same
    // numbers.
    const QSTripStats stats(*trip);
    c.summary = ::tr(lang, c.isPreview ? K::fieldShareSummaryPreview : K::fieldShareSummary,
                     {{QStringLiteral("distance"), formatDistance(state.document().prefs().units, stats.length)},
                      {QStringLiteral("points"), QString::number(stats.points)}});
    c.card = fieldShareCard(state, *trip, choices, stats);
    return c;
}

std::optional<ShareFile> fieldRenderAndShare(const StateParts& state, const QString& tripId,
                                             const FieldShareChoices& choices, const QString& directory)
{
    const std::optional<QSTrip> trip = state.document().trip(tripId);
    if (!trip)
        return std::nullopt;
    // Built from the state as it is now, not from the content the page last showed.
    const FieldShareArtwork card = fieldShareCard(state, *trip, choices, QSTripStats(*trip));
    const QImage image = renderShareArtwork(card, FieldShareArtworkMetrics::fileScale);
    const std::optional<QString> path = writeShareCard(image, trip->id, directory);
    if (!path) {
        state.shell().showToast(::tr(state.document().prefs().language, K::shareImageError));
        return std::nullopt;
    }
    return ShareFile{card.title, *path};
}
