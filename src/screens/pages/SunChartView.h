#pragma once
// The illustrated sun path of the sun page: a shallow arc from the east end of a horizon line to
// its west end, the sky under it lightly tinted, the two ends labelled, and on request a sun disc
// on the arc with its elevation label. A fixed picture in a 400 x 240 design space scaled to the
// item (sx = w / 400, sy = h / 240); it shows no real date, position or sun.
//
// Drawn in this order: the sky (the quadratic curve (25, 180) -> (375, 180) with control
// (200, -125), closed along the bottom edge) in `accent` at 0.1; the horizon (15, 180)-(385, 180),
// 1 px in `line`; the curve alone, 3 px in `accent`, round caps; the disc, a 20 px circle centred
// on (306, 83) in `accent`; the labels in `muted`: east and west centred on (70, 208) and
// (330, 208) in captionRegular12, the elevation label's bottom centre 2 px right of and 24 px above
// the disc centre in captionSemibold12. Line widths, the disc and the label offsets are logical
// pixels and do not scale. Thread rule: the geometry and the painter are pure; the item lives on
// the GUI thread.

#include "design/QSPalette.h"

#include <QFont>
#include <QLineF>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QPainter;

struct SunChartGeometry {
    static constexpr double designWidth = 400;
    static constexpr double designHeight = 240;
    static constexpr double discSide = 20;
    static constexpr double horizonWidth = 1;
    static constexpr double pathWidth = 3;
    static constexpr double skyOpacity = 0.1;

    QPainterPath sky;
    QLineF horizon;
    QPainterPath path;
    QRectF disc;              ///< the square the disc is inscribed in
    QPointF eastCentre;       ///< centre of the sunrise label
    QPointF westCentre;       ///< centre of the sunset label
    QPointF elevationBottom;  ///< bottom centre of the elevation label

    static SunChartGeometry make(QSizeF size);
    /// The box of a text of `textSize` whose centre, or bottom centre, is `anchor`.
    static QRectF centredOn(QPointF anchor, QSizeF textSize);
    static QRectF standingOn(QPointF anchor, QSizeF textSize);
};

struct SunChartTexts {
    QString east;       ///< "East · sunrise"
    QString west;       ///< "West · sunset"
    QString elevation;  ///< "24° high", drawn with the disc only
};

/// The box the elevation label takes at `size` (what the disc adds besides its square).
QRectF sunChartElevationLabelBox(QSizeF size, const QString& text, const QFont& font);

/// Draws the chart into the rectangle (0, 0, size) with the given label fonts.
void paintSunChart(QPainter& painter, QSizeF size, const QSPalette& palette, bool showsSunDisc,
                   const SunChartTexts& texts, const QFont& labelFont, const QFont& elevationFont);
/// The same with the app's caption fonts.
void paintSunChart(QPainter& painter, QSizeF size, const QSPalette& palette, bool showsSunDisc,
                   const SunChartTexts& texts);

class SunChartView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QSPalette pal READ pal WRITE setPal NOTIFY changed)
    Q_PROPERTY(bool showsSunDisc READ showsSunDisc WRITE setShowsSunDisc NOTIFY changed)
    Q_PROPERTY(QString eastLabel READ eastLabel WRITE setEastLabel NOTIFY changed)
    Q_PROPERTY(QString westLabel READ westLabel WRITE setWestLabel NOTIFY changed)
    Q_PROPERTY(QString elevationLabel READ elevationLabel WRITE setElevationLabel NOTIFY changed)
    /// The texts the chart draws, in reading order (east, west, the elevation with the disc): what
    /// a screen reader is given and what a render's list of texts holds.
    Q_PROPERTY(QStringList drawnTexts READ drawnTexts NOTIFY changed)
    /// The same joined by spaces, as a screen reader is given them.
    Q_PROPERTY(QString spokenText READ spokenText NOTIFY changed)

public:
    explicit SunChartView(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

    QSPalette pal() const { return m_palette; }
    void setPal(const QSPalette& palette);
    bool showsSunDisc() const { return m_showsSunDisc; }
    void setShowsSunDisc(bool shows);
    QString eastLabel() const { return m_texts.east; }
    void setEastLabel(const QString& text);
    QString westLabel() const { return m_texts.west; }
    void setWestLabel(const QString& text);
    QString elevationLabel() const { return m_texts.elevation; }
    void setElevationLabel(const QString& text);
    QStringList drawnTexts() const;
    QString spokenText() const { return drawnTexts().join(u' '); }

signals:
    void changed();

private:
    template <typename T> void set(T& field, const T& value);
    QSPalette m_palette = QSPalette::light();
    bool m_showsSunDisc = false;
    SunChartTexts m_texts;
};
