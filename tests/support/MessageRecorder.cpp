/*
 * Keeps what Qt prints while a test runs and turns it into test failures. The message handler
 * sorts a main-thread message at once and queues one from another thread until the main thread
 * sorts it; sorting either counts the message for an expectation or keeps it as unexpected. A
 * listener registered with the test framework installs the handler, empties the lists at each
 * test's start and judges them at its end.
 */
#include "MessageRecorder.h"

#include <algorithm>

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QMutex>
#include <QQmlEngine>
#include <QQmlError>
#include <QThread>
#include <gtest/gtest.h>

namespace {

struct Expectation {
    QString part;
    int seen = 0;
};

struct Record {
    QMutex mutex;                  // guards fromOtherThreads alone
    QStringList fromOtherThreads;  // until the main thread sorts them
    QStringList unexpected;        // main thread
    QList<Expectation> expected;   // main thread
    QtMessageHandler previous = nullptr;
};

Record& record()
{
    static Record r;
    return r;
}

bool onMainThread()
{
    // Before the application object exists there is no thread to compare with, so early messages
    // are sorted directly.
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || app->thread() == QThread::currentThread();
}

void sort(const QString& message)
{
    Record& r = record();
    // The first expectation that matches takes the message; a later one that would match too does
    // not count it.
    for (Expectation& e : r.expected)
        if (message.contains(e.part)) {
            ++e.seen;
            return;
        }
    r.unexpected << message;
}

void sortOtherThreads()
{
    Record& r = record();
    QStringList pending;
    {
        // The lock covers just the swap, so a thread that prints is not held up while the messages
        // are sorted.
        const QMutexLocker lock(&r.mutex);
        pending.swap(r.fromOtherThreads);
    }
    for (const QString& message : pending)
        sort(message);
}

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
        if (onMainThread()) {
            sort(message);
        } else {
            const QMutexLocker lock(&record().mutex);
            record().fromOtherThreads << message;
        }
    }
    if (record().previous)
        record().previous(type, context, message);
}

class Listener : public testing::EmptyTestEventListener {
    void OnTestProgramStart(const testing::UnitTest&) override { record().previous = qInstallMessageHandler(handle); }

    void OnTestStart(const testing::TestInfo&) override
    {
        // Late messages of other threads are drained before the clearing, so they are dropped here
        // and not charged to this test.
        sortOtherThreads();
        record().unexpected.clear();
        record().expected.clear();
    }

    // Called before the result printer hears of the end (listeners hear of ends in reverse
    // order), so the test is reported with these failures.
    void OnTestEnd(const testing::TestInfo&) override
    {
        if (QCoreApplication::instance()) {
            // processEvents() alone does not delete objects passed to deleteLater() at this level,
            // so their events are sent explicitly. Warnings from either step still count for this
            // test.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
        sortOtherThreads();
        Record& r = record();
        if (!r.unexpected.isEmpty())
            ADD_FAILURE() << "printed while the test ran, and not named by QmlWindow::expectWarning:\n"
                          << r.unexpected.join('\n').toStdString();
        for (const Expectation& e : r.expected)
            if (e.seen == 0)
                ADD_FAILURE() << "the test expects a warning containing \"" << e.part.toStdString() << "\", and none was printed";
        r.unexpected.clear();
        r.expected.clear();
    }

    void OnTestProgramEnd(const testing::UnitTest&) override { qInstallMessageHandler(record().previous); }
};

// Every program that holds the window harness holds this file (QmlWindow.cpp uses it).
[[maybe_unused]] const bool listening = [] {
    // The framework takes ownership of the listener.
    testing::UnitTest::GetInstance()->listeners().Append(new Listener);
    return true;
}();

}  // namespace

QStringList& MessageRecorder::unexpected()
{
    sortOtherThreads();
    return record().unexpected;
}

void MessageRecorder::expect(const QString& part)
{
    Record& r = record();
    sortOtherThreads();
    // Named again (a warning each launch of a loop, say): one expectation, which every message
    // containing it meets.
    auto named = std::find_if(r.expected.begin(), r.expected.end(), [&](const Expectation& e) { return e.part == part; });
    if (named == r.expected.end()) {
        r.expected << Expectation{part};
        // Appending may move the list's storage, so the iterator is taken anew.
        named = r.expected.end() - 1;
    }
    // With "a" and "copy not saved" recorded, naming "copy" leaves "a" and sets seen to 1.
    QStringList still;
    for (const QString& message : std::as_const(r.unexpected)) {
        if (message.contains(part))
            ++named->seen;
        else
            still << message;
    }
    r.unexpected = still;
}

void MessageRecorder::listenTo(QQmlEngine& engine)
{
    if (engine.outputWarningsToStandardError())
        return;
    QObject::connect(&engine, &QQmlEngine::warnings, [](const QList<QQmlError>& errors) {
        for (const QQmlError& e : errors)
            sort(e.toString());
    });
}
