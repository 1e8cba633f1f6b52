#pragma once
// The one QML window of the tests: a software-rendered window on the offscreen platform (or, in a
// program run with FELLMARK_TEST_GL under an X server, a real xcb window drawn with OpenGL) with every
// module of the project (Fellmark.Design, .State, .Field, .Pages, .App), which finds items by
// objectName, clicks, types, drags, probes pixels and writes the same PNG and items JSON as
// tools/screenshot. A test of a program that holds it fails on any warning printed while it runs
// that it did not name (MessageRecorder.h); expectNoWarnings() checks on the way.
//
//   QmlWindow w;                                       // own engine and window
//   w.load("FieldCard { pal: QSPalette.light() }");    // imports may be left out
//   w.loadUrl(QUrl("qrc:/Fellmark/App/WelcomeView.qml"), {{"pal", ...}}, {393, 852});
//
//   AppShell shell(f.setup());                         // the real window of the app
//   QmlWindow w(shell.engine(), [&] { return shell.load(); });
//
// A document loaded with load()/loadUrl() that reads the AppState singleton gets the state made
// last (AppState::current()): make the state (StateFixture) before loading.
// Thread rule: main thread.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

/// The first item of that objectName in `item`'s tree, `item` included; with visibleOnly, only
/// among items that are visible with all their ancestors from `item` down.
QQuickItem* findIn(QQuickItem* item, const QString& name, bool visibleOnly);

class QmlWindow {
public:
    /// An own engine and window, for documents loaded with load() or loadUrl().
    QmlWindow();
    /// The window that `load` makes with `engine` (the app's), recorded from before it loads;
    /// waits until it is exposed.
    QmlWindow(QQmlEngine& engine, const std::function<QQuickWindow*()>& load);
    ~QmlWindow();
    QmlWindow(const QmlWindow&) = delete;
    QmlWindow& operator=(const QmlWindow&) = delete;

    /// Creates `qml` as the window's content (imports of QtQuick, QtQuick.Layouts and the
    /// project's modules are added when it has none) and shows it at its own size, or `size`.
    QQuickItem* load(const QByteArray& qml, const QVariantMap& properties = {}, QSize size = {});
    /// The same from a document at `url`.
    QQuickItem* loadUrl(const QUrl& url, const QVariantMap& properties = {}, QSize size = {});

    QQuickWindow* window() const { return m_window; }
    QQmlEngine& engine() const { return *m_engine; }
    /// The loaded document's root (own window) or the window's content item (the app's window).
    QQuickItem* root() const;

    /// Whether windows are real X windows drawn with OpenGL (FELLMARK_TEST_GL and an X server, see
    /// TestMain.cpp), not off screen with the software renderer.
    static bool drawsWithOpenGL();

    /// Every warning the running test printed so far and did not name (MessageRecorder::unexpected()).
    static QStringList& warnings();
    /// Names a warning the running test prints on purpose: one that contains `part`.
    static void expectWarning(const QString& part);
    /// Fails the current test when it printed a warning it did not name; the record starts over.
    void expectNoWarnings() const;

    /// An item by objectName in the visual tree (Repeater delegates included); with visibleOnly,
    /// only among items that are visible with all their ancestors.
    QQuickItem* find(const QString& objectName, bool visibleOnly = false) const;
    template <typename T> T* find(const QString& objectName) const { return qobject_cast<T*>(find(objectName)); }
    /// The visible item once it shows (overlays fade in), or nullptr after `ms`.
    QQuickItem* waitFor(const QString& objectName, int ms = 1000) const;

    // ---- Waiting for a state, never for a time. Each waits at most `ms` and says whether the state
    // came, and if not what stood in its way (ASSERT_TRUE(w.waitUntilStill())); a test that proves
    // something does NOT happen within a time waits that time itself.
    /// Nothing moves in the window: no animation or transition runs (endless ones aside, such as a
    /// spinner's turn), no Behavior is on its way to its value, no StackView is busy, no Flickable
    /// moves, and two frames drawn one after the other show every visible item at the same place,
    /// size and opacity (a layout that settles over a few turns of the event loop).
    testing::AssertionResult waitUntilStill(int ms = 3000) const;
    /// `item` shows at `opacity` (its own times its ancestors', all visible), then a frame is drawn.
    testing::AssertionResult waitForOpacity(const QQuickItem* item, qreal opacity = 1.0, int ms = 3000) const;
    /// No visible item of that objectName is left.
    testing::AssertionResult waitUntilGone(const QString& objectName, int ms = 3000) const;
    /// The window draws and swaps a frame.
    testing::AssertionResult waitForFrame(int ms = 3000) const;
    /// What moves now, one line each ("NumberAnimation (opacity) in field.toast"), for a failure's message.
    QStringList moving() const;

    /// Clicks the visible item at a point given as fractions of its size (the middle by default).
    void click(const QString& objectName, QPointF where = {0.5, 0.5});
    /// The item a press at `scenePoint` reaches first: the topmost visible, enabled item there
    /// (children above their parent, higher z and later siblings above the others, clipping
    /// respected) that takes mouse or touch input or holds a pointer handler; null for none.
    QQuickItem* topmostAt(QPointF scenePoint) const;
    /// Whether the press at `scenePoint` reaches `item` (it, or an item inside it, is topmost there).
    bool reaches(QQuickItem* item, QPointF scenePoint) const;
    void clickAt(QPointF scenePoint);
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {});
    /// A press, moves in `steps` and a release, `by` pixels from `from` (scene coordinates).
    void drag(QPointF from, QPointF by, int steps = 8, int msPerStep = 5);
    /// A drag from the left edge two thirds across, at mid height.
    void swipeFromLeftEdge();

    /// Shows the window (own window: at the root's size unless given) and waits for a frame.
    void show(QSize size = {});
    QImage grab() const;
    /// The colour of the rendered window at a logical point.
    QColor pixel(QPointF scenePoint) const;
    /// Writes <base>.png and <base>.json (the visible items with objectName or text, as the
    /// screenshot tool writes them). Returns whether both were written.
    bool writeScreenshot(const QString& basePath) const;

private:
    QQuickItem* create(QQmlComponent& component, const QVariantMap& properties, QSize size);
    /// Shows the window and waits until it is exposed and has the keyboard.
    void showAndActivate();
    std::unique_ptr<QQmlEngine> m_ownEngine;
    QQmlEngine* m_engine = nullptr;
    std::unique_ptr<QQuickWindow> m_ownWindow;
    QQuickWindow* m_window = nullptr;
    std::unique_ptr<QQmlComponent> m_component;
    QQuickItem* m_root = nullptr;
};
