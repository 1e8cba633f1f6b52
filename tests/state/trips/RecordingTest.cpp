// Recording control: the state machine, the fixes the filter keeps, the point cap, and what ends a
// recording.
#include "TripsFixture.h"

#include "services/QSTripStats.h"
#include "services/RecordingSession.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The four states the tests compare, worked out by phaseOf from the document and the recording
// session together. Interrupted means that the document still has an active recorded trip which no
// session is recording.
enum class Phase {
    idle,
    recording,
    paused,
    interrupted
};

// StateMachine compares these names and not the enum values, so a failed row prints a readable
// word.
const char* phaseName(Phase p)
{
    switch (p) {
    case Phase::idle: return "idle";
    case Phase::recording: return "recording";
    case Phase::paused: return "paused";
    case Phase::interrupted: return "interrupted";
    }
    return "";
}

// The checks go from the document to the session, and their order matters: the pause flag is asked
// only once a recorded trip is active and a session runs.
Phase phaseOf(const AppState& s)
{
    const auto active = s.document().activeTrip();
    // An active sample walk counts as idle here. That is why the sampleWalk rows expect
    // Phase::idle although the document has an active trip.
    if (!active || active->source != "recorded")
        return Phase::idle;
    if (!s.recording().isRecording())
        return Phase::interrupted;
    return s.recording().recordingPaused() ? Phase::paused : Phase::recording;
}

/// Sends a fix through the provider and lets the queued recording step run.
void deliver(TripsFixture& f, const LocationFix& fix)
{
    // The send only queues the recording step. Without the endTurn after it, a check would still
    // see the trip as it was before the filter ran.
    f.location->send(LocationAvailability::active, fix);
    endTurn();
}

// Gives one number per segment, in order, so {2, 1} reads as two points, a split, and one more
// point. Tests can check where a track was cut without listing its points.
QList<qsizetype> segmentSizes(const QSTrip& trip)
{
    QList<qsizetype> sizes;
    for (const QSSegment& s : trip.segments)
        sizes << s.size();
    return sizes;
}

}  // namespace

// Each row sets up a situation, clears the traces of that set-up, runs one operation and then
// checks phase, toast, dialog, observer, background calls and trips. A change to the recording
// control usually means a changed or added row, not new checks.
TEST(Recording, StateMachine)
{
    // Kept apart from Phase because the sample walk reads as idle through phaseOf, yet start has
    // to be refused there.
    enum class Given {
        idle,
        sampleWalk,
        recording,
        paused,
        interrupted
    };
    enum class Op {
        start,
        pause,
        resume,
        finish
    };
    struct Row {
        const char* name;
        Given given;
        bool liveFix;  ///< location active with a fix when the operation runs
        Op op;
        Phase expected;
        // Empty means that the operation leaves the toast as it was, not that none is showing: the
        // paused rows, for example, may still carry the toast of their own start.
        std::optional<QString> toast;
        // True for a start without a fix. A resume without a fix is expected to answer with a
        // toast and no dialog.
        bool needsFixDialog = false;
        // Environment switches for the row. For QS_NORECORD presence is what counts: the rows
        // expect the empty value to block a start just as "1" blocks a resume.
        Env env = {};
    };
    const QString started = "Recording the GPS track.", already = "A trip is already in progress. Finish or delete it first.",
                  noTrip = "There is no trip in progress.", needsFix = "No GPS fix available yet; cannot start recording.",
                  finished = "Trip recording saved.";
    // Some rules are easy to miss in the rows. Start is refused while another trip is active, the
    // sample walk included. Resume during a running recording is accepted and announced like a
    // start. The no-record switch stops start and resume without a word, but an interrupted trip
    // can still be finished.
    const Row rows[] = {
        {"start from idle", Given::idle, true, Op::start, Phase::recording, started},
        {"start without a fix", Given::idle, false, Op::start, Phase::idle, std::nullopt, true},
        {"start while the sample walk is active", Given::sampleWalk, true, Op::start, Phase::idle, already},
        {"start while recording", Given::recording, true, Op::start, Phase::recording, already},
        {"start while interrupted", Given::interrupted, true, Op::start, Phase::interrupted, already},
        {"pause", Given::recording, true, Op::pause, Phase::paused, std::nullopt},
        {"pause while paused", Given::paused, true, Op::pause, Phase::paused, std::nullopt},
        {"pause while interrupted", Given::interrupted, true, Op::pause, Phase::interrupted, std::nullopt},
        {"resume paused", Given::paused, true, Op::resume, Phase::recording, started},
        {"resume paused without a fix", Given::paused, false, Op::resume, Phase::paused, needsFix},
        {"resume interrupted", Given::interrupted, true, Op::resume, Phase::recording, started},
        {"resume interrupted without a fix", Given::interrupted, false, Op::resume, Phase::interrupted, needsFix},
        {"resume while recording", Given::recording, true, Op::resume, Phase::recording, started},
        {"resume idle", Given::idle, true, Op::resume, Phase::idle, noTrip},
        {"resume the sample walk", Given::sampleWalk, true, Op::resume, Phase::idle, noTrip},
        {"finish recording", Given::recording, true, Op::finish, Phase::idle, finished},
        {"finish paused", Given::paused, false, Op::finish, Phase::idle, finished},
        {"finish interrupted", Given::interrupted, false, Op::finish, Phase::idle, finished},
        {"finish idle", Given::idle, true, Op::finish, Phase::idle, noTrip},
        {"finish the sample walk", Given::sampleWalk, true, Op::finish, Phase::idle, noTrip},
        {"no-record switch: start", Given::idle, true, Op::start, Phase::idle, std::nullopt, false, {{"QS_NORECORD", ""}}},
        {"no-record switch: resume", Given::interrupted, true, Op::resume, Phase::interrupted, std::nullopt, false, {{"QS_NORECORD", "1"}}},
        {"no-record switch: finish", Given::interrupted, true, Op::finish, Phase::idle, finished, false, {{"QS_NORECORD", "1"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TripsFixture f(row.env);
        // A stored active trip with source "recorded" and no session behind it is what makes the
        // state interrupted. The document has to be filled before make() builds the state from it.
        if (row.given == Given::interrupted)
            f.document.trips = {tripOf("stored", "recorded", QSTripStatus::active, {{QSTripPoint{46.5, 9.8, {}, {}}}})};
        if (row.given == Given::sampleWalk)
            f.document.trips = {tripOf("walk", "sample", QSTripStatus::active, {{QSTripPoint{46.5, 9.8, {}, {}}}})};
        if (!f.document.trips.isEmpty())
            f.document.activeTripId = f.document.trips.first().id;
        auto state = f.make();
        // Every row gets a live fix first, because the recording and paused set-ups call
        // startRecording, which refuses without one. Rows with liveFix false lose it again below,
        // after the set-up.
        f.location->send(LocationAvailability::active, fixNorth(0, 0));
        if (row.given == Given::recording || row.given == Given::paused)
            state->recording().startRecording();
        if (row.given == Given::paused)
            state->recording().pauseRecording();
        if (!row.liveFix)
            f.location->send(LocationAvailability::denied);
        // Checked before the operation. Under the no-record switch the interruption is not
        // reported, although phaseOf still finds the trip interrupted.
        EXPECT_EQ(state->recording().isRecordingInterrupted(), row.given == Given::interrupted && row.env.isEmpty());

        // The set-up may have left a dialog, a toast and a "location.background.on" call. Clearing
        // or noting them here makes the checks below speak for the operation alone.
        state->shell().setDialog(std::nullopt);
        f.journal->calls.clear();
        const QList<QSTrip> tripsBefore = state->document().trips();
        const std::optional<QString> toastBefore = state->shell().toast();
        switch (row.op) {
        case Op::start: state->recording().startRecording(); break;
        case Op::pause: state->recording().pauseRecording(); break;
        case Op::resume: state->recording().resumeRecording(); break;
        case Op::finish: state->recording().finishTrip(); break;
        }

        EXPECT_STREQ(phaseName(phaseOf(*state)), phaseName(row.expected));
        if (row.toast)
            EXPECT_EQ(state->shell().toast(), row.toast);
        else
            EXPECT_EQ(state->shell().toast(), toastBefore);
        EXPECT_EQ(state->shell().dialog() && state->shell().dialog()->kind == QSDialog::Kind::recordingNeedsFix, row.needsFixDialog);
        // A paused recording keeps its observer, so listening follows the session and not whether
        // points are being added.
        const bool listening = row.expected == Phase::recording || row.expected == Phase::paused;
        EXPECT_EQ(state->recording().hasRecordingObserver(), listening);
        // phaseOf does not read the pause flag when no session runs, so a flag left set after
        // finishing a paused trip would go unseen without this check.
        EXPECT_FALSE(state->recording().recordingPaused() && row.expected != Phase::paused);

        // An empty toast equals neither text, so pauses and refusals expect no background call. A
        // resume while already recording expects "on" again, and finishing an interrupted trip
        // expects "off" although no session was running.
        const bool changed = row.toast == started || row.toast == finished;
        const QStringList background = !changed ? QStringList{} : row.toast == started ? QStringList{"location.background.on"}
                                                                                       : QStringList{"location.background.off"};
        EXPECT_EQ(f.journal->calls, background);
        if (row.op == Op::start && row.expected == Phase::recording) {
            ASSERT_EQ(state->document().trips().size(), 1);
            const QSTrip t = state->document().trips().first();
            // The live fix's position and sea-level height, at the wall clock's time.
            EXPECT_EQ(t.segments, (QList<QSSegment>{{QSTripPoint{46.5, 9.8, 1900.0, "2026-07-01T12:00:00Z"}}}));
            EXPECT_EQ(t.startedAt, "2026-07-01T12:00:00Z");
            EXPECT_EQ(t.name, "");
            EXPECT_EQ(t.kind, "track");
            EXPECT_EQ(state->document().activeTripId(), t.id);
            EXPECT_EQ(state->document().selectedTripId(), t.id);
        } else if (row.toast == finished) {
            const QSTrip t = state->document().trips().first();
            EXPECT_EQ(t.status, QSTripStatus::finished);
            EXPECT_EQ(t.endedAt, "2026-07-01T12:00:00Z");
            // Starting selects the new trip, and finishing keeps that selection. The interrupted
            // trip came from the stored document without being selected, and finishing does not
            // select it.
            EXPECT_EQ(state->document().selectedTripId().has_value(), row.given != Given::interrupted);
        } else if (row.op == Op::resume && row.expected == Phase::recording) {
            // After a resume the next accepted fix must open a new segment; otherwise the track
            // would draw a line across the time nobody recorded. This holds for a resume while
            // recording too.
            EXPECT_TRUE(state->recording().recordingSession().pendingSplit);
            EXPECT_EQ(state->document().selectedTripId(), state->document().activeTripId());
        } else {
            // Pauses and refused operations land here: neither may touch the trip list.
            EXPECT_EQ(state->document().trips(), tripsBefore);
        }
    }
}

// The steps run in order on one state, so each expected value is the running total and a step
// cannot be moved or removed alone. In fixNorth the first number is the offset north, the second
// the seconds after 12:00:00 and the third the accuracy.
TEST(Recording, TheFilterDecidesWhatEachDeliveredFixAdds)
{
    TripsFixture f;
    auto state = f.makeLive(fixNorth(0, 0));
    state->recording().startRecording();
    // Both spies are made after startRecording, so the list change from adding the trip is not
    // counted.
    QSignalSpy tripsChanged(&state->document(), &DocumentState::tripsChanged);
    QSignalSpy tripChanged(&state->document(), &DocumentState::tripChanged);
    // The save that starts the journal is written before the first fix comes: on a busy machine
    // the worker could otherwise still hold it when the pause's save is handed over, skip it as
    // superseded, and the points between would go with a whole save (safe, but not what this
    // table counts).
    endTurn();
    state->document().settleSaves();
    // Taken once the start's save has settled, so the difference checked at the end covers the
    // steps alone.
    const int savesBefore = state->document().savesSubmitted();

    struct Step {
        const char* name;
        std::function<void()> act;
        QList<qsizetype> segments;
        bool pendingSplit;
    };
    // A skipped fix leaves the segment open, while a rejected one sets pendingSplit. So the fix at
    // 11, only 1 beyond the last kept one at 10, is skipped at second 6 but kept at second 12,
    // after two rejections. The fix at 200 is 190 further on after 5 s, hence too fast. The gap
    // row runs from second 22 to second 202, which is 180 s, and splits although the fix moved by
    // only 1.
    const Step steps[] = {
        {"appended", [&] { deliver(f, fixNorth(10, 5)); }, {2}, false},
        {"too close: skipped", [&] { deliver(f, fixNorth(11, 6)); }, {2}, false},
        {"inaccurate: rejected", [&] { deliver(f, fixNorth(30, 9, 80)); }, {2}, true},
        {"too fast: rejected", [&] { deliver(f, fixNorth(200, 10)); }, {2}, true},
        {"first good fix after a rejection opens a segment, however close", [&] { deliver(f, fixNorth(11, 12)); }, {2, 1}, false},
        {"pause", [&] { state->recording().pauseRecording(); }, {2, 1}, false},
        {"fix while paused adds nothing", [&] { deliver(f, fixNorth(40, 20)); }, {2, 1}, false},
        {"resume", [&] { state->recording().resumeRecording(); }, {2, 1}, true},
        {"first fix after a resume opens a segment", [&] { deliver(f, fixNorth(41, 22)); }, {2, 1, 1}, false},
        {"gap of 180 s opens a segment", [&] { deliver(f, fixNorth(42, 202)); }, {2, 1, 1, 1}, false},
        {"availability without a fix offers the kept fix again: skipped", [&] {
             // An availability change alone makes the state offer its last fix again. The filter
             // must not add that point a second time.
             f.location->send(LocationAvailability::active);
             endTurn();
         },
         {2, 1, 1, 1},
         false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        // The split flag is checked along with the sizes because it decides what the next accepted
        // fix does, before any point shows it.
        EXPECT_EQ(segmentSizes(state->document().trips().first()), step.segments);
        EXPECT_EQ(state->recording().recordingSession().pendingSplit, step.pendingSplit);
    }
    // Only the four added points told the views (each as a change of the trip's row); they were
    // saved one by one in the journal, and the document was saved whole once, at the pause.
    EXPECT_EQ(tripChanged.count(), 4);
    // Adding a point must not announce the whole list as changed, which would make every view of
    // it work again for each fix.
    EXPECT_EQ(tripsChanged.count(), 0);
    EXPECT_EQ(state->document().savesSubmitted() - savesBefore, 1);
    state->document().settleSaves();
    // Four points were added but two are in the journal: the whole save at the pause took in those
    // at seconds 5 and 12, and the journal then began again with those at seconds 22 and 202.
    EXPECT_EQ(TripJournal::read(f.defaults().data(TripJournal::key).value_or(QByteArray())).points.size(), 2);
    const QSTripPoint second = state->document().trips().first().segments.at(0).at(1);
    EXPECT_EQ(second.ele, 1900.0);
    EXPECT_EQ(second.time, "2026-07-01T12:00:05Z");
    state->document().flushSaves();
    EXPECT_EQ(f.stored().trips, state->document().trips());
}

// The start point and the later points take different ways into the trip: the first is made by
// startRecording from the fix already held, the others come through the filter. Both must carry
// the fix's own height, or its absence.
TEST(Recording, PointsCarryTheFixesSeaLevelHeightsTheStartPointToo)
{
    // fixNorth heights are above sea level, 48 m under the ellipsoidal ones.
    const struct {
        const char* name;
        std::optional<double> startHeight;
    } cases[] = {{"start fix with a height", 1812.5}, {"start fix without one", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TripsFixture f;
        auto state = f.makeLive(fixNorth(0, 30, 5, c.startHeight));
        // The fix is stamped 12:00:30 and the clock now stands at 12:00:42, so the expected time
        // tells the two sources apart. The next fix, at 12:00:35, is earlier than the start point
        // and still joins its segment.
        f.clock = f.clock + 42;  // the start point keeps the wall clock, not the fix's time
        state->recording().startRecording();
        deliver(f, fixNorth(10, 35, 5, 1815.25));
        const QSSegment points = state->document().trips().first().segments.first();
        ASSERT_EQ(points.size(), 2);
        EXPECT_EQ(points.at(0).ele, c.startHeight);
        EXPECT_EQ(points.at(0).time, "2026-07-01T12:00:42Z");
        EXPECT_EQ(points.at(1).ele, 1815.25);
        const QSTripStats stats(state->document().trips().first());
        // 1815.25 - 1812.5 = 2.75. With no height at the start just one point has a height, so
        // there is no pair to compare and the ascent is unknown, not zero.
        EXPECT_EQ(stats.ascent, c.startHeight ? std::optional<double>(2.75) : std::nullopt);
    }
}

// Two fixes arrive before the queued step has run. Each must be queued with its own values: a step
// that looked up the latest fix when it ran would lose the one at 5.
TEST(Recording, FixesDeliveredTogetherAreEachOffered)
{
    TripsFixture f;
    auto state = f.makeLive(fixNorth(0, 0));
    state->recording().startRecording();
    f.location->send(LocationAvailability::active, fixNorth(5, 3));
    f.location->send(LocationAvailability::active, fixNorth(10, 6));
    EXPECT_EQ(pointCount(state->document().trips().first()), 1);  // the filter runs after the provider's call
    endTurn();
    const QSSegment points = state->document().trips().first().segments.first();
    ASSERT_EQ(points.size(), 3);
    EXPECT_EQ(points.at(1).lat, fixNorth(5, 3).lat);
    EXPECT_EQ(points.at(2).lat, fixNorth(10, 6).lat);
}

// A bad position and a bad height are treated differently: the first costs the whole fix, the
// second just the height.
TEST(Recording, NonFiniteNumbersFromAFixStayOutOfTheDocument)
{
    TripsFixture f;
    LocationFix broken = fixNorth(0, 0);
    // An infinite longitude makes the fix count as none at all, so start asks for a fix as if
    // there were no reception and creates no trip.
    broken.lon = std::numeric_limits<double>::infinity();
    auto state = f.makeLive(broken);
    state->recording().startRecording();
    EXPECT_EQ(state->shell().dialog()->kind, QSDialog::Kind::recordingNeedsFix);
    EXPECT_TRUE(state->document().trips().isEmpty());

    deliver(f, fixNorth(0, 0));
    state->recording().startRecording();
    LocationFix noPosition = fixNorth(10, 5);
    // A NaN latitude is a rejection, so it sets the pending split. The next fix then opens the
    // second segment, which gives {1, 1}.
    noPosition.lat = std::nan("");
    deliver(f, noPosition);
    // The position is good, so the point is kept and its height becomes empty.
    LocationFix noHeight = fixNorth(10, 6, 5, std::nan(""));
    deliver(f, noHeight);
    const QSTrip trip = state->document().trips().first();
    EXPECT_EQ(segmentSizes(trip), (QList<qsizetype>{1, 1}));  // the NaN position was a rejection
    EXPECT_EQ(trip.segments.at(1).at(0).ele, std::nullopt);
    state->document().flushSaves();
    EXPECT_EQ(f.stored().trips, state->document().trips());
}

// The cap counts the points of the whole trip, not of one segment. Going over it drops the oldest
// points and joins the segments into one.
TEST(Recording, ATripKeepsItsNewestTenThousandPoints)
{
    TripsFixture f;
    // 4000 + 6000 is exactly the cap, so the next fix is the first to push a point out. The two
    // latitudes tell the segments apart, and the growing longitude tells the points apart.
    QSSegment older, newer;
    for (int i = 0; i < 4000; ++i)
        older << QSTripPoint{46.5, 9.8 + i * 1e-4, {}, {}};
    for (int i = 0; i < 6000; ++i)
        newer << QSTripPoint{46.6, 9.8 + i * 1e-4, {}, {}};
    f.document.trips = {tripOf("long", "recorded", QSTripStatus::active, {older, newer})};
    f.document.activeTripId = "long";
    auto state = f.makeLive(fixNorth(0, 0));
    state->recording().resumeRecording();
    deliver(f, fixNorth(0, 10));  // the first after a resume: a new segment, point 10,001
    const QSTrip trip = state->document().trips().first();
    ASSERT_EQ(trip.segments.size(), 1);
    ASSERT_EQ(trip.segments.first().size(), 10'000);
    // One point over the cap costs one point: older.at(0) is gone and the track now begins at
    // index 1.
    EXPECT_EQ(trip.segments.first().first(), older.at(1));
    EXPECT_EQ(trip.segments.first().last().lat, fixNorth(0, 10).lat);
    deliver(f, fixNorth(10, 15));  // already one segment at the cap: the oldest point goes
    const QSSegment capped = state->document().trips().first().segments.first();
    ASSERT_EQ(state->document().trips().first().segments.size(), 1);
    ASSERT_EQ(capped.size(), 10'000);
    // The second fix drops one more, so the start moves on to index 2 while both new points stand
    // at the end in order.
    EXPECT_EQ(capped.first(), older.at(2));
    EXPECT_EQ(capped.at(capped.size() - 2).lat, fixNorth(0, 10).lat);
    EXPECT_EQ(capped.last().lat, fixNorth(10, 15).lat);
}

TEST(Recording, TheActiveTripsFiguresFollowEveryFixAsTheWholeTrip)
{
    // The kept figures are updated from each new point: across a split, the cap and a rename they
    // must be those of the whole trip (within 1e-9 where the cap's subtraction rounds).
    TripsFixture f;
    QSSegment older;
    // 9990 points leave room for ten fixes; the eleventh makes 10,001 and triggers the cap. The
    // heights rise twelve times by 1 and then fall by 12, so dropping an old point can change the
    // ascent.
    for (int i = 0; i < 9990; ++i)
        older << QSTripPoint{46.5 + i * 1e-5, 9.8, 1800.0 + (i % 13), "2026-07-01T10:00:00Z"};
    f.document.trips = {tripOf("long", "recorded", QSTripStatus::active, {older})};
    f.document.activeTripId = "long";
    auto state = f.makeLive(fixNorth(0, 0));
    state->recording().resumeRecording();
    // Compares the figures kept by the document with ones computed afresh from the whole active
    // trip. The ASSERT_NE ends just this lambda when it fails, so the loop calling it goes on.
    auto expectWhole = [&](int step) {
        SCOPED_TRACE(step);
        const QSTripStats* kept = state->document().activeTripStats();
        ASSERT_NE(kept, nullptr);
        const QSTripStats whole(*state->document().activeTrip());
        EXPECT_EQ(kept->points, whole.points);
        EXPECT_EQ(kept->segments, whole.segments);
        EXPECT_NEAR(kept->length, whole.length, 1e-9 * whole.length);
        EXPECT_EQ(kept->ascent.has_value(), whole.ascent.has_value());
        // The tolerance scales with the ascent. When neither side has one, value_or(1) leaves a
        // small tolerance and both values compare as 0.
        EXPECT_NEAR(kept->ascent.value_or(0), whole.ascent.value_or(0), 1e-9 * whole.ascent.value_or(1));
        EXPECT_EQ(kept->duration, whole.duration);
        EXPECT_EQ(kept->highest, whole.highest);
        EXPECT_EQ(kept->originDistance, whole.originDistance);
        state->document().flushSaves();
    };
    // Step 0 checks the figures for the stored trip after the resume, before a fix has changed
    // them.
    expectWhole(0);
    for (int i = 1; i <= 40; ++i) {
        deliver(f, fixNorth(5.0 * i, 10 + i));  // the first opens a segment; the cap joins them at 10,001
        expectWhole(i);
        // The rename falls after the cap was reached at fix 11, so the fifteen later fixes must
        // carry on correctly from figures that were worked out again.
        if (i == 25)
            state->document().renameTrip(*state->document().activeTrip(), "Renamed");  // another change: the figures are worked out again
    }
    EXPECT_EQ(state->document().activeTripStats()->points, 10'000);
}

// Run once far below the cap, where points are only appended, and once across it, where old points
// are dropped as well.
TEST(Recording, FixesLeaveAHeldCopyOfTheTripAsItWasWithoutCopyingItsPoints)
{
    // The save queue, the trip page and the route drawings hold the document's trip while fixes
    // come in: each holder keeps the points it had, the document gets the new ones, and the points
    // both have stay one storage (an append copies at most the last chunk), at the cap too.
    for (const int before : {0, 9990}) {
        SCOPED_TRACE(before);
        TripsFixture f;
        QSSegment older;
        for (int i = 0; i < before; ++i)
            older << QSTripPoint{46.4 + i * 1e-5, 9.8, 1800.0, "2026-07-01T10:00:00Z"};
        f.document.trips = {tripOf("walk", "recorded", QSTripStatus::active, {older})};
        f.document.activeTripId = "walk";
        auto state = f.makeLive(fixNorth(0, 0));
        state->recording().resumeRecording();
        int fix = 0;
        for (; fix < 20; ++fix)
            deliver(f, fixNorth(5.0 * fix, 10 + fix));  // the first opens a segment; the cap joins them
        // The held trip is a copy that may share storage with the document. The latitudes are
        // copied out one by one below, so they stay independent and would show a change made to
        // the shared points in place.
        const QSTrip held = *state->document().activeTrip();
        const QSSegment heldPoints = held.segments.constLast();
        const QList<double> heldLats = [&] {
            QList<double> out;
            for (const QSTripPoint& p : heldPoints)
                out.append(p.lat);
            return out;
        }();
        // Past a chunk's end; at the cap each fix costs a 10,000-point save, and the model's own
        // tests drop whole chunks.
        const int more = before == 0 ? 270 : 30;
        // The counter fix runs on from the first loop, so the new fixes continue the same walk
        // north.
        for (int i = 0; i < more; ++i, ++fix)
            deliver(f, fixNorth(5.0 * fix, 10 + fix));
        state->document().flushSaves();

        // Taken by reference after the last fix, so the addresses compared below are those of the
        // document's own points.
        const QSSegment& now = state->document().activeTrip()->segments.constLast();
        ASSERT_EQ(heldPoints.size(), heldLats.size());
        for (qsizetype i = 0; i < heldPoints.size(); ++i)
            ASSERT_EQ(heldPoints.at(i).lat, heldLats.at(i)) << i;
        // Dropped at the cap: the document's first points are the held ones from `dropped` on.
        const qsizetype dropped = heldPoints.size() + more - now.size();
        ASSERT_EQ(now.size(), before == 0 ? 20 + more : RecordingSession::maxPoints);
        EXPECT_EQ(now.constLast().lat, fixNorth(5.0 * (fix - 1), 0).lat);
        qsizetype copied = 0;
        for (qsizetype i = 0; i + dropped < heldPoints.size(); ++i) {
            ASSERT_EQ(now.at(i).lat, heldPoints.at(i + dropped).lat) << i;
            // Compares addresses, not values: a point both lists have in common but at different
            // addresses was copied. One chunk's worth is allowed, since an append may copy the
            // last chunk.
            copied += &now.at(i) != &heldPoints.at(i + dropped);
        }
        EXPECT_LE(copied, QSSegment::chunkSize);
    }
}

// Both ways remove the active trip from under the running session. The session must then stop
// itself, take its observer away and switch background location off, as no finish is called.
TEST(Recording, DeletingTheRecordedTripOrResettingEndsTheRecording)
{
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "delete");
        TripsFixture f;
        auto state = f.makeLive(fixNorth(0, 0));
        state->recording().startRecording();
        // Drops the "on" call of the start, so the list below must hold the one "off" call and
        // nothing else.
        f.journal->calls.clear();
        if (reset)
            state->document().resetPreview();
        else
            state->document().deleteTrip(state->document().trips().first());
        EXPECT_FALSE(state->recording().isRecording());
        EXPECT_FALSE(state->recording().hasRecordingObserver());
        EXPECT_EQ(f.journal->calls, QStringList{"location.background.off"});
        EXPECT_EQ(state->document().activeTripId(), std::nullopt);
        // The state's own location handler is back in place and nothing records any more.
        deliver(f, fixNorth(50, 30));
        EXPECT_EQ(state->sensors().locationFix(), fixNorth(50, 30));
        EXPECT_TRUE(state->document().trips().isEmpty());
        // A new start must work afterwards, which it would not if the removed trip still counted
        // as in progress.
        state->recording().startRecording();
        EXPECT_EQ(state->document().trips().size(), 1);
        EXPECT_TRUE(state->recording().isRecording());
    }
}

// Two cases of one concern, the chaining of the observer onto the state's own location handler:
// finishing with a fix still queued, and installing the observer twice.
TEST(Recording, AFinishedObserverLeavesTheLocationHandlerAsItWas)
{
    TripsFixture f;
    auto state = f.makeLive(fixNorth(0, 0));
    state->recording().startRecording();
    f.location->send(LocationAvailability::active, fixNorth(10, 5));
    state->recording().finishTrip();  // the fix above is still queued for the observer
    // Runs the queued step after the observer is gone. The finished trip must stay at its one
    // start point.
    endTurn();
    EXPECT_EQ(pointCount(state->document().trips().first()), 1);
    state->recording().startRecording();
    state->recording().startRecordingObserver();  // replacing the observer chains only once
    deliver(f, fixNorth(20, 10));
    EXPECT_EQ(pointCount(state->document().trips().last()), 2);
    // The state still receives the fix itself, so recording has not cut off the handler it was
    // chained to.
    EXPECT_EQ(state->sensors().locationFix(), fixNorth(20, 10));
}
