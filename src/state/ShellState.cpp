/*
 * Stores what the shell shows and signals changes, so that bindings follow. Requests such as an
 * import are built from the plain setters: first the tab, then the counter. A toast is stored,
 * announced and later cleared by one single-shot timer, which remembers the text it was started
 * for.
 */
#include "state/ShellState.h"

#include "state/TestSwitches.h"

ShellState::ShellState(std::shared_ptr<Announcer> announcer, int toastMilliseconds, QObject* parent)
    : QObject(parent), m_announcer(std::move(announcer)), m_testDialog(environmentValue(QStringLiteral("QS_DIALOG")))
{
    m_toastTimer.setSingleShot(true);
    m_toastTimer.setInterval(toastMilliseconds);
    connect(&m_toastTimer, &QTimer::timeout, this, [this] { clearToastIfStill(m_toastTimerText); });
}

template <typename T> void ShellState::write(T& field, const T& value, void (ShellState::*changed)())
{
    // Compared before the assignment, since afterwards both would be equal. The signal comes last,
    // so a slot that reads the field gets the new value.
    const bool differs = !(field == value);
    field = value;
    if (differs)
        emit(this->*changed)();
}

void ShellState::setSelectedTab(MainTab tab) { write(m_selectedTab, tab, &ShellState::selectedTabChanged); }

int ShellState::selectedTabIndex() const
{
    for (size_t i = 0; i < MainTabs::all.size(); ++i)
        if (MainTabs::all[i] == m_selectedTab)
            return int(i);
    return 0;
}

void ShellState::setPath(MainTab tab, const QList<Route>& routes)
{
    m_navPaths.insert(tab, routes);
    emit navPathsChanged();
}

void ShellState::raiseGpxImportRequest()
{
    ++m_gpxImportRequest;
    emit gpxImportRequestChanged();
}

void ShellState::requestGPXImport()
{
    // The tab changes before the counter, so whoever handles the request signal already finds the
    // trail tab selected.
    if (m_selectedTab != MainTab::trail)
        setSelectedTab(MainTab::trail);
    raiseGpxImportRequest();
}

void ShellState::beginSelectingTargetFromHome()
{
    if (m_selectedTab != MainTab::places)
        setSelectedTab(MainTab::places);
}

void ShellState::setShowsSavePlace(bool shows) { write(m_showsSavePlace, shows, &ShellState::showsSavePlaceChanged); }

void ShellState::setSavePlaceName(const QString& name) { write(m_savePlaceName, name, &ShellState::savePlaceNameChanged); }

void ShellState::setDialog(const std::optional<QSDialog>& dialog)
{
    m_dialog = dialog;
    emit dialogChanged();
}

void ShellState::showToast(const QString& text)
{
    // Showing the same text again emits no signal, but is still announced and restarts the timer.
    // At 2200 ms, toasts at 0 and 1500 clear at 3700.
    write(m_toast, std::optional<QString>(text), &ShellState::toastChanged);
    if (m_announcer)
        m_announcer->announce(text);
    m_toastTimerText = text;
    m_toastTimer.start();  // restarts: the clear counts from the newest toast
}

void ShellState::clearToastIfStill(const QString& text)
{
    if (m_toast && *m_toast == text)
        write(m_toast, std::optional<QString>(), &ShellState::toastChanged);
}
