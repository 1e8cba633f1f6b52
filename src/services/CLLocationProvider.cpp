/*
 * Maps permission and source state to an availability and turns accepted positions into fixes,
 * handing both to the callback after each change. Permission decides whether updates run; the
 * source's state affects only what is reported. The manager's delegate calls drive the provider
 * after start(), while refreshAuthorization() re-reads the permission on demand and can also bring
 * a provider that was not started into operation.
 */
#include "services/CLLocationProvider.h"

#include "services/Logging.h"

#include <cmath>

namespace {

bool isValidCoordinate(double lat, double lon)
{
    // Both ends are inclusive, so a pole or a longitude of exactly 180 or -180 passes, while
    // infinities fail.
    return lat >= -90.0 && lat <= 90.0 && lon >= -180.0 && lon <= 180.0;  // false for NaN
}

}  // namespace

CLLocationProvider::CLLocationProvider(std::unique_ptr<LocationManager> manager)
    : m_manager(std::move(manager))
{
}

CLLocationProvider::~CLLocationProvider()
{
    // Updates are stopped and the delegate cleared only if it is still this object, so the manager
    // is not left pointing at a destroyed provider.
    if (m_manager->delegate() == this) {
        stopUpdates();
        m_manager->setDelegate(nullptr);
    }
}

void CLLocationProvider::notify() const
{
    // Copied so that a callback which calls back into the provider cannot change the arguments it
    // was given.
    const LocationAvailability availability = m_availability;
    const std::optional<LocationFix> fix = m_fix;
    m_onUpdate(availability, fix);
}

LocationAvailability CLLocationProvider::mappedAvailability(AuthorizationStatus status) const
{
    // Only an active mapping is lowered to unavailable; a refused or undecided permission is
    // reported as such even when the source is missing too.
    const LocationAvailability mapped = locationAvailability(status);
    return mapped == LocationAvailability::active && !m_manager->isSourceAvailable() ? LocationAvailability::unavailable
                                                                                     : mapped;
}

void CLLocationProvider::start()
{
    if (m_availability != LocationAvailability::inactive)
        return;
    m_manager->setDelegate(this);
    m_manager->setDesiredAccuracy(kLocationAccuracyNearestTenMeters);

    const AuthorizationStatus status = m_manager->authorizationStatus();
    qCInfo(lcLocation, "start: authStatus=%d", rawValue(status));
    m_availability = mappedAvailability(status);
    notify();

    // Tests the permission, not m_availability: with permission but no source the state is
    // unavailable, yet updates start so that a source appearing later can deliver.
    if (isAuthorized(status))
        m_manager->startUpdatingLocation();
    else if (status == AuthorizationStatus::notDetermined)
        m_manager->requestWhenInUseAuthorization();
}

void CLLocationProvider::refreshAuthorization()
{
    const AuthorizationStatus status = m_manager->authorizationStatus();
    const LocationAvailability mapped = mappedAvailability(status);
    // Must run before m_availability is overwritten below. An active provider whose source has
    // gone silent becomes unavailable and loses its fix here, whereas the failure callback keeps
    // it.
    if (mapped != m_availability)
        m_fix.reset();
    if (isRefused(status)) {
        m_manager->stopUpdatingLocation();
    } else if (isAuthorized(status)) {
        m_manager->setDelegate(this);
        m_manager->startUpdatingLocation();
    }
    m_availability = mapped;
    notify();
}

void CLLocationProvider::requestAuthorization()
{
    // Installed before asking, so the answer arrives here even if start() has not run.
    m_manager->setDelegate(this);
    m_manager->requestWhenInUseAuthorization();
    qCInfo(lcLocation, "requestAuthorization: authStatus=%d", rawValue(m_manager->authorizationStatus()));
    // Handles a permission that is already decided; a later answer comes through
    // locationManagerDidChangeAuthorization().
    refreshAuthorization();
}

void CLLocationProvider::setBackgroundUpdates(bool on)
{
    m_manager->setAllowsBackgroundLocationUpdates(on);
    m_manager->setShowsBackgroundLocationIndicator(on);
}

void CLLocationProvider::stopUpdates()
{
    m_manager->stopUpdatingLocation();
    // Background updates are withdrawn as well. refreshAuthorization() resumes positions but does
    // not turn this back on; the caller has to.
    setBackgroundUpdates(false);
}

void CLLocationProvider::locationManagerDidChangeAuthorization(LocationManager& manager)
{
    const AuthorizationStatus status = manager.authorizationStatus();
    qCInfo(lcLocation, "didChangeAuthorization: status=%d", rawValue(status));
    m_availability = mappedAvailability(status);
    notify();
    if (isAuthorized(status))
        manager.startUpdatingLocation();
}

void CLLocationProvider::locationManagerDidUpdateLocations(LocationManager&,
                                                           std::span<const PlatformLocation> locations)
{
    if (locations.empty())
        return;
    const PlatformLocation& last = locations.back();
    qCInfo(lcLocation, "didUpdateLocations: count=%ld hAcc=%f", long(locations.size()),
           last.horizontalAccuracy);

    if (!isValidCoordinate(last.latitude, last.longitude))
        return;
    // A NaN accuracy is as unknown as a negative one; an infinite one is no accuracy either.
    if (!(last.horizontalAccuracy >= 0) || !std::isfinite(last.horizontalAccuracy))
        return;
    if (!std::isfinite(last.timestamp.secondsSince1970))
        return;

    // Starts empty, so a height missing from this location is not carried over from the previous
    // fix.
    LocationFix fix;
    fix.lat = last.latitude;
    fix.lon = last.longitude;
    fix.horizontalAccuracy = last.horizontalAccuracy;
    if (last.verticalAccuracy >= 0 && std::isfinite(last.verticalAccuracy)) {
        if (std::isfinite(last.altitude))
            fix.altitudeEllipsoid = last.altitude;
        if (std::isfinite(last.altitudeMSL))
            fix.altitudeMSL = last.altitudeMSL;
        // An accuracy without a height would mean nothing. With vertical accuracy 4, a NaN
        // altitude and altitudeMSL 120, the fix holds altitudeMSL 120 and verticalAccuracy 4, and
        // no ellipsoid height.
        if (fix.altitudeEllipsoid || fix.altitudeMSL)
            fix.verticalAccuracy = last.verticalAccuracy;
    }
    fix.timestamp = last.timestamp;
    m_fix = fix;

    // An accepted position outweighs any earlier state, including denied. On such a change the
    // callback runs twice with the same values, the fix being stored before both.
    if (m_availability != LocationAvailability::active) {
        m_availability = LocationAvailability::active;
        notify();
    }
    notify();
}

void CLLocationProvider::locationManagerDidFailWithError(LocationManager&, const LocationError& error)
{
    qCInfo(lcLocation, "didFailWithError: %s", qUtf8Printable(error.localizedDescription));
    // Denial is applied from any state. A lost source counts only for a started provider that is
    // neither denied, which takes precedence, nor already unavailable, which avoids repeated
    // notifications. Other errors are only logged.
    if (error.isDenial()) {
        m_availability = LocationAvailability::denied;
        notify();
    } else if (error.isSourceUnavailable() && m_availability != LocationAvailability::inactive
               && m_availability != LocationAvailability::denied && m_availability != LocationAvailability::unavailable) {
        m_availability = LocationAvailability::unavailable;
        notify();
    }
}
