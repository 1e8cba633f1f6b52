#pragma once
// The onboarding photo: the ridge picture (resource FieldRidgeDawn) scaled to fill its frame and
// cropped, the page's drawing over it (a route line and round markers in one fixed red that does
// not follow the theme), all clipped to a continuous rounded rectangle of radius 25 and outlined
// with a hairline. The shadow below it is the view's (QSShadow).
//
// Drawing positions are fractions of the photo's width (x) and height (y) from its top-left
// corner. The pure painter is shared by the item and the tests. Sizes are logical pixels.
// Thread rule: paintWelcomePhoto may run on a render thread; the picture is rendered once per
// size behind a lock.

#include "design/QSDirectPaintedItem.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

/// The drawing colour of the overlay, the same in every theme.
QColor welcomeDrawingColor();

struct WelcomeRoute {
    QPointF start, control1, control2, end;  ///< fractions of the photo
    double width = 0;
    bool dashed = false;  ///< 5 on, 6 off, mitred joins; solid lines get round joins
};

struct WelcomeMarkerPlace {
    QString symbol;
    QPointF centre;    ///< fraction of the photo
    double scale = 1;  ///< about the marker's centre
};

struct WelcomeOverlay {
    std::optional<WelcomeRoute> route;
    QList<WelcomeMarkerPlace> markers;  ///< drawn in order, over the route
};

/// The drawing of a page: the second and third pages show a route; any other page a single marker.
WelcomeOverlay welcomeOverlay(int page);

/// Side of a marker's circle.
inline constexpr double welcomeMarkerSide = 42;

/// Paints one marker centred on `centre`: shadow, white disc, symbol, red ring.
void paintWelcomeMarker(QPainter& painter, QPointF centre, const QString& symbol, double scale = 1);

/// Paints the overlay of `page` into `rect` (no picture, no clip).
void paintWelcomeOverlay(QPainter& painter, const QRectF& rect, int page);

/// The whole photo: picture, overlay, clip and outline (`lineColor` at opacity 0.8, width 1).
/// Without `drawsOverlay` only the picture, clip and outline (the view lays the overlay over it as
/// an item of its own, so that a page change can fade the drawing alone).
void paintWelcomePhoto(QPainter& painter, const QRectF& rect, int page, const QColor& lineColor,
                       double devicePixelRatio = 1, bool drawsOverlay = true);

class WelcomePhoto : public QSDirectPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY changed)
    Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor NOTIFY changed)
    /// "photo": picture, outline and the page's drawing; "picture": without the drawing;
    /// "overlay": the drawing alone.
    Q_PROPERTY(QString part READ part WRITE setPart NOTIFY changed)

public:
    explicit WelcomePhoto(QQuickItem* parent = nullptr);

    int page() const { return m_page; }
    QColor lineColor() const { return m_lineColor; }
    void setPage(int page);
    void setLineColor(const QColor& color);
    QString part() const { return m_part; }
    void setPart(const QString& part);

signals:
    void changed();

protected:
    Painting painting() const override;

private:
    int m_page = 0;
    QColor m_lineColor = Qt::transparent;
    QString m_part = QStringLiteral("photo");
};
