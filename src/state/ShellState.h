#pragma once
// What the window's shell shows around the screens: the selected tab and each tab's pushed pages,
// the import request, the save-place sheet, the dialog and the toast. Nothing here is saved.
//
// Change tracking: every field has its own NOTIFY signal; a write notifies only when the value
// differs, except the dialog (a dialog has no equality) and the in-place changes (one tab's path,
// the import counter), which always notify.
//
// Thread rule: main thread only.

#include "state/Announcer.h"
#include "state/MainTab.h"
#include "state/QSDialog.h"
#include "state/Route.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

class ShellState : public QObject {
    Q_OBJECT
    QML_ANONYMOUS

public:
    /// How long a toast stays on screen after the last one was shown.
    static constexpr int toastMilliseconds = 2200;

    /// `announcer` none: toasts are not announced.
    explicit ShellState(std::shared_ptr<Announcer> announcer, int toastMilliseconds = ShellState::toastMilliseconds,
                        QObject* parent = nullptr);

    MainTab selectedTab() const { return m_selectedTab; }
    void setSelectedTab(MainTab tab);
    /// The index of the selected tab in tab order (places, home, trail).
    int selectedTabIndex() const;

    const QHash<MainTab, QList<Route>>& navPaths() const { return m_navPaths; }
    /// The pushed pages of one tab; empty when the tab has none.
    QList<Route> path(MainTab tab) const { return m_navPaths.value(tab); }
    /// Replaces the pushed pages of one tab (an in-place change: always notifies).
    void setPath(MainTab tab, const QList<Route>& routes);
    QList<Route> currentPath() const { return path(m_selectedTab); }
    void setCurrentPath(const QList<Route>& routes) { setPath(m_selectedTab, routes); }
    /// Pushes one page on the selected tab.
    void pushRoute(const Route& route) { setCurrentPath(currentPath() << route); }

    int gpxImportRequest() const { return m_gpxImportRequest; }
    /// Adds one to the import counter (an in-place change: always notifies).
    void raiseGpxImportRequest();
    /// Shows the trail tab and asks it for a file to import.
    void requestGPXImport();
    /// Shows the places tab, where the target is chosen.
    void beginSelectingTargetFromHome();

    bool showsSavePlace() const { return m_showsSavePlace; }
    void setShowsSavePlace(bool shows);
    const QString& savePlaceName() const { return m_savePlaceName; }
    void setSavePlaceName(const QString& name);
    bool savePlaceAllowsSample() const { return m_savePlaceAllowsSample; }
    void setSavePlaceAllowsSample(bool allows) { m_savePlaceAllowsSample = allows; }

    const std::optional<QSDialog>& dialog() const { return m_dialog; }
    /// Every write notifies: a dialog has no equality.
    void setDialog(const std::optional<QSDialog>& dialog);

    const std::optional<QString>& toast() const { return m_toast; }
    QString toastText() const { return m_toast.value_or(QString()); }
    /// Shows an already localised text, announces it, and clears it a while after the last toast.
    void showToast(const QString& text);
    /// Keeps the toast shown now up for good (screenshots of a toast).
    void holdToast() { m_toastTimer.stop(); }

    /// The dialog the switch QS_DIALOG asks the screens to show, looked up once at start.
    const std::optional<QString>& testDialog() const { return m_testDialog; }

signals:
    void selectedTabChanged();
    void navPathsChanged();
    void gpxImportRequestChanged();
    void showsSavePlaceChanged();
    void savePlaceNameChanged();
    void dialogChanged();
    void toastChanged();

private:
    template <typename T> void write(T& field, const T& value, void (ShellState::*changed)());
    void clearToastIfStill(const QString& text);

    std::shared_ptr<Announcer> m_announcer;
    MainTab m_selectedTab = MainTab::places;
    QHash<MainTab, QList<Route>> m_navPaths;
    int m_gpxImportRequest = 0;
    bool m_showsSavePlace = false;
    QString m_savePlaceName;
    bool m_savePlaceAllowsSample = false;
    std::optional<QSDialog> m_dialog;
    std::optional<QString> m_toast;
    std::optional<QString> m_testDialog;
    QTimer m_toastTimer;
    QString m_toastTimerText;
};
