#include "design/QSIcon.h"

#include "design/QSImageCache.h"
#include "design/QSPaintedProperty.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QQuickWindow>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr auto kIconFolder = ":/Fellmark/Design/icons/";

QString iconPath(const QString& name)
{
    return QString::fromLatin1(kIconFolder) + name + QStringLiteral(".svg");
}

// Renderers by name and weight; an SVG is parsed once per stroke width it is drawn with.
// Painted items paint on the render thread of their window, so the cache is guarded; a renderer
// itself is only ever used under the same lock.
QMutex& cacheMutex()
{
    static QMutex mutex;
    return mutex;
}

QSvgRenderer* rendererFor(const QString& name, int weight)
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
    const QString key = name + QLatin1Char('@') + QString::number(weight);
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return it->get();
    QFile file(iconPath(name));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    QByteArray svg = file.readAll();
    // The drawings are authored with stroke-width="1.8", the regular weight.
    svg.replace("stroke-width=\"1.8\"",
                "stroke-width=\"" + QByteArray::number(iconStrokeWidth(weight), 'f', 2) + '"');
    auto renderer = std::make_shared<QSvgRenderer>(svg);
    if (!renderer->isValid())
        return nullptr;
    cache.insert(key, renderer);
    return renderer.get();
}

}  // namespace

double iconStrokeWidth(int weight)
{
    // 400 (regular) draws the authored 1.8; each 100 of weight adds or takes 0.25.
    const double w = 1.8 + (std::clamp(weight, 100, 900) - 400) / 100.0 * 0.25;
    return std::max(0.8, w);
}

bool hasIcon(const QString& name)
{
    return !name.isEmpty() && QFile::exists(iconPath(name));
}

QStringList iconNames()
{
    QStringList names;
    const QDir dir(QString::fromLatin1(kIconFolder));
    for (const QString& file : dir.entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name))
        names << file.chopped(4);
    return names;
}

namespace {

// The line art drawn as a mask, then every covered pixel coloured: the files need no colour of
// their own and one drawing serves every palette. Under the cache's lock.
QImage tinted(QSvgRenderer& renderer, const QSizeF& size, const QColor& color, double devicePixelRatio)
{
    const double dpr = std::max(1.0, devicePixelRatio);
    QImage mask(QSize(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr))),
                QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(QPointF(0, 0), mask.size()));
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(mask.rect(), color);
    }
    mask.setDevicePixelRatio(dpr);
    return mask;
}

}  // namespace

bool paintIcon(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color,
               int weight, double devicePixelRatio)
{
    QMutexLocker lock(&cacheMutex());
    QSvgRenderer* renderer = rendererFor(name, weight);
    if (!renderer)
        return false;
    if (!rect.isEmpty())
        painter.drawImage(rect.topLeft(), tinted(*renderer, rect.size(), color, devicePixelRatio));
    return true;
}

QImage iconImage(const QString& name, double side, const QColor& color, int weight, double devicePixelRatio)
{
    // The rows of a list show the same few symbols: each is drawn once, and the copies handed
    // out share one image (and so one texture in a window).
    static QSImageCache<QString> images(qsizetype{2} * 1024 * 1024);
    const QString key = name + u'/' + QString::number(weight) + u'/' + QString::number(side) + u'/'
                        + QString::number(color.rgba64()) + u'/' + QString::number(devicePixelRatio);
    return images.obtain(key, [&] {
        QMutexLocker lock(&cacheMutex());
        QSvgRenderer* renderer = rendererFor(name, weight);
        if (!renderer || !(side > 0))
            return QImage();
        return tinted(*renderer, QSizeF(side, side), color, devicePixelRatio);
    });
}

QSIcon::QSIcon(QQuickItem* parent) : QSDirectPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(m_size, m_size);
}

QSDirectPaintedItem::Painting QSIcon::painting() const
{
    // The symbol keeps its square and is centred in whatever box the layout gives the item. Its
    // image is made once per change and placed on whole device pixels, as in an image of the item.
    const double side = std::min({width(), height(), m_size});
    const double dpr = std::max(1.0, window() ? window()->effectiveDevicePixelRatio() : 1.0);
    const QImage image = iconImage(m_name, side, m_color, m_weight, dpr);
    if (image.isNull())
        return {};
    const QPointF topLeft(std::round((width() - side) / 2 * dpr) / dpr, std::round((height() - side) / 2 * dpr) / dpr);
    return [image, topLeft](QPainter& painter) { painter.drawImage(topLeft, image); };
}

QImage QSIcon::sharedImage() const
{
    // Shared only when the symbol fills the item's box; otherwise it is placed inside the box.
    if (width() != m_size || height() != m_size)
        return {};
    return iconImage(m_name, m_size, m_color, m_weight, std::max(1.0, window() ? window()->effectiveDevicePixelRatio() : 1.0));
}

void QSIcon::setName(const QString& v) { setPaintedProperty(*this, &QSIcon::changed, m_name, v); }
void QSIcon::setColor(const QColor& v) { setPaintedProperty(*this, &QSIcon::changed, m_color, v); }

void QSIcon::setSize(double v)
{
    if (v == m_size)
        return;
    m_size = v;
    setImplicitSize(v, v);
    emit changed();
    update();
}

void QSIcon::setWeight(int v) { setPaintedProperty(*this, &QSIcon::changed, m_weight, v); }
