/*
 * Holds an availability, a latest reading and a latest usable location, and passes the first two
 * to the callback. Once the provider is the manager's delegate, the manager's calls drive it.
 * Locations are stored without a notification and consulted when a heading sample arrives, so a
 * true heading needs a location delivered earlier; the magnetic heading does not.
 */
#include "services/CLHeadingProvider.h"

#include <cmath>

// An empty clock is replaced here because m_clock is later called without a check.
CLHeadingProvider::CLHeadingProvider(std::unique_ptr<LocationManager> manager, ProviderClock clock)
    : m_manager(std::move(manager)), m_clock(clock ? std::move(clock) : ProviderClock(systemClockNow))
{
}

CLHeadingProvider::~CLHeadingProvider()
{
    // Acts only while this object is still the delegate; clearing it keeps the manager from
    // calling into a destroyed provider.
    if (m_manager->delegate() == this) {
        stopUpdates();
        m_manager->setDelegate(nullptr);
    }
}

double CLHeadingProvider::normalizedDegrees(double x)
{
    // The inner fmod keeps the sign of x, so adding 360 makes the sum positive and the outer one
    // folds it back: -10 gives 350, and 725 gives 5, then 365, then 5.
    return std::fmod(std::fmod(x, 360.0) + 360.0, 360.0);
}

void CLHeadingProvider::notify() const
{
    // Local copies keep the arguments unchanged if the callback re-enters the provider, for
    // example through refresh(), which can reset the reading.
    const HeadingAvailability availability = m_availability;
    const std::optional<HeadingReading> reading = m_reading;
    m_onUpdate(availability, reading);
}

void CLHeadingProvider::start()
{
    if (m_availability != HeadingAvailability::inactive)
        return;
    if (!m_manager->headingAvailable()) {
        // This leaves inactive without installing the delegate, so another start() does nothing;
        // refresh() is the way on once a compass is present.
        m_availability = HeadingAvailability::unavailable;
        notify();
        return;
    }
    m_manager->setDelegate(this);
    m_manager->setHeadingFilter(kHeadingFilterNone);
    m_manager->setDesiredAccuracy(kLocationAccuracyThreeKilometers);

    const AuthorizationStatus status = m_manager->authorizationStatus();
    m_availability = headingAvailability(status);
    // The callback learns the availability before updates start, and so before the first sample
    // they bring.
    notify();

    if (isAuthorized(status)) {
        m_manager->startUpdatingHeading();
        m_manager->startUpdatingLocation();
    } else if (status == AuthorizationStatus::notDetermined) {
        m_manager->requestWhenInUseAuthorization();
    }
}

void CLHeadingProvider::refresh()
{
    if (!m_manager->headingAvailable()) {
        m_availability = HeadingAvailability::unavailable;
        notify();
        return;
    }
    const AuthorizationStatus status = m_manager->authorizationStatus();
    const HeadingAvailability mapped = headingAvailability(status);
    // m_availability still holds the old state here; assigning it earlier would make this
    // comparison always equal and keep stale data.
    if (mapped != m_availability) {
        m_reading.reset();
        m_lastLocation.reset();
    }
    if (isRefused(status)) {
        m_manager->stopUpdatingHeading();
        m_manager->stopUpdatingLocation();
    } else if (isAuthorized(status)) {
        // Needed when start() found no compass and returned before installing the delegate.
        m_manager->setDelegate(this);
        m_manager->startUpdatingHeading();
        m_manager->startUpdatingLocation();
    }
    m_availability = mapped;
    notify();
}

void CLHeadingProvider::stopUpdates()
{
    // The availability stays as it was, so after a successful start() it is refresh(), not
    // start(), that resumes updates.
    m_manager->stopUpdatingHeading();
    m_manager->stopUpdatingLocation();
}

void CLHeadingProvider::locationManagerDidChangeAuthorization(LocationManager& manager)
{
    m_availability = headingAvailability(manager.authorizationStatus());
    notify();
    if (m_availability == HeadingAvailability::active) {
        manager.startUpdatingHeading();
        manager.startUpdatingLocation();
    }
}

void CLHeadingProvider::locationManagerDidUpdateLocations(LocationManager&,
                                                          std::span<const PlatformLocation> locations)
{
    if (locations.empty())
        return;
    // If the last entry is unusable, earlier ones in the batch are not tried and the stored
    // location stays.
    const PlatformLocation& last = locations.back();
    if (last.horizontalAccuracy >= 0)  // false for NaN
        m_lastLocation = last;
}

void CLHeadingProvider::locationManagerDidUpdateHeading(LocationManager&, const PlatformHeading& heading)
{
    if (!std::isfinite(heading.magneticHeading) || !std::isfinite(heading.timestamp.secondsSince1970))
        return;

    HeadingReading reading;
    if (heading.headingAccuracy >= 0 && std::isfinite(heading.headingAccuracy))
        reading.accuracyDegrees = heading.headingAccuracy;

    if (heading.trueHeading >= 0 && std::isfinite(heading.trueHeading) && m_lastLocation) {
        const double accuracy = m_lastLocation->horizontalAccuracy;
        // Age is measured against the clock, not the sample's own time. A location 60 s old with
        // 40 m accuracy passes; one 301 s old, or stamped in the future, leaves trueDegrees unset.
        const double age = m_clock() - m_lastLocation->timestamp;
        // Written so that NaN fails every test.
        if (accuracy >= 0 && accuracy <= trustedLocationAccuracyM && age >= 0 && age <= trustedLocationAgeS)
            reading.trueDegrees = normalizedDegrees(heading.trueHeading);
    }
    reading.magneticDegrees = normalizedDegrees(heading.magneticHeading);
    reading.timestamp = heading.timestamp;
    m_reading = reading;

    // A sample proves the compass works, so it overrides whatever state was held. The callback
    // then runs twice with the same active state and reading, and must tolerate the repeat.
    if (m_availability != HeadingAvailability::active) {
        m_availability = HeadingAvailability::active;
        notify();
    }
    notify();
}

void CLHeadingProvider::locationManagerDidFailWithError(LocationManager&, const LocationError& error)
{
    if (!error.isDenial())
        return;
    m_availability = HeadingAvailability::denied;
    notify();
}

bool CLHeadingProvider::locationManagerShouldDisplayHeadingCalibration(LocationManager& manager)
{
    const std::optional<PlatformHeading> current = manager.heading();
    if (!current)
        return true;
    const double accuracy = current->headingAccuracy;
    return !(accuracy >= 0 && accuracy <= calibrationThresholdDegrees);  // NaN asks too
}
