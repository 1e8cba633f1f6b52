#pragma once
// How the application state holds the barometer provider. The provider calls onUpdate synchronously,
// on the main thread, once for every change of availability and once for every sample. The callback
// may be replaced from inside a call; the call in progress finishes with the callback it started with.
// Thread rule: main thread only.

#include "services/EnvironmentAvailability.h"
#include "services/PressureReading.h"

#include <functional>
#include <optional>

class EnvironmentProviding {
public:
    using UpdateCallback =
        std::function<void(EnvironmentAvailability, const std::optional<PressureReading>&)>;

    virtual ~EnvironmentProviding() = default;

    virtual EnvironmentAvailability availability() const = 0;
    /// The last sample, or none.
    virtual std::optional<PressureReading> reading() const = 0;

    virtual UpdateCallback onUpdate() const = 0;
    virtual void setOnUpdate(UpdateCallback callback) = 0;

    /// Acts only from inactive: active (updates requested) or unavailable, notified once.
    virtual void start() = 0;
    /// Stops updates, becomes inactive, notifies with the old reading, then drops it.
    virtual void stop() = 0;
    /// On return to the foreground: restarts updates that have delivered nothing yet although
    /// permission is granted (stop, then start).
    virtual void restartIfStalled() = 0;
};
