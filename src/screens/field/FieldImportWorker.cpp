/*
 * Starts tasks on a pool created at first use, and cancels a job by detaching its receiver under
 * the job's mutex.
 */
#include "screens/field/FieldImportWorker.h"

Q_GLOBAL_STATIC(QThreadPool, importPool)

void FieldImportWorker::cancel()
{
    const std::shared_ptr<Job> job = std::exchange(m_job, nullptr);
    if (!job)
        return;
    job->stop.store(true);
    // Waits while a pool thread is posting its result, so the receiver outlives that step.
    const std::lock_guard lock(job->mutex);
    job->receiver = nullptr;
}

QThreadPool& FieldImportWorker::pool()
{
    return *importPool();
}

void FieldImportWorker::launch(std::function<void()> task)
{
    pool().start(std::move(task));
}
