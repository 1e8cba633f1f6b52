#include "app/QtAnnouncer.h"

#include <QAccessible>

QtAnnouncer::QtAnnouncer(QObject* parent) : QObject(parent) {}

void QtAnnouncer::announce(const QString& text)
{
    m_lastText = text;
    if (!m_item)
        return;
    m_item->setProperty("announcement", text);
    QAccessibleEvent event(m_item, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}
