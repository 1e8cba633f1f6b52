/*
 * Holds the route and style of a painted item and serves its picture from one cache shared by the
 * items of the process. painting() asks sharedImage() for the picture; that builds a key from the
 * properties, size and pixel ratio, and calls the subclass's paintPicture() only when the cache
 * has no match. Whatever influences the pixels therefore has to be part of the key, or an item
 * would be shown an outdated picture.
 */
#include "screens/field/FieldRoutePaintedItem.h"

#include "design/QSPaintedProperty.h"
#include "design/QSShape.h"
#include "screens/field/FieldRouteArt.h"

#include <QCache>
#include <QMutex>
#include <QPainter>
#include <QQuickWindow>
#include <cmath>

int FieldRouteData::pointCount() const
{
    qsizetype n = 0;
    for (const QSSegment& s : segments)
        n += s.size();
    // Counts stored points, including those with a non-finite position that the drawing leaves
    // out, and stops at the largest int instead of overflowing.
    return int(std::min<qsizetype>(n, std::numeric_limits<int>::max()));
}

QStringList FieldRoutePaintedItem::drawnTexts() const { return fieldRouteArtTexts(segments(), lang()); }

namespace {

// Everything a picture depends on. The segments are kept (shared, no copy of the points) so that
// a hit is confirmed by content, never by a hash alone.
struct PictureKey {
    // Keeps the pictures of different subclasses apart when their route and style are the same.
    int kind = 0;
    QList<QSSegment> segments;
    // Computed once in setRoute(), so that a lookup does not walk the points again.
    size_t routeHash = 0;
    QSize pixels;
    double devicePixelRatio = 1;
    QSPalette palette;
    Lang lang = Lang::zh;
    QColor routeColor;
    bool showsEndpoints = true;
    double clipRadius = 0;
    QColor background;

    // May leave out a detail, which costs just a collision, but must not use anything operator==
    // ignores: equal keys have to hash alike.
    size_t hash() const
    {
        const QSPalette& p = palette;
        return qHashMulti(0, kind, routeHash, pixels.width(), pixels.height(), devicePixelRatio,
                          int(lang), routeColor.rgba(), showsEndpoints, clipRadius, background.rgba(), p.accent.rgba(),
                          p.surface.rgba(), p.signal.rgba(), p.muted.rgba(), p.line.rgba(),
                          p.paper.rgba(), p.surface2.rgba());
    }
    friend bool operator==(const PictureKey& a, const PictureKey& b)
    {
        // The cheap fields come first and the points last, so that most mismatches end before a
        // long list is compared.
        return a.kind == b.kind && a.routeHash == b.routeHash && a.pixels == b.pixels
               && a.devicePixelRatio == b.devicePixelRatio && a.lang == b.lang
               && a.routeColor == b.routeColor && a.showsEndpoints == b.showsEndpoints
               && a.clipRadius == b.clipRadius && a.background == b.background
               && a.palette == b.palette && a.segments == b.segments;
    }
};

struct Picture {
    PictureKey key;
    QImage image;
};

// The shared pictures, by bytes: a 48-point thumbnail at 3x is 83 KB, a card cover about 560 KB.
class PictureCache {
public:
    std::optional<QImage> find(const PictureKey& key, size_t hash)
    {
        QMutexLocker lock(&m_mutex);
        const Picture* picture = m_cache.object(hash);
        // Two keys with the same hash share one slot: the other key's picture counts as a miss,
        // and the next insert replaces it. The image is returned by value, so it outlives a later
        // eviction.
        if (picture && picture->key == key)
            return picture->image;
        return std::nullopt;
    }
    void insert(PictureKey key, size_t hash, const QImage& image)
    {
        QMutexLocker lock(&m_mutex);
        // The cost is in KiB, with a floor of 1 so that no picture is free. A thumbnail of 144 by
        // 144 pixels at 4 bytes takes 81 KiB, and about 600 of them fit into the 49152 allowed.
        const qsizetype bytes = std::max<qsizetype>(1, image.sizeInBytes() / 1024);
        // QCache owns the Picture and may delete it at any insert, even this one if it exceeds the
        // whole budget; the caller keeps its own handle to the image.
        m_cache.insert(hash, new Picture{std::move(key), image}, bytes);
    }
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_cache.clear();
    }

private:
    QMutex m_mutex;
    QCache<size_t, Picture> m_cache{qsizetype{48} * 1024};  // KiB
};

PictureCache& pictureCache()
{
    static PictureCache cache;
    return cache;
}

}  // namespace

FieldRoutePaintedItem::FieldRoutePaintedItem(QQuickItem* parent) : QSDirectPaintedItem(parent)
{
    setAntialiasing(true);
}

void FieldRoutePaintedItem::setRoute(const FieldRouteData& v)
{
    if (v == m_route)  // same storage compares in O(1); otherwise by content
        return;
    m_route = v;
    m_routeHash = qHash(m_route.segments);  // before anyone hears of the new route
    emit pictureChanged();
    update();
}

template <typename T> void FieldRoutePaintedItem::set(T& field, const T& value)
{
    setPaintedProperty(*this, &FieldRoutePaintedItem::pictureChanged, field, value);
}

void FieldRoutePaintedItem::setPal(const QSPalette& v) { set(m_palette, v); }
// A string that names no language selects Lang::zh.
void FieldRoutePaintedItem::setLanguage(const QString& v)
{
    set(m_lang, fromRawValue<Lang>(QStringView(v)).value_or(Lang::zh));
}
void FieldRoutePaintedItem::setRouteColor(const QColor& v) { set(m_routeColor, v); }
void FieldRoutePaintedItem::setShowsEndpoints(bool v) { set(m_showsEndpoints, v); }
void FieldRoutePaintedItem::setClipRadius(double v) { set(m_clipRadius, v); }
void FieldRoutePaintedItem::setBackground(const QColor& v) { set(m_background, v); }

void FieldRoutePaintedItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QSDirectPaintedItem::geometryChange(newGeometry, oldGeometry);
    // A mere move leaves the picture as it is; the position is not part of the key.
    if (newGeometry.size() != oldGeometry.size())
        update();
}

void FieldRoutePaintedItem::itemChange(ItemChange change, const ItemChangeData& value)
{
    QSDirectPaintedItem::itemChange(change, value);
    // A new scene can bring another pixel ratio, which is part of the key.
    if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange)
        update();
}

QImage FieldRoutePaintedItem::sharedImage() const
{
    const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSizeF size(width(), height());
    // Rounded up so that a fractional size keeps its last partial pixel: 50.5 points at 1.5x are
    // 75.75, so 76 pixels.
    const QSize pixels(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr)));
    if (pixels.isEmpty())
        return {};
    PictureKey key{pictureKind(), m_route.segments, m_routeHash, pixels, dpr, m_palette,
                   m_lang, m_routeColor, m_showsEndpoints, m_clipRadius, m_background};
    const size_t hash = key.hash();
    std::optional<QImage> image = pictureCache().find(key, hash);
    // The cache is not locked while painting, so two threads can miss on the same key; each then
    // paints its own image and the later insert replaces the earlier.
    if (!image) {
        QImage fresh = blankImage(size, dpr);
        {
            // The enclosing block ends the painter before the image is handed to the cache.
            QPainter p(&fresh);
            p.setRenderHint(QPainter::Antialiasing);
            // Filled before the clip is set, since the shape rounds its own corners; the clip is
            // for what paintPicture() draws.
            if (m_background.isValid() && m_background.alpha() > 0) {
                QSShapeStyle fill;
                fill.radius = m_clipRadius;
                fill.fill = m_background;
                paintShape(p, QRectF(QPointF(0, 0), size), fill);
            }
            if (m_clipRadius > 0)
                p.setClipPath(continuousRoundedRect(QRectF(QPointF(0, 0), size), m_clipRadius));
            paintPicture(p, size);
        }
        // Counts real renders; a cache hit leaves it unchanged.
        ++m_renderCount;
        pictureCache().insert(std::move(key), hash, fresh);
        image = std::move(fresh);
    }
    return *image;
}

QSDirectPaintedItem::Painting FieldRoutePaintedItem::painting() const
{
    QImage image = sharedImage();
    if (image.isNull())
        return {};
    // Image and size are captured by value, so the painting does not touch the item when it runs
    // later. The image is drawn into the logical size, whatever its pixel count.
    return [image = std::move(image), size = size()](QPainter& painter) {
        painter.drawImage(QRectF(QPointF(0, 0), size), image);
    };
}

void FieldRoutePaintedItem::clearPictureCache()
{
    // Images already handed out stay valid, as their holders share the pixel data.
    pictureCache().clear();
}
