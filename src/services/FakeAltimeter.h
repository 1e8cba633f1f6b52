#pragma once
// A scripted Altimeter for tests: the test sets whether a barometer exists and the motion permission,
// delivers data or errors to the installed handler, and can keep a copy of the handler to play a
// late delivery after the updates stopped or the provider went away.
// Thread rule: one thread.

#include "services/Altimeter.h"

#include <QStringList>
#include <memory>

class FakeAltimeter final : public Altimeter {
public:
    explicit FakeAltimeter(bool available = true,
                           AltimeterAuthorizationStatus status = AltimeterAuthorizationStatus::authorized)
        : m_available(available), m_status(status) {}

    void setAvailable(bool on) { m_available = on; }
    void setStatus(AltimeterAuthorizationStatus status) { m_status = status; }

    /// Calls the handler while updates run; does nothing otherwise.
    void deliver(const std::optional<AltitudeData>& data, const std::optional<AltimeterError>& error = {})
    {
        if (m_handler)
            m_handler(data, error);
    }
    void deliver(double pressureKPa, double relativeAltitudeM) { deliver(AltitudeData{relativeAltitudeM, pressureKPa}); }

    bool isUpdating() const { return bool(m_handler); }
    /// Every start and stop asked for, in order ("start", "stop"); kept alive beyond the altimeter.
    std::shared_ptr<const QStringList> callJournal() const { return m_calls; }
    const QStringList& calls() const { return *m_calls; }
    void clearCalls() { m_calls->clear(); }
    /// A copy of the running handler (empty when stopped).
    Handler handler() const { return m_handler; }

    bool isRelativeAltitudeAvailable() const override { return m_available; }
    AltimeterAuthorizationStatus authorizationStatus() const override { return m_status; }
    void startRelativeAltitudeUpdates(Handler handler) override
    {
        *m_calls << QStringLiteral("start");
        m_handler = std::move(handler);
    }
    void stopRelativeAltitudeUpdates() override
    {
        *m_calls << QStringLiteral("stop");
        m_handler = nullptr;
    }

private:
    bool m_available;
    AltimeterAuthorizationStatus m_status;
    Handler m_handler;
    std::shared_ptr<QStringList> m_calls = std::make_shared<QStringList>();
};
