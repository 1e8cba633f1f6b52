#pragma once
// Runs the trail screen's long import work (reading a picked file, building a confirmed import's
// records) on a thread of the import pool, one job at a time, and hands the result back to the
// object that started it, on that object's thread. The import pool is its own, not Qt's global
// pool, which the raster paint engine borrows for its fills: a long read never holds a thread the
// window's drawing waits for, and a test can hold the import work back without stopping drawing.
//
//   m_reading.start([url](const std::atomic<bool>& stop) { return read(url, &stop); },
//                   [this](Result r) { show(std::move(r)); });
//
// A job's result is dropped when the job is cancelled or replaced before its result is handed
// back, and when the receiver is gone; the work itself is told through the `stop` flag it gets, so
// that a long read can give up early (the pool waits for its threads when the program ends).
// The work must touch nothing that the main thread changes: it gets its inputs by value.
// Thread rule: start, cancel and the destructor on the receiver's thread.

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

class FieldImportWorker {
public:
    /// The receiver owns the worker (a member of it, so that it goes first).
    explicit FieldImportWorker(QObject* receiver) : m_receiver(receiver) {}
    ~FieldImportWorker() { cancel(); }
    FieldImportWorker(const FieldImportWorker&) = delete;
    FieldImportWorker& operator=(const FieldImportWorker&) = delete;

    /// Cancels the running job, then runs `work(stop)` on a pool thread; `done(result)` runs on the
    /// receiver's thread once it finished, unless cancelled before.
    template <typename Work, typename Done> void start(Work work, Done done);
    /// The running job's result is dropped, and its work told to stop.
    void cancel();
    /// A job was started and its result not yet handed back (nor dropped).
    bool isRunning() const { return m_job != nullptr; }
    /// The pool every import job runs on.
    static QThreadPool& pool();

private:
    struct Job {
        std::mutex mutex;
        QObject* receiver = nullptr;  ///< cleared, under the mutex, when the result is not wanted
        std::atomic<bool> stop{false};
    };
    static void launch(std::function<void()> task);

    QObject* m_receiver;
    std::shared_ptr<Job> m_job;
};

template <typename Work, typename Done> void FieldImportWorker::start(Work work, Done done)
{
    cancel();
    auto job = std::make_shared<Job>();
    job->receiver = m_receiver;
    m_job = job;
    launch([this, job, work = std::move(work), done = std::move(done)]() mutable {
        auto result = work(std::as_const(job->stop));
        // Under the mutex the receiver cannot be going: cancel() (from its destructor too) waits.
        // A posted call to an object that is destroyed later is discarded with it.
        const std::lock_guard lock(job->mutex);
        if (!job->receiver)
            return;
        QMetaObject::invokeMethod(
            job->receiver,
            [this, job, done = std::move(done), result = std::move(result)]() mutable {
                if (job->stop.load() || m_job != job)
                    return;  // cancelled or replaced after the result was posted
                m_job.reset();
                done(std::move(result));
            },
            Qt::QueuedConnection);
    });
}
