#pragma once
// The compass face of the home screen: an outer and an inner ring, a tick every 10 degrees, a
// label every 30 degrees (N, E, S, W at the cardinal points, the degrees elsewhere), the target
// wedge and the index triangle at the top.
//
// The card turns, the device does not: every tick, label and the wedge sit at (their bearing
// minus the heading), so the bearing at the top is the heading. Angles are degrees clockwise from
// the top and need not be normalised. Lengths are dial units: the dial is laid out in a square of
// `side` units with its centre c = side / 2 and the outer ring's radius r = c - 12; a canvas is
// scaled by min(width, height) / side, so a non-square canvas shows the dial in its top-left
// square. The dial decides nothing about what it shows: the home screen's model gives it the
// heading, the target bearing and whether the index shows.
//
// Drawing is split in two layers: the rings (translucent, anti-aliased, the costly part) depend
// only on the side and the palette, and the face (ticks, labels, wedge, index) on everything. The
// item keeps the rings on a layer of their own that repaints only on a size or palette change,
// so a new heading repaints the face alone. paintCompassDial draws both, for stills.
//
// Bad input: a side that is not positive, or a heading or target bearing that is not finite,
// draws nothing and builds no path.
// Thread rule: the geometry and painters are pure (the item may paint on the render thread);
// the item itself lives on the GUI thread.

#include "design/QSDirectPaintedItem.h"
#include "design/QSPalette.h"

#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <array>
#include <optional>

struct FieldCompassDialInput {
    double side = 0;
    double heading = 0;
    std::optional<double> targetBearing;  ///< none: no wedge
    bool showsIndex = false;
    friend bool operator==(const FieldCompassDialInput&, const FieldCompassDialInput&) = default;
};

/// Whether the input can be drawn at all (positive side, finite angles).
bool isDrawable(const FieldCompassDialInput& input);

/// The factor a canvas of `canvas` scales dial units by: min(width, height) / side.
double compassDialScale(QSizeF canvas, double side);

/// The point at `degrees` (clockwise from the top) and `radius` about the centre of a dial of
/// `side` units.
QPointF compassDialPoint(double side, double degrees, double radius);

struct CompassDialTick {
    enum class Kind {
        major,
        medium,
        minor
    };
    int bearing = 0;  ///< 0, 10, ..., 350
    Kind kind = Kind::minor;
    QPointF from;  ///< on the ring side
    QPointF to;    ///< towards the centre
};
/// The 36 ticks for a heading: major every 90 degrees (15 long), medium every 30 (9), minor
/// otherwise (4.5), each hanging inwards from 1 unit inside the outer ring.
std::array<CompassDialTick, 36> compassDialTicks(double side, double heading);

struct CompassDialLabel {
    int bearing = 0;  ///< 0, 30, ..., 330
    QString text;     ///< "N", "E", "S", "W" or the degrees
    bool cardinal = false;
    QPointF centre;  ///< the text is centred here, upright, 30 units inside the outer ring
};
std::array<CompassDialLabel, 12> compassDialLabels(double side, double heading);

/// The target wedge: a 9-degree annular sector about (target - heading), 14 units deep just
/// inside the outer ring. Its outer edge has 19 points, its inner edge 19 back, at half-degree
/// steps counted by an integer so that rounding cannot drop the last corner. Empty when not
/// drawable.
QPainterPath compassDialWedge(double side, double heading, double targetBearing);

/// The index triangle across the top of the outer ring: (c - 5, 3), (c, 13), (c + 5, 3).
QPainterPath compassDialIndex(double side);

/// The rings alone: the outer ring in `line`, the inner ring (radius r - 42) in `line` at 0.6.
void paintCompassDialRings(QPainter& painter, QSizeF canvas, double side, const QSPalette& palette);
/// Everything but the rings: ticks, labels, the wedge (when there is a target) and the index.
void paintCompassDialFace(QPainter& painter, QSizeF canvas, const FieldCompassDialInput& input,
                          const QSPalette& palette);
/// The whole dial on a canvas of `canvas` logical pixels.
void paintCompassDial(QPainter& painter, QSizeF canvas, const FieldCompassDialInput& input,
                      const QSPalette& palette);

class FieldCompassDialRings;

/// The dial as a Qt Quick item, sized by its parent (the home screen frames it side by side).
/// QML cannot hold an optional: `hasTarget` says whether `targetBearing` counts.
class FieldCompassDial : public QSDirectPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QSPalette pal READ pal WRITE setPal NOTIFY palChanged)
    Q_PROPERTY(double side READ side WRITE setSide NOTIFY inputChanged)
    Q_PROPERTY(double heading READ heading WRITE setHeading NOTIFY inputChanged)
    Q_PROPERTY(bool hasTarget READ hasTarget WRITE setHasTarget NOTIFY inputChanged)
    Q_PROPERTY(double targetBearing READ targetBearing WRITE setTargetBearing NOTIFY inputChanged)
    Q_PROPERTY(bool showsIndex READ showsIndex WRITE setShowsIndex NOTIFY inputChanged)
    /// The labels the dial draws (the same at every heading), as a render's list of texts holds
    /// them; the dial itself is hidden from accessibility, its readout says the heading.
    Q_PROPERTY(QStringList drawnTexts READ drawnTexts CONSTANT)

public:
    explicit FieldCompassDial(QQuickItem* parent = nullptr);
    ~FieldCompassDial() override;

    const QSPalette& pal() const { return m_palette; }
    double side() const { return m_side; }
    double heading() const { return m_heading; }
    bool hasTarget() const { return m_hasTarget; }
    double targetBearing() const { return m_targetBearing; }
    bool showsIndex() const { return m_showsIndex; }
    static QStringList drawnTexts();
    void setPal(const QSPalette& v);
    void setSide(double v);
    void setHeading(double v);
    void setHasTarget(bool v);
    void setTargetBearing(double v);
    void setShowsIndex(bool v);

    FieldCompassDialInput input() const;
    /// How often each layer has painted (the rings must not repaint for a new heading).
    int facePaints() const { return m_facePaints; }
    int ringPaints() const;

signals:
    void palChanged();
    void inputChanged();

protected:
    Painting painting() const override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    template <typename T> void setInput(T& field, const T& value);

    QSPalette m_palette = QSPalette::light();
    double m_side = 0;
    double m_heading = 0;
    bool m_hasTarget = false;
    double m_targetBearing = 0;
    bool m_showsIndex = false;
    mutable int m_facePaints = 0;
    FieldCompassDialRings* m_rings = nullptr;
};
