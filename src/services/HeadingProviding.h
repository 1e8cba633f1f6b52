#pragma once
// How the application state holds the heading provider. The provider calls onUpdate synchronously,
// on the main thread, once for every change of availability and once for every sample; a sample that
// itself makes the provider active gives two calls carrying the same reading. The callback may be
// replaced from inside a call; the call in progress finishes with the callback it started with.
// Thread rule: main thread only.

#include "services/HeadingAvailability.h"
#include "services/HeadingReading.h"

#include <functional>
#include <optional>

class HeadingProviding {
public:
    using UpdateCallback = std::function<void(HeadingAvailability, const std::optional<HeadingReading>&)>;

    virtual ~HeadingProviding() = default;

    virtual HeadingAvailability availability() const = 0;
    /// The last sample, or none.
    virtual std::optional<HeadingReading> reading() const = 0;

    /// Hands back a copy of exactly what was stored (empty when none was installed).
    virtual UpdateCallback onUpdate() const = 0;
    virtual void setOnUpdate(UpdateCallback callback) = 0;

    /// Acts only from inactive; repeated starts do nothing.
    virtual void start() = 0;
    /// Re-reads hardware and permission (on return to the foreground) and notifies once.
    virtual void refresh() = 0;
    /// Stops the platform's updates without changing the state or notifying (also done on
    /// destruction). A later refresh() with permission granted resumes them.
    virtual void stopUpdates() = 0;
};
