/*
 * Keeps the text of warning, critical and fatal messages in one mutex-guarded list until take()
 * empties it, and passes on messages of every type to the handler that was there before.
 */
#include "SoakWarnings.h"

#include <QMutex>
#include <QtGlobal>

namespace {
QMutex mutex;
QStringList recorded;
QtMessageHandler previous = nullptr;

void record(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
        const QMutexLocker lock(&mutex);
        recorded << message;
    }
    // Runs after the lock's scope has ended, so the earlier handler is called without the mutex
    // held.
    if (previous)
        previous(type, context, message);
}
}  // namespace

void SoakWarnings::install()
{
    static const bool once = [] {
        previous = qInstallMessageHandler(record);
        return true;
    }();
    Q_UNUSED(once);
}

QStringList SoakWarnings::take()
{
    const QMutexLocker lock(&mutex);
    return std::exchange(recorded, {});
}
