#include "screens/field/FieldImportWorker.h"

#include <QThreadPool>

void FieldImportWorker::cancel()
{
    const std::shared_ptr<Job> job = std::exchange(m_job, nullptr);
    if (!job)
        return;
    job->stop.store(true);
    const std::lock_guard lock(job->mutex);
    job->receiver = nullptr;
}

void FieldImportWorker::launch(std::function<void()> task)
{
    QThreadPool::globalInstance()->start(std::move(task));
}
