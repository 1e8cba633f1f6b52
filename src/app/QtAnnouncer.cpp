#include "app/QtAnnouncer.h"

#include <QAccessible>

QtAnnouncer::QtAnnouncer(QObject* parent) : QObject(parent) {}

void QtAnnouncer::announce(const QString& text)
{
    m_lastText = text;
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
