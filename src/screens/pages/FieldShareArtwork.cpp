#include "screens/pages/FieldShareArtwork.h"

#include "design/ColorHex.h"
#include "design/FieldRidgePicture.h"
#include "design/QSCompassBrandMark.h"
#include "design/QSPalette.h"
#include "design/QSShape.h"
#include "design/QSType.h"
#include "model/Formatters.h"
#include "model/TextTable.h"
#include "model/TripDate.h"
#include "screens/field/FieldRouteArt.h"
#include "services/QSTripStats.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QLinearGradient>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <cmath>

namespace M = FieldShareArtworkMetrics;

namespace {

// Two lines of the widest title hold far fewer characters than this; laying out more would only
// cost time (a name may be 100,000 characters long).
constexpr qsizetype titleLayoutLimit = 512;

const QString brandWordmark = QStringLiteral("FELLMARK");

FieldShareColors makeColors(const char* bg, const char* panel, const char* ink, const char* muted,
                            const char* route, double shadow, double brand)
{
    return {colorFromHex(QString::fromLatin1(bg)), colorFromHex(QString::fromLatin1(panel)),
            colorFromHex(QString::fromLatin1(ink)), colorFromHex(QString::fromLatin1(muted)),
            colorFromHex(QString::fromLatin1(route)), shadow, brand};
}

QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(c.alphaF() * alpha));
    return c;
}

QFont cardFont(double points, QFont::Weight weight, double scale, double tracking = 0)
{
    QFont font = QSType::fixedSystemFont(points * scale, weight);
    if (tracking != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, tracking * scale);
    return font;
}

// A rectangle in points as device pixels.
QRectF device(const QRectF& r, double scale)
{
    return {r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale};
}

// Qt's FreeType engine (6.4) fills a glyph larger than its glyph cache (64 device pixels: the
// title from 2.5x up) from the outline, loaded while the face still carries the subpixel offset
// of the last glyph it rasterised at any size (FT_Set_Transform's delta, never reset). The title's
// outlines then moved by up to 3/4 of a font unit depending on what had been drawn before, and the
// first card of a process differed from the next at every glyph edge. Making a font engine on a
// face sets the face's transform back to identity without offset, so each face of a line gets a
// fresh engine just before the line is drawn: its outlines no longer depend on earlier drawing.
void clearSubpixelOffsets(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        QRawFont engine = run.rawFont();
        engine.setPixelSize(engine.pixelSize() + 1);
    }
}

// One line of text in a device-pixel box, vertically centred, elided at the right.
void drawLine(QPainter& p, const QRectF& box, const QString& text, const QFont& font, const QColor& color,
              Qt::Alignment horizontal = Qt::AlignLeft)
{
    const QFontMetricsF fm(font);
    const QString shown = fm.elidedText(text, Qt::ElideRight, box.width());
    clearSubpixelOffsets(shown, font);
    p.setFont(font);
    p.setPen(color);
    p.drawText(box, int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine), shown);
}

// The text up to `limit` characters, never splitting a surrogate pair.
QString layoutPrefix(const QString& text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    qsizetype cut = limit;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut);
}

// Up to `maxLines` wrapped lines of `text` within `width` device pixels; the last is elided when
// text remains. The texts come back as drawn.
QStringList wrapLines(const QString& text, const QFont& font, double width, int maxLines)
{
    const QString shown = layoutPrefix(text, titleLayoutLimit);
    QTextLayout layout(shown, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (int i = 0; i < maxLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lines.append(shown.mid(line.textStart(), line.textLength()));
        if (i == maxLines - 1 && line.textStart() + line.textLength() < text.size()) {
            const QString rest = shown.mid(line.textStart()).simplified() + QChar(0x2026);
            lines.last() = QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
        }
    }
    layout.endLayout();
    for (QString& l : lines)
        while (l.endsWith(u' ') || l.endsWith(u'\n'))
            l.chop(1);
    return lines;
}

// A metric value: full size when it fits, else shrunk (down to 65 %), then elided.
void drawValue(QPainter& p, const QRectF& box, const QString& text, const QColor& color, double scale)
{
    QFont font = cardFont(M::valueSize, QFont::Bold, scale);
    const double full = QFontMetricsF(font).horizontalAdvance(text);
    if (full > box.width() && full > 0) {
        const double factor = std::max(M::valueSmallest, box.width() / full);
        font.setPixelSize(std::max(1, int(std::floor(M::valueSize * scale * factor))));
    }
    drawLine(p, box, text, font, color);
}

void paintHeader(QPainter& p, const QRectF& header, const FieldShareArtwork& card,
                 const FieldShareColors& colors, double scale)
{
    p.save();
    p.scale(scale, scale);
    p.setOpacity(colors.brandOpacity);
    paintBrandMark(p, QPointF(header.left(), header.top() + (header.height() - M::brandMark) / 2), M::brandMark,
                   QSPalette::light());
    p.restore();

    const QRectF line = device(header, scale);
    const double markEnd = (M::brandMark + M::headerSpacing) * scale;
    const QFont wordmark = cardFont(M::wordmarkSize, QFont::Bold, scale, M::wordmarkTracking);
    const QString& brand = brandWordmark;
    const double brandWidth = QFontMetricsF(wordmark).horizontalAdvance(brand);
    drawLine(p, line.adjusted(markEnd, 0, 0, 0), brand, wordmark, colors.muted);

    if (const std::optional<QString> label = fieldShareSourceLabel(card.trip.source, card.lang)) {
        const double left = markEnd + brandWidth + M::headerSpacing * scale;
        drawLine(p, line.adjusted(left, 0, 0, 0), *label, cardFont(M::sourceSize, QFont::DemiBold, scale),
                 colors.muted, Qt::AlignRight);
    }
}

// The title block, laid out at the device scale from the panel's bottom-leading corner upwards:
// the date over at most two lines of the title.
struct TitleBlock {
    QFont titleFont, dateFont;
    QStringList lines;
    QString date;
    QRectF inner;  // the panel less the block's padding, device pixels
    double lineHeight = 0, dateHeight = 0;

    TitleBlock(const QRectF& panel, const FieldShareArtwork& card, double scale)
        : titleFont(cardFont(M::titleSize, QFont::Bold, scale, M::titleTracking)),
          dateFont(cardFont(M::dateSize, QFont::DemiBold, scale)),
          date(fieldShareDateText(card.trip, card.lang, card.zone)),
          inner(device(panel.adjusted(M::titlePadding, M::titlePadding, -M::titlePadding, -M::titlePadding), scale)),
          lineHeight(QFontMetricsF(titleFont).height()),
          dateHeight(QFontMetricsF(dateFont).height())
    {
        lines = wrapLines(card.title, titleFont, inner.width(), M::titleLines);
    }
    QRectF lineBox(qsizetype i) const
    {
        const double bottom = inner.bottom() - double(lines.size() - 1 - i) * lineHeight;
        return {inner.left(), bottom - lineHeight, inner.width(), lineHeight};
    }
    QRectF dateBox(double scale) const
    {
        const double bottom = inner.bottom() - double(lines.size()) * lineHeight
                              - (lines.isEmpty() ? 0 : M::titleSpacing * scale);
        return {inner.left(), bottom - dateHeight, inner.width(), dateHeight};
    }
    // The boxes its texts cover, in points: each as wide as its text (an elided line as its box).
    QList<QRectF> inked(double scale) const
    {
        const auto narrowed = [&](QRectF box, const QString& text, const QFont& font) {
            box.setWidth(std::min(box.width(), QFontMetricsF(font).horizontalAdvance(text)));
            return QRectF(box.x() / scale, box.y() / scale, box.width() / scale, box.height() / scale);
        };
        QList<QRectF> boxes{narrowed(dateBox(scale), date, dateFont)};
        for (qsizetype i = 0; i < lines.size(); ++i)
            boxes.append(narrowed(lineBox(i), lines[i], titleFont));
        return boxes;
    }
};

// Where a route's markers stand in its frame, in the frame's points; none without endpoints.
QList<QRectF> markerBoxes(const QList<QSSegment>& segments, QSizeF canvas)
{
    const FieldRouteGeometry g = FieldRouteGeometry::fit(segments, canvas);
    QList<QRectF> boxes;
    if (g.hasFit()) {
        if (g.start)
            boxes.append(FieldRouteMarkers::startRing(*g.start));
        if (g.end)
            boxes.append(FieldRouteMarkers::endFlag(*g.end, canvas).boundingRect().united(FieldRouteMarkers::endDot(*g.end)));
    } else if (g.pointCount == 1) {
        boxes.append(FieldRouteMarkers::singleRing(canvas));
    }
    return boxes;
}

// The route's frame: the panel's inset, or, where a marker would stand under a text of the title
// block there, the room above the block, so that the title never hides where the walk began or
// ended. (The route's line may pass under the texts, as the design has it.)
QRectF routeFrameClearOf(const QRectF& frame, const QList<QSSegment>& segments, bool showsEndpoints,
                         const QList<QRectF>& texts)
{
    if (!showsEndpoints || texts.isEmpty())
        return frame;
    // A marker's stroke and antialiasing reach a little beyond its shape.
    constexpr double clearance = 2;
    const auto covered = [&](const QRectF& candidate) {
        for (QRectF marker : markerBoxes(segments, candidate.size())) {
            marker.translate(candidate.topLeft());
            marker.adjust(-clearance, -clearance, clearance, clearance);
            for (const QRectF& text : texts)
                if (marker.intersects(text))
                    return true;
        }
        return false;
    };
    if (!covered(frame))
        return frame;
    double top = texts.first().top();
    for (const QRectF& text : texts)
        top = std::min(top, text.top());
    QRectF above = frame;
    above.setBottom(std::max(frame.top() + FieldRouteArtMetrics::smallestRoom + 2 * FieldRouteArtMetrics::margin,
                             top - clearance));
    return above;
}

QRectF routeFrameOf(const FieldShareArtworkLayout& layout, const FieldShareArtwork& card, const TitleBlock& block,
                    double scale)
{
    return routeFrameClearOf(layout.routeFrame, card.trip.segments, !card.hideEndpoints, block.inked(scale));
}

void paintPanel(QPainter& p, const FieldShareArtworkLayout& layout, const FieldShareArtwork& card,
                const FieldShareColors& colors, double scale)
{
    const bool sample = card.trip.source == u"sample";
    const QRectF panel = layout.panel;
    const TitleBlock block(panel, card, scale);
    const QRectF routeFrame = routeFrameOf(layout, card, block, scale);
    p.save();
    p.scale(scale, scale);
    const QPainterPath clip = continuousRoundedRect(panel, M::panelRadius);
    p.setClipPath(clip, Qt::IntersectClip);
    p.fillPath(clip, colors.panel);

    FieldRouteArtStyle route;
    route.lang = card.lang;
    route.routeColor = colors.route;
    route.showsEndpoints = !card.hideEndpoints;
    QLinearGradient shade(panel.topLeft(), panel.bottomLeft());
    if (sample) {
        paintFieldRidgePicture(p, panel);
        route.palette = QSPalette::dark();
        p.setOpacity(0.9);
        paintRouteArt(p, routeFrame, card.trip.segments, route);
        p.setOpacity(1);
        shade.setStops({{0, Qt::transparent}, {0.5, QColor(0, 0, 0, 51)}, {1, QColor(0, 0, 0, 184)}});
    } else {
        route.palette = card.style == FieldShareStyle::dusk ? QSPalette::dark() : QSPalette::light();
        paintRouteArt(p, routeFrame, card.trip.segments, route);
        shade.setStops({{0, withAlpha(colors.panel, 0)},
                        {0.5, withAlpha(colors.panel, 0.2)},
                        {1, withAlpha(colors.background, 0.92)}});
    }
    p.fillRect(panel, shade);
    p.restore();

    p.save();
    p.setClipRect(device(panel, scale), Qt::IntersectClip);
    const QColor titleColor = sample ? QColor(Qt::white) : colors.ink;
    for (qsizetype i = block.lines.size() - 1; i >= 0; --i)
        drawLine(p, block.lineBox(i), block.lines[i], block.titleFont, titleColor);
    drawLine(p, block.dateBox(scale), block.date, block.dateFont, sample ? withAlpha(Qt::white, 0.78) : colors.muted);
    p.restore();
}

std::array<std::pair<K, QString>, 3> metricCells(const FieldShareArtwork& card)
{
    const FieldTripFigures figures =
        card.figures ? *card.figures : FieldTripText::figures(QSTripStats(card.trip), card.lang, card.units);
    return {{{K::fieldStatDistance, figures.distance},
             {K::fieldStatAscent, figures.ascent},
             {K::fieldStatDuration, figures.duration}}};
}

void paintMetrics(QPainter& p, const QRectF& row, const FieldShareArtwork& card, const FieldShareColors& colors,
                  double scale)
{
    const auto cells = metricCells(card);
    const double cellWidth = row.width() / 3;
    const QFont labelFont = cardFont(M::labelSize, QFont::DemiBold, scale);
    for (int i = 0; i < 3; ++i) {
        const double left = row.left() + i * cellWidth;
        drawLine(p, device(QRectF(left, row.top(), cellWidth, M::labelLine), scale), ::tr(card.lang, cells[i].first),
                 labelFont, colors.muted);
        const QRectF value(left, row.top() + M::labelLine + M::metricSpacing, cellWidth, M::valueLine);
        drawValue(p, device(value, scale), cells[i].second, colors.ink, scale);
    }
}

}  // namespace

const FieldShareColors& fieldShareColors(FieldShareStyle style)
{
    static const FieldShareColors dusk = makeColors("#211A16", "#3C2D25", "#F5EEE6", "#C8B6A5", "#F3E3CF", 0.18, 0.92);
    static const FieldShareColors dawn = makeColors("#F7F1E8", "#E8D5BE", "#201914", "#765A45", "#4A3427", 0.06, 0.82);
    return style == FieldShareStyle::dusk ? dusk : dawn;
}

FieldShareArtworkLayout FieldShareArtworkLayout::of(bool showsBrand, bool showsMetrics, double width)
{
    FieldShareArtworkLayout l;
    const double inner = std::max(0.0, width - 2 * M::padding);
    double y = M::padding;
    if (showsBrand) {
        l.header = QRectF(M::padding, y, inner, M::headerLine);
        y += M::headerLine + M::headerGap;
    }
    l.panel = QRectF(M::padding, y, inner, M::panelHeight);
    l.routeFrame = l.panel.adjusted(M::routeInset, M::routeInset, -M::routeInset, -M::routeInset);
    y += M::panelHeight;
    if (showsMetrics) {
        y += M::metricsTop;
        l.metrics = QRectF(M::padding, y, inner, M::labelLine + M::metricSpacing + M::valueLine);
        y += l.metrics->height() + M::metricsBottom;
    }
    l.size = QSizeF(width, y + M::padding);
    return l;
}

QRectF fieldShareRouteFrame(const FieldShareArtwork& card, double scale, double width)
{
    const FieldShareArtworkLayout layout = FieldShareArtworkLayout::of(card.showsBrand, card.showsMetrics, width);
    return routeFrameOf(layout, card, TitleBlock(layout.panel, card, scale), scale);
}

QList<QRectF> fieldShareTitleBoxes(const FieldShareArtwork& card, double scale, double width)
{
    const FieldShareArtworkLayout layout = FieldShareArtworkLayout::of(card.showsBrand, card.showsMetrics, width);
    return TitleBlock(layout.panel, card, scale).inked(scale);
}

QString fieldShareDateText(const QSTrip& trip, Lang lang, const QTimeZone& zone)
{
    const std::optional<Instant> date = tripDate(trip);
    return date ? formatShortDate(*date, lang, zone) : ::tr(lang, K::unknownValue);
}

std::optional<QString> fieldShareSourceLabel(const QString& source, Lang lang)
{
    if (source == u"recorded")
        return ::tr(lang, K::recordedTripBadge);
    if (source == u"imported")
        return ::tr(lang, K::importedTripBadge);
    return std::nullopt;
}

QStringList fieldShareArtworkTexts(const FieldShareArtwork& card)
{
    QStringList out;
    if (card.showsBrand) {
        out << brandWordmark;
        if (const std::optional<QString> label = fieldShareSourceLabel(card.trip.source, card.lang))
            out << *label;
    }
    out << fieldShareDateText(card.trip, card.lang, card.zone);
    if (!card.title.isEmpty())
        out << layoutPrefix(card.title, titleLayoutLimit);
    out << fieldRouteArtTexts(card.trip.segments, card.lang);
    if (card.showsMetrics)
        for (const auto& [key, value] : metricCells(card))
            out << ::tr(card.lang, key) << value;
    return out;
}

void paintShareArtwork(QPainter& painter, const FieldShareArtwork& card, double scale, double width)
{
    if (!(scale > 0) || !(width > 0))
        return;
    const FieldShareArtworkLayout layout = FieldShareArtworkLayout::of(card.showsBrand, card.showsMetrics, width);
    const FieldShareColors& colors = fieldShareColors(card.style);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    const QRectF cardRect = device(QRectF(QPointF(0, 0), layout.size), scale);
    const QPainterPath outline = continuousRoundedRect(cardRect, M::cornerRadius * scale);
    painter.save();
    painter.setClipPath(outline);
    painter.fillPath(outline, colors.background);
    if (layout.header)
        paintHeader(painter, *layout.header, card, colors, scale);
    paintPanel(painter, layout, card, colors, scale);
    if (layout.metrics)
        paintMetrics(painter, *layout.metrics, card, colors, scale);
    painter.restore();

    // The hairline lies centred on the outline, unclipped.
    painter.setPen(QPen(withAlpha(colors.ink, 0.08), scale, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
    painter.restore();
}

QImage renderShareArtwork(const FieldShareArtwork& card, double scale, double width)
{
    const QSizeF size = FieldShareArtworkLayout::of(card.showsBrand, card.showsMetrics, width).size * scale;
    const QSize pixels(int(std::lround(size.width())), int(std::lround(size.height())));
    if (pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintShareArtwork(painter, card, scale, width);
    painter.end();
    return image;
}
