/*
 * Draws a sun path over a horizon with east and west labels and, on request, a sun disc with its
 * elevation text. SunChartGeometry::make() places everything on a design grid scaled to the given
 * size, and paintSunChart() paints it from back to front. The elevation label's box comes from the
 * same geometry, so it matches the drawn label when text, size and font are the same. The item
 * itself only stores the inputs and passes them on in paint().
 */
#include "screens/pages/SunChartView.h"

#include "design/QSPaintedProperty.h"
#include "design/QSType.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

namespace {
QSizeF textSize(const QString& text, const QFont& font)
{
    const QFontMetricsF metrics(font);
    // The height is that of the font, not of the letters' ink, so labels in one font get equally
    // high boxes whatever they say.
    return {metrics.horizontalAdvance(text), metrics.height()};
}

void drawLabel(QPainter& painter, const QRectF& box, const QString& text, const QFont& font)
{
    painter.setFont(font);
    // The box is measured from the text's advance width, so without TextDontClip a glyph that
    // reaches past it could be cut.
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, text);
}
}  // namespace

SunChartGeometry SunChartGeometry::make(QSizeF size)
{
    // Each axis scales on its own, so other proportions stretch the drawing. At twice designWidth
    // and plain designHeight, the design point (70, 208) lands on (140, 208).
    const double sx = size.width() / designWidth;
    const double sy = size.height() / designHeight;
    const auto at = [sx, sy](double x, double y) { return QPointF(x * sx, y * sy); };

    SunChartGeometry g;
    g.path.moveTo(at(25, 180));
    // The control point lies above the chart, but the curve goes only halfway to it: its top is at
    // x 200, y = 180 / 4 - 125 / 2 + 180 / 4 = 27.5.
    g.path.quadTo(at(200, -125), at(375, 180));
    // The sky takes a copy before the lower edges are added, so the path itself stays open and its
    // stroke draws no sides or bottom.
    g.sky = g.path;
    g.sky.setFillRule(Qt::WindingFill);
    g.sky.lineTo(at(375, 240));
    g.sky.lineTo(at(25, 240));
    g.sky.closeSubpath();
    g.horizon = QLineF(at(15, 180), at(385, 180));
    // A fixed point on the arc: x = 25 + 350t gives t of about 0.80 at 306, where y = 180 - 610t(1
    // - t) is about 83. If the curve changes, this must follow.
    const QPointF discCentre = at(306, 83);
    // The side is not scaled, so the disc stays round when the axes stretch differently; the
    // label's offsets below are unscaled too.
    g.disc = QRectF(discCentre.x() - discSide / 2, discCentre.y() - discSide / 2, discSide, discSide);
    g.eastCentre = at(70, 208);
    g.westCentre = at(330, 208);
    g.elevationBottom = QPointF(discCentre.x() + 2, discCentre.y() - 24);
    return g;
}

QRectF SunChartGeometry::centredOn(QPointF anchor, QSizeF size)
{
    return {anchor.x() - size.width() / 2, anchor.y() - size.height() / 2, size.width(), size.height()};
}

QRectF SunChartGeometry::standingOn(QPointF anchor, QSizeF size)
{
    return {anchor.x() - size.width() / 2, anchor.y() - size.height(), size.width(), size.height()};
}

QRectF sunChartElevationLabelBox(QSizeF size, const QString& text, const QFont& font)
{
    return SunChartGeometry::standingOn(SunChartGeometry::make(size).elevationBottom, textSize(text, font));
}

void paintSunChart(QPainter& painter, QSizeF size, const QSPalette& palette, bool showsSunDisc,
                   const SunChartTexts& texts, const QFont& labelFont, const QFont& elevationFont)
{
    const SunChartGeometry g = SunChartGeometry::make(size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QColor sky = palette.accent;
    // Multiplying keeps the accent's own transparency: an accent with alpha 0.5 gives half of
    // skyOpacity.
    sky.setAlphaF(sky.alphaF() * SunChartGeometry::skyOpacity);
    painter.fillPath(g.sky, sky);

    painter.setPen(QPen(palette.line, SunChartGeometry::horizonWidth));
    painter.drawLine(g.horizon);

    QPen arc(palette.accent, SunChartGeometry::pathWidth, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    arc.setMiterLimit(10);
    painter.strokePath(g.path, arc);

    if (showsSunDisc) {
        // drawEllipse() would otherwise outline the disc with the horizon's pen, which is still
        // set.
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.accent);
        painter.drawEllipse(g.disc);
    }

    // Text is drawn in the pen's colour, and the disc branch has switched the pen off, so it must
    // be set again before the labels.
    painter.setPen(palette.muted);
    drawLabel(painter, SunChartGeometry::centredOn(g.eastCentre, textSize(texts.east, labelFont)), texts.east, labelFont);
    drawLabel(painter, SunChartGeometry::centredOn(g.westCentre, textSize(texts.west, labelFont)), texts.west, labelFont);
    if (showsSunDisc)
        drawLabel(painter, SunChartGeometry::standingOn(g.elevationBottom, textSize(texts.elevation, elevationFont)),
                  texts.elevation, elevationFont);
    painter.restore();
}

void paintSunChart(QPainter& painter, QSizeF size, const QSPalette& palette, bool showsSunDisc,
                   const SunChartTexts& texts)
{
    paintSunChart(painter, size, palette, showsSunDisc, texts, QSType::captionRegular12(), QSType::captionSemibold12());
}

SunChartView::SunChartView(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void SunChartView::paint(QPainter* painter)
{
    paintSunChart(*painter, size(), m_palette, m_showsSunDisc, m_texts);
}

// The setters below all pass the same changed signal, so it does not tell which field moved.
template <typename T> void SunChartView::set(T& field, const T& value)
{
    setPaintedProperty(*this, &SunChartView::changed, field, value);
}

void SunChartView::setPal(const QSPalette& palette) { set(m_palette, palette); }
void SunChartView::setShowsSunDisc(bool shows) { set(m_showsSunDisc, shows); }
void SunChartView::setEastLabel(const QString& text) { set(m_texts.east, text); }
void SunChartView::setWestLabel(const QString& text) { set(m_texts.west, text); }
void SunChartView::setElevationLabel(const QString& text) { set(m_texts.elevation, text); }

QStringList SunChartView::drawnTexts() const
{
    QStringList out{m_texts.east, m_texts.west};
    // This condition must stay the same as the one in paintSunChart(), or the list would differ
    // from what is drawn.
    if (m_showsSunDisc)
        out << m_texts.elevation;
    // A null QString equals an empty one, so this drops labels that were never set as well as
    // those set to "".
    out.removeAll(QString());
    return out;
}
