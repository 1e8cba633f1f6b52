#pragma once
// The app's real window over an instrument fixture's state, shown with its first frame drawn, for
// what only the whole window has (the root's Escape and back handling).
#include "InstrumentFixture.h"
#include "QmlWindow.h"

#include "app/AppShell.h"

#include <QTemporaryDir>
#include <memory>

struct AppWindow {
    explicit AppWindow(InstrumentFixture& f)
        : runtime(makeRuntime()), shell(std::make_unique<AppShell>(f.setup())),
          ui(shell->engine(), [this] { return shell->load(); })
    {
    }
    static std::unique_ptr<QTemporaryDir> makeRuntime()
    {
        auto dir = std::make_unique<QTemporaryDir>();
        qputenv("XDG_RUNTIME_DIR", dir->path().toUtf8());
        return dir;
    }

    std::unique_ptr<QTemporaryDir> runtime;
    std::unique_ptr<AppShell> shell;
    QmlWindow ui;
};
