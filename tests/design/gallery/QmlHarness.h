#pragma once
// Loads QML that imports Fellmark.Design into a software-rendered window on the offscreen
// platform and records every warning the engine or Qt prints while it lives.

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <memory>

class QmlHarness {
public:
    QmlHarness();
    ~QmlHarness();

    /// Creates `qml` (a document that may omit its imports) as the window's content.
    QQuickItem* load(const QByteArray& qml, const QVariantMap& properties = {});
    /// Creates the document at `url` as the window's content.
    QQuickItem* loadUrl(const QUrl& url, const QVariantMap& properties = {});

    QQuickWindow& window() { return *m_window; }
    QQmlEngine& engine() { return m_engine; }
    /// Shows the window at the root item's size and waits for a frame.
    void show();
    QImage grab();

    /// Every warning seen since the harness was made.
    static QStringList& warnings();

    /// An item by objectName, in the object tree or (for Repeater delegates) the visual tree.
    template <typename T = QQuickItem> T* find(const QString& objectName) const
    {
        if (!m_root)
            return nullptr;
        if (T* found = m_root->findChild<T*>(objectName))
            return found;
        return qobject_cast<T*>(findVisual(m_root, objectName));
    }

private:
    static QQuickItem* findVisual(QQuickItem* item, const QString& objectName);
    QQuickItem* create(const QVariantMap& properties);
    QQuickItem* adopt(QObject* object, QQmlComponent& component);
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQmlComponent> m_component;
    QQuickItem* m_root = nullptr;
};
