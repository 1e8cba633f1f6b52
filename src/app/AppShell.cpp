#include "app/AppShell.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Fellmark_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Fellmark_StatePlugin)
Q_IMPORT_QML_PLUGIN(Fellmark_FieldPlugin)
Q_IMPORT_QML_PLUGIN(Fellmark_PagesPlugin)
Q_IMPORT_QML_PLUGIN(Fellmark_AppPlugin)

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
    // The singletons AppState and ContentModel hand out the state and model made last: these.
    m_engine.addImportPath(QStringLiteral("qrc:/"));
}

AppShell::~AppShell()
{
    // The window and its items go before the singletons they read.
    m_engine.clearComponentCache();
    for (QObject* root : m_engine.rootObjects())
        delete root;
}

QUrl AppShell::windowUrl() { return QUrl(QStringLiteral("qrc:/Fellmark/App/AppWindow.qml")); }

QQuickWindow* AppShell::load()
{
    m_engine.load(windowUrl());
    const auto roots = m_engine.rootObjects();
    m_window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
    return m_window;
}
