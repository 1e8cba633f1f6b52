#pragma once
// Speaks toasts to assistive technology. Qt 6.4 has no announcement call, so the text is put on an
// item of the window (an invisible alert in the toast overlay, given with speakThrough) as its
// accessible name, and an alert event is raised on it; screen readers read an alert's name aloud.
// The item lives in the window's accessibility tree, so the bridge to the desktop's screen reader
// (AT-SPI) carries the event and the name with it.
// Thread rule: main thread.

#include "state/Announcer.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QtAnnouncer final : public QObject, public Announcer {
    Q_OBJECT
public:
    explicit QtAnnouncer(QObject* parent = nullptr);
    /// The item whose `announcement` property its accessible name follows; until there is one,
    /// texts are kept but not spoken (no window, no screen reader to hear them).
    void speakThrough(QObject* item) { m_item = item; }
    void announce(const QString& text) override;
    /// The text of the latest announcement.
    const QString& lastText() const { return m_lastText; }

private:
    QString m_lastText;
    QPointer<QObject> m_item;
};
