#pragma once
// The one worker thread that encodes and writes saved documents, in the order they were submitted.
// The main thread hands over a job that owns its snapshot (an O(1) copy of implicitly shared
// lists) and returns at once; waitUntilIdle() blocks until every submitted job has run, which is
// how pending saves are flushed on quit and on suspend (with a bound: the caller then writes the
// newest document itself, see AppState::flushSaves). The worker is named "skerry.persist" (as
// tools like top and gdb show it) and runs at a lowered ordinary priority (nice +10), so that
// encoding a long walk yields to drawing the screen, yet still gets its share of a busy machine.
// Thread rule: submit() and waitUntilIdle() from one thread (the main thread); jobs run on the
// worker and must not touch main-thread objects.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class SavePipeline {
public:
    using Job = std::function<void()>;

    SavePipeline();
    /// Runs every job still queued, then ends the worker.
    ~SavePipeline();
    SavePipeline(const SavePipeline&) = delete;
    SavePipeline& operator=(const SavePipeline&) = delete;

    void submit(Job job);
    void waitUntilIdle();
    /// As waitUntilIdle(), for at most `patience`: whether the worker was idle by then.
    bool waitUntilIdle(std::chrono::milliseconds patience);

    /// The worker's thread name.
    static constexpr const char* threadName = "skerry.persist";
    /// How much the worker's nice value is raised over the process's own.
    static constexpr int niceIncrement = 10;

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_worker;
};
