#pragma once
// The parts of the state a page model was given, as one value handed to what the model calls
// (its readings, its actions). It holds only the parts the model reads: asking it for another is
// a fault (asserted). The includes of the parts read stay with the code that reads them.
// Thread rule: main thread, like the state.

#include <QtGlobal>

class DocumentState;
class RecordingState;
class SensorState;
class ShellState;

class StateParts {
public:
    StateParts() = default;
    StateParts(DocumentState* document, SensorState* sensors, RecordingState* recording, ShellState* shell)
        : m_document(document), m_sensors(sensors), m_recording(recording), m_shell(shell)
    {
    }

    DocumentState& document() const
    {
        Q_ASSERT(m_document);
        return *m_document;
    }
    SensorState& sensors() const
    {
        Q_ASSERT(m_sensors);
        return *m_sensors;
    }
    RecordingState& recording() const
    {
        Q_ASSERT(m_recording);
        return *m_recording;
    }
    ShellState& shell() const
    {
        Q_ASSERT(m_shell);
        return *m_shell;
    }

    friend bool operator==(const StateParts&, const StateParts&) = default;

private:
    DocumentState* m_document = nullptr;
    SensorState* m_sensors = nullptr;
    RecordingState* m_recording = nullptr;
    ShellState* m_shell = nullptr;
};
