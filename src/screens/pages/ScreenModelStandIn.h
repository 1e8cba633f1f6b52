/*
 * Binds a model to one AppState and gives it texts in the language of that state's preferences.
 * Attaching a state subscribes to its preferences, runs the subclass's stateAttached() hook, then
 * emits both signals so that bindings read again. Subclasses call connectState() from that hook,
 * because it needs m_state to be set.
 */
#pragma once
// Stand-in for the shared screen-model base until it is merged: the state handle, texts in the
// interface language and their change signal, and the hook run once the state is attached.
// Thread rule: main thread.

#include "model/TextTable.h"
#include "state/AppState.h"

#include <QObject>
#include <QPointer>

class ScreenModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* appState READ appStateObject WRITE setAppStateObject NOTIFY appStateChanged)

public:
    using QObject::QObject;

    AppState* appState() const { return m_state; }
    void setAppState(AppState* state)
    {
        // The first state stays: null or a second one is ignored. The QPointer reads null once the
        // state is destroyed, and only then can another be attached.
        if (m_state || !state)
            return;
        m_state = state;
        connect(state, &AppState::prefsChanged, this, [this] {
            // Comparing with the remembered language keeps textsChanged quiet when only other
            // preferences changed.
            if (m_state->prefs().language != m_language) {
                m_language = m_state->prefs().language;
                emit textsChanged();
            }
        });
        m_language = state->prefs().language;
        stateAttached(*state);
        emit appStateChanged();
        emit textsChanged();
    }
    QObject* appStateObject() const { return m_state; }
    void setAppStateObject(QObject* o) { setAppState(qobject_cast<AppState*>(o)); }

    Lang language() const { return m_state ? m_state->prefs().language : Lang::zh; }
    QString text(K key, const TrArgs& args = {}) const { return ::tr(language(), key, args); }

signals:
    void appStateChanged();
    void textsChanged();

protected:
    virtual void stateAttached(AppState&) {}
    template <typename Signal, typename Slot> void connectState(Signal signal, Slot&& slot)
    {
        using S = std::decay_t<Slot>;
        if constexpr (std::is_member_function_pointer_v<S>) {
            using Receiver = typename QtPrivate::FunctionPointer<S>::Object;
            // The slot's type names the class that declares it, and connect() needs a receiver of
            // that class. The cast is not checked at run time, so the slot must belong to this
            // object's own class or a base of it.
            connect(m_state.data(), signal, static_cast<Receiver*>(this), slot);
        } else {
            connect(m_state.data(), signal, this, std::forward<Slot>(slot));
        }
    }

private:
    QPointer<AppState> m_state;
    Lang m_language = Lang::zh;
};
