/*
 * Maps the recording flags to what the controls show, and a mode to the name QML compares.
 */
#include "screens/field/FieldRecordingControls.h"

FieldRecordingState fieldRecordingState(const FieldRecordingInputs& in)
{
    FieldRecordingState s;
    s.showsRecordRow = !in.noRecord && !in.hasActiveTrip;
    s.showsCard = in.hasActiveTrip;
    // Without a trip, paused and interrupted are ignored: the mode stays none and held stays
    // false.
    if (!in.hasActiveTrip)
        return s;
    s.mode = in.recordedSource ? FieldRecordingMode::recorded : FieldRecordingMode::sampleWalk;
    s.held = in.paused || in.interrupted;
    // With both flags set, the interruption's note wins.
    if (s.held)
        s.note = in.interrupted ? K::recordingInterruptedNote : K::recordingPausedNote;
    s.pauseLabel = s.held ? K::recordingResume : K::recordingPause;
    s.pauseSymbol = s.held ? QStringLiteral("play.fill") : QStringLiteral("pause.fill");
    return s;
}

QString fieldRecordingModeName(FieldRecordingMode mode)
{
    switch (mode) {
    case FieldRecordingMode::recorded: return QStringLiteral("recorded");
    case FieldRecordingMode::sampleWalk: return QStringLiteral("sampleWalk");
    case FieldRecordingMode::none: break;
    }
    return QStringLiteral("none");
}
