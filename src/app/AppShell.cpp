#include "app/AppShell.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Fellmark_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Fellmark_PagesPlugin)
Q_IMPORT_QML_PLUGIN(Fellmark_AppPlugin)

namespace {
// The shell whose objects the QML singletons are. Registered once per process with a provider
// rather than as fixed instances, so that a later shell (tests make one per case) hands out its
// own objects to its own engine.
AppShell* currentShell = nullptr;

template <typename T> QObject* provide(T* object)
{
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}

void registerSingletons()
{
    static const bool registered = [] {
        qmlRegisterSingletonType<AppState>("Fellmark.State", 1, 0, "AppState",
                                           [](QQmlEngine*, QJSEngine*) { return provide(&currentShell->state()); });
        qmlRegisterSingletonType<ContentViewModel>("Fellmark.State", 1, 0, "ContentModel",
                                                   [](QQmlEngine*, QJSEngine*) { return provide(&currentShell->model()); });
        return true;
    }();
    Q_UNUSED(registered);
}
}  // namespace

AppShell::AppShell(AppState::Setup setup) : m_announcer(std::make_shared<QtAnnouncer>())
{
    setup.announcer = m_announcer;
    const QString defaultsDirectory = setup.defaultsDirectory;
    m_state = std::make_unique<AppState>(std::move(setup));
    // The desktop has no page of the app in its settings: the location-help action retries.
    m_model = std::make_unique<ContentViewModel>(*m_state, UserDefaults(defaultsDirectory), [] { return false; });

    // The style can be chosen only before the first QML that uses the controls is loaded.
    static const bool styled = [] {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        return true;
    }();
    Q_UNUSED(styled);
    currentShell = this;
    registerSingletons();
    m_engine.addImportPath(QStringLiteral("qrc:/"));
}

AppShell::~AppShell()
{
    // The window and its items go before the singletons they read.
    m_engine.clearComponentCache();
    for (QObject* root : m_engine.rootObjects())
        delete root;
    if (currentShell == this)
        currentShell = nullptr;
}

QUrl AppShell::windowUrl() { return QUrl(QStringLiteral("qrc:/Fellmark/App/AppWindow.qml")); }

QQuickWindow* AppShell::load()
{
    m_engine.load(windowUrl());
    const auto roots = m_engine.rootObjects();
    m_window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
    return m_window;
}
