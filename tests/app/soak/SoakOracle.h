#pragma once
// What an input must have done, where the answer is known, checked after each input of the soak:
//   - a tap on a delete confirmation's action removes the place or trip from the state, its row
//     from the screen and, once the save has landed, its record from the stored document;
//   - a tap on a rename dialog's action gives the record the typed name (trimmed, cut as typed
//     names are), shows it in the record's row and stores it;
//   - a tap on a theme segment of the settings stores that theme;
//   - a tap on a place row makes it the target, or clears the target when it was the target;
//   - a tap on a tab shows that tab;
//   - Escape closes the top overlay: the dialog, the save-place card, an overlay a page drew
//     (menus, pickers, sheets, the import review), or else the top page.
// A tap is judged only when it must land: the press reaches the control first (no page sliding,
// no scrim above it) and no list it lies in is still moving (a press there stops the list).
// Thread rule: GUI thread.
#include "MonkeyInput.h"

#include "model/SkerryStore.h"

#include <QMap>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct AppWindow;
struct StateFixture;

class SoakOracle {
public:
    /// `fail` reports one wrong outcome (the caller adds the input ring and fails the test).
    SoakOracle(StateFixture& f, std::function<void(const QString&)> fail);

    void setWindow(AppWindow* w) { m_window = w; }
    /// Before the input's events go out: notes what it must do, if that is known.
    void before(const Aim& aim);
    /// Right after the input's events: checks what the state must hold at once.
    void sent();
    /// After the input and its pause: checks what the screen and the stored document must show,
    /// waiting (bounded) for what animates or saves.
    void after();

    /// How often each outcome was checked ("confirmed place delete", "Escape", ...).
    const QMap<QString, int>& checked() const { return m_checked; }

    /// The transient screens that show in `w` now (menus, pickers, sheets, dialogs, the
    /// onboarding, the toast), by the labels the tally counts them under.
    static QSet<QString> overlaysShown(const AppWindow& w);
    /// Those of them that Escape closes.
    static QSet<QString> closableOverlays(const AppWindow& w);

private:
    enum class Expect {
        none,
        deletePlace,
        deleteTrip,
        renamePlace,
        renameTrip,
        theme,
        target,
        tab,
        escape
    };
    struct Expectation {
        Expect what = Expect::none;
        QString id;                     ///< the record, or the tab
        QString name;                   ///< the name a rename must give
        int option = -1;                ///< the theme segment
        std::optional<QString> target;  ///< the target a row tap must leave
        // Escape
        bool dialog = false, savePlace = false;
        bool unjudged = false;  ///< the onboarding, or a list a combo box dropped, is on top
        QSet<QString> overlays;
        QSet<QString> popups;     ///< the overlays of those that are popups
        QStringList wrongAtOnce;  ///< what the state did not hold right after the input
        qsizetype depth = 0;
        int tab = 0;
    };

    /// The control a tap lands on for sure, or null.
    QQuickItem* landingControl(const Aim& aim) const;
    void expectStored(const std::function<QString(const SkerryStore&)>& wrong);
    void count(const QString& what) { ++m_checked[what]; }

    StateFixture& m_f;
    std::function<void(const QString&)> m_fail;
    AppWindow* m_window = nullptr;
    Expectation m_expect;
    QMap<QString, int> m_checked;
};
