#include "app/KeyboardFocusGuard.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

KeyboardFocusGuard::KeyboardFocusGuard(QQuickWindow* window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

bool KeyboardFocusGuard::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched != m_window || (type != QEvent::KeyPress && type != QEvent::KeyRelease))
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Space && key != Qt::Key_Select)
        return false;
    QQuickItem* focused = m_window->activeFocusItem();
    return focused && focused->inherits("QQuickAbstractButton") && !focused->property("visualFocus").toBool();
}
