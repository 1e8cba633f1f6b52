#pragma once
// Short reads of a page in the test window: an item's text, and whether it shows; a page loaded
// as the phone shows it; and the item that a press at a point reaches first.
#include "QmlWindow.h"

#include <gtest/gtest.h>

#include <QMetaObject>
#include <QQuickItem>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

inline QString textOf(const QmlWindow& w, const char* objectName)
{
    QQuickItem* item = w.find(objectName);
    return item ? item->property("text").toString() : QStringLiteral("<missing>");
}

inline bool shows(const QmlWindow& w, const char* objectName) { return w.find(objectName, true) != nullptr; }

/// Page `type` of the project's modules in the light palette, in a phone-sized window.
inline QQuickItem* loadPhonePage(QmlWindow& w, const char* type)
{
    return w.load(QByteArray(type) + " { pal: QSAppearance.light }", {}, {393, 852});
}

/// Whether `object`'s class is `className` or derives from it (for Qt's private types).
inline bool inheritsClass(const QObject* object, const char* className)
{
    for (const QMetaObject* m = object->metaObject(); m; m = m->superClass())
        if (qstrcmp(m->className(), className) == 0)
            return true;
    return false;
}

/// Whether a press of the left button can stop at `item`: it accepts that button (a control, a
/// pane, a MouseArea), or an enabled pointer handler of its own takes presses (a TapHandler).
inline bool takesPress(const QQuickItem* item)
{
    if (item->acceptedMouseButtons() & Qt::LeftButton)
        return true;
    for (const QObject* child : item->children())
        if (inheritsClass(child, "QQuickPointerHandler") && !inheritsClass(child, "QQuickHoverHandler")
            && !inheritsClass(child, "QQuickWheelHandler") && child->property("enabled").toBool()) {
            const QVariant buttons = child->property("acceptedButtons");
            if (!buttons.isValid() || (buttons.toInt() & Qt::LeftButton))
                return true;
        }
    return false;
}

/// Whether `item` is a list's delegate waiting in its pool for reuse. Qt 6.4 only culls such a
/// delegate: it draws nothing and takes no press, yet reports itself visible where it last stood.
/// The app's reusing lists mark theirs with a `pooled` property.
inline bool pooledDelegate(const QQuickItem* item) { return item->property("pooled").toBool(); }

/// The topmost item under `scenePoint` that takes a press, searched as the window delivers one:
/// children over their parent in paint order (z, then declaration), hidden, disabled and pooled
/// subtrees left out, clipping items' subtrees only inside their bounds.
inline QQuickItem* topmostPressTargetIn(QQuickItem* item, QPointF scenePoint)
{
    if (!item->isVisible() || !item->isEnabled() || item->opacity() <= 0 || pooledDelegate(item))
        return nullptr;
    const QPointF local = item->mapFromScene(scenePoint);
    if (item->clip() && !item->contains(local))
        return nullptr;
    QList<QQuickItem*> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        if ((*it)->z() >= 0)
            if (QQuickItem* found = topmostPressTargetIn(*it, scenePoint))
                return found;
    if (takesPress(item) && item->contains(local))
        return item;
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        if ((*it)->z() < 0)
            if (QQuickItem* found = topmostPressTargetIn(*it, scenePoint))
                return found;
    return nullptr;
}

inline QQuickItem* topmostPressTarget(QQuickWindow* window, QPointF scenePoint)
{
    return topmostPressTargetIn(window->contentItem(), scenePoint);
}

/// Where a tap on `control` lands: the centre of its part inside the window (and inside every
/// clipping ancestor), in scene coordinates; an empty point when none of it shows.
inline std::optional<QPointF> visibleCentre(const QQuickItem* control)
{
    QRectF shown = control->mapRectToScene(QRectF(0, 0, control->width(), control->height()));
    for (const QQuickItem* a = control->parentItem(); a; a = a->parentItem())
        if (a->clip())
            shown &= a->mapRectToScene(QRectF(0, 0, a->width(), a->height()));
    if (const QQuickWindow* window = control->window())
        shown &= QRectF(0, 0, window->width(), window->height());
    if (shown.isEmpty())
        return std::nullopt;
    return shown.center();
}

/// Whether a press at `scenePoint` reaches `control` first: the topmost item taking presses is
/// the control, or an item inside it. When the control takes presses itself, that inner item must
/// not be a control of its own (a pane or a button laid inside would take the press instead); a
/// named frame that takes none (an Item around its button) is reached through its button.
/// A StackView holding the control takes every press itself while a page slides (`busy`).
inline bool reachesFirst(QQuickWindow* window, const QQuickItem* control, QPointF scenePoint, QString* found = nullptr)
{
    for (const QQuickItem* i = control; i; i = i->parentItem()) {
        if (inheritsClass(i, "QQuickStackView") && i->property("busy").toBool()) {
            if (found)
                *found = QStringLiteral("QQuickStackView \"%1\" in a transition").arg(i->objectName());
            return false;
        }
    }
    QQuickItem* top = topmostPressTarget(window, scenePoint);
    if (found)
        *found = !top ? QStringLiteral("nothing")
                      : QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(top->metaObject()->className()), top->objectName());
    if (top == control)
        return true;
    if (!top || !control->isAncestorOf(top))
        return false;
    if (!takesPress(control))
        return true;
    for (const QQuickItem* i = top; i && i != control; i = i->parentItem())
        if (inheritsClass(i, "QQuickControl"))
            return false;
    return true;
}

/// The visible item that `path` names: an objectName, or objectNames from the outside in
/// ("field.settings.units/segment1") for parts whose names repeat.
inline QQuickItem* findPath(const QmlWindow& w, const QString& path)
{
    QQuickItem* item = nullptr;
    for (const QString& name : path.split('/')) {
        item = item ? findIn(item, name, true) : w.find(name, true);
        if (!item)
            return nullptr;
    }
    return item;
}

/// Moves the scroll view holding `item` (if any) so that the item's middle is in the middle of
/// the view, as far as the content allows. This places the control; it taps nothing.
inline void scrollIntoView(QQuickItem* item)
{
    for (QQuickItem* a = item->parentItem(); a; a = a->parentItem()) {
        // A list that follows its page's scroll (not interactive itself) is moved by the page.
        if (!inheritsClass(a, "QQuickFlickable") || !a->property("interactive").toBool())
            continue;
        const double middle = item->mapToItem(a, QPointF(0, item->height() / 2)).y();
        const double contentY = a->property("contentY").toDouble();
        const double top = a->property("originY").toDouble();
        const double bottom = top + a->property("contentHeight").toDouble() - a->height();
        const double wanted = std::clamp(contentY + middle - a->height() / 2, top, std::max(top, bottom));
        if (std::abs(wanted - contentY) > 0.5)
            a->setProperty("contentY", wanted);
        return;
    }
}

/// A real tap on the control that `find` gives (looked up again at each look, since a page may
/// remake it): waits until it shows, places it in its scroll view, waits until a press at its
/// visible centre reaches it first (pages slide in and dialogs fade in), then presses and releases
/// the left button there through the window. Fails the test, and returns false, when the control
/// does not show or something else would take the press; `what` names it in the failure.
inline bool tapFound(QmlWindow& w, const std::function<QQuickItem*()>& find, const QString& what, int ms = 2000)
{
    QQuickItem* control = nullptr;
    if (!QTest::qWaitFor([&] { return (control = find()) != nullptr; }, ms)) {
        ADD_FAILURE() << what.toStdString() << " does not show";
        return false;
    }
    scrollIntoView(control);
    // A page still sliding in moves its controls: the centre must hold still over a few looks
    // (each some 10 ms apart, longer than a frame of an animation).
    std::optional<QPointF> centre, before;
    int still = 0;
    QString top;
    const bool reached = QTest::qWaitFor([&] {
        control = find();
        before = std::exchange(centre, control ? visibleCentre(control) : std::nullopt);
        still = centre && before && *centre == *before ? still + 1 : 0;
        return still >= 4 && reachesFirst(w.window(), control, *centre, &top);
    },
                                         ms);
    if (!reached) {
        ADD_FAILURE() << what.toStdString() << ": a press at its centre reaches " << top.toStdString() << " first";
        return false;
    }
    const QPoint at = centre->toPoint();
    QTest::mousePress(w.window(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(w.window(), Qt::LeftButton, {}, at);
    return true;
}

/// A real tap on the visible control `path` (findPath), as tapFound().
inline bool tap(QmlWindow& w, const QString& path, int ms = 2000)
{
    return tapFound(
        w, [&] { return findPath(w, path); }, path, ms);
}

/// The visible button in `item`'s tree showing `text` (for controls without names of their own,
/// such as a dialog's standard buttons).
inline QQuickItem* buttonShowing(QQuickItem* item, const QString& text)
{
    if (!item->isVisible() || item->opacity() == 0)
        return nullptr;
    if (item->inherits("QQuickAbstractButton") && item->property("text").toString() == text)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = buttonShowing(child, text))
            return found;
    return nullptr;
}

/// A non-visual object (a dialog, a timer) by objectName, declared in a visible item.
inline QObject* findObject(const QmlWindow& w, const QString& objectName)
{
    std::function<QObject*(QQuickItem*)> in = [&](QQuickItem* item) -> QObject* {
        if (!item->isVisible())
            return nullptr;
        if (QObject* o = item->findChild<QObject*>(objectName, Qt::FindDirectChildrenOnly))
            return o;
        for (QQuickItem* child : item->childItems())
            if (QObject* o = in(child))
                return o;
        return nullptr;
    };
    return in(w.window()->contentItem());
}
