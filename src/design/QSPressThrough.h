#pragma once
// A surface that is not a control: `QSPressThrough.enabled: true` on an item (a card, which is a
// Qt Quick Templates Pane and so would take every press on it) makes the item take no mouse
// button and no touch, so a press on it reaches what holds it: the button whose content it is,
// the page's scroll view. The item's children take presses as before.
// Thread rule: main thread (QML).

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QSPressThrough : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("QSPressThrough is an attached property")
    QML_ATTACHED(QSPressThrough)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

public:
    explicit QSPressThrough(QObject* attachee);
    static QSPressThrough* qmlAttachedProperties(QObject* attachee) { return new QSPressThrough(attachee); }

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

signals:
    void enabledChanged();

private:
    QPointer<QQuickItem> m_item;
    Qt::MouseButtons m_buttons;
    bool m_touch = false;
    bool m_enabled = false;
};
