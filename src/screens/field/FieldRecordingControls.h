#pragma once
// What the trail screen's recording controls show: the record row while no trip is active, else
// the recording card with its note and its two buttons, as a plain function of the state's
// fields. The held flag (paused, or else interrupted) is computed once per render; the pause
// button acts on the flag of the render that drew it.
// Thread rule: pure; any thread.

#include "model/K.h"

#include <QString>
#include <optional>

struct FieldRecordingInputs {
    bool hasActiveTrip = false;
    bool recordedSource = false;  ///< the active trip's source is "recorded"
    bool paused = false;          ///< RecordingState::recordingPaused
    bool interrupted = false;     ///< RecordingState::isRecordingInterrupted (never under QS_NORECORD)
    bool noRecord = false;        ///< the QS_NORECORD switch is present
};

enum class FieldRecordingMode {
    none,        ///< no active trip: the card holds no button
    recorded,    ///< pause or resume, and finish recording
    sampleWalk,  ///< add next point, and finish walk
};

struct FieldRecordingState {
    bool showsRecordRow = false;
    bool showsCard = false;
    FieldRecordingMode mode = FieldRecordingMode::none;
    bool held = false;
    std::optional<K> note;             ///< the card's note, shown only while held
    K pauseLabel = K::recordingPause;  ///< the pause button's text
    QString pauseSymbol;               ///< the pause button's symbol
};

FieldRecordingState fieldRecordingState(const FieldRecordingInputs& in);

/// "none", "recorded" or "sampleWalk", as QML compares it.
QString fieldRecordingModeName(FieldRecordingMode mode);
