#pragma once
// Our platform layer for positions and compass headings, shaped like a phone's location manager so
// that the providers above it stay platform-neutral: an authorisation status, start and stop of
// location and heading updates, a delegate that receives the samples, and the background flags.
//
// Implementations:
//   QtLocationManager          positions from a QGeoPositionInfoSource (gpsd, GeoClue 2, a serial
//                              NMEA receiver), headings from Qt Sensors' QCompass
//   NmeaReplayLocationManager  an NMEA log replayed at its recorded pace
//   FakeLocationManager        scripted, for tests
// LocationManager::createDefault() picks the position source (PositionSourceChoice.h).
//
// Permission and the source. authorizationStatus() is the permission; isSourceAvailable() says
// whether the source can deliver positions now (false: none was found, the device or daemon went
// away, or no position came within the bound). A manager that finds its source gone reports a
// failure with the code sourceUnavailable; the next position it delivers means it is back.
//
// Conventions of the samples (as the providers expect them):
//   - an accuracy below zero means "not known / not valid" (the value beside it is then unusable);
//   - PlatformLocation::altitudeMSL is the height above mean sea level the platform reported, and
//     PlatformLocation::altitude the same height above the WGS84 ellipsoid, metres (NaN where the
//     geoid is not known);
//   - headings are degrees clockwise from north, not necessarily normalised; trueHeading < 0 when
//     there is no true heading.
// Thread rule: a manager and its delegate live on one thread (the main thread); every delegate call
// arrives there, synchronously from the manager's own event handling.

#include "model/Instant.h"
#include "services/AuthorizationStatus.h"

#include <QString>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>

/// One position sample.
struct PlatformLocation {
    double latitude = 0;             ///< degrees
    double longitude = 0;            ///< degrees
    double altitude = 0;             ///< metres above the ellipsoid; valid only with verticalAccuracy >= 0 and finite
    double horizontalAccuracy = -1;  ///< metres; < 0: the position is not valid
    double verticalAccuracy = -1;    ///< metres; < 0: no altitude
    Instant timestamp;               ///< when the position was taken
    /// Metres above mean sea level; valid only with verticalAccuracy >= 0; NaN when not reported.
    /// Last, so that initialisers in field order written before it still mean what they say.
    double altitudeMSL = std::numeric_limits<double>::quiet_NaN();
};

/// One compass sample.
struct PlatformHeading {
    double magneticHeading = 0;   ///< degrees from magnetic north
    double trueHeading = -1;      ///< degrees from true north; < 0 when not known
    double headingAccuracy = -1;  ///< degrees; < 0 when the heading is not valid (uncalibrated)
    Instant timestamp;            ///< when the sample was taken (wall clock)
};

/// A failure reported by a manager. isLocationError marks our own location codes below; other
/// failures carry a description only.
struct LocationError {
    /// sourceUnavailable: the position source cannot deliver now (missing, gone, or silent past
    /// the bound); its next position ends that.
    enum Code : int {
        locationUnknown = 0,
        denied = 1,
        network = 2,
        headingFailure = 3,
        sourceUnavailable = 4
    };

    bool isLocationError = true;
    int code = locationUnknown;
    QString localizedDescription;

    bool isDenial() const { return isLocationError && code == denied; }
    bool isSourceUnavailable() const { return isLocationError && code == sourceUnavailable; }
};

class LocationManager;

/// What a manager tells its delegate. Every method has an empty default.
class LocationManagerDelegate {
public:
    virtual void locationManagerDidChangeAuthorization(LocationManager&) {}
    /// locations holds at least one sample for real managers; oldest first.
    virtual void locationManagerDidUpdateLocations(LocationManager&, std::span<const PlatformLocation>) {}
    virtual void locationManagerDidUpdateHeading(LocationManager&, const PlatformHeading&) {}
    virtual void locationManagerDidFailWithError(LocationManager&, const LocationError&) {}
    /// Whether the platform may show its compass calibration prompt.
    virtual bool locationManagerShouldDisplayHeadingCalibration(LocationManager&) { return false; }

protected:
    ~LocationManagerDelegate() = default;
};

/// Metres of desired accuracy, as the providers ask for them.
inline constexpr double kLocationAccuracyNearestTenMeters = 10.0;
inline constexpr double kLocationAccuracyThreeKilometers = 3000.0;
/// Heading filter meaning "deliver every change".
inline constexpr double kHeadingFilterNone = -1.0;

/// A height in metres of the geoid above the ellipsoid at (latitude, longitude) in degrees; NaN where
/// unknown. Sources that report heights above mean sea level add it to give ellipsoidal heights.
using UndulationFunction = std::function<double(double latitude, double longitude)>;

class LocationManager {
public:
    virtual ~LocationManager() = default;

    /// The delegate is not owned; set it to nullptr before the delegate goes away.
    virtual void setDelegate(LocationManagerDelegate* delegate) = 0;
    virtual LocationManagerDelegate* delegate() const = 0;

    virtual AuthorizationStatus authorizationStatus() const = 0;
    /// Whether the position source can deliver positions now (see above). Permission aside.
    virtual bool isSourceAvailable() const { return true; }
    virtual void requestWhenInUseAuthorization() = 0;
    /// Whether the device has a compass.
    virtual bool headingAvailable() const = 0;

    virtual void setDesiredAccuracy(double metres) = 0;
    virtual double desiredAccuracy() const = 0;
    virtual void setHeadingFilter(double degrees) = 0;
    virtual double headingFilter() const = 0;

    virtual void startUpdatingLocation() = 0;
    virtual void stopUpdatingLocation() = 0;
    virtual void startUpdatingHeading() = 0;
    virtual void stopUpdatingHeading() = 0;

    /// The most recent heading sample since heading updates started, if any.
    virtual std::optional<PlatformHeading> heading() const = 0;

    virtual void setAllowsBackgroundLocationUpdates(bool on) = 0;
    virtual bool allowsBackgroundLocationUpdates() const = 0;
    virtual void setShowsBackgroundLocationIndicator(bool on) = 0;
    virtual bool showsBackgroundLocationIndicator() const = 0;

    /// What a manager's positions are for. The heading provider's manager needs positions only for
    /// the magnetic variation: it never opens a receiver, which one reader must own, and takes the
    /// fixes that the position manager's reader of it delivers (PositionSourceChoice.h).
    enum class Use {
        positions,
        headingsOnly
    };

    /// The manager for this system, with the position source that PositionSourceChoice picks from
    /// the environment (FELLMARK_POSITION, FELLMARK_NMEA_LOG) and what runs here; the choice and
    /// its reason go to the log. The undulation turns the sources' heights above mean sea level
    /// into ellipsoidal heights; without it (or where it gives NaN) fixes carry their height above
    /// sea level only. It is called on the main thread for every position, so it may reach data
    /// loaded after the manager was made (for instance the app's geoid grid).
    static std::unique_ptr<LocationManager> createDefault(UndulationFunction undulation = {}, Use use = Use::positions);
};
