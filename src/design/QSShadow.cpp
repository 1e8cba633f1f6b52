#include "design/QSShadow.h"

#include "design/QSShape.h"

#include <QCache>
#include <QMutex>
#include <QPainter>
#include <QQuickWindow>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One box-blur pass along `count` values `step` bytes apart, in place; values beyond the ends
// count as 0. `copy` is scratch space.
void boxBlurLine(uchar* first, int count, qsizetype step, int radius, std::vector<int>& copy)
{
    copy.resize(std::size_t(count));
    for (int i = 0; i < count; ++i)
        copy[std::size_t(i)] = first[i * step];
    auto at = [&](int x) { return (x < 0 || x >= count) ? 0 : copy[std::size_t(x)]; };
    const int window = 2 * radius + 1;
    int sum = 0;
    for (int x = -radius; x <= radius; ++x)
        sum += at(x);
    for (int x = 0; x < count; ++x) {
        first[x * step] = uchar(sum / window);
        sum += at(x + radius + 1) - at(x - radius);
    }
}

// Three box passes along each axis approximate a Gaussian; each pass's radius follows from sigma.
// The shadow has one colour, so only its coverage (an alpha image) is blurred.
void gaussianBlur(QImage& alpha, double sigma)
{
    if (sigma <= 0)
        return;
    const int r = std::max(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    std::vector<int> copy;
    for (int y = 0; y < alpha.height(); ++y)
        for (int pass = 0; pass < 3; ++pass)
            boxBlurLine(alpha.scanLine(y), alpha.width(), 1, r, copy);
    uchar* bits = alpha.bits();
    for (int x = 0; x < alpha.width(); ++x)
        for (int pass = 0; pass < 3; ++pass)
            boxBlurLine(bits + x, alpha.height(), alpha.bytesPerLine(), r, copy);
}

}  // namespace

double shadowBleed(const QSShadowStyle& style)
{
    return std::ceil(1.5 * std::max(0.0, style.blur) + std::max(std::abs(style.offsetX), std::abs(style.offsetY)));
}

namespace {

// The finished shadow images, by everything that shapes them: pages draw many shadows of a few
// sizes (every card, every segment), and a page opened again draws the same ones. Painted items
// paint on their window's render thread, hence the lock.
struct ShadowKey {
    QSize pixels;
    QSizeF shape;
    double radius;
    bool capsule;
    QRgb color;
    double blur;
    double dpr;
    friend bool operator==(const ShadowKey&, const ShadowKey&) = default;
};
size_t qHash(const ShadowKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.pixels.width(), k.pixels.height(), k.shape.width(), k.shape.height(), k.radius,
                      k.capsule, k.color, k.blur, k.dpr);
}
QMutex shadowCacheMutex;
QCache<ShadowKey, QImage> shadowCache(32 * 1024 * 1024);  // cost: bytes

QImage renderShadow(const QSize& pixels, const QSizeF& shape, double spread, const QSShadowStyle& style, double sigma,
                    double dpr)
{
    QImage coverage(pixels, QImage::Format_Alpha8);
    if (coverage.isNull())
        return {};
    coverage.fill(0);
    {
        QPainter p(&coverage);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        QSShapeStyle silhouette;
        silhouette.radius = style.radius;
        silhouette.capsule = style.capsule;
        silhouette.fill = Qt::black;
        paintShape(p, QRectF(QPointF(spread, spread), shape), silhouette);
    }
    gaussianBlur(coverage, sigma * dpr);
    // The colour, kept where the blurred coverage is.
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(style.color);
    {
        QPainter p(&image);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, coverage);
    }
    image.setDevicePixelRatio(dpr);
    return image;
}

}  // namespace

QSShadowImage shadowImage(const QRectF& shapeRect, const QSShadowStyle& style, double devicePixelRatio)
{
    if (shapeRect.isEmpty() || style.color.alpha() == 0)
        return {};
    const double sigma = std::max(0.0, style.blur) / 2;
    const double spread = std::ceil(3 * sigma);
    const QRectF area = shapeRect.adjusted(-spread, -spread, spread, spread);
    const double dpr = std::max(1.0, devicePixelRatio);
    const QSize pixels(int(std::ceil(area.width() * dpr)), int(std::ceil(area.height() * dpr)));
    const ShadowKey key{pixels, shapeRect.size(), style.radius, style.capsule, style.color.rgba(), style.blur, dpr};
    const QPointF topLeft = area.topLeft() + QPointF(style.offsetX, style.offsetY);
    {
        QMutexLocker lock(&shadowCacheMutex);
        if (const QImage* cached = shadowCache.object(key))
            return {*cached, topLeft};
    }
    const QImage image = renderShadow(pixels, shapeRect.size(), spread, style, sigma, dpr);
    if (image.isNull())
        return {};
    QMutexLocker lock(&shadowCacheMutex);
    shadowCache.insert(key, new QImage(image), qsizetype(image.sizeInBytes()));
    return {image, topLeft};
}

void QSShadowImage::paint(QPainter& painter) const
{
    if (!image.isNull())
        painter.drawImage(topLeft, image);
}

void paintShadow(QPainter& painter, const QRectF& shapeRect, const QSShadowStyle& style,
                 double devicePixelRatio)
{
    shadowImage(shapeRect, style, devicePixelRatio).paint(painter);
}

QSShadow::QSShadow(QQuickItem* parent) : QSDirectPaintedItem(parent)
{
    setAntialiasing(true);
}

QSDirectPaintedItem::Painting QSShadow::painting() const
{
    // The blurred image is looked up (or made) once here, not at every frame that shows it, and
    // the function holds its own reference, so an image the cache lets go stays while it is shown.
    const double b = bleed();
    const QSShadowImage shadow = shadowImage(QRectF(b, b, width() - 2 * b, height() - 2 * b), m_style,
                                             window() ? window()->effectiveDevicePixelRatio() : 1.0);
    return [shadow](QPainter& p) { shadow.paint(p); };
}
