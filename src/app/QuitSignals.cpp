#include "app/QuitSignals.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> quitSignals{SIGTERM, SIGINT, SIGHUP};

// Read end, write end. Written only by the handler, which may do nothing but write().
int signalPipe[2] = {-1, -1};
// The signals this program takes: those not ignored at launch. One ignored from the start (nohup,
// a background job of a shell) stays ignored, as the one who started us asked.
sigset_t held;
bool heldKnown = false;
// Those given our handler.
sigset_t handled;

extern "C" void onQuitSignal(int signalNumber)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a request to quit: dropping this one loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

void findHeld()
{
    if (heldKnown)
        return;
    heldKnown = true;
    sigemptyset(&held);
    for (const int signalNumber : quitSignals) {
        struct sigaction previous {};
        if (::sigaction(signalNumber, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        sigaddset(&held, signalNumber);
    }
}

}  // namespace

void QuitSignals::holdFromStart()
{
    findHeld();
    ::pthread_sigmask(SIG_BLOCK, &held, nullptr);
}

QuitSignals::QuitSignals(QObject* parent) : QObject(parent)
{
    findHeld();
    sigemptyset(&handled);
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : quitSignals)
        if (sigismember(&held, signalNumber) == 1 && ::sigaction(signalNumber, &action, nullptr) == 0)
            sigaddset(&handled, signalNumber);
}

QuitSignals::~QuitSignals() { restoreDefaults(); }

void QuitSignals::listen()
{
    if (signalPipe[0] >= 0 && !m_notifier) {
        m_notifier = new QSocketNotifier(qintptr(signalPipe[0]), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readPipe);
    }
    // Only this thread takes them from now on; one already pending is handled here and now, and
    // waits in the pipe for the event loop.
    ::pthread_sigmask(SIG_UNBLOCK, &held, nullptr);
}

std::optional<int> QuitSignals::pending()
{
    sigset_t waiting;
    if (::sigpending(&waiting) != 0)
        return std::nullopt;
    for (const int signalNumber : quitSignals)
        if (sigismember(&held, signalNumber) == 1 && sigismember(&waiting, signalNumber) == 1)
            return signalNumber;
    return std::nullopt;
}

void QuitSignals::restoreDefaults()
{
    for (const int signalNumber : quitSignals)
        if (sigismember(&handled, signalNumber) == 1)
            std::signal(signalNumber, SIG_DFL);
}

const char* QuitSignals::name(int signalNumber)
{
    switch (signalNumber) {
    case SIGTERM: return "TERM";
    case SIGINT: return "INT";
    case SIGHUP: return "HUP";
    default: return "?";
    }
}

void QuitSignals::readPipe()
{
    unsigned char bytes[16];
    const ssize_t count = ::read(signalPipe[0], bytes, sizeof bytes);
    for (ssize_t i = 0; i < count; ++i)
        emit received(bytes[i]);
}
