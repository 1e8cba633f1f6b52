#pragma once
// Work an item of the screens puts off until after the current turn of the event loop, which goes
// with the item: done only while the item lives in a valid QML context, dropped with it otherwise.
//
// Qt.callLater cannot promise that. When a list row is released or a Loader's page is cleared,
// Qt clears the QML contexts at once and deletes the objects later; a closure queued by the row
// still runs, and so does a method of an object not yet deleted, and either then fails in
// the dead context ("attempted to evaluate a function in an invalid context", a TypeError)
// however the closure checks its item.
//
//   onExtraWidthChanged: QSLater.widen(root)      // a cut line's widening (QSText.qml)
//   QSLater.call(list, "place")                   // a method of the item, without arguments
//
// As with Qt.callLater, each piece of work asked for once or many times in a turn is done once,
// after what was already posted when it was first asked for, in the order first asked; work asked
// for while the pending work runs waits for the next turn. The widening is worked out here from the
// text's properties as they are then, not in JavaScript: a text is made for every label of every
// screen, and this costs it no object of its own.
//
// A singleton per engine: what is pending goes with its engine. Thread rule: GUI thread.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QSLater : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    /// Sets the widening of `text`'s cut line (a QSText) after this turn, from its `extraWidth` and
    /// transformOrigin as they are then.
    Q_INVOKABLE void widen(QQuickItem* text);
    /// Calls `method` of `object` (one that takes no arguments) after this turn.
    Q_INVOKABLE void call(QObject* object, const QString& method);

    /// The paddings of a line laid out `extraWidth` px wider than its item, which the item's scale
    /// takes back about `origin`: the widening goes to the side away from the origin, or half to
    /// each side about the centre.
    struct Paddings {
        double left = 0;
        double right = 0;
    };
    static Paddings widening(double extraWidth, QQuickItem::TransformOrigin origin);

    /// Whether `object` lives in a QML context that has not been cleared.
    static bool inValidContext(const QObject* object);

private:
    struct Pending {
        QPointer<QObject> object;
        QByteArray method;  // empty for the widening
    };
    void add(QObject* object, QByteArray method);
    void runPending();
    static void applyWidening(QQuickItem& text);

    QList<Pending> m_pending;
};
