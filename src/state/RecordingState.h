#pragma once
// Recording a walk: start, pause, resume and finish, the observer chained on the location
// provider's callback, and the recording that a relaunch finds interrupted. The trip itself, its
// points and their saving live in the document (DocumentState); the fixes come from SensorState.
//
// Recording means: activeTripId names an active trip of source "recorded" and isRecording is
// true, with an observer chained onto the location callback. Every delivered fix is handed to
// the filter by its own queued call, so fixes that arrive together are each offered.
//
// Thread rule: main thread only.

#include "services/LocationProviding.h"
#include "services/RecordingSession.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

class DocumentState;
class SensorState;
class ShellState;

class RecordingState : public QObject {
    Q_OBJECT
    QML_ANONYMOUS

public:
    RecordingState(DocumentState& document, SensorState& sensors, ShellState& shell, QObject* parent = nullptr);
    ~RecordingState() override;

    bool isRecording() const { return m_isRecording; }
    bool recordingPaused() const { return m_recordingPaused; }
    const RecordingSession& recordingSession() const { return m_recordingSession; }
    /// An active recorded trip exists but no recording runs for it (after a relaunch).
    bool isRecordingInterrupted() const;
    /// Whether an observer is chained onto the location callback now.
    bool hasRecordingObserver() const { return m_recordingObserver.has_value(); }
    void startRecording();
    void pauseRecording();
    void resumeRecording();
    void finishTrip();
    /// Replaces the recording observer.
    void startRecordingObserver();
    /// Offers one fix to the filter for the active recorded trip; appends in place and saves.
    void recordFix(const LocationFix& fix);

signals:
    void isRecordingChanged();
    void recordingPausedChanged();
    void isRecordingInterruptedChanged();

private:
    void setRecording(bool recording);
    void setRecordingPaused(bool paused);
    /// Ends the recording: flags off, observer removed, background updates off.
    void stopRecording();
    void cancelRecordingObserver();
    void handleRecordingSignal(quint64 generation, const std::optional<LocationFix>& fix);

    DocumentState& m_document;
    SensorState& m_sensors;
    ShellState& m_shell;
    bool m_isRecording = false;
    bool m_recordingPaused = false;
    RecordingSession m_recordingSession;
    struct RecordingObserver {
        quint64 generation = 0;
        LocationProviding::UpdateCallback previous;
    };
    std::optional<RecordingObserver> m_recordingObserver;
    quint64 m_recordingGeneration = 0;
};
