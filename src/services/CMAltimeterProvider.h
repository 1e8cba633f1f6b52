#pragma once
// The barometer provider: turns an Altimeter's deliveries into PressureReadings (kilopascals x 10 =
// hectopascals; timestamped with the clock when handled) and a three-state availability for the one
// installed callback. Errors, deliveries without data and values that are not finite are ignored.
// A barometer that goes away (Altimeter's availability handler) makes it unavailable, its reading
// dropped; the first delivery after it came back makes it active again.
// The update handler holds the provider only weakly, so a late delivery never reaches a destroyed
// provider; destroying the provider also stops the altimeter's updates.
// Thread rule: main thread only (the altimeter's thread).

#include "services/Altimeter.h"
#include "services/CallbackSlot.h"
#include "services/EnvironmentProviding.h"
#include "services/ProviderClock.h"

#include <memory>
#include <optional>

class CMAltimeterProvider final : public EnvironmentProviding {
public:
    explicit CMAltimeterProvider(std::unique_ptr<Altimeter> altimeter = Altimeter::createDefault(),
                                 ProviderClock clock = systemClockNow);
    ~CMAltimeterProvider() override;

    CMAltimeterProvider(const CMAltimeterProvider&) = delete;
    CMAltimeterProvider& operator=(const CMAltimeterProvider&) = delete;

    EnvironmentAvailability availability() const override { return m_availability; }
    std::optional<PressureReading> reading() const override { return m_reading; }
    UpdateCallback onUpdate() const override { return m_onUpdate.get(); }
    void setOnUpdate(UpdateCallback callback) override { m_onUpdate.set(std::move(callback)); }

    void start() override;
    void stop() override;
    void restartIfStalled() override;

    Altimeter& altimeter() const { return *m_altimeter; }

private:
    void handle(const std::optional<AltitudeData>& data, const std::optional<AltimeterError>& error);
    void handlePresence(bool present);
    void notify() const;

    std::unique_ptr<Altimeter> m_altimeter;
    ProviderClock m_clock;
    EnvironmentAvailability m_availability = EnvironmentAvailability::inactive;
    std::optional<PressureReading> m_reading;
    CallbackSlot<UpdateCallback> m_onUpdate;
    // The handler's weak hold on this provider.
    std::shared_ptr<CMAltimeterProvider*> m_self;
};
