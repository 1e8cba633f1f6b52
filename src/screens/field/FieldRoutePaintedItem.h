#pragma once
// The base of the painted items that draw a trip's route (the route art, the latest trip cover):
// their common inputs and one render cache, so that a picture is drawn once per content, frame
// size, device pixel ratio, colours and switches. A list row that scrolls out and back in, or a
// second item showing the same trip at the same size, reuses the picture instead of drawing again.
//
// `route` is a fieldRouteData value (the trip's segments, implicitly shared) that a trips model
// hands out per row; QML passes it through without looking inside. The cache compares content,
// not storage: a capped recording that drops its oldest point in place gets a new picture.
//
// The item draws like the other painted items of the design (QSDirectPaintedItem): straight into
// the window under the software renderer, through the window's texture atlas elsewhere, so that
// the thumbnails of a list draw together instead of one texture (and one batch) each.
// Thread rule: the item lives on the GUI thread; painting() runs while the scene graph
// synchronises (GUI thread blocked), and the shared cache is guarded by a lock.

#include "design/QSDirectPaintedItem.h"
#include "design/QSPalette.h"
#include "model/QSTrip.h"
#include "model/Vocabularies.h"

#include <QColor>
#include <QImage>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <atomic>

/// A trip's segments as a value QML can hand from a model to a drawing.
struct FieldRouteData {
    Q_GADGET
    QML_VALUE_TYPE(fieldRouteData)
    Q_PROPERTY(int pointCount READ pointCount)

public:
    QList<QSSegment> segments;

    int pointCount() const;
    friend bool operator==(const FieldRouteData& a, const FieldRouteData& b)
    {
        return a.segments == b.segments;
    }
};
Q_DECLARE_METATYPE(FieldRouteData)

class FieldRoutePaintedItem : public QSDirectPaintedItem {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(FieldRouteData route READ route WRITE setRoute NOTIFY pictureChanged)
    Q_PROPERTY(QSPalette pal READ pal WRITE setPal NOTIFY pictureChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY pictureChanged)
    Q_PROPERTY(QColor routeColor READ routeColor WRITE setRouteColor NOTIFY pictureChanged)
    Q_PROPERTY(bool showsEndpoints READ showsEndpoints WRITE setShowsEndpoints NOTIFY pictureChanged)
    /// Clips the picture to a rounded rectangle with continuous corners of this radius (0: none),
    /// which Qt Quick's rectangular clip cannot do.
    Q_PROPERTY(double clipRadius READ clipRadius WRITE setClipRadius NOTIFY pictureChanged)
    /// Fills the picture's rounded rectangle (of `clipRadius`) with this colour under the route, as
    /// a rounded shape behind the item would (unset: clear). Part of the one picture, so a row's
    /// thumbnail is one blended image instead of two over each other.
    Q_PROPERTY(QColor background READ background WRITE setBackground NOTIFY pictureChanged)
    /// The texts the picture draws (the route's note when it has fewer than two points), as a
    /// render's list of texts holds them.
    Q_PROPERTY(QStringList drawnTexts READ drawnTexts NOTIFY pictureChanged)
    /// The same joined by spaces, as a screen reader is given them.
    Q_PROPERTY(QString spokenText READ spokenText NOTIFY pictureChanged)

public:
    explicit FieldRoutePaintedItem(QQuickItem* parent = nullptr);

    FieldRouteData route() const { return m_route; }
    QSPalette pal() const { return m_palette; }
    QString language() const { return rawValue(m_lang); }
    QColor routeColor() const { return m_routeColor; }
    bool showsEndpoints() const { return m_showsEndpoints; }
    double clipRadius() const { return m_clipRadius; }
    QColor background() const { return m_background; }
    virtual QStringList drawnTexts() const;
    QString spokenText() const { return drawnTexts().join(u' '); }
    /// How many times this item has drawn its picture afresh rather than taken it from the cache.
    int renderCount() const { return m_renderCount.load(); }
    void setRoute(const FieldRouteData& v);
    void setPal(const QSPalette& v);
    void setLanguage(const QString& v);
    void setRouteColor(const QColor& v);
    void setShowsEndpoints(bool v);
    void setClipRadius(double v);
    void setBackground(const QColor& v);

    /// Empties the shared picture cache (tests and memory warnings).
    static void clearPictureCache();

signals:
    void pictureChanged();

protected:
    /// Tells the pictures of different item types apart in the shared cache.
    virtual int pictureKind() const = 0;
    /// Draws the whole picture into a transparent surface of `size` points.
    virtual void paintPicture(QPainter& painter, QSizeF size) const = 0;

    const QList<QSSegment>& segments() const { return m_route.segments; }
    Lang lang() const { return m_lang; }
    std::optional<QColor> optionalRouteColor() const
    {
        return m_routeColor.isValid() ? std::optional<QColor>(m_routeColor) : std::nullopt;
    }

    Painting painting() const override;
    /// The picture from the cache, drawn first when it is not there.
    QImage sharedImage() const override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    template <typename T> void set(T& field, const T& value);

    FieldRouteData m_route;
    size_t m_routeHash = 0;
    QSPalette m_palette = QSPalette::light();
    Lang m_lang = Lang::zh;
    QColor m_routeColor;
    bool m_showsEndpoints = true;
    double m_clipRadius = 0;
    QColor m_background;
    mutable std::atomic<int> m_renderCount = 0;
};
