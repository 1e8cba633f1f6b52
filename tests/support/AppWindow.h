#pragma once
// The app's real window over a fixture's state, shown with its first frame drawn, for screens
// tested in the whole window and for what only the whole window has (the root's Escape and back
// handling). It gives the window a runtime folder of its own for as long as it lives.
//
//   StateFixture f(Env{{"QS_TAB", "trail"}});
//   AppWindow w(f);
//   w.find("field.trail.latest");            // visible items only
//   w.ui.click("field.trail.start");
#include "QmlWindow.h"
#include "StateFixture.h"

#include "app/AppShell.h"

#include <QQuickItem>
#include <QTemporaryDir>
#include <memory>

struct AppWindow {
    explicit AppWindow(StateFixture& f)
        : runtime(makeRuntime()), shell(std::make_unique<AppShell>(f.setup())), ui(shell->engine(), [this] { return shell->load(); })
    {
    }
    /// The app closes before the window's harness goes.
    ~AppWindow() { shell.reset(); }
    AppWindow(const AppWindow&) = delete;
    AppWindow& operator=(const AppWindow&) = delete;

    static std::unique_ptr<QTemporaryDir> makeRuntime()
    {
        auto dir = std::make_unique<QTemporaryDir>();
        qputenv("XDG_RUNTIME_DIR", dir->path().toUtf8());
        return dir;
    }

    AppState& state() const { return shell->state(); }
    /// A visible item by objectName.
    QQuickItem* find(const QString& name) const { return ui.find(name, true); }
    /// The text of a visible item, or a note that it does not show.
    QString text(const QString& name) const
    {
        QQuickItem* item = find(name);
        return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
    }

    std::unique_ptr<QTemporaryDir> runtime;
    std::unique_ptr<AppShell> shell;
    QmlWindow ui;
};
