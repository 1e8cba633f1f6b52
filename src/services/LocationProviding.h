#pragma once
// How the application state holds the location provider. The provider calls onUpdate synchronously,
// on the main thread, once for every change of availability and once for every accepted fix; a fix
// that itself makes the provider active gives two calls carrying the same fix. The recorder chains
// itself onto the callback (reads it, installs one that calls the old one first), so onUpdate()
// hands back exactly what was stored. The callback may be replaced from inside a call; the call in
// progress finishes with the callback it started with.
// Thread rule: main thread only.

#include "services/LocationAvailability.h"
#include "services/LocationFix.h"

#include <functional>
#include <optional>

class LocationProviding {
public:
    using UpdateCallback = std::function<void(LocationAvailability, const std::optional<LocationFix>&)>;

    virtual ~LocationProviding() = default;

    virtual LocationAvailability availability() const = 0;
    /// The last accepted fix, or none.
    virtual std::optional<LocationFix> fix() const = 0;

    virtual UpdateCallback onUpdate() const = 0;
    virtual void setOnUpdate(UpdateCallback callback) = 0;

    /// Acts only from inactive; repeated starts do nothing and log nothing.
    virtual void start() = 0;
    /// Re-reads permission (on return to the foreground) and notifies once.
    virtual void refreshAuthorization() = 0;
    /// Asks the platform for permission again where it can be asked (a desktop re-tries its
    /// position source), then re-reads it as refreshAuthorization() does. Only after start().
    virtual void requestAuthorization() { refreshAuthorization(); }
    /// Background updates and their indicator, on while a walk is recorded. Does not notify.
    virtual void setBackgroundUpdates(bool on) = 0;
    /// Stops the platform's updates without changing the state or notifying (also done on
    /// destruction). A later refreshAuthorization() with permission granted resumes them.
    virtual void stopUpdates() = 0;
};
