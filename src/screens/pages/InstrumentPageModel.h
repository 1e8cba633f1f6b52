#pragma once
// The base of the two instrument pages' models (altitude, sun): their readings worked out once per
// change of what they read, the one dialog each page draws itself, and the clock.
//
// A subclass names the part signals its readings depend on (readingInputs(), its dependency
// table) and recomputes in recompute(); readingsChanged() is the NOTIFY of every reading. Texts
// that move with the clock (an anchor's age, today's sun times) are recomputed once a minute while
// the page is shown (`shown`, set by the page). The page's dialog opens by `showsDialog`; on
// appearance, openRequestedDialog() opens it when the test switch QS_DIALOG (ShellState::testDialog)
// is exactly the page's dialog name.
// Thread rule: main thread.

#include "state/DocumentState.h"
#include "state/SensorState.h"
#include "state/ShellState.h"
#include "state/ScreenModel.h"

#include <QTimer>
#include <initializer_list>

class InstrumentPageModel : public ScreenModel {
    Q_OBJECT
    QML_ANONYMOUS
    // The parts read beyond the document: sensors, shell.
    Q_PROPERTY(SensorState* sensors READ sensors WRITE setSensors NOTIFY partsChanged)
    Q_PROPERTY(ShellState* shell READ shell WRITE setShell NOTIFY partsChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(bool showsDialog READ showsDialog WRITE setShowsDialog NOTIFY showsDialogChanged)

public:
    using ScreenModel::setSensors;
    using ScreenModel::setShell;
    static constexpr int clockRefreshMilliseconds = 60'000;

    bool shown() const { return m_clock.isActive(); }
    void setShown(bool shown);
    bool showsDialog() const { return m_showsDialog; }
    void setShowsDialog(bool shows);
    /// Opens the dialog when QS_DIALOG names it exactly; anything else leaves it as it is.
    Q_INVOKABLE void openRequestedDialog();
    /// Closes the dialog; says whether it was open (the frame's Escape and Alt+Left ask it first).
    Q_INVOKABLE bool closeDialog();
    /// Tests shorten the clock refresh.
    void setClockRefreshInterval(int milliseconds) { m_clock.setInterval(milliseconds); }

signals:
    void readingsChanged();
    void shownChanged();
    void showsDialogChanged();

protected:
    using Input = PartSignal;
    InstrumentPageModel(QString dialogName, std::initializer_list<Input> inputs, QObject* parent);
    void partsAttached(const StateParts& state) override;
    /// Works the readings out anew from the state (never null here).
    virtual void recompute(const StateParts& state) = 0;
    /// Recomputes and notifies; without a state it does nothing.
    void refresh();

private:
    QString m_dialogName;
    QList<Input> m_inputs;
    QTimer m_clock;
    bool m_showsDialog = false;
};
