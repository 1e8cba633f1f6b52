#pragma once
// The location provider: turns a LocationManager's positions into LocationFixes and a small
// availability state for the one installed callback, and traces the manager's calls in the
// "location" log category (lcLocation, info level):
//   "start: authStatus=%d"                   start(), once it acts
//   "requestAuthorization: authStatus=%d"    requestAuthorization(), the status after asking
//   "didChangeAuthorization: status=%d"      every permission change
//   "didUpdateLocations: count=%ld hAcc=%f"  every non-empty delivery, before any check
//   "didFailWithError: %s"                   every failure
//
// Of a delivery only the last location counts. It is dropped (logged, nothing else) when its
// coordinate is not valid or its horizontal accuracy is negative or not finite. Its heights (above
// the ellipsoid, above sea level) are kept only when the vertical accuracy is 0 or more and finite,
// each only when it is finite itself; the vertical accuracy is kept with either.
// No smoothing, accuracy threshold, age limit or deduplication: the consumers apply their own.
// A denial error makes the provider denied but keeps the fix. Destroying the provider stops the
// manager's updates.
// Unavailable: with permission granted, the state is unavailable while the manager's source is
// (LocationManager::isSourceAvailable: none found, gone, or silent past its bound), at start(),
// on refreshAuthorization() and on a permission change; a failure with the code
// sourceUnavailable turns an active or waiting provider unavailable (the fix stays), and the next
// accepted location makes it active again. Updates keep running meanwhile, so the source can
// come back.
// Thread rule: main thread only (the manager's thread).

#include "services/CallbackSlot.h"
#include "services/LocationManager.h"
#include "services/LocationProviding.h"

#include <memory>
#include <optional>

class CLLocationProvider final : public LocationProviding, public LocationManagerDelegate {
public:
    explicit CLLocationProvider(std::unique_ptr<LocationManager> manager = LocationManager::createDefault());
    ~CLLocationProvider() override;

    CLLocationProvider(const CLLocationProvider&) = delete;
    CLLocationProvider& operator=(const CLLocationProvider&) = delete;

    LocationAvailability availability() const override { return m_availability; }
    std::optional<LocationFix> fix() const override { return m_fix; }
    UpdateCallback onUpdate() const override { return m_onUpdate.get(); }
    void setOnUpdate(UpdateCallback callback) override { m_onUpdate.set(std::move(callback)); }

    void start() override;
    void refreshAuthorization() override;
    void requestAuthorization() override;
    void setBackgroundUpdates(bool on) override;
    void stopUpdates() override;

    LocationManager& manager() const { return *m_manager; }

    // LocationManagerDelegate
    void locationManagerDidChangeAuthorization(LocationManager& manager) override;
    void locationManagerDidUpdateLocations(LocationManager& manager,
                                           std::span<const PlatformLocation> locations) override;
    void locationManagerDidFailWithError(LocationManager& manager, const LocationError& error) override;

private:
    void notify() const;
    LocationAvailability mappedAvailability(AuthorizationStatus status) const;

    std::unique_ptr<LocationManager> m_manager;
    LocationAvailability m_availability = LocationAvailability::inactive;
    std::optional<LocationFix> m_fix;
    CallbackSlot<UpdateCallback> m_onUpdate;
};
