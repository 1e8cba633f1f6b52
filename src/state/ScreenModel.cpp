/*
 * Keeps a screen model wired to whichever state parts it has been given, in whatever order they
 * arrive. A setter that receives a different pointer runs partsReplaced(), which drops the old
 * connections, makes the base's own again, calls partsAttached() once the parts the model reads
 * are all there, and then notifies. Connections made through connectPartSignal() go into the same
 * list, so they end with the rest. The language and source-line getters read the parts live and
 * fall back to Chinese or false when one is absent.
 */
#include "state/ScreenModel.h"

#include "state/DocumentState.h"
#include "state/RecordingState.h"
#include "state/SensorState.h"
#include "state/ShellState.h"

ScreenModel::ScreenModel(QObject* parent) : QObject(parent) {}

ScreenModel::~ScreenModel() = default;

void ScreenModel::dropConnections()
{
    for (const QMetaObject::Connection& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
}

namespace {
// Tells whether the pointer really changed, so that giving the same part again neither rebuilds
// connections nor emits signals.
template <typename Part> bool replace(QPointer<Part>& field, Part* part)
{
    if (field == part)
        return false;
    field = part;
    return true;
}
}  // namespace

void ScreenModel::setDocument(DocumentState* document)
{
    if (replace(m_document, document))
        partsReplaced();
}
void ScreenModel::setSensors(SensorState* sensors)
{
    if (replace(m_sensors, sensors))
        partsReplaced();
}
void ScreenModel::setRecording(RecordingState* recording)
{
    if (replace(m_recording, recording))
        partsReplaced();
}
void ScreenModel::setShell(ShellState* shell)
{
    if (replace(m_shell, shell))
        partsReplaced();
}

DocumentState* ScreenModel::document() const { return m_document; }
SensorState* ScreenModel::sensors() const { return m_sensors; }
RecordingState* ScreenModel::recording() const { return m_recording; }
ShellState* ScreenModel::shell() const { return m_shell; }

// metaObject() is virtual and gives the subclass's properties, so declaring a part's property is
// what makes that part required.
bool ScreenModel::reads(const char* name) const { return metaObject()->indexOfProperty(name) >= 0; }

bool ScreenModel::hasParts() const
{
    // The document is required of every model. A model that declares only `sensors` is complete
    // with document and sensors set, while recording and shell may stay null.
    return m_document && (m_sensors || !reads("sensors")) && (m_recording || !reads("recording"))
           && (m_shell || !reads("shell"));
}

void ScreenModel::partsReplaced()
{
    // Taken from the stored flag because the setter has already changed the pointer: hasParts()
    // would describe the new state, not the one being left.
    const bool wasAttached = hasAttached();
    const StateParts before = m_parts;
    dropConnections();
    m_language = m_document ? m_document->prefs().language : Lang::zh;
    if (m_document) {
        connectState(&DocumentState::prefsChanged, [this] {
            // prefs notifies on every change: texts are re-read only when the language moved.
            const Lang now = m_document->prefs().language;
            if (std::exchange(m_language, now) != now)
                emit textsChanged();
        });
        connectState(&DocumentState::isSampleModeChanged, &ScreenModel::isSampleModeChanged);
    }
    if (m_sensors)
        connectState(&SensorState::hasLiveLocationChanged, &ScreenModel::hasLiveLocationChanged);
    // Stored before the hook and the signals below, so that a slot calling parts() gets the new
    // set.
    m_parts = StateParts(m_document, m_sensors, m_recording, m_shell);
    m_attached = hasParts();
    // Runs before any signal goes out, so the subclass is already connected when listeners start
    // reading again.
    if (m_attached)
        partsAttached(m_parts);
    emit partsChanged();
    // The set of parts the model works on appeared, went, or is another one.
    if (wasAttached != m_attached || (m_attached && before != m_parts))
        emit attachmentChanged();
    // Sent without comparing old and new values: a different part may change any of these
    // readings.
    emit textsChanged();
    emit isSampleModeChanged();
    emit hasLiveLocationChanged();
}

void ScreenModel::partsAttached(const StateParts&) {}

void ScreenModel::connectPartSignal(const PartSignal& signal, std::function<void()> slot)
{
    // A signal of a part this model has not been given connects nothing: the hook runs only once
    // all are there.
    if (signal.document && m_document)
        m_connections << connect(m_document.data(), signal.document, this, std::move(slot));
    else if (signal.sensors && m_sensors)
        m_connections << connect(m_sensors.data(), signal.sensors, this, std::move(slot));
    else if (signal.recording && m_recording)
        m_connections << connect(m_recording.data(), signal.recording, this, std::move(slot));
    else if (signal.shell && m_shell)
        m_connections << connect(m_shell.data(), signal.shell, this, std::move(slot));
}

Lang ScreenModel::language() const { return m_document ? m_document->prefs().language : Lang::zh; }
QString ScreenModel::languageText() const { return rawValue(language()); }
QString ScreenModel::text(K key, const TrArgs& args) const { return ::tr(language(), key, args); }
bool ScreenModel::isSampleMode() const { return m_document && m_document->isSampleMode(); }
bool ScreenModel::hasLiveLocation() const { return m_sensors && m_sensors->hasLiveLocation(); }
