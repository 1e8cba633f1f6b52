#pragma once
// What the share page shows for one trip id and what its save button does, as pure functions over
// the parts and the page's own choices (style and three switches, which live only as long as the
// page and are never stored).
//
// Saving renders the card at 3x its natural size (350 points wide), encodes it as PNG and writes it
// to "skerry-<id>-trip-card.png" in the private share folder (ShareCardFile.h); a failure at any
// step shows shareImageError and opens no sheet.
// Thread rule: main thread (the state, fonts).

#include "screens/pages/FieldShareArtwork.h"
#include "screens/pages/ShareFile.h"
#include "services/QSTripStats.h"

#include <QString>
#include <QTimeZone>
#include <optional>

class StateParts;

/// The page's own choices.
struct FieldShareChoices {
    FieldShareStyle style = FieldShareStyle::dusk;
    bool hideEndpoints = false;
    bool hideStats = false;
    bool hideBrand = false;

    bool operator==(const FieldShareChoices&) const = default;
};

struct FieldTripShareContent {
    bool exists = false;
    bool isPreview = false;
    QString subtitle;
    QString summary;
    FieldShareArtwork card;

    static FieldTripShareContent of(const StateParts& state, const QString& tripId,
                                    const FieldShareChoices& choices);
};

/// The card a trip and the choices give, with the title the document shows for the trip; `stats` are
/// the trip's.
FieldShareArtwork fieldShareCard(const StateParts& state, const QSTrip& trip, const FieldShareChoices& choices,
                                 const QSTripStats& stats);

/// Renders, encodes and writes the card; the file for the sheet, or nothing after showing
/// shareImageError. `directory` replaces the share folder (tests).
std::optional<ShareFile> fieldRenderAndShare(const StateParts& state, const QString& tripId,
                                             const FieldShareChoices& choices, const QString& directory = {});
