#pragma once
// Our platform layer for the barometer, shaped like a phone's altimeter: whether relative-altitude
// data exists, the motion permission, and start/stop of updates delivered to one handler.
//
// Implementations: QtAltimeter (Qt Sensors' QPressureSensor), IioAltimeter (a barometer of the
// kernel's IIO subsystem) and FakeAltimeter (scripted, tests). Altimeter::createDefault() gives the
// one BarometerChoice picks (BarometerChoice.h).
// Thread rule: one thread (the main thread); the handler is called there, from the event loop.

#include <QString>
#include <functional>
#include <memory>
#include <optional>

/// One barometer delivery.
struct AltitudeData {
    double relativeAltitude = 0;  ///< metres of height change since updates started
    double pressure = 0;          ///< station pressure, kilopascals
};

struct AltimeterError {
    QString localizedDescription;
};

/// The motion permission by its raw value; only `authorized` lets a stalled barometer restart.
enum class AltimeterAuthorizationStatus : int {
    notDetermined = 0,
    restricted = 1,
    denied = 2,
    authorized = 3
};

class Altimeter {
public:
    /// Each delivery carries data or an error (or, rarely, neither).
    using Handler = std::function<void(const std::optional<AltitudeData>&, const std::optional<AltimeterError>&)>;
    /// Whether the barometer is there (false: it went away; true: it came back).
    using AvailabilityHandler = std::function<void(bool present)>;

    virtual ~Altimeter() = default;

    virtual bool isRelativeAltitudeAvailable() const = 0;
    virtual AltimeterAuthorizationStatus authorizationStatus() const = 0;
    /// Replaces any earlier handler. The relative altitude counts from the first sample after this.
    virtual void startRelativeAltitudeUpdates(Handler handler) = 0;
    /// Drops the handler; nothing is delivered afterwards.
    virtual void stopRelativeAltitudeUpdates() = 0;
    /// Told, while updates run, when a barometer that can go away does or comes back. One that
    /// cannot (a phone's, Qt Sensors') never calls it. Taken by value: an override keeps it.
    virtual void setAvailabilityHandler(AvailabilityHandler) {}  // NOLINT(performance-unnecessary-value-param)

    static std::unique_ptr<Altimeter> createDefault();
};
