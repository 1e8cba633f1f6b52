/*
 * Paints the onboarding photo and wraps it in a Qt Quick item. welcomeOverlay supplies each page's
 * route and markers as fractions, paintWelcomeOverlay maps them into the target rectangle, and
 * paintWelcomePhoto puts picture, overlay and outline together. The item's painting() picks one of
 * these by its part and returns a closure holding copies of the properties; each setter that
 * changes a value signals and asks for a repaint.
 */
#include "app/WelcomePhoto.h"

#include "design/ColorHex.h"
#include "design/FieldRidgePicture.h"
#include "design/QSIcon.h"
#include "design/QSShadow.h"
#include "design/QSShape.h"
#include "design/QSType.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <cmath>

namespace {
constexpr double photoRadius = 25;

// In a 350 by 336 photo at the origin, (0.24, 0.73) lands on (84, 245.28).
QPointF at(const QRectF& rect, QPointF fraction)
{
    return {rect.left() + fraction.x() * rect.width(), rect.top() + fraction.y() * rect.height()};
}
}  // namespace

QColor welcomeDrawingColor()
{
    // A function-local static is initialised once even when threads race, which matters because
    // painting may run on a render thread.
    static const QColor colour = colorFromHex(u"#C94025");
    return colour;
}

WelcomeOverlay welcomeOverlay(int page)
{
    // Pages count from 0. The two markers of a route repeat its start and end points, so move them
    // together.
    switch (page) {
    case 1:
        return {WelcomeRoute{{0.24, 0.73}, {0.42, 0.65}, {0.56, 0.47}, {0.75, 0.39}, 2.5, true},
                {{"scope", {0.24, 0.73}, 1}, {"flag.fill", {0.75, 0.39}, 1}}};
    case 2:
        return {WelcomeRoute{{0.21, 0.73}, {0.43, 0.62}, {0.61, 0.49}, {0.77, 0.30}, 3, false},
                {{"scope", {0.21, 0.73}, 0.78}, {"flag.fill", {0.77, 0.30}, 1}}};
    default:
        return {std::nullopt, {{"location.fill", {0.53, 0.67}, 1}}};
    }
}

void paintWelcomeMarker(QPainter& painter, QPointF centre, const QString& symbol, double scale)
{
    painter.save();
    // From here on the origin is the marker's centre and lengths are unscaled; the scale shrinks
    // disc, symbol and ring alike.
    painter.translate(centre);
    painter.scale(scale, scale);
    const double half = welcomeMarkerSide / 2;
    const QRectF disc(-half, -half, welcomeMarkerSide, welcomeMarkerSide);

    QSShadowStyle shadow;
    shadow.capsule = true;
    shadow.color = QColor(0, 0, 0, qRound(0.22 * 255));
    shadow.blur = 8;
    shadow.offsetY = 4;
    // The shadow and icon get the pixel ratio times the marker's scale, as the painter is already
    // scaled: ratio 2 at scale 0.78 gives 1.56. A painter without a device counts as ratio 1.
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    paintShadow(painter, disc, shadow, dpr * scale);

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(disc);

    const QColor red = welcomeDrawingColor();
    // The symbol sits at the size of its text style, like a glyph of the headline font.
    const double symbolSide = QSType::headlineSemibold17Alias1().pixelSize();
    paintIcon(painter, QRectF(-symbolSide / 2, -symbolSide / 2, symbolSide, symbolSide), symbol, red,
              QSType::headlineSemibold17Alias1().weight() >= QFont::DemiBold ? 600 : 400, dpr * scale);

    // Drawn last, over the disc's edge. The pen is centred on that edge, so the ring reaches 1.25
    // beyond it and the marker measures 44.5 across before scaling.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(red, 2.5));
    painter.drawEllipse(disc);
    painter.restore();
}

void paintWelcomeOverlay(QPainter& painter, const QRectF& rect, int page)
{
    const WelcomeOverlay overlay = welcomeOverlay(page);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (overlay.route) {
        const WelcomeRoute& r = *overlay.route;
        QPainterPath path(at(rect, r.start));
        path.cubicTo(at(rect, r.control1), at(rect, r.control2), at(rect, r.end));
        QPen pen(welcomeDrawingColor(), r.width, Qt::SolidLine, Qt::RoundCap,
                 r.dashed ? Qt::MiterJoin : Qt::RoundJoin);
        // At width 2.5 the pattern is 2 and 2.4, that is 5 and 6 pixels. The round caps add 1.25
        // to each dash end, so dashes look 7.5 long with gaps of 3.5.
        if (r.dashed)
            pen.setDashPattern({5 / r.width, 6 / r.width});  // Qt's dashes are in pen widths
        painter.setPen(pen);
        // Without this, a brush left on the painter would fill the area under the curve.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    // Only the centres follow the photo's size; the markers keep their 42 pixel side in a photo of
    // any size.
    for (const WelcomeMarkerPlace& marker : overlay.markers)
        paintWelcomeMarker(painter, at(rect, marker.centre), marker.symbol, marker.scale);
    painter.restore();
}

void paintWelcomePhoto(QPainter& painter, const QRectF& rect, int page, const QColor& lineColor,
                       double devicePixelRatio, bool drawsOverlay)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPainterPath outline = continuousRoundedRect(rect, photoRadius);
    painter.setClipPath(outline);
    // Rounded up to whole device pixels: 350 wide at ratio 1.25 is 437.5, so 438. The image is
    // then fitted to the exact rectangle, hence the smooth transform above.
    const QSize pixels(qCeil(rect.width() * devicePixelRatio), qCeil(rect.height() * devicePixelRatio));
    const QImage picture = fieldRidgePicture(pixels);
    // With a null picture the overlay and outline are still drawn.
    if (!picture.isNull())
        painter.drawImage(rect, picture);
    if (drawsOverlay)
        paintWelcomeOverlay(painter, rect, page);
    // Half of the outline's width lies outside the path and would be cut by the clip. This also
    // turns off a clip set by the caller, until restore() brings it back.
    painter.setClipping(false);
    QColor stroke = lineColor;
    // Multiplies the colour's own alpha, so 0.5 becomes 0.4 and the default transparent colour
    // draws no visible line.
    stroke.setAlphaF(stroke.alphaF() * 0.8);
    painter.setPen(QPen(stroke, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
    painter.restore();
}

WelcomePhoto::WelcomePhoto(QQuickItem* parent) : QSDirectPaintedItem(parent)
{
    setAntialiasing(true);
}

QSDirectPaintedItem::Painting WelcomePhoto::painting() const
{
    const QRectF rect(0, 0, width(), height());
    // The drawing alone is a few markers and a line, drawn at every frame it is needed; cut at the
    // frame, as an image of the item would be.
    if (m_part == QLatin1String("overlay"))
        return [rect, page = m_page](QPainter& painter) {
            // Intersecting keeps a clip that is already on the painter.
            painter.setClipRect(rect, Qt::IntersectClip);
            paintWelcomeOverlay(painter, rect, page);
        };
    // The picture is scaled and clipped to the rounded frame: drawn once per change, then copied.
    const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1;
    // A part other than "overlay" or "picture", even an unknown string, gives the whole photo.
    const bool drawsOverlay = m_part != QLatin1String("picture");
    return drawnOnce(rect.size(), dpr, antialiasing(),
                     [=, page = m_page, lineColor = m_lineColor](QPainter& painter) {
                         paintWelcomePhoto(painter, rect, page, lineColor, dpr, drawsOverlay);
                     });
}

void WelcomePhoto::setPart(const QString& part)
{
    // An equal value returns early, which avoids a needless signal and repaint; the setters below
    // do the same.
    if (part == m_part)
        return;
    m_part = part;
    emit changed();
    update();
}

// The page is stored unclamped; welcomeOverlay draws the single marker for values other than 1 and
// 2.
void WelcomePhoto::setPage(int page)
{
    if (page == m_page)
        return;
    m_page = page;
    emit changed();
    update();
}

// Affects only the parts with an outline; the "overlay" part doesn't use this colour.
void WelcomePhoto::setLineColor(const QColor& color)
{
    if (color == m_lineColor)
        return;
    m_lineColor = color;
    emit changed();
    update();
}
