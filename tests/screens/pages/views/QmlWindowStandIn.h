/*
 * Drives a QML window for tests. The constructor sends Qt's log messages to a static list before
 * it calls load, so what loading logs is caught too. Lookups walk the visual tree down from the
 * content item, and click waits for its item before it sends the mouse event. The list and the
 * earlier handler are shared by all instances: a second window built while one lives would save
 * record as its own predecessor, and record would then call itself without end.
 */
#pragma once
// Stand-in for the shared QML window harness until it is merged: the app's real window off screen,
// every warning recorded, items found by objectName, clicks, keys, the edge swipe and pixels.
// Thread rule: main thread; one window at a time.

#include "../../../app/shell/ShellFixture.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>

using StateFixture = ShellFixture;
inline QSPlace placeOf(const char* id, const char* name) { return placeNamed(id, name); }
inline void endTurn() { QCoreApplication::processEvents(); }

class QmlWindow {
public:
    QmlWindow(QQmlEngine& engine, const std::function<QQuickWindow*()>& load)
    {
        // The backend has to be chosen before the first window starts rendering; the static
        // initialiser does it once per process.
        static const bool once = [] {
            QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
            return true;
        }();
        Q_UNUSED(once);
        // Static, so the folder outlasts each window and goes at process exit.
        static QTemporaryDir runtime;
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
            qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        warnings().clear();
        s_previous = qInstallMessageHandler(record);
        QObject::connect(&engine, &QQmlEngine::warnings, [](const QList<QQmlError>& errors) {
            for (const QQmlError& e : errors)
                warnings() << e.toString();
        });
        // May return null, and find then returns null too. The window stays the loader's: the
        // destructor only restores the handler.
        m_window = load();
        if (m_window) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window));
        }
    }
    ~QmlWindow() { qInstallMessageHandler(s_previous); }

    static QStringList& warnings()
    {
        static QStringList list;
        return list;
    }
    void expectNoWarnings() const { EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString(); }

    QQuickItem* find(const QString& name, bool visibleOnly = false) const
    {
        return m_window ? findIn(m_window->contentItem(), name, visibleOnly) : nullptr;
    }
    QQuickItem* waitFor(const QString& name, int ms = 1000) const
    {
        return QTest::qWaitFor([&] { return find(name, true) != nullptr; }, ms) ? find(name, true) : nullptr;
    }
    // where is a fraction of the item's size: the default on a 200 by 40 item hits (100, 20). A
    // missing item fails the test but returns only from click.
    void click(const QString& name, QPointF where = {0.5, 0.5})
    {
        QQuickItem* item = waitFor(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        clickAt(item->mapToScene(QPointF(item->width() * where.x(), item->height() * where.y())));
    }
    void clickAt(QPointF at) { QTest::mouseClick(m_window, Qt::LeftButton, {}, at.toPoint()); }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(m_window, key, modifiers); }
    void swipeFromLeftEdge()
    {
        const int y = m_window->height() / 2;
        QTest::mousePress(m_window, Qt::LeftButton, {}, QPoint(4, y));
        // 24 moves, 8 ms apart, so that handlers see a drag and not one jump.
        for (int x = 14; x <= 244; x += 10)
            QTest::mouseMove(m_window, QPoint(x, y), 8);
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, QPoint(244, y), 8);
    }
    QColor pixel(QPointF at) const { return m_window->grabWindow().pixelColor(at.toPoint()); }

private:
    static QQuickItem* findIn(QQuickItem* item, const QString& name, bool visibleOnly)
    {
        // isVisible also counts hidden ancestors, so nothing visible is lost by skipping the
        // subtree.
        if (visibleOnly && !item->isVisible())
            return nullptr;
        // Depth first, parent before children: of duplicate names the first met wins.
        if (item->objectName() == name)
            return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = findIn(child, name, visibleOnly))
                return found;
        return nullptr;
    }
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
            warnings() << message;
        if (s_previous)
            s_previous(type, context, message);
    }
    // Static because a message handler is a plain function with no object.
    static inline QtMessageHandler s_previous = nullptr;
    QQuickWindow* m_window = nullptr;
};
