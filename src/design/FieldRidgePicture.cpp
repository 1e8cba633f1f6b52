/*
 * Renders an SVG resource into an image of a requested pixel size and draws it through a painter.
 * The drawing function works out the device size and asks the other for the image, which comes
 * from a mutex-guarded cache shared by all callers.
 */
#include "design/FieldRidgePicture.h"

#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>

namespace {
const char* const ridgeResource = ":/fellmark/images/FieldRidgeDawn.svg";
constexpr qsizetype cachedSizes = 8;
}  // namespace

QImage fieldRidgePicture(QSize pixels)
{
    if (pixels.isEmpty())
        return {};
    static QMutex mutex;
    static QHash<quint64, QImage> cache;
    const quint64 key = (quint64(quint32(pixels.width())) << 32) | quint32(pixels.height());
    // Held through the rendering too, so threads asking for the same new size render it once.
    QMutexLocker lock(&mutex);
    if (auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    QSvgRenderer renderer{QString::fromLatin1(ridgeResource)};
    if (!renderer.isValid())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // Scale to fill, centred; what overflows is cropped by the image's bounds.
        const QSizeF source = renderer.defaultSize();
        // The larger ratio covers both sides: a 400x300 source in 200x200 takes 2/3, is drawn
        // about 267 wide and starts near x = -33.
        const double factor = std::max(pixels.width() / source.width(), pixels.height() / source.height());
        const QSizeF drawn = source * factor;
        QPainter p(&image);
        renderer.render(&p, QRectF((pixels.width() - drawn.width()) / 2, (pixels.height() - drawn.height()) / 2,
                                   drawn.width(), drawn.height()));
    }
    // A ninth distinct size empties the whole cache first.
    if (cache.size() >= cachedSizes)
        cache.clear();
    cache.insert(key, image);
    return image;
}

void paintFieldRidgePicture(QPainter& painter, const QRectF& rect)
{
    const QRectF device = painter.transform().mapRect(rect);
    const QSize pixels(int(std::ceil(device.width())), int(std::ceil(device.height())));
    const QImage picture = fieldRidgePicture(pixels);
    if (!picture.isNull())
        painter.drawImage(rect, picture);
}
