#include "app/AppShell.h"

#include "app/KeyboardFocusGuard.h"
#include "app/OpenGlDriversAtExit.h"
#include "design/QSAccessibleButton.h"
#include "design/QSFilePicker.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Fellmark_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Fellmark_StatePlugin)
Q_IMPORT_QML_PLUGIN(Fellmark_FieldPlugin)
Q_IMPORT_QML_PLUGIN(Fellmark_PagesPlugin)
Q_IMPORT_QML_PLUGIN(Fellmark_AppPlugin)

AppShell::AppShell(AppState::Setup setup) : m_announcer(std::make_shared<QtAnnouncer>())
{
    // The style can be chosen only before the first QML that uses the controls is loaded.
    static const bool styled = [] {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        return true;
    }();
    installAccessibleButtons();
    Q_UNUSED(styled);
    // The program quits through its event loop; a sanitizer's leak check follows at exit.
    static const bool driversKept = [] {
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { keepOpenGlDriversLoaded(); });
        return true;
    }();
    Q_UNUSED(driversKept);
    // The singletons AppState and ContentModel hand out the state and model made last: these.
    m_engine.addImportPath(QStringLiteral("qrc:/"));
    // Our file picker in place of Qt's built-in one, before any QML document is read.
    QSFilePicker::installPanel(m_engine);
    // The window's types are compiled first, on the engine's loading thread: that needs no state,
    // so a stored document being read on another thread (setup.storeRead) is decoded meanwhile.
    // Objects are made in load().
    m_compiled = std::make_unique<QQmlComponent>(&m_engine);
    m_compiled->loadUrl(windowUrl(), QQmlComponent::Asynchronous);
    // Meanwhile the GUI thread only answers the loading thread, which has it load each module's
    // types. It loads no fonts ahead: the first frame's texts load the few tokens they are set in,
    // where loading every token would cost far more than the wait it fills.
    while (m_compiled->isLoading())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);

    setup.announcer = m_announcer;
    const QString defaultsDirectory = setup.defaultsDirectory;
    m_state = std::make_unique<AppState>(std::move(setup));
    // The desktop has no page of the app in its settings: the location-help action retries.
    m_model = std::make_unique<ContentViewModel>(
        StateParts(&m_state->document(), &m_state->sensors(), &m_state->recording(), &m_state->shell()), UserDefaults(defaultsDirectory), [] { return false; });
    const auto followLanguage = [this] { m_qtTranslations.setLanguage(m_state->document().prefs().language); };
    followLanguage();
    QObject::connect(&m_state->document(), &DocumentState::prefsChanged, m_state.get(), followLanguage);
}

AppShell::~AppShell()
{
    // The window and its items go before the singletons they read.
    m_engine.clearComponentCache();
    for (QObject* root : m_engine.rootObjects())
        delete root;
}

namespace {
/// The first item of that objectName in the visual tree under `item`.
QQuickItem* itemNamed(QQuickItem* item, const QString& name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = itemNamed(child, name))
            return found;
    return nullptr;
}
}  // namespace

QUrl AppShell::windowUrl() { return QUrl(QStringLiteral("qrc:/Fellmark/App/AppWindow.qml")); }

QQuickWindow* AppShell::load()
{
    m_engine.load(windowUrl());  // the types compiled above come from the engine's cache
    m_compiled.reset();
    const auto roots = m_engine.rootObjects();
    m_window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
    if (m_window) {
        // The trips the first screen needs no part of are read once it is up (any screen that needs
        // them before waits for them).
        auto* readTrips = new QObject(m_window);
        QObject::connect(m_window, &QQuickWindow::frameSwapped, readTrips, [readTrips, document = &m_state->document()] {
            document->readPendingTrips();
            readTrips->deleteLater();
        });
        new KeyboardFocusGuard(m_window);
        m_announcer->speakThrough(itemNamed(m_window->contentItem(), QStringLiteral("toast.announcement")));
    }
    return m_window;
}
