// Flushing saves when the save worker is held up (a machine whose cores other programs keep
// busy): the flush waits a bounded time, then writes the newest document itself, and the older
// document the worker was still saving never ends on disk.
#include "StateFixture.h"

#include "state/SavePipeline.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <future>

namespace {

// Holds the save worker in its first save, after the encode and before the write, until
// released; later saves pass.
struct HeldWorker {
    std::promise<void> entered, released;
    std::shared_future<void> release = released.get_future().share();
    std::atomic<int> calls{0};

    std::function<void()> seam()
    {
        return [this] {
            if (calls++ == 0) {
                entered.set_value();
                release.wait_for(std::chrono::seconds(30));  // never for ever, whatever the test does
            }
        };
    }
};

double elapsedMs(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

// A state whose worker took the first change (calibration 100) and is held before writing it.
struct HeldState {
    StateFixture f;
    HeldWorker held;
    std::unique_ptr<AppState> state;

    bool make()
    {
        AppState::Setup setup = f.setup();
        setup.beforeSaveWrite = held.seam();
        state = std::make_unique<AppState>(std::move(setup));
        state->document().setCalibration(100.0);
        endTurn();
        return held.entered.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    }
};

TEST(SaveWorker, FlushWritesTheNewestDocumentItselfWhenTheWorkerIsHeldUp)
{
    HeldState h;
    ASSERT_TRUE(h.make());
    auto& [f, held, state] = h;

    // A later change, then quitting: the flush gives up on the worker after its bound.
    state->document().setCalibration(200.0);
    QElapsedTimer clock;
    clock.start();
    state->document().flushSaves();
    const double flushMs = elapsedMs(clock);
    // It waited its patience first: a timed wait whose condition stays false never returns before
    // its time, whatever the load (1 ms for the clock's rounding).
    EXPECT_GE(flushMs, double(DocumentState::flushPatience.count()) - 1);
    // Then it wrote at once, not when the worker was let go (the hold lasts 30 s): the write after
    // the patience takes a few ms, and the bound gives it 10 s, a third of the hold.
    EXPECT_LT(flushMs, double(DocumentState::flushPatience.count()) + 10000);
    EXPECT_EQ(f.stored().calibration, 200.0);

    // Quitting flushes again (the application's signal, then the state's end): nothing is left to
    // wait for, though the worker is still held.
    clock.restart();
    state->document().flushSaves();
    // At once, not after the patience (2 s) again: the flush finds nothing to wait for, which
    // takes well under 1 ms; the bound is half the patience.
    EXPECT_LT(elapsedMs(clock), double(DocumentState::flushPatience.count()) / 2);

    // The worker goes on with the older document it held: it must not write it over the newer.
    held.released.set_value();
    state.reset();
    EXPECT_EQ(f.stored().calibration, 200.0);
    EXPECT_EQ(held.calls.load(), 1) << "the newest save was written by the flush, not again by the worker";
}

TEST(SaveWorker, LaterChangesAfterAGivenUpFlushAreSavedByTheWorker)
{
    HeldState h;
    ASSERT_TRUE(h.make());
    auto& [f, held, state] = h;
    state->document().setCalibration(200.0);
    state->document().flushSaves();  // gives up on the worker and writes 200
    held.released.set_value();

    // The app is put away and comes back: the next change goes the ordinary way.
    state->document().setCalibration(300.0);
    endTurn();
    QElapsedTimer clock;
    clock.start();
    state->document().flushSaves();
    // The worker's save, not a flush that gave up on the worker, which takes the patience (2 s)
    // and then writes: one ordinary save takes a few ms, hundreds of times less than the bound.
    EXPECT_LT(elapsedMs(clock), double(DocumentState::flushPatience.count()));
    EXPECT_EQ(f.stored().calibration, 300.0);
    EXPECT_EQ(held.calls.load(), 2);
}

TEST(SaveWorker, EveryFlushReturnsWithItsDocumentOnDisk)
{
    StateFixture f;
    auto state = f.make();
    for (int i = 1; i <= 200; ++i) {
        state->document().setCalibration(double(i));
        if (i % 2)
            endTurn();  // the worker has it, and may be writing it when the flush comes
        state->document().flushSaves();
        ASSERT_EQ(f.stored().calibration, double(i));
    }
}

TEST(SavePipeline, BoundedWaitTellsWhetherTheWorkerBecameIdle)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    SavePipeline pipeline;
    pipeline.submit([released] { released.wait(); });
    EXPECT_FALSE(pipeline.waitUntilIdle(std::chrono::milliseconds(50)));
    release.set_value();
    EXPECT_TRUE(pipeline.waitUntilIdle(std::chrono::seconds(10)));
}

}  // namespace
