#pragma once
// Everything the app's window is made of, in the order it must exist: the QML engine with the
// window's types compiled, the one AppState (created before any QML object is made), the root
// view's model, both singletons (AppState of Fellmark.State and ContentModel of Fellmark.App: the
// ones made last), and the window itself. main() makes one; the tests make one on the
// offscreen platform with their own storage folder and providers. Qt's own texts (dialog buttons,
// the file pickers) follow the interface language.
// Thread rule: main thread; one AppShell per process at a time (a new engine gets the newest state).

#include "app/ContentViewModel.h"
#include "app/QtAnnouncer.h"
#include "app/QtTranslations.h"
#include "state/AppState.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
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
    QtTranslations m_qtTranslations;
    std::shared_ptr<QtAnnouncer> m_announcer;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<ContentViewModel> m_model;
    QQmlApplicationEngine m_engine;
    QQuickWindow* m_window = nullptr;
    std::unique_ptr<QQmlComponent> m_compiled;
};
