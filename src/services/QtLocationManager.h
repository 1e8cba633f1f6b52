#pragma once
// The LocationManager on Qt: positions from a QGeoPositionInfoSource, headings from Qt Sensors'
// QCompass.
//
// Permission. Qt 6.4 has no permission API, so the status is derived from what the source does:
//   no position source at all (the system has no location service)  denied
//   the source reported QGeoPositionInfoSource::AccessError           denied, for the manager's life;
//                                                                     the delegate also gets a denial
//                                                                     error (code 1)
//   otherwise                                                         authorizedWhenInUse
// Asking for permission again (requestWhenInUseAuthorization) is the desktop's re-check: the
// denial is forgotten, and a manager without a source asks its source factory once more (the
// system's location service may have started since). The answer comes when updates start: a
// source that still refuses reports AccessError again.
// Other source errors reach the delegate as non-denial errors (ClosedError, UnknownSourceError,
// UpdateTimeoutError -> locationUnknown).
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
// Background flags are kept and reported; a desktop has no background mode to switch.
// Thread rule: the thread that created it (the main thread); it has that thread's event loop deliver.

#include "services/LocationManager.h"

#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>
#include <QObject>
#include <QPointer>
#include <functional>

class QCompass;

class QtLocationManager : public QObject, public LocationManager {
    Q_OBJECT
public:
    /// Takes ownership of source, which may be null (no location service).
    QtLocationManager(QGeoPositionInfoSource* source, UndulationFunction undulation);
    ~QtLocationManager() override;

    /// Qt's default source (createDefaultSource) and the compass; a re-check asks Qt again.
    static std::unique_ptr<QtLocationManager> createDefault(UndulationFunction undulation = {});

    /// Where a re-check without a source looks for one (none by default). The manager owns what
    /// it returns; null means there is still none.
    void setSourceFactory(std::function<QGeoPositionInfoSource*()> factory) { m_sourceFactory = std::move(factory); }

    /// The mapping described above, for one position.
    static PlatformLocation toPlatformLocation(const QGeoPositionInfo& info, const UndulationFunction& undulation);
    /// Degrees of heading accuracy for a QCompass calibration level (see above).
    static double accuracyForCalibrationLevel(double level);

    QGeoPositionInfoSource* source() const { return m_source; }

    void setDelegate(LocationManagerDelegate* delegate) override { m_delegate = delegate; }
    LocationManagerDelegate* delegate() const override { return m_delegate; }
    AuthorizationStatus authorizationStatus() const override;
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
    void handlePosition(const QGeoPositionInfo& info);
    void handleSourceError(QGeoPositionInfoSource::Error error);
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
    double m_desiredAccuracy = kLocationAccuracyNearestTenMeters;
    double m_headingFilter = kHeadingFilterNone;
    std::optional<double> m_magneticVariation;  // of the last position that reported one
    std::optional<PlatformHeading> m_heading;
    bool m_allowsBackground = false;
    bool m_showsIndicator = false;
};
