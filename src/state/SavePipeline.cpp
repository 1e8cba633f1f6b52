#include "state/SavePipeline.h"

#include <algorithm>
#include <cerrno>

#ifdef __linux__
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {
// Names the calling thread and lowers its priority. On Linux the nice value is per thread
// (setpriority on the thread id); raising it needs no privilege, and it cannot be undone without
// one. Nice +10 weighs about a tenth of an ordinary thread: beside the screen's work a save waits
// its turn, and beside other programs' busy loops it still runs. (The idle policy, which runs a
// thread only on a core's spare time, left saves unwritten for minutes beside one busy program.)
void becomeSaveWorker()
{
#ifdef __linux__
    pthread_setname_np(pthread_self(), SavePipeline::threadName);
    const pid_t thread = gettid();
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, id_t(thread));
    if (errno == 0)
        setpriority(PRIO_PROCESS, id_t(thread), std::min(nice + SavePipeline::niceIncrement, 19));
#endif
}
}  // namespace

SavePipeline::SavePipeline() : m_worker([this] { run(); }) {}

SavePipeline::~SavePipeline()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_worker.join();
}

void SavePipeline::submit(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void SavePipeline::waitUntilIdle()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

bool SavePipeline::waitUntilIdle(std::chrono::milliseconds patience)
{
    std::unique_lock lock(m_mutex);
    return m_idle.wait_for(lock, patience, [this] { return m_jobs.empty() && !m_busy; });
}

void SavePipeline::run()
{
    becomeSaveWorker();
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        if (m_jobs.empty()) {
            // Stopping with nothing left to write.
            m_idle.notify_all();
            return;
        }
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
        lock.unlock();
        job();
        lock.lock();
        m_busy = false;
        if (m_jobs.empty())
            m_idle.notify_all();
    }
}
