#pragma once
// Drawings that many items show alike (the pieces of a list's card, the tiles of its rows), made
// once per key and handed out as copies of one QImage, so that a window uploads each once
// (QSDirectPaintedItem::sharedImage). Bounded by the bytes of its images.
// Thread rule: any thread; items paint while their window's render thread synchronises.

#include <QCache>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>

template <typename Key> class QSImageCache {
public:
    explicit QSImageCache(qsizetype maxBytes) : m_cache(maxBytes) {}

    /// The image made for `key`, or the one `make()` makes now (kept unless it is null).
    template <typename Make> QImage obtain(const Key& key, Make make)
    {
        {
            QMutexLocker lock(&m_mutex);
            if (const QImage* cached = m_cache.object(key))
                return *cached;
        }
        QImage image = make();
        if (image.isNull())
            return image;
        QMutexLocker lock(&m_mutex);
        m_cache.insert(key, new QImage(image), qsizetype(image.sizeInBytes()));
        return image;
    }

private:
    QMutex m_mutex;
    QCache<Key, QImage> m_cache;
};
