#pragma once
// The project's symbol images, drawn from the SVG files under resources/icons.
//
// Every symbol is a monochrome line drawing on a 24 by 24 grid with a 1.8 stroke; `weight`
// (a font weight: 300 light ... 700 bold) thickens or thins the stroke as a heavier font would,
// and `color` tints the whole drawing. `size` is the side of the square the symbol fills, in
// logical pixels, like the point size of a symbol font. An unknown name draws nothing.
// The pure painter (paintIcon) is shared by the item and the tests.
// Thread rule: paintIcon may be called from any thread (windows paint on their render threads);
// the parsed drawings are cached behind a lock.

#include "design/QSDirectPaintedItem.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

/// The stroke width on the 24 grid for a font weight.
double iconStrokeWidth(int weight);

/// Whether a symbol of that name exists.
bool hasIcon(const QString& name);

/// Every symbol the project draws.
QStringList iconNames();

/// Draws symbol `name` into `rect`, tinted `color`. Returns false for an unknown name.
bool paintIcon(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color,
               int weight = 400, double devicePixelRatio = 1);

/// Symbol `name` tinted `color` in an image of `side` logical pixels at `devicePixelRatio`, as
/// paintIcon draws it; a null image for an unknown name or an empty side.
QImage iconImage(const QString& name, double side, const QColor& color, int weight = 400,
                 double devicePixelRatio = 1);

class QSIcon : public QSDirectPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY changed)
    Q_PROPERTY(int weight READ weight WRITE setWeight NOTIFY changed)

public:
    explicit QSIcon(QQuickItem* parent = nullptr);

    QString name() const { return m_name; }
    QColor color() const { return m_color; }
    double size() const { return m_size; }
    int weight() const { return m_weight; }
    void setName(const QString& v);
    void setColor(const QColor& v);
    void setSize(double v);
    void setWeight(int v);

signals:
    void changed();

protected:
    Painting painting() const override;
    QImage sharedImage() const override;

private:
    QString m_name;
    QColor m_color = Qt::black;
    double m_size = 17;
    int m_weight = 400;
};
