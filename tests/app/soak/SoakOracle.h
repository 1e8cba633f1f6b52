#pragma once
// What an input must have done, where the answer is known, checked after each input of the soak:
//   - a tap on a delete confirmation's action removes the place or trip from the state, its row
//     from the screen and, once the save has landed, its record from the stored document;
//   - a rename dialog committed (its action tapped, or Return or Enter in it) after text was typed
//     into it gives the record the typed name (trimmed, cut as typed names are), shows it in the
//     record's row (a place's, a trip's) and stores it; one committed untyped is not judged;
//   - a tap on a segment of a setting selects it (unless it was), shows it and stores it (the
//     theme's segments each their theme); the demo-readings switch turns over, shows and stores;
//     the reset confirmation's action empties the lists and stores that;
//   - the import review's import adds what it read and stores it, its cancel adds nothing;
//   - a tap on a trip's export writes a GPX file that reads back; a tap on the save picker's Save
//     writes the card as a PNG (or asks before replacing a file);
//   - a tap on a place row makes it the target, or clears the target when it was the target;
//   - a tap on a tab shows that tab;
//   - Escape closes exactly the top overlay: the dialog, the save-place card, an overlay a page
//     drew (menus, pickers, sheets, the import review), and the page under it stays; with none,
//     the top page.
// And after every input, whatever sent it (watch()):
//   - a toast clears within its time after it last showed, and its layer fades out after it;
//   - a recording started, paused, resumed or finished is stored so (the active trip, the trip's
//     status, end and, once it stops taking points, every point);
//   - changed preferences are stored;
//   - every GPX file in the export folder reads back, and every PNG written under the home is one.
// A tap is judged only when it must land: the press reaches the control first (no page sliding,
// no scrim above it) and no list it lies in is still moving (a press there stops the list).
// Thread rule: GUI thread.
#include "MonkeyInput.h"

#include "model/SkerryStore.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

struct AppWindow;
struct StateFixture;

class SoakOracle {
public:
    /// `fail` reports one wrong outcome (the caller adds the input ring and fails the test).
    SoakOracle(StateFixture& f, std::function<void(const QString&)> fail);

    void setWindow(AppWindow* w);
    /// Before the input's events go out: notes what it must do, if that is known.
    void before(const Aim& aim);
    /// Right after the input's events: checks what the state must hold at once.
    void sent();
    /// After the input and its pause: checks what the screen and the stored document must show,
    /// waiting (bounded) for what animates or saves.
    void after();
    /// After after(): what must hold after any input (the toast, the recording, the preferences,
    /// the written files).
    void watch();
    /// Where the soak lets the app write (the PNGs it checks), and a file the test itself wrote
    /// there that is not a PNG (a card saved earlier, so that saving asks before replacing).
    void setHome(const QString& home);
    void noteOwnFile(const QString& path);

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
        setting,
        sampleData,
        reset,
        importAccept,
        importCancel,
        exportGpx,
        saveCard,
        target,
        tab,
        escape
    };
    struct Expectation {
        Expect what = Expect::none;
        QString id;                                     ///< the record, or the tab
        QString name;                                   ///< the name a rename must give; the setting's row
        int option = -1;                                ///< the theme's or setting's segment
        bool was = false;                               ///< the segment was selected, the switch on
        QSet<QString> places, trips;                    ///< the records before an import
        QString file;                                   ///< the card a save must write
        QMap<QString, QPair<QDateTime, qint64>> files;  ///< the files it may write, as they were
        std::optional<QString> target;                  ///< the target a row tap must leave
        // Escape
        bool dialog = false, savePlace = false;
        bool unjudged = false;  ///< the onboarding, or a list a combo box dropped, is on top
        bool settled = false;   ///< every overlay shown was fully in, none fading out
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
    void watchToast();
    void watchRecording();
    /// `judge` off: only notes what is there.
    void watchFiles(bool judge = true);
    /// The rename a commit of `card` must give, or none when nothing was typed into it.
    void expectRename(QQuickItem* card);

    struct Recording {
        std::optional<QString> active;
        bool recording = false, paused = false;
        bool operator==(const Recording&) const = default;
    };
    Recording recordingNow() const;

    StateFixture& m_f;
    std::function<void(const QString&)> m_fail;
    AppWindow* m_window = nullptr;
    Expectation m_expect;
    QMap<QString, int> m_checked;
    QPointer<QQuickItem> m_typedCard;     ///< the rename card text was typed into
    std::unique_ptr<QObject> m_watching;  ///< the connections to the window's state
    QElapsedTimer m_toastShown;           ///< since the toast last showed
    QElapsedTimer m_toastCleared;         ///< since the toast's text cleared
    Recording m_recording;
    QSPreferences m_prefs;
    QString m_home;
    QMap<QString, QPair<QDateTime, qint64>> m_files;  ///< the written files seen, by path
};
