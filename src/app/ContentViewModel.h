#pragma once
// What the root view shows and does, as QML reads it: the tab bar and the top bars, the page
// stacks of the three tabs (one list of pages per tab, mirrored from the shell's route lists), the
// one dialog or the save-place dialog with their texts, the toast, the onboarding gate, the
// start-up task and the launch hooks (QS_DIALOG, QS_PUSH).
//
// QML never keeps a navigation state of its own: every way back (back button, edge swipe,
// Escape, Alt+Left) calls goBack(tab), which shortens that tab's route list in the shell, and the
// tab's StackView follows `paths`. Texts are looked up in the interface language every time the
// language, the trips or the location availability change, so an open dialog follows at once.
//
// QML: the singleton ContentModel of Fellmark.App, handing out the model made last (current(); the
// type has no default constructor, so Qt 6.4 uses create()).
// Its text lookup and language come from ScreenModel. The pushed pages' titles are their own
// models' (see PushedPage.qml).
//
// Thread rule: main thread, like the state.

#include "state/DocumentState.h"
#include "state/SensorState.h"
#include "state/ShellState.h"
#include "state/ScreenModel.h"
#include "state/UserDefaults.h"
#include "model/TextTable.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QQmlEngine;
class QJSEngine;

// property name, text key
#define CONTENT_VIEW_TEXTS(X)       \
    X(savePlaceLabel, savePlace)    \
    X(importGpx, importGpx)         \
    X(settingsTitle, settingsTitle) \
    X(back, back)                   \
    X(cancel, cancel)

class ContentViewModel : public ScreenModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(ContentModel)
    QML_SINGLETON
    Q_PROPERTY(QString theme READ theme NOTIFY prefsChanged)
    Q_PROPERTY(int selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)
    /// [{id, label, symbol, title}] in tab order.
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY textsChanged)
    /// Per tab, in tab order, the pages pushed on it: [[{key, kind, tripId}, ...], ...].
    Q_PROPERTY(QVariantList paths READ paths NOTIFY pathsChanged)
    /// The trail tab's import menu shows only while there are trips.
    Q_PROPERTY(bool showsImport READ showsImport NOTIFY showsImportChanged)
    /// The modal dialog: empty while none shows, else {id, view ("rename", "confirm", "about",
    /// "locationHelp"), title, description, fieldLabel, actionText, closeText, cancelText,
    /// initialValue}. QML reads it as a plain object (a missing key reads undefined).
    Q_PROPERTY(QVariant dialog READ dialogValue NOTIFY dialogChanged)
    Q_PROPERTY(bool showsSavePlace READ showsSavePlace NOTIFY showsSavePlaceChanged)
    /// {title, source, fieldLabel, cancel, save} of the save-place dialog.
    Q_PROPERTY(QVariantMap savePlaceTexts READ savePlaceTexts NOTIFY savePlaceTextsChanged)
    Q_PROPERTY(QString savePlaceName READ savePlaceName WRITE setSavePlaceName NOTIFY savePlaceNameChanged)
    Q_PROPERTY(bool hasToast READ hasToast NOTIFY toastChanged)
    Q_PROPERTY(QString toast READ toast NOTIFY toastChanged)
    Q_PROPERTY(bool showsWelcome READ showsWelcome NOTIFY showsWelcomeChanged)

public:
    using ScreenModel::setSensors;
    using ScreenModel::setShell;
    /// The user-defaults key of the onboarding flag.
    static inline const QString& welcomeCompletedKey = DocumentState::welcomeCompletedKey;

    /// `defaults` is the store of the onboarding flag (the state's own folder). `openSystemSettings`
    /// opens the app's page in the system settings and says whether there was one to open.
    ContentViewModel(const StateParts& state, UserDefaults defaults, std::function<bool()> openSystemSettings = {},
                     QObject* parent = nullptr);
    ~ContentViewModel() override;

    /// The model made last that still exists (the QML singleton), or nullptr.
    static ContentViewModel* current();
    static ContentViewModel* create(QQmlEngine*, QJSEngine*);

    /// Texts of the shell itself.
    SCREEN_TEXTS(CONTENT_VIEW_TEXTS)
    QString theme() const;
    int selectedTab() const;
    void setSelectedTab(int index);
    QVariantList tabs() const;
    QVariantList paths() const;
    bool showsImport() const;
    QVariantMap dialog() const;
    QVariant dialogValue() const { return dialog(); }
    bool showsSavePlace() const;
    QVariantMap savePlaceTexts() const;
    QString savePlaceName() const;
    void setSavePlaceName(const QString& name);
    bool hasToast() const;
    QString toast() const;
    bool showsWelcome() const { return m_showsWelcome; }

    /// The page key of a route: its kind, and ":<trip id>" for the trip pages.
    static QString pageKey(const Route& route);
    /// How many pages of `shown` stay on a stack that must show `wanted` (their common start).
    Q_INVOKABLE static int keptDepth(const QStringList& shown, const QStringList& wanted);
    /// Whether an edge swipe released after `distance` px at `velocity` px/s, on a page `width`
    /// wide, goes back: past a third of the width, or flung to the right.
    Q_INVOKABLE static bool swipeGoesBack(double distance, double velocity, double width);

    // ---- navigation
    /// Drops the last page of that tab; nothing when it has none. Other tabs are untouched.
    Q_INVOKABLE void goBack(int tab);
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void beginSavePlace();
    Q_INVOKABLE void requestGPXImport();

    // ---- dialogs
    /// Whether the test switch QS_DIALOG names `name`: a transient state opened at launch.
    Q_INVOKABLE bool opensAtLaunch(const QString& name) const;
    Q_INVOKABLE void closeDialog();
    /// The confirm dialogs' action: delete the place or trip, then close.
    Q_INVOKABLE void confirmDialog();
    /// The rename dialogs' commit, with the field's text trimmed at both ends.
    Q_INVOKABLE void commitRename(const QString& text);
    /// The location-help action: closes the dialog, then retries location; while location is
    /// denied it opens the app's settings page instead, or where there is none asks the position
    /// source again (SensorState::recheckLocation).
    Q_INVOKABLE void performLocationHelpAction();
    Q_INVOKABLE void dismissSavePlace();
    Q_INVOKABLE void savePlace();
    /// Escape: closes the dialog on top, else goes back one page on the current tab.
    Q_INVOKABLE void dismissTopmost();

    // ---- start-up
    /// The onboarding gate.
    Q_INVOKABLE bool shouldShowWelcome() const;
    bool welcomeCompleted() const;
    /// Starts heading, location (unless the onboarding is due) and the barometer.
    Q_INVOKABLE void startUp();
    /// The appear action: the onboarding flag, the onboarding, the test dialog and the test page.
    Q_INVOKABLE void applyLaunchHooks();
    /// The onboarding's finish: stores the flag, hides it, starts location unless denied.
    Q_INVOKABLE void finishWelcome();

signals:
    void prefsChanged();
    void selectedTabChanged();
    void pathsChanged();
    void showsImportChanged();
    void dialogChanged();
    void showsSavePlaceChanged();
    void savePlaceTextsChanged();
    void savePlaceNameChanged();
    void toastChanged();
    void showsWelcomeChanged();

private:
    QString locationHelpBody(K key) const;
    void requestImportOnceComplete();
    /// Sets the onboarding flag; a failure is logged.
    void storeWelcomeCompleted();

    StateParts m_state;
    UserDefaults m_defaults;
    std::function<bool()> m_openSystemSettings;
    bool m_showsWelcome = false;
    QPointer<ContentViewModel> m_previousCurrent;
};
