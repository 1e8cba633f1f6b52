#include "design/QSShadow.h"

#include "design/QSShape.h"

#include <QPainter>
#include <QQuickWindow>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One horizontal box-blur pass over the alpha channel of a premultiplied image (in place).
void boxBlurRows(QImage& image, int radius)
{
    if (radius <= 0)
        return;
    const int w = image.width();
    std::vector<int> line(std::size_t(w) * 4);
    const int window = 2 * radius + 1;
    for (int y = 0; y < image.height(); ++y) {
        auto* px = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            line[std::size_t(x) * 4 + 0] = qRed(px[x]);
            line[std::size_t(x) * 4 + 1] = qGreen(px[x]);
            line[std::size_t(x) * 4 + 2] = qBlue(px[x]);
            line[std::size_t(x) * 4 + 3] = qAlpha(px[x]);
        }
        int sum[4] = {0, 0, 0, 0};
        auto at = [&](int x, int c) { return (x < 0 || x >= w) ? 0 : line[std::size_t(x) * 4 + c]; };
        for (int c = 0; c < 4; ++c)
            for (int x = -radius; x <= radius; ++x)
                sum[c] += at(x, c);
        for (int x = 0; x < w; ++x) {
            px[x] = qRgba(sum[0] / window, sum[1] / window, sum[2] / window, sum[3] / window);
            for (int c = 0; c < 4; ++c)
                sum[c] += at(x + radius + 1, c) - at(x - radius, c);
        }
    }
}

QImage transposed(const QImage& image)
{
    return image.transformed(QTransform(0, 1, 1, 0, 0, 0));
}

// Three box passes approximate a Gaussian; each pass's radius follows from sigma.
void gaussianBlur(QImage& image, double sigma)
{
    if (sigma <= 0)
        return;
    const int r = std::max(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    for (int pass = 0; pass < 3; ++pass)
        boxBlurRows(image, r);
    image = transposed(image);
    for (int pass = 0; pass < 3; ++pass)
        boxBlurRows(image, r);
    image = transposed(image);
}

}  // namespace

double shadowBleed(const QSShadowStyle& style)
{
    return std::ceil(1.5 * std::max(0.0, style.blur) + std::max(std::abs(style.offsetX), std::abs(style.offsetY)));
}

void paintShadow(QPainter& painter, const QRectF& shapeRect, const QSShadowStyle& style,
                 double devicePixelRatio)
{
    if (shapeRect.isEmpty() || style.color.alpha() == 0)
        return;
    const double sigma = std::max(0.0, style.blur) / 2;
    const double spread = std::ceil(3 * sigma);
    const QRectF area = shapeRect.adjusted(-spread, -spread, spread, spread);
    const double dpr = std::max(1.0, devicePixelRatio);
    QImage image(QSize(int(std::ceil(area.width() * dpr)), int(std::ceil(area.height() * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return;
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        QSShapeStyle silhouette;
        silhouette.radius = style.radius;
        silhouette.capsule = style.capsule;
        silhouette.fill = style.color;
        paintShape(p, QRectF(QPointF(spread, spread), shapeRect.size()), silhouette);
    }
    gaussianBlur(image, sigma * dpr);
    image.setDevicePixelRatio(dpr);
    painter.drawImage(area.topLeft() + QPointF(style.offsetX, style.offsetY), image);
}

QSShadow::QSShadow(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void QSShadow::paint(QPainter* painter)
{
    const double b = bleed();
    const QRectF shape(b, b, width() - 2 * b, height() - 2 * b);
    paintShadow(*painter, shape, m_style, window() ? window()->effectiveDevicePixelRatio() : 1.0);
}
