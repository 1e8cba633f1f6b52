#include "state/SavePipeline.h"

#include <algorithm>
#include <cerrno>

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {
// Names the calling thread and lowers its priority. On Linux the nice value is per thread
// (setpriority on the thread id); raising it needs no privilege. A nice thread that wakes still
// takes the core of a busy one for its turn (a long walk's save is milliseconds, a dropped frame):
// the idle policy runs it only on a core's spare time, or at a small share where none is spare.
void becomeSaveWorker()
{
#ifdef __linux__
    pthread_setname_np(pthread_self(), SavePipeline::threadName);
    const sched_param idle{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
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
