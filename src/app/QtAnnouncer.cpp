#include "app/QtAnnouncer.h"

#include <QAccessible>
#include <utility>

QtAnnouncer::QtAnnouncer(QObject* parent) : QObject(parent) {}

void QtAnnouncer::speakThrough(QObject* item)
{
    m_item = item;
    if (m_item && std::exchange(m_unspoken, false))
        announce(m_lastText);
}

void QtAnnouncer::announce(const QString& text)
{
    m_lastText = text;
    m_unspoken = !m_item;
    if (!m_item)
        return;
    // The desktop's bridge tells a screen reader that the notification starts showing, and the
    // reader then speaks it: hidden first when the previous toast still holds it, so that each
    // toast (the same text again too) is a showing of its own, and named before it shows.
    m_item->setProperty("visible", false);
    m_item->setProperty("announcement", text);
    m_item->setProperty("visible", true);
    QAccessibleEvent event(m_item, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}
