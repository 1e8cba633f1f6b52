#pragma once
// Speaks toasts to assistive technology. Qt 6.4 has no announcement call, so the text is put on
// an invisible accessible object as its name and an alert event is posted for it; screen readers
// read an alert's name aloud.
// Thread rule: main thread.

#include "state/Announcer.h"

#include <QObject>
#include <QString>

class QtAnnouncer final : public QObject, public Announcer {
    Q_OBJECT
public:
    explicit QtAnnouncer(QObject* parent = nullptr);
    void announce(const QString& text) override;
    /// The text of the latest announcement.
    const QString& lastText() const { return m_lastText; }

private:
    QString m_lastText;
};
