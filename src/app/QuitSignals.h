#pragma once
// Turns the signals that ask a program to end (SIGTERM: logout, shutdown, `kill`; SIGINT: Ctrl+C;
// SIGHUP: its terminal closed) into the same orderly quit as closing the window, so the pending
// save is flushed.
// holdFromStart(), the first thing main() does, blocks them: a signal that comes while the program
// starts waits, pending, and is delivered once listen() has the handler and the event loop ready
// (the handler only writes the signal's number into a pipe, which the event loop reads through a
// socket notifier and turns into received()). Threads made meanwhile keep them blocked, so the
// handler always runs on the main thread. A signal ignored when the program started (nohup, a
// background job of a shell) is neither held nor handled: it stays ignored.
// Whoever handles received() calls restoreDefaults() first: a second signal while the quit runs
// then ends the program at once, as the system's default does.
// Thread rule: main thread; one object per process.

#include <QObject>
#include <optional>

class QSocketNotifier;

class QuitSignals : public QObject {
    Q_OBJECT
public:
    /// Blocks the quit signals not ignored at launch. Call it first in main(), before any thread.
    static void holdFromStart();

    /// Installs the handlers (the signals stay held until listen()).
    explicit QuitSignals(QObject* parent = nullptr);
    /// Restores the default handling.
    ~QuitSignals() override;

    /// Starts reading the pipe (needs the application object) and lets the held signals in: one
    /// that came before is received as soon as the event loop runs.
    void listen();

    /// A held signal that has come and waits (the first of them), if any.
    static std::optional<int> pending();

    /// The signals' default handling back, from now on.
    static void restoreDefaults();

    /// The signal's short name ("TERM").
    static const char* name(int signalNumber);

signals:
    void received(int signalNumber);

private:
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
};
