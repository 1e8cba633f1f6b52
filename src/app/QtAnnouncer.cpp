#include "app/QtAnnouncer.h"

#include <QAccessible>

QtAnnouncer::QtAnnouncer(QObject* parent) : QObject(parent) {}

void QtAnnouncer::announce(const QString& text)
{
    m_lastText = text;
    if (!m_item)
        return;
    // The bridge to the desktop's screen reader carries a name change, not the alert event: the
    // same text again (a second "Target set.") is cleared first, so that it changes and is heard.
    if (m_item->property("announcement").toString() == text)
        m_item->setProperty("announcement", QString());
    m_item->setProperty("announcement", text);
    QAccessibleEvent event(m_item, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}
