#pragma once
// The retry of a position source whose device or daemon can go away (a receiver unplugged, gpsd
// stopped): after a loss a new attempt every interval, on a timer, until one succeeds. A loss is
// news once, until an attempt succeeds again, so the source reports it (its log line, its
// ClosedError) once and not at every attempt.
// Thread rule: the thread of the source that owns it.

#include <QTimer>
#include <functional>
#include <utility>

class RetryAfterLoss {
public:
    RetryAfterLoss(int intervalMs, std::function<void()> attempt)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(intervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, std::move(attempt));
    }

    /// Updates start: nothing is lost yet.
    void begin() { m_lost = false; }
    /// Updates stop: no more attempts.
    void end() { m_timer.stop(); }
    /// A loss, or a failed attempt: the next attempt is scheduled. True when the loss is news.
    bool lose()
    {
        m_timer.start();
        return !std::exchange(m_lost, true);
    }
    /// An attempt succeeded. True when it ends a loss that was reported.
    bool recover() { return std::exchange(m_lost, false); }

private:
    QTimer m_timer;
    bool m_lost = false;
};
