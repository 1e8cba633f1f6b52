#pragma once
// Everything the app's window is made of, in the order it must exist: the one AppState (created
// before any QML loads), the root view's model, the QML engine (in which both are the singletons
// AppState of Fellmark.State and ContentModel of Fellmark.App: the ones made last), and the window. main() makes one; the tests make one on the
// offscreen platform with their own storage folder and providers.
// Thread rule: main thread; one AppShell per process at a time (a new engine gets the newest state).

#include "app/ContentViewModel.h"
#include "app/QtAnnouncer.h"
#include "state/AppState.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QStringList>
#include <memory>

class AppShell {
public:
    /// Creates the state from `setup` (the announcer is filled in here) and the root view's model.
    explicit AppShell(AppState::Setup setup = {});
    ~AppShell();

    /// Loads the window. Returns it, or nullptr when the QML did not load.
    QQuickWindow* load();

    AppState& state() { return *m_state; }
    ContentViewModel& model() { return *m_model; }
    QQmlApplicationEngine& engine() { return m_engine; }
    QQuickWindow* window() const { return m_window; }
    QtAnnouncer& announcer() { return *m_announcer; }

    static QUrl windowUrl();

private:
    std::shared_ptr<QtAnnouncer> m_announcer;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<ContentViewModel> m_model;
    QQmlApplicationEngine m_engine;
    QQuickWindow* m_window = nullptr;
};
