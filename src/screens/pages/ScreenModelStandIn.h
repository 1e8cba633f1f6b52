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
        if (m_state || !state)
            return;
        m_state = state;
        connect(state, &AppState::prefsChanged, this, [this] {
            if (m_state->prefs().language != m_language) {
                m_language = m_state->prefs().language;
                emit textsChanged();
            }
        });
        m_language = state->prefs().language;
        attachState(*state);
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
    virtual void attachState(AppState&) {}

private:
    QPointer<AppState> m_state;
    Lang m_language = Lang::zh;
};
