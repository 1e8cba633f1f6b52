/*
 * Runs a small state machine over the altimeter it owns: start() leaves inactive and installs two
 * handlers, one for deliveries and one for the barometer's presence, and stop() goes back.
 * Deliveries pass through handle(), which checks them before it stores a reading; accepted samples
 * and state changes end in notify(). Both handlers reach the provider through weak copies of
 * m_self.
 */
#include "services/CMAltimeterProvider.h"

#include <cmath>

CMAltimeterProvider::CMAltimeterProvider(std::unique_ptr<Altimeter> altimeter, ProviderClock clock)
    : m_altimeter(std::move(altimeter)),
      m_clock(clock ? std::move(clock) : ProviderClock(systemClockNow)),
      m_self(std::make_shared<CMAltimeterProvider*>(this))
{
}

CMAltimeterProvider::~CMAltimeterProvider()
{
    // Goes first, so that a handler called while the updates are being stopped already finds its
    // weak pointer expired.
    m_self.reset();
    if (m_availability == EnvironmentAvailability::active)
        m_altimeter->stopRelativeAltitudeUpdates();
}

void CMAltimeterProvider::notify() const
{
    // Local copies, because the callback may call stop() or start() and so change the members
    // while it still reads its arguments.
    const EnvironmentAvailability availability = m_availability;
    const std::optional<PressureReading> reading = m_reading;
    m_onUpdate(availability, reading);
}

void CMAltimeterProvider::start()
{
    if (m_availability != EnvironmentAvailability::inactive)
        return;
    if (!m_altimeter->isRelativeAltitudeAvailable()) {
        m_availability = EnvironmentAvailability::unavailable;
        notify();
        return;
    }
    // Set before updates are requested: a delivery made from within the request then finds active
    // and notifies once, not twice.
    m_availability = EnvironmentAvailability::active;
    notify();
    std::weak_ptr<CMAltimeterProvider*> weak = m_self;
    m_altimeter->setAvailabilityHandler([weak](bool present) {
        if (const auto self = weak.lock())
            (*self)->handlePresence(present);
    });
    m_altimeter->startRelativeAltitudeUpdates(
        [weak](const std::optional<AltitudeData>& data, const std::optional<AltimeterError>& error) {
            if (const auto self = weak.lock())
                (*self)->handle(data, error);
        });
}

void CMAltimeterProvider::handle(const std::optional<AltitudeData>& data,
                                 const std::optional<AltimeterError>& error)
{
    if (error || !data)
        return;
    // 101.325 kPa becomes 1013.25 hPa.
    const double hPa = data->pressure * 10.0;
    if (!std::isfinite(hPa) || !std::isfinite(data->relativeAltitude))
        return;
    const Instant now = m_clock();
    if (!std::isfinite(now.secondsSince1970))
        return;

    // Stored before either notification, so the one announcing active already carries this sample;
    // a first delivery after unavailable notifies twice.
    m_reading = PressureReading{hPa, data->relativeAltitude, now};
    if (m_availability != EnvironmentAvailability::active) {
        m_availability = EnvironmentAvailability::active;
        notify();
    }
    notify();
}

void CMAltimeterProvider::handlePresence(bool present)
{
    // Back again: the next delivery makes it active (handle), so that active comes with a reading.
    if (present || m_availability != EnvironmentAvailability::active)
        return;
    m_availability = EnvironmentAvailability::unavailable;
    m_reading.reset();
    notify();
}

void CMAltimeterProvider::stop()
{
    m_altimeter->stopRelativeAltitudeUpdates();
    m_availability = EnvironmentAvailability::inactive;
    notify();
    m_reading.reset();
}

void CMAltimeterProvider::restartIfStalled()
{
    if (m_availability != EnvironmentAvailability::active || m_reading)
        return;
    if (m_altimeter->authorizationStatus() != AltimeterAuthorizationStatus::authorized)
        return;
    // start() returns at once unless inactive, so stop() has to come first; the callback sees
    // inactive in between.
    stop();
    start();
}
