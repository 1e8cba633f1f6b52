/*
 * Lays out and paints a compass card that turns under a fixed index. Free functions turn a side, a
 * heading and a target bearing into points and paths in dial units; the painters check the input,
 * scale the painter through beginDial and draw those shapes. The item at the end holds the inputs
 * as properties and paints the face, while a child item paints the rings. Each new side, palette
 * and size must be passed on to that child, or the two layers drift apart.
 */
#include "screens/field/FieldCompassDial.h"

#include "design/QSPaintedProperty.h"
#include "design/QSType.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double ringMargin = 12;
constexpr double innerRingInset = 42;
constexpr double labelInset = 30;
constexpr double wedgeHalfSpan = 4.5;
constexpr double wedgeDepth = 14;
constexpr double wedgeStep = 0.5;
constexpr int wedgeSteps = 18;  // 9 degrees in half-degree steps

double centreOf(double side) { return side * 0.5; }
double outerRadius(double side) { return centreOf(side) - ringMargin; }

// Into [0, 360). fmod is exact, so 720 and 0 (or -30 and 330) give the same bits.
double wrapDegrees(double degrees)
{
    // Adding 360 lifts a negative remainder into range: -30 becomes 330. The outer fmod is still
    // needed, for 10 becomes 370 and a tiny negative such as -1e-20 rounds to exactly 360.
    const double wrapped = std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0);
    return wrapped == 360.0 ? 0.0 : wrapped;
}

bool isFiniteNumber(double x) { return std::isfinite(x); }

// Multiplies the colour's own alpha instead of replacing it, so a palette colour that is already
// translucent stays in proportion.
QColor withOpacity(QColor colour, double opacity)
{
    colour.setAlphaF(colour.alphaF() * opacity);
    return colour;
}

// The painter scaled to dial units, or false when there is nothing to draw.
bool beginDial(QPainter& painter, QSizeF canvas, double side)
{
    const double scale = compassDialScale(canvas, side);
    // Written as !(scale > 0) so that NaN is refused too; a tiny side can still push the quotient
    // to infinity, hence the second test.
    if (!(scale > 0) || !isFiniteNumber(scale))
        return false;
    // From here on the caller owes one restore(); the false return above comes before the save and
    // owes none.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    return true;
}

const QFont& cardinalFont()
{
    static const QFont font = QSType::fixedSystemFont(14, QFont::DemiBold);
    return font;
}

const QFont& degreesFont()
{
    static const QFont font = QSType::fixedMonospacedFont(10, QFont::Normal);
    return font;
}

}  // namespace

bool isDrawable(const FieldCompassDialInput& input)
{
    return input.side > 0 && isFiniteNumber(input.side) && isFiniteNumber(input.heading) && (!input.targetBearing || isFiniteNumber(*input.targetBearing));
}

double compassDialScale(QSizeF canvas, double side)
{
    if (!(side > 0) || !isFiniteNumber(side))
        return 0;
    if (!isFiniteNumber(canvas.width()) || !isFiniteNumber(canvas.height()))
        return 0;
    const double shorter = std::min(canvas.width(), canvas.height());
    return shorter > 0 ? shorter / side : 0;
}

// Zero degrees points up and y grows downwards, so the sine gives x and the cosine is subtracted:
// side 200, 90 degrees and radius 88 give (188, 100).
QPointF compassDialPoint(double side, double degrees, double radius)
{
    const double c = centreOf(side);
    const double a = degrees * std::numbers::pi / 180.0;
    return {c + radius * std::sin(a), c - radius * std::cos(a)};
}

// With side 200 the ring radius is 88 and the ticks start at 87. At heading 90 the tick for
// bearing 90 lands at angle 0 and, being major, runs from (100, 13) to (100, 28).
std::array<CompassDialTick, 36> compassDialTicks(double side, double heading)
{
    std::array<CompassDialTick, 36> ticks;
    const double top = outerRadius(side) - 1;
    for (int i = 0; i < 36; ++i) {
        CompassDialTick& t = ticks[i];
        t.bearing = i * 10;
        // Multiples of 90 are multiples of 30 as well, so the major test has to come first.
        t.kind = t.bearing % 90 == 0   ? CompassDialTick::Kind::major
                 : t.bearing % 30 == 0 ? CompassDialTick::Kind::medium
                                       : CompassDialTick::Kind::minor;
        const double length = t.kind == CompassDialTick::Kind::major    ? 15
                              : t.kind == CompassDialTick::Kind::medium ? 9
                                                                        : 4.5;
        const double a = wrapDegrees(t.bearing - heading);
        t.from = compassDialPoint(side, a, top);
        t.to = compassDialPoint(side, a, top - length);
    }
    return ticks;
}

// Only the positions depend on side and heading; the texts follow from the bearing alone, which
// drawnTexts relies on.
std::array<CompassDialLabel, 12> compassDialLabels(double side, double heading)
{
    std::array<CompassDialLabel, 12> labels;
    const double radius = outerRadius(side) - labelInset;
    for (int i = 0; i < 12; ++i) {
        CompassDialLabel& l = labels[i];
        l.bearing = i * 30;
        l.cardinal = l.bearing % 90 == 0;
        switch (l.bearing) {
        case 0: l.text = QStringLiteral("N"); break;
        case 90: l.text = QStringLiteral("E"); break;
        case 180: l.text = QStringLiteral("S"); break;
        case 270: l.text = QStringLiteral("W"); break;
        default: l.text = QString::number(l.bearing);
        }
        l.centre = compassDialPoint(side, wrapDegrees(l.bearing - heading), radius);
    }
    return labels;
}

QPainterPath compassDialWedge(double side, double heading, double targetBearing)
{
    QPainterPath path;
    if (!isDrawable({side, heading, targetBearing, false}))
        return path;
    const double r = outerRadius(side);
    // Target 10 at heading 350 wraps to 20, so the wedge runs from 15.5 to 24.5. A target dead
    // ahead starts at -4.5, which compassDialPoint takes as it is.
    const double a0 = wrapDegrees(targetBearing - heading) - wedgeHalfSpan;
    path.moveTo(compassDialPoint(side, a0, r));
    for (int k = 1; k <= wedgeSteps; ++k)
        path.lineTo(compassDialPoint(side, a0 + k * wedgeStep, r));
    // The inner edge runs backwards so that the outline goes round once without crossing itself.
    for (int k = wedgeSteps; k >= 0; --k)
        path.lineTo(compassDialPoint(side, a0 + k * wedgeStep, r - wedgeDepth));
    path.closeSubpath();
    return path;
}

QPainterPath compassDialIndex(double side)
{
    QPainterPath path;
    if (!(side > 0) || !isFiniteNumber(side))
        return path;
    const double c = centreOf(side);
    const double top = c - outerRadius(side);  // the ring's top edge, 12 units down
    path.moveTo(c - 5, top - 9);
    path.lineTo(c, top + 1);
    path.lineTo(c + 5, top - 9);
    path.closeSubpath();
    return path;
}

void paintCompassDialRings(QPainter& painter, QSizeF canvas, double side, const QSPalette& palette)
{
    // Heading 0 and no target reduce the check to the side. beginDial comes last because its
    // success must be matched by the restore at the end.
    if (!isDrawable({side, 0, std::nullopt, false}) || !beginDial(painter, canvas, side))
        return;
    const double c = centreOf(side);
    const double r = outerRadius(side);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette.line, 1.0));
    painter.drawEllipse(QPointF(c, c), r, r);
    painter.setPen(QPen(withOpacity(palette.line, 0.6), 1.0));
    painter.drawEllipse(QPointF(c, c), r - innerRingInset, r - innerRingInset);
    painter.restore();
}

void paintCompassDialFace(QPainter& painter, QSizeF canvas, const FieldCompassDialInput& input,
                          const QSPalette& palette)
{
    if (!isDrawable(input) || !beginDial(painter, canvas, input.side))
        return;
    const double side = input.side;

    const QPen majorPen(palette.ink, 1.6, Qt::SolidLine, Qt::FlatCap);
    const QPen mediumPen(withOpacity(palette.muted, 0.85), 1.2, Qt::SolidLine, Qt::FlatCap);
    const QPen minorPen(withOpacity(palette.muted, 0.55), 1.0, Qt::SolidLine, Qt::FlatCap);
    for (const CompassDialTick& t : compassDialTicks(side, input.heading)) {
        painter.setPen(t.kind == CompassDialTick::Kind::major    ? majorPen
                       : t.kind == CompassDialTick::Kind::medium ? mediumPen
                                                                 : minorPen);
        painter.drawLine(t.from, t.to);
    }

    // Each text's line box (advance by ascent + descent) is centred on its point.
    const QFontMetricsF cardinalMetrics(cardinalFont());
    const QFontMetricsF degreesMetrics(degreesFont());
    const QColor degreesColour = withOpacity(palette.muted, 0.75);
    for (const CompassDialLabel& l : compassDialLabels(side, input.heading)) {
        const QFontMetricsF& metrics = l.cardinal ? cardinalMetrics : degreesMetrics;
        painter.setFont(l.cardinal ? cardinalFont() : degreesFont());
        painter.setPen(l.cardinal ? palette.ink : degreesColour);
        const double width = metrics.horizontalAdvance(l.text);
        const double height = metrics.ascent() + metrics.descent();
        // drawText places the baseline, not the box: with ascent 11, descent 3 and a centre at y
        // 50 the box starts at 43 and the baseline is at 54.
        painter.drawText(QPointF(l.centre.x() - width / 2, l.centre.y() - height / 2 + metrics.ascent()), l.text);
    }

    painter.setPen(Qt::NoPen);
    if (input.targetBearing)
        painter.fillPath(compassDialWedge(side, input.heading, *input.targetBearing), palette.signal);
    // Filled after the wedge to stay on top: with the target dead ahead the wedge begins near y 12
    // and the index tip reaches 13.
    if (input.showsIndex)
        painter.fillPath(compassDialIndex(side), palette.ink);
    painter.restore();
}

void paintCompassDial(QPainter& painter, QSizeF canvas, const FieldCompassDialInput& input,
                      const QSPalette& palette)
{
    // The ring painter looks at the side only, so without this check a NaN heading would leave
    // rings with no face.
    if (!isDrawable(input))
        return;
    paintCompassDialRings(painter, canvas, input.side, palette);
    paintCompassDialFace(painter, canvas, input, palette);
}

// ---- the item ------------------------------------------------------------------------------------

// The rings' own layer under the face: repainted only when the side, the size or the palette
// changes, never for a new heading.
class FieldCompassDialRings : public QSDirectPaintedItem {
public:
    explicit FieldCompassDialRings(QQuickItem* parent) : QSDirectPaintedItem(parent)
    {
        setAntialiasing(true);
        setZ(-1);  // under the face, which the parent item paints
    }
    // Does nothing for equal values, so setSide can call it each time without costing a ring
    // repaint.
    void set(double newSide, const QSPalette& newPalette)
    {
        if (newSide == side && newPalette == palette)
            return;
        side = newSide;
        palette = newPalette;
        update();
    }

    double side = 0;
    QSPalette palette = QSPalette::light();
    mutable int paints = 0;

protected:
    Painting painting() const override
    {
        ++paints;
        // The lambda holds copies, so it reads no member of the item when it runs.
        return keptAsImage([canvas = size(), side = side, palette = palette](QPainter& painter) {
            paintCompassDialRings(painter, canvas, side, palette);
        });
    }
};

QStringList FieldCompassDial::drawnTexts()
{
    QStringList out;
    for (const CompassDialLabel& l : compassDialLabels(100, 0))
        out << l.text;
    return out;
}

// The rings item is a child of this one, and Qt deletes it with its parent; m_rings is never
// deleted here.
FieldCompassDial::FieldCompassDial(QQuickItem* parent)
    : QSDirectPaintedItem(parent), m_rings(new FieldCompassDialRings(this))
{
    setAntialiasing(true);
}

FieldCompassDial::~FieldCompassDial() = default;

// Both layers are kept as images (drawn once per change, then copied at every frame they are
// needed) and placed on whole pixels like every painted picture.
QSDirectPaintedItem::Painting FieldCompassDial::painting() const
{
    ++m_facePaints;
    return keptAsImage([canvas = size(), input = input(), palette = m_palette](QPainter& painter) {
        paintCompassDialFace(painter, canvas, input, palette);
    });
}

// The bearing is dropped while m_hasTarget is false, so a leftover or non-finite value then
// neither draws a wedge nor blocks the dial.
FieldCompassDialInput FieldCompassDial::input() const
{
    return {m_side, m_heading, m_hasTarget ? std::optional<double>(m_targetBearing) : std::nullopt, m_showsIndex};
}

int FieldCompassDial::ringPaints() const { return m_rings->paints; }

void FieldCompassDial::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QSDirectPaintedItem::geometryChange(newGeometry, oldGeometry);
    // The rings scale by their own size, so it must follow the item's; a mere move leaves them
    // alone.
    if (newGeometry.size() != oldGeometry.size())
        m_rings->setSize(newGeometry.size());  // a size change repaints the layer by itself
}

template <typename T> void FieldCompassDial::setInput(T& field, const T& value)
{
    setPaintedProperty(*this, &FieldCompassDial::inputChanged, field, value);
}

void FieldCompassDial::setPal(const QSPalette& v)
{
    if (setPaintedProperty(*this, &FieldCompassDial::palChanged, m_palette, v))
        m_rings->set(m_side, m_palette);
}

void FieldCompassDial::setSide(double v)
{
    setInput(m_side, v);
    // The rings keep their own copy of the side, so it is passed on once m_side is stored.
    m_rings->set(m_side, m_palette);
}

// Leaves the rings untouched, as do the setters below; this keeps a new heading to a repaint of
// the face.
void FieldCompassDial::setHeading(double v) { setInput(m_heading, v); }
void FieldCompassDial::setHasTarget(bool v) { setInput(m_hasTarget, v); }
void FieldCompassDial::setTargetBearing(double v) { setInput(m_targetBearing, v); }
void FieldCompassDial::setShowsIndex(bool v) { setInput(m_showsIndex, v); }
