#pragma once
// The app's compass logo: a ring, a two-part needle (north in the accent, south in ink) and a
// centre pin, in palette colours at any size. Decoration only: hidden from accessibility.
//
// For a mark of side s: the ring is a circle 0.84 s across stroked 0.05 s wide in ink; the
// needles fill the square; the pin is a circle 0.12 s across filled with paper and outlined
// 0.018 s wide in ink. The needle outlines are pure geometry in fractions of their rectangle
// (QSCompassNeedleNorth / QSCompassNeedleSouth). A size of 0 draws nothing and takes no space.
// The share card draws the same mark through paintBrandMark. Sizes are logical pixels.
// Thread rule: the painters are pure; the item lives on the GUI thread.

#include "design/QSPalette.h"

#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

struct QSCompassNeedleNorth {
    static QPainterPath path(const QRectF& rect);
};
struct QSCompassNeedleSouth {
    static QPainterPath path(const QRectF& rect);
};

/// Draws the mark into the square of side `size` whose top-left corner is `origin`.
void paintBrandMark(QPainter& painter, QPointF origin, double size, const QSPalette& palette);

class QSCompassBrandMark : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QSPalette pal READ pal WRITE setPal NOTIFY changed)
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY changed)

public:
    explicit QSCompassBrandMark(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

    QSPalette pal() const { return m_palette; }
    double size() const { return m_size; }
    void setPal(const QSPalette& v);
    void setSize(double v);

signals:
    void changed();

private:
    QSPalette m_palette = QSPalette::light();
    double m_size = 0;
};
