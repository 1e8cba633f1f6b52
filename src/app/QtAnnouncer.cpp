#include "app/QtAnnouncer.h"

#include <QAccessible>
#include <QAccessibleObject>

namespace {
// The accessible face of the announcer: an alert whose name is the latest text.
class AnnouncementAccessible final : public QAccessibleObject {
public:
    explicit AnnouncementAccessible(QtAnnouncer* announcer) : QAccessibleObject(announcer), m_announcer(announcer) {}
    QAccessibleInterface* parent() const override { return nullptr; }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? m_announcer->lastText() : QString();
    }
    QAccessible::Role role() const override { return QAccessible::AlertMessage; }
    QAccessible::State state() const override { return {}; }

private:
    QtAnnouncer* m_announcer;
};

QAccessibleInterface* announcementFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("QtAnnouncer"))
        if (auto* announcer = qobject_cast<QtAnnouncer*>(object))
            return new AnnouncementAccessible(announcer);
    return nullptr;
}
}  // namespace

QtAnnouncer::QtAnnouncer(QObject* parent) : QObject(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(announcementFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void QtAnnouncer::announce(const QString& text)
{
    m_lastText = text;
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}
