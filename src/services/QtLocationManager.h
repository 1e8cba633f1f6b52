#pragma once
// The LocationManager on Qt: positions from a QGeoPositionInfoSource, headings from Qt Sensors'
// QCompass.
//
// Permission. Qt 6.4 has no permission API, so the status is derived from what the source does:
//   the source reported QGeoPositionInfoSource::AccessError   denied, for the manager's life; the
//                                                             delegate also gets a denial error
//                                                             (code 1)
//   otherwise (also without a source)                         authorizedWhenInUse
// Asking for permission again (requestWhenInUseAuthorization) is the desktop's re-check: the
// denial is forgotten, a manager without a source asks its source factory once more, and a source
// that is unavailable (below) is started afresh. The answer comes when updates start: a source
// that still refuses reports AccessError again.
//
// The source's availability (isSourceAvailable). It is false without a source, after the source
// reported ClosedError, UnknownSourceError or UpdateTimeoutError, and when no position came within
// the bound: Timing::firstFix (30 s) after updates start, and, for a source that sends steadily,
// Timing::steadyFix (10 s) after the last position. Each of these reaches the delegate as a failure with
// the code sourceUnavailable (once per loss). The next valid position (valid coordinate,
// horizontal accuracy 0 or more) makes it true again. Every source is taken to send steadily (a
// receiver's 1 Hz) unless it carries the property sendsOnlyChangesProperty set to true (GeoClue 2
// does: it sends a position only when it changes); such a source is watched only until its first
// position after a start.
// While updates are wanted and there is no source, the factory (if any) is asked again every
// Timing::lookAgain (10 s: a receiver plugged in, gpsd started).
//
// Heights. Qt's sources report the altitude above mean sea level (QGeoCoordinate::altitude; NMEA's
// GGA field): the location's altitudeMSL is that value as it came. The manager adds the geoid
// undulation at the fix to give the ellipsoidal height (altitude); with no undulation function, or
// where it gives NaN, altitude is NaN and the fix carries its sea-level height alone. Without a
// vertical accuracy, or without a finite altitude from the source, the location's vertical
// accuracy is -1: the fix then carries no height rather than a wrong one.
//
// Heading. QCompass gives the azimuth from magnetic north. A true heading exists only when the
// position source reported a magnetic variation (QGeoPositionInfo::MagneticVariation, east
// positive): true = magnetic + variation; otherwise trueHeading is -1. QCompass reports a
// calibration level in [0, 1] in place of an accuracy; it maps to degrees as
//   level <= 0 or not finite   -1 (uncalibrated: the heading is not valid)
//   0 < level <= 1             5 / level degrees, at most 180 (1 -> 5°, 0.5 -> 10°, 1/3 -> 15°,
//                              0.25 -> 20°; below 1/3 the calibration prompt is due)
// Sample times are the wall clock when the reading is handled (sensor time stamps count from an
// arbitrary point).
//
// Desired accuracy of 1 km or coarser prefers non-satellite methods, anything finer all methods.
// Every wait is a single-shot timer; nothing polls.
// Background flags are kept and reported; a desktop has no background mode to switch.
// Thread rule: the thread that created it (the main thread); it has that thread's event loop deliver.

#include "services/LocationManager.h"

#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>

class QCompass;

class QtLocationManager : public QObject, public LocationManager {
    Q_OBJECT
public:
    /// The waits described above.
    struct Timing {
        std::chrono::milliseconds firstFix{30'000};
        std::chrono::milliseconds steadyFix{10'000};
        std::chrono::milliseconds lookAgain{10'000};
    };
    /// A source's property (bool): it sends positions only when they change.
    static constexpr char sendsOnlyChangesProperty[] = "fellmarkSendsOnlyChanges";

    /// Takes ownership of source, which may be null (no location service).
    QtLocationManager(QGeoPositionInfoSource* source, UndulationFunction undulation);
    ~QtLocationManager() override;

    /// Where a manager without a source looks for one (none by default). The manager owns what it
    /// returns; null means there is still none.
    void setSourceFactory(std::function<QGeoPositionInfoSource*()> factory) { m_sourceFactory = std::move(factory); }
    /// Tests shorten the waits.
    void setTiming(Timing timing);

    /// The mapping described above, for one position.
    static PlatformLocation toPlatformLocation(const QGeoPositionInfo& info, const UndulationFunction& undulation);
    /// Degrees of heading accuracy for a QCompass calibration level (see above).
    static double accuracyForCalibrationLevel(double level);

    QGeoPositionInfoSource* source() const { return m_source; }

    void setDelegate(LocationManagerDelegate* delegate) override { m_delegate = delegate; }
    LocationManagerDelegate* delegate() const override { return m_delegate; }
    AuthorizationStatus authorizationStatus() const override;
    bool isSourceAvailable() const override { return m_source && m_sourceAvailable; }
    void requestWhenInUseAuthorization() override;
    bool headingAvailable() const override;
    void setDesiredAccuracy(double metres) override;
    double desiredAccuracy() const override { return m_desiredAccuracy; }
    void setHeadingFilter(double degrees) override;
    double headingFilter() const override { return m_headingFilter; }
    void startUpdatingLocation() override;
    void stopUpdatingLocation() override;
    void startUpdatingHeading() override;
    void stopUpdatingHeading() override;
    std::optional<PlatformHeading> heading() const override { return m_heading; }
    void setAllowsBackgroundLocationUpdates(bool on) override { m_allowsBackground = on; }
    bool allowsBackgroundLocationUpdates() const override { return m_allowsBackground; }
    void setShowsBackgroundLocationIndicator(bool on) override { m_showsIndicator = on; }
    bool showsBackgroundLocationIndicator() const override { return m_showsIndicator; }

private:
    void adoptSource(QGeoPositionInfoSource* source);
    void lookForSource();
    void startSource();
    void handlePosition(const QGeoPositionInfo& info);
    void handleSourceError(QGeoPositionInfoSource::Error error);
    void reportUnavailable(const QString& description);
    void handleCompassReading();
    QCompass* compass() const;

    QPointer<QGeoPositionInfoSource> m_source;
    std::function<QGeoPositionInfoSource*()> m_sourceFactory;
    UndulationFunction m_undulation;
    LocationManagerDelegate* m_delegate = nullptr;
    mutable QCompass* m_compass = nullptr;  // made on first use
    mutable std::optional<bool> m_hasCompass;
    bool m_accessDenied = false;
    bool m_updatingLocation = false;
    bool m_sourceAvailable = true;  // with a source
    bool m_steadySource = true;
    Timing m_timing;
    QTimer m_fixWatch;   // no position within the bound
    QTimer m_lookAgain;  // no source yet
    double m_desiredAccuracy = kLocationAccuracyNearestTenMeters;
    double m_headingFilter = kHeadingFilterNone;
    std::optional<double> m_magneticVariation;  // of the last position that reported one
    std::optional<PlatformHeading> m_heading;
    bool m_allowsBackground = false;
    bool m_showsIndicator = false;
};
