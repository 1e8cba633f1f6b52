#include "state/ScreenModel.h"

#include "state/AppState.h"

ScreenModel::ScreenModel(QObject* parent) : QObject(parent) {}

ScreenModel::~ScreenModel() = default;

AppState* ScreenModel::appState() const { return m_state; }

void ScreenModel::dropConnections()
{
    for (const QMetaObject::Connection& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
}

void ScreenModel::setAppState(AppState* state)
{
    if (m_state == state)
        return;
    dropConnections();
    m_state = state;
    if (state) {
        m_language = state->document().prefs().language;
        connectState(&state->document(), &DocumentState::prefsChanged, [this] {
            // prefs notifies on every change: texts are re-read only when the language moved.
            const Lang now = m_state->document().prefs().language;
            if (std::exchange(m_language, now) != now)
                emit textsChanged();
        });
        connectState(&DocumentState::isSampleModeChanged, &ScreenModel::isSampleModeChanged);
        connectState(&SensorState::hasLiveLocationChanged, &ScreenModel::hasLiveLocationChanged);
        stateAttached(*state);
    } else {
        m_language = Lang::zh;
    }
    emit appStateChanged();
    emit textsChanged();
    emit isSampleModeChanged();
    emit hasLiveLocationChanged();
}

void ScreenModel::stateAttached(AppState&) {}

void ScreenModel::connectPartSignal(const PartSignal& signal, std::function<void()> slot)
{
    if (signal.document)
        m_connections << connect(&m_state->document(), signal.document, this, std::move(slot));
    else if (signal.sensors)
        m_connections << connect(&m_state->sensors(), signal.sensors, this, std::move(slot));
    else if (signal.recording)
        m_connections << connect(&m_state->recording(), signal.recording, this, std::move(slot));
    else if (signal.shell)
        m_connections << connect(&m_state->shell(), signal.shell, this, std::move(slot));
}

Lang ScreenModel::language() const { return m_state ? m_state->document().prefs().language : Lang::zh; }
QString ScreenModel::languageText() const { return rawValue(language()); }
QString ScreenModel::text(K key, const TrArgs& args) const { return ::tr(language(), key, args); }
bool ScreenModel::isSampleMode() const { return m_state && m_state->document().isSampleMode(); }
bool ScreenModel::hasLiveLocation() const { return m_state && m_state->sensors().hasLiveLocation(); }
