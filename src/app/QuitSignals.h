#pragma once
// Turns the signals that ask a program to end (SIGTERM: logout, shutdown, `kill`; SIGINT: Ctrl+C;
// SIGHUP: its terminal closed) into the same orderly quit as closing the window, so the pending
// save is flushed. The handler only writes the signal's number into a pipe; the event loop reads
// it through a socket notifier and emits received(). A signal that comes before listen() waits in
// the pipe and is delivered once the event loop runs. A signal ignored when the program started
// (nohup, a background job of a shell) stays ignored.
// Whoever handles received() calls restoreDefaults() first: a second signal while the quit runs
// then ends the program at once, as the system's default does.
// Thread rule: main thread; one object per process.

#include <QObject>
#include <memory>

class QSocketNotifier;

class QuitSignals : public QObject {
    Q_OBJECT
public:
    /// Installs the handlers.
    explicit QuitSignals(QObject* parent = nullptr);
    /// Restores the default handling.
    ~QuitSignals() override;

    /// Starts reading the pipe (needs the application object).
    void listen();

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
