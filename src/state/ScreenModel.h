#pragma once
// The base of every screen's and page's model: the state it reads, its texts in the interface
// language, and the values of the reading-source line under a screen's heading.
//
// A page model is a QML_ELEMENT named after its screen (FieldTrailView -> FieldTrailViewModel),
// made in QML as `FieldTrailViewModel { appState: AppState }` and in C++ tests with
// `model.setAppState(&state)`. Before a state is attached the texts are Chinese (the default
// language), appState() is null and the source-line values are false.
//
// A subclass:
//   - declares its fixed texts in one table (ScreenTexts.h) and looks other texts up with
//     text(key, args); its text properties use NOTIFY textsChanged, which fires when the interface
//     language changes (and when a state is attached or detached);
//   - connects the AppState signals it reads in stateAttached(state), which runs each time a state
//     is attached (connections to `this` there are dropped by the base when the state goes or is
//     replaced: make them with connectState()).
//   - writes only through AppState operations.
//
// Thread rule: main thread, like AppState.

#include "model/K.h"
#include "model/TextTable.h"
#include "state/ScreenTexts.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <type_traits>

class AppState;
class DocumentState;
class RecordingState;
class SensorState;
class ShellState;

/// A change signal of one of the state's parts, for tables of what a reading depends on.
struct PartSignal {
    PartSignal(void (DocumentState::*s)()) : document(s) {}
    PartSignal(void (SensorState::*s)()) : sensors(s) {}
    PartSignal(void (RecordingState::*s)()) : recording(s) {}
    PartSignal(void (ShellState::*s)()) : shell(s) {}
    void (DocumentState::*document)() = nullptr;
    void (SensorState::*sensors)() = nullptr;
    void (RecordingState::*recording)() = nullptr;
    void (ShellState::*shell)() = nullptr;
};

// The source line's texts: "GPS position", what accessibility reads for the invisible live line,
// and the no-fix badge.
#define SCREEN_MODEL_TEXTS(X)                 \
    X(liveSourceText, livePositionLabel)      \
    X(noFixText, fieldNoFixBadge)

class ScreenModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_MOC_INCLUDE("state/AppState.h")
    /// The state read; set once in QML (`appState: AppState`).
    Q_PROPERTY(AppState* appState READ appState WRITE setAppState NOTIFY appStateChanged)
    /// The interface language's raw value ("zh", "en").
    Q_PROPERTY(QString language READ languageText NOTIFY textsChanged)
    // The source line (FieldSourceLine): live fix, sample mode, and its two texts.
    Q_PROPERTY(bool isSampleMode READ isSampleMode NOTIFY isSampleModeChanged)
    Q_PROPERTY(bool hasLiveLocation READ hasLiveLocation NOTIFY hasLiveLocationChanged)

public:
    explicit ScreenModel(QObject* parent = nullptr);
    ~ScreenModel() override;

    AppState* appState() const;
    void setAppState(AppState* state);

    /// The interface language (Chinese without a state).
    Lang language() const;
    QString languageText() const;
    /// The text of `key` in the interface language, its placeholders filled from `args`.
    QString text(K key, const TrArgs& args = {}) const;

    bool isSampleMode() const;
    bool hasLiveLocation() const;
    SCREEN_TEXTS(SCREEN_MODEL_TEXTS)

signals:
    void appStateChanged();
    void textsChanged();
    void isSampleModeChanged();
    void hasLiveLocationChanged();

protected:
    /// Runs once each time a state is attached: connect what the subclass reads here.
    virtual void stateAttached(AppState& state);
    /// A connection from the attached state to this model that ends when the state is detached.
    /// `slot` is a functor or a member function (a signal) of the subclass.
    template <typename Slot> void connectState(PartSignal signal, Slot&& slot)
    {
        using S = std::decay_t<Slot>;
        if constexpr (std::is_member_function_pointer_v<S>) {
            using Receiver = typename QtPrivate::FunctionPointer<S>::Object;
            connectPartSignal(signal, [this, slot] { (static_cast<Receiver*>(this)->*slot)(); });
        } else {
            connectPartSignal(signal, std::function<void()>(std::forward<Slot>(slot)));
        }
    }
    /// The same from a part of the attached state (its list models): the screen follows the part's
    /// own notifications, which come only once the part has taken the change in.
    template <typename Sender, typename Signal, typename Slot>
    void connectState(const Sender* part, Signal signal, Slot&& slot)
    {
        using S = std::decay_t<Slot>;
        if constexpr (std::is_member_function_pointer_v<S>) {
            using Receiver = typename QtPrivate::FunctionPointer<S>::Object;
            m_connections << connect(part, signal, static_cast<Receiver*>(this), slot);
        } else {
            m_connections << connect(part, signal, this, std::forward<Slot>(slot));
        }
    }

private:
    void connectPartSignal(const PartSignal& signal, std::function<void()> slot);
    void dropConnections();
    QPointer<AppState> m_state;
    QList<QMetaObject::Connection> m_connections;
    Lang m_language = Lang::zh;
};
