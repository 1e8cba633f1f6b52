/*
 * Scales outlines stored as fractions to a target rectangle, then layers ring, needles and pin
 * into one square. The item's paint() only works out the largest centred square that fits and
 * passes it to paintBrandMark, which depends on no item state and so works with another painter
 * too. Changing the size also updates the implicit size, so a layout can follow it.
 */
#include "design/QSCompassBrandMark.h"

#include "design/QSPaintedProperty.h"

#include <QPainter>
#include <algorithm>

namespace {
// Outline commands in fractions of the rectangle; a curve is (end, control 1, control 2).
struct Step {
    enum Kind {
        move,
        line,
        curve
    } kind;
    QPointF end, c1, c2;
};

// Replays the steps in order through `at`, which maps a fraction into r: with r at (10, 20) and
// 100 by 100 in size, (0.5, 0.14) becomes (60, 34). A step stores a curve's end first, while
// cubicTo takes it last.
QPainterPath build(const QRectF& r, std::initializer_list<Step> steps)
{
    auto at = [&](QPointF f) { return QPointF(r.x() + r.width() * f.x(), r.y() + r.height() * f.y()); };
    QPainterPath path;
    for (const Step& s : steps) {
        switch (s.kind) {
        case Step::move: path.moveTo(at(s.end)); break;
        case Step::line: path.lineTo(at(s.end)); break;
        case Step::curve: path.cubicTo(at(s.c1), at(s.c2), at(s.end)); break;
        }
    }
    path.closeSubpath();
    return path;
}
}  // namespace

// The outline mirrors about x = 0.5, so paired values add up to 1 (0.615 and 0.385); change both
// sides together.
QPainterPath QSCompassNeedleNorth::path(const QRectF& r)
{
    return build(r, {{Step::move, {0.5, 0.14}, {}, {}},
                     {Step::curve, {0.54, 0.18}, {0.5, 0.14}, {0.535, 0.14}},
                     {Step::line, {0.615, 0.445}, {}, {}},
                     {Step::curve, {0.5, 0.54}, {0.635, 0.49}, {0.57, 0.53}},
                     {Step::curve, {0.385, 0.445}, {0.43, 0.53}, {0.365, 0.49}},
                     {Step::line, {0.46, 0.18}, {}, {}},
                     {Step::curve, {0.5, 0.14}, {0.465, 0.14}, {0.5, 0.14}}});
}

QPainterPath QSCompassNeedleSouth::path(const QRectF& r)
{
    return build(r, {{Step::move, {0.5, 0.84}, {}, {}},
                     {Step::curve, {0.46, 0.8}, {0.5, 0.84}, {0.465, 0.84}},
                     {Step::line, {0.39, 0.56}, {}, {}},
                     {Step::curve, {0.5, 0.49}, {0.36, 0.53}, {0.43, 0.5}},
                     {Step::curve, {0.61, 0.56}, {0.57, 0.5}, {0.64, 0.53}},
                     {Step::line, {0.54, 0.8}, {}, {}},
                     {Step::curve, {0.5, 0.84}, {0.535, 0.84}, {0.5, 0.84}}});
}

void paintBrandMark(QPainter& painter, QPointF origin, double s, const QSPalette& palette)
{
    // Written as a negation so that NaN is rejected along with zero and negative sizes.
    if (!(s > 0))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square(origin, QSizeF(s, s));
    const QPointF centre = square.center();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette.ink, 0.05 * s));
    painter.drawEllipse(centre, 0.42 * s, 0.42 * s);
    // Order matters: the needles overlap around the centre, south covers north there, and the pin
    // drawn last covers the middle of both.
    painter.fillPath(QSCompassNeedleNorth::path(square), palette.accent);
    painter.fillPath(QSCompassNeedleSouth::path(square), palette.ink);
    painter.setBrush(palette.paper);
    painter.setPen(QPen(palette.ink, 0.018 * s));
    painter.drawEllipse(centre, 0.06 * s, 0.06 * s);
    painter.restore();
}

QSCompassBrandMark::QSCompassBrandMark(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void QSCompassBrandMark::paint(QPainter* painter)
{
    // An item 40 by 24 with size 32 gives side 24 and origin (8, 0).
    const double side = std::min({width(), height(), m_size});
    paintBrandMark(*painter, QPointF((width() - side) / 2, (height() - side) / 2), side, m_palette);
}

void QSCompassBrandMark::setPal(const QSPalette& v) { setPaintedProperty(*this, &QSCompassBrandMark::changed, m_palette, v); }

void QSCompassBrandMark::setSize(double v)
{
    if (v == m_size)
        return;
    m_size = v;
    // A negative size is stored as given but takes no space, and painting it draws nothing.
    setImplicitSize(std::max(0.0, v), std::max(0.0, v));
    emit changed();
    update();
}
