/*
 * Saves the buttons and touch setting the item has when this object attaches, and puts those back
 * on disabling, overwriting changes made since. On an attachee that is no QQuickItem, only the
 * property changes.
 */
#include "design/QSPressThrough.h"

QSPressThrough::QSPressThrough(QObject* attachee)
    : QObject(attachee), m_item(qobject_cast<QQuickItem*>(attachee))
{
    if (m_item) {
        m_buttons = m_item->acceptedMouseButtons();
        m_touch = m_item->acceptTouchEvents();
    }
}

void QSPressThrough::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (m_item) {
        m_item->setAcceptedMouseButtons(enabled ? Qt::NoButton : m_buttons);
        m_item->setAcceptTouchEvents(enabled ? false : m_touch);
    }
    emit enabledChanged();
}
