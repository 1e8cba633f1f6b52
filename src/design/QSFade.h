#pragma once
// The scroll-driven fades of the page titles.
//
// Compact title: invisible until the page has scrolled 20 px, fully visible from 36 px, linear in
// between; a new value is stored only when it moves by more than 0.002, so scroll jitter causes
// no redraw. Heading dissolve: the large heading is opaque while its top edge is 16 px or more
// below the top of the scroll view and transparent once its top reaches 0.
// In QML: the singleton QSFade, used by QSCompactHeader and QSPageHeading.
//
// Thread rule: pure.

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// The compact title's opacity to store after a scroll to `scroll` px (content offset plus the
/// top inset), given the stored opacity.
double updateCompactOpacity(double stored, double scroll);

/// The large heading's opacity when its top edge is at `top` px in the scroll view.
double dissolveOpacity(double top);

class QSFade : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE static double compactOpacity(double stored, double scroll)
    {
        return updateCompactOpacity(stored, scroll);
    }
    Q_INVOKABLE static double headingOpacity(double top) { return dissolveOpacity(top); }
};
