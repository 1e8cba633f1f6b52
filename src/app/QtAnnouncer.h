#pragma once
// Speaks toasts to assistive technology. Qt 6.4 has no announcement call, so the text is put on an
// item of the window (a notification in the toast overlay, given with speakThrough) as its
// accessible name, and the item is shown anew; a screen reader presents a notification as it
// starts showing, whatever has the focus. The item lives in the window's accessibility tree, so
// the bridge to the desktop's screen reader (AT-SPI) carries its showing and its name.
// Thread rule: main thread.

#include "state/Announcer.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QtAnnouncer final : public QObject, public Announcer {
    Q_OBJECT
public:
    explicit QtAnnouncer(QObject* parent = nullptr);
    /// The item whose `announcement` property its accessible name follows, shown for each text
    /// (hidden again by its own page when the toast goes); until there is one,
    /// texts are kept but not spoken (no window, no screen reader to hear them).
    void speakThrough(QObject* item) { m_item = item; }
    void announce(const QString& text) override;
    /// The text of the latest announcement.
    const QString& lastText() const { return m_lastText; }

private:
    QString m_lastText;
    QPointer<QObject> m_item;
};
