#pragma once
// The heading provider: turns the compass of a LocationManager into HeadingReadings and a small
// availability state for the one installed callback. It owns its manager, which also delivers coarse
// (3 km) positions; those only decide whether a sample's true heading may be trusted: a location
// with horizontal accuracy 0...5,000 m whose age at the moment of the sample is 0...300 s.
//
//   start()    only from inactive: no compass -> unavailable; else configure the manager, map the
//              permission (see HeadingAvailability), notify, and start heading and location updates
//              when authorised or ask for permission when undecided.
//   refresh()  no compass -> unavailable; else map the permission, drop reading and last location
//              when the state changes, stop updates when refused, resume them when authorised,
//              notify once.
// Samples whose magnetic heading or time is not finite are dropped; a non-finite accuracy or true
// heading counts as absent. Handling a sample does not allocate. Destroying the provider stops the
// manager's updates.
// Thread rule: main thread only (the manager's thread).

#include "services/CallbackSlot.h"
#include "services/HeadingProviding.h"
#include "services/LocationManager.h"
#include "services/ProviderClock.h"

#include <memory>
#include <optional>

class CLHeadingProvider final : public HeadingProviding, public LocationManagerDelegate {
public:
    /// True headings need a location at most this inaccurate, metres, ...
    static constexpr double trustedLocationAccuracyM = 5000.0;
    /// ... and at most this old, seconds.
    static constexpr double trustedLocationAgeS = 300.0;
    /// Accuracies above this, degrees, let the platform prompt for calibration.
    static constexpr double calibrationThresholdDegrees = 15.0;

    /// The manager is owned; the clock gives "now" for the location age.
    explicit CLHeadingProvider(std::unique_ptr<LocationManager> manager = LocationManager::createDefault({}, LocationManager::Use::headingsOnly),
                               ProviderClock clock = systemClockNow);
    ~CLHeadingProvider() override;

    CLHeadingProvider(const CLHeadingProvider&) = delete;
    CLHeadingProvider& operator=(const CLHeadingProvider&) = delete;

    HeadingAvailability availability() const override { return m_availability; }
    std::optional<HeadingReading> reading() const override { return m_reading; }
    UpdateCallback onUpdate() const override { return m_onUpdate.get(); }
    void setOnUpdate(UpdateCallback callback) override { m_onUpdate.set(std::move(callback)); }

    void start() override;
    void refresh() override;
    void stopUpdates() override;

    LocationManager& manager() const { return *m_manager; }
    /// The last location with a non-negative horizontal accuracy, or none.
    const std::optional<PlatformLocation>& lastLocation() const { return m_lastLocation; }

    /// x mod 360 into [0, 360).
    static double normalizedDegrees(double x);

    // LocationManagerDelegate
    void locationManagerDidChangeAuthorization(LocationManager& manager) override;
    void locationManagerDidUpdateLocations(LocationManager& manager,
                                           std::span<const PlatformLocation> locations) override;
    void locationManagerDidUpdateHeading(LocationManager& manager, const PlatformHeading& heading) override;
    void locationManagerDidFailWithError(LocationManager& manager, const LocationError& error) override;
    /// Yes without a current heading, or when its accuracy is negative or above 15 degrees.
    bool locationManagerShouldDisplayHeadingCalibration(LocationManager& manager) override;

private:
    void notify() const;

    std::unique_ptr<LocationManager> m_manager;
    ProviderClock m_clock;
    std::optional<PlatformLocation> m_lastLocation;
    HeadingAvailability m_availability = HeadingAvailability::inactive;
    std::optional<HeadingReading> m_reading;
    CallbackSlot<UpdateCallback> m_onUpdate;
};
