#pragma once
// The share card: one trip as a fixed-design picture, a brand header, the route over a coloured
// panel with the date and title on it, and a row of three figures. The share page's preview and
// the PNG it writes are painted by the same paintShareArtwork from the same values.
//
// Geometry, in points (1 pt = 1 logical pixel), origin at the card's top-left corner: the card is
// `width` wide (350 for the file) with 16 of padding on every side; inside, the header line (16
// high, then 12 of gap), the route panel (230 high, radius 16), and the metrics row (14 above, a
// 15-high label line, 3 between, a 21-high value line, 2 below). The line boxes are fixed rather
// than measured, so the card's size depends only on the two switches, never on the font or the
// language: 350 x 345, 317 without header, 290 without metrics, 262 with neither. Both the
// DejaVu Sans and the Noto Sans CJK SC lines fit the boxes at every scale used.
//
// Colours come from the style alone (the app's theme plays no part); texts are painted as plain
// text, so markup in a name shows as typed. Texts are laid out at the device scale (fonts are
// whole device pixels), so the 3x file is as sharp as its pixels.
// Thread rule: pure functions of their arguments; GUI thread (fonts).

#include "model/QSTrip.h"
#include "model/Vocabularies.h"
#include "screens/field/FieldTripText.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QTimeZone>
#include <optional>

class QPainter;

enum class FieldShareStyle {
    dusk,
    dawn
};

/// The five colours and the two opacities of a card style.
struct FieldShareColors {
    QColor background, panel, ink, muted, route;
    double shadowOpacity = 0;  ///< of the on-screen preview's shadow; the file has none
    double brandOpacity = 0;
};
const FieldShareColors& fieldShareColors(FieldShareStyle style);

namespace FieldShareArtworkMetrics {
inline constexpr double width = 350;
inline constexpr double padding = 16;
inline constexpr double cornerRadius = 20;
inline constexpr double headerLine = 16, headerGap = 12, headerSpacing = 7, brandMark = 16;
inline constexpr double panelHeight = 230, panelRadius = 16, routeInset = 16;
inline constexpr double titlePadding = 16, titleSpacing = 3;
inline constexpr double metricsTop = 14, labelLine = 15, metricSpacing = 3, valueLine = 21,
                        metricsBottom = 2;
inline constexpr double fileScale = 3;
// Fonts, points.
inline constexpr double wordmarkSize = 10, wordmarkTracking = 2, sourceSize = 10;
inline constexpr double dateSize = 10.5, titleSize = 26, titleTracking = -0.6;
inline constexpr double labelSize = 9.5, valueSize = 14, valueSmallest = 0.65;
inline constexpr int titleLines = 2;
}  // namespace FieldShareArtworkMetrics

/// Everything the card shows.
struct FieldShareArtwork {
    QSTrip trip;
    QString title;
    FieldShareStyle style = FieldShareStyle::dusk;
    bool hideEndpoints = false;
    bool showsMetrics = true;
    bool showsBrand = true;
    Lang lang = Lang::zh;
    QSUnits units = QSUnits::metric;
    QTimeZone zone = QTimeZone::systemTimeZone();  ///< the zone of the date shown
    /// The metrics row's figures when the caller has them (the share page derives them once per
    /// change of the trip, not once per repaint: statistics of a long trip cost more than the
    /// rest of the card); derived from the trip when absent.
    std::optional<FieldTripFigures> figures;
};

/// Where the card's parts go, in points.
struct FieldShareArtworkLayout {
    QSizeF size;
    std::optional<QRectF> header;
    QRectF panel;
    QRectF routeFrame;              ///< the panel inset by 16: the route drawing's frame, unless a
                                    ///< marker would lie under the title (fieldShareRouteFrame)
    std::optional<QRectF> metrics;  ///< the row: label line, spacing, value line

    static FieldShareArtworkLayout of(bool showsBrand, bool showsMetrics,
                                      double width = FieldShareArtworkMetrics::width);
};

/// Where the route is drawn (points): the panel inset by 16, or, where the inset would put a start
/// or end marker under a text of the title block, the room above the block.
QRectF fieldShareRouteFrame(const FieldShareArtwork& card, double scale = FieldShareArtworkMetrics::fileScale,
                            double width = FieldShareArtworkMetrics::width);
/// The boxes the title block's texts cover (points): the date's, then each title line's, each as
/// wide as its text.
QList<QRectF> fieldShareTitleBoxes(const FieldShareArtwork& card, double scale = FieldShareArtworkMetrics::fileScale,
                                   double width = FieldShareArtworkMetrics::width);

/// The date above the title: the trip's date as "Mar 5" / "3月5日", or "—".
QString fieldShareDateText(const QSTrip& trip, Lang lang, const QTimeZone& zone);

/// The source label of the header: recorded and imported trips only.
std::optional<QString> fieldShareSourceLabel(const QString& source, Lang lang);

/// The texts the card draws, in reading order: the wordmark and the source label (with the brand),
/// the date, the title, each figure's label and value (with the figures), and the route's note.
QStringList fieldShareArtworkTexts(const FieldShareArtwork& card);

/// Paints the card laid out `width` points wide, with its top-left corner at the painter's origin,
/// `scale` device pixels to the point; the painter's transform must be a translation.
void paintShareArtwork(QPainter& painter, const FieldShareArtwork& card, double scale,
                       double width = FieldShareArtworkMetrics::width);

/// The card as an image of its size times `scale`, transparent outside the rounded card.
QImage renderShareArtwork(const FieldShareArtwork& card, double scale = FieldShareArtworkMetrics::fileScale,
                          double width = FieldShareArtworkMetrics::width);
