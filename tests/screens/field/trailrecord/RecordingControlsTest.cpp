// The trail screen's recording controls: the state table as a pure function, row by row, and the
// page model over a real AppState (its buttons call each operation once, the held flag chooses
// resume over pause, QS_NORECORD never reports a trip as interrupted).
#include "StateFixture.h"
#include "AttachParts.h"

#include "screens/field/FieldRecordingControls.h"
#include "screens/field/FieldTrailViewModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Checks how the facts about a trip become the controls shown for it. The table test feeds five
// flags to fieldRecordingState and compares the whole answer; the other tests reach the same
// situations through a FieldTrailViewModel on an AppState, by calling its operations or by storing
// an active trip beforehand. The fixture's document is filled before the state is made, the model
// is attached after that, and endTurn follows the operations whose effect is checked once the
// current turn is over.
struct Row {
    const char* name;
    FieldRecordingInputs in;
    bool recordRow;
    FieldRecordingMode mode;
    std::optional<K> note;
    K pauseLabel;
    const char* pauseSymbol;
};

// Interrupted wins over paused: with both flags set the note is the interrupted one, and the
// button offers to resume in either case. The record row needs both no active trip and no
// QS_NORECORD, so a sample walk hides it with or without that variable.
TEST(FieldRecordingControls, StateTableRowByRow)
{
    using M = FieldRecordingMode;
    // hasActiveTrip, recordedSource, paused, interrupted, noRecord
    const Row rows[] = {
        {"no active trip", {false, false, false, false, false}, true, M::none, {}, K::recordingPause, ""},
        {"no active trip, QS_NORECORD", {false, false, false, false, true}, false, M::none, {}, K::recordingPause, ""},
        {"recording", {true, true, false, false, false}, false, M::recorded, {}, K::recordingPause, "pause.fill"},
        {"paused", {true, true, true, false, false}, false, M::recorded, K::recordingPausedNote, K::recordingResume, "play.fill"},
        {"interrupted", {true, true, false, true, false}, false, M::recorded, K::recordingInterruptedNote, K::recordingResume, "play.fill"},
        {"paused and interrupted", {true, true, true, true, false}, false, M::recorded, K::recordingInterruptedNote, K::recordingResume, "play.fill"},
        {"sample walk", {true, false, false, false, false}, false, M::sampleWalk, {}, K::recordingPause, "pause.fill"},
        {"sample walk, QS_NORECORD", {true, false, false, false, true}, false, M::sampleWalk, {}, K::recordingPause, "pause.fill"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const FieldRecordingState s = fieldRecordingState(r.in);
        EXPECT_EQ(s.showsRecordRow, r.recordRow);
        EXPECT_EQ(s.showsCard, r.in.hasActiveTrip);
        EXPECT_EQ(s.mode, r.mode);
        // Held and the note go together: a held trip has a note that says why, and a trip that is
        // not held has none.
        EXPECT_EQ(s.held, r.note.has_value());
        EXPECT_EQ(s.note, r.note);
        // Without an active trip no card is shown, so the label and symbol given in those rows are
        // not compared.
        if (r.mode != M::none) {
            EXPECT_EQ(s.pauseLabel, r.pauseLabel);
            EXPECT_EQ(s.pauseSymbol, QString::fromLatin1(r.pauseSymbol));
        }
    }
}

// The model is declared after the state and so is destroyed before it. A test that needs a live
// fix from the start builds the two by itself with makeLive.
struct Attached {
    explicit Attached(StateFixture& f) : state(f.make()) { attachParts(model, state.get()); }
    std::unique_ptr<AppState> state;
    FieldTrailViewModel model;
};

TEST(FieldRecordingControls, RecordPauseResumeFinishEachCallTheirOperationOnce)
{
    StateFixture f;
    f.document.trips = {tripWithPoints("old", "Ridge", 3)};
    // The state gets a position here because startRecording starts nothing without one, as the
    // last test of this group shows.
    auto state = f.makeLive(fixAt(46.5, 9.8));
    FieldTrailViewModel model;
    attachParts(model, state.get());
    // The stored trip "old" is not active, so its presence alone gives no card.
    EXPECT_EQ(model.recordingMode(), "none");
    EXPECT_TRUE(model.showsRecordRow());

    QSignalSpy paused(&state->recording(), &RecordingState::recordingPausedChanged);
    model.startRecording();
    endTurn();
    ASSERT_TRUE(state->recording().isRecording());
    EXPECT_EQ(model.recordingMode(), "recorded");
    EXPECT_FALSE(model.showsRecordRow());
    EXPECT_FALSE(model.recordingHeld());
    EXPECT_EQ(model.pauseLabel(), "Pause recording");
    EXPECT_EQ(model.recordingNote(), "");

    // The argument decides the direction: false pauses and true resumes. Passing the model's own
    // flag, as a drawn button would, makes the same call pause here and resume the next time, with
    // one signal for each.
    model.togglePause(model.recordingHeld());
    EXPECT_TRUE(state->recording().recordingPaused());
    EXPECT_EQ(paused.count(), 1);
    EXPECT_TRUE(model.recordingHeld());
    EXPECT_EQ(model.pauseLabel(), "Resume recording");
    EXPECT_EQ(model.pauseSymbol(), "play.fill");
    EXPECT_EQ(model.recordingNote(), ::tr(Lang::en, K::recordingPausedNote));

    model.togglePause(model.recordingHeld());
    EXPECT_FALSE(state->recording().recordingPaused());
    EXPECT_EQ(paused.count(), 2);

    // Record, pause and finish in quick succession end with one finished trip and no active one.
    model.togglePause(false);
    model.finishTrip();
    endTurn();
    EXPECT_FALSE(state->document().activeTrip());
    // The stored trip and the one just finished: finishing ends a trip but keeps it, even out of a
    // pause.
    EXPECT_EQ(state->document().trips().size(), 2);
    EXPECT_EQ(model.recordingMode(), "none");
    EXPECT_TRUE(model.showsRecordRow());
}

TEST(FieldRecordingControls, AStoredActiveRecordedTripIsInterruptedExceptUnderNoRecord)
{
    for (const bool noRecord : {false, true}) {
        SCOPED_TRACE(noRecord ? "QS_NORECORD" : "plain");
        StateFixture f(noRecord ? Env{{"QS_NORECORD", "1"}} : Env{});
        QSTrip t = tripWithPoints("rec", "", 4);
        t.status = QSTripStatus::active;
        f.document.trips = {t};
        // The trip is marked active both by its status and by this id, yet no recorder was started
        // for it in this run. That is what makes it interrupted rather than recording.
        f.document.activeTripId = QStringLiteral("rec");
        Attached a(f);
        a.state->sensors().startLocation();
        // The fix is needed for the resume further down, which starts a recording again.
        f.location->send(LocationAvailability::active, fixAt(46.5, 9.8));
        ASSERT_TRUE(a.state->document().activeTrip());
        EXPECT_EQ(a.model.recordingMode(), "recorded");
        EXPECT_EQ(a.model.recordingHeld(), !noRecord);
        EXPECT_EQ(a.model.recordingNote(), noRecord ? QString() : ::tr(Lang::en, K::recordingInterruptedNote));
        EXPECT_EQ(a.model.pauseLabel(), noRecord ? "Pause recording" : "Resume recording");
        EXPECT_FALSE(a.model.showsRecordRow());
        // Under QS_NORECORD the check ends with the labels; resuming is tried in the plain run
        // alone.
        if (noRecord)
            continue;
        // The held flag of the drawn card resumes (a new segment), never pauses.
        QSignalSpy paused(&a.state->recording(), &RecordingState::recordingPausedChanged);
        a.model.togglePause(a.model.recordingHeld());
        endTurn();
        EXPECT_TRUE(a.state->recording().isRecording());
        EXPECT_FALSE(a.state->recording().recordingPaused());
        EXPECT_EQ(a.model.recordingHeld(), false);
        EXPECT_EQ(a.model.pauseLabel(), "Pause recording");
    }
}

TEST(FieldRecordingControls, ASampleWalkGetsItsOwnButtonsWhateverItsSource)
{
    // None of these sources is "recorded", and that is enough for the sample walk's buttons: an
    // imported trip that is active gets them too.
    for (const char* source : {"sample", "imported", "starter"}) {
        SCOPED_TRACE(source);
        StateFixture f;
        QSTrip t = tripWithPoints("walk", "", 2);
        t.source = QString::fromLatin1(source);
        t.status = QSTripStatus::active;
        f.document.trips = {t};
        f.document.activeTripId = QStringLiteral("walk");
        Attached a(f);
        EXPECT_EQ(a.model.recordingMode(), "sampleWalk");
        EXPECT_FALSE(a.model.recordingHeld());
        EXPECT_FALSE(a.model.showsRecordRow());
        EXPECT_EQ(a.model.addNextLabel(), "Add next point");
        EXPECT_EQ(a.model.finishWalkLabel(), "Finish trip");
        a.model.finishSampleWalk();
        endTurn();
        EXPECT_FALSE(a.state->document().activeTrip());
        EXPECT_EQ(a.model.recordingMode(), "none");
    }
}

TEST(FieldRecordingControls, FinishWithoutAFixAndTextsFollowTheLanguage)
{
    StateFixture f;
    f.document.trips = {tripWithPoints("old", "", 2)};
    Attached a(f);
    a.model.startRecording();  // no fix: the state asks for one and nothing starts
    endTurn();
    // There is no active trip to finish, so this call must leave the list at its 1 stored trip.
    a.model.finishTrip();
    endTurn();
    EXPECT_EQ(a.state->document().trips().size(), 1);
    EXPECT_EQ(a.model.recordingMode(), "none");

    QSignalSpy changed(&a.model, &FieldTrailViewModel::recordingChanged);
    a.state->document().updatePrefs([](QSPreferences& p) { p.language = Lang::zh; });
    // The labels depend on the language, so a change of it has to be announced through
    // recordingChanged or the old texts would stay on screen. More than one signal is accepted.
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(a.model.finishRecordingLabel(), ::tr(Lang::zh, K::finishRecordedTrip));
}

}  // namespace
