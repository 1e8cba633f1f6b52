/*
 * Feeds positions and compass readings to a delegate and keeps track of whether the position
 * source can be relied on. A source is adopted at construction or later from the factory, and
 * startSource() starts it together with a watch timer. Valid positions rearm or end that watch,
 * while its expiry or a source error goes through reportUnavailable(), except for a denial, which
 * also stops the updates. The two inputs meet in the magnetic variation: handlePosition() stores
 * it and handleCompassReading() needs it for a true heading.
 */
#include "services/QtLocationManager.h"

#include "services/ProviderClock.h"

#include <QCompass>
#include <QSensor>
#include <algorithm>
#include <cmath>

namespace {

QString sourceErrorText(QGeoPositionInfoSource::Error error)
{
    switch (error) {
    case QGeoPositionInfoSource::AccessError: return QStringLiteral("Access to the position source was denied.");
    case QGeoPositionInfoSource::ClosedError: return QStringLiteral("The position source was closed.");
    case QGeoPositionInfoSource::UpdateTimeoutError: return QStringLiteral("The position source stopped sending positions.");
    default: return QStringLiteral("The position source failed.");
    }
}

bool isValidPosition(const PlatformLocation& location)
{
    // Comparisons with NaN are false, so an invalid coordinate fails here, as does the -1 that
    // stands for a missing accuracy.
    return location.latitude >= -90 && location.latitude <= 90 && location.longitude >= -180
           && location.longitude <= 180 && location.horizontalAccuracy >= 0;
}

}  // namespace

QtLocationManager::QtLocationManager(QGeoPositionInfoSource* source, UndulationFunction undulation)
    : m_undulation(std::move(undulation))
{
    m_fixWatch.setSingleShot(true);
    connect(&m_fixWatch, &QTimer::timeout, this, [this] {
        // The interval is in milliseconds, so a bound of 30,000 is reported as 30 s.
        const auto bound = m_fixWatch.intervalAsDuration();
        reportUnavailable(QStringLiteral("No position arrived in %1 s.").arg(double(bound.count()) / 1000.0));
    });
    m_lookAgain.setSingleShot(true);
    m_lookAgain.setInterval(m_timing.lookAgain);
    connect(&m_lookAgain, &QTimer::timeout, this, [this] {
        lookForSource();
        // The timer is single-shot and rearms itself until a source turns up.
        if (!m_source)
            m_lookAgain.start();
    });
    adoptSource(source);
}

void QtLocationManager::adoptSource(QGeoPositionInfoSource* source)
{
    m_source = source;
    if (!m_source)
        return;
    m_source->setParent(this);
    // Presumed available until an error or the watch says otherwise, so that the first loss is
    // reported.
    m_sourceAvailable = true;
    m_steadySource = !m_source->property(sendsOnlyChangesProperty).toBool();
    connect(m_source, &QGeoPositionInfoSource::positionUpdated, this, &QtLocationManager::handlePosition);
    connect(m_source, &QGeoPositionInfoSource::errorOccurred, this, &QtLocationManager::handleSourceError);
}

void QtLocationManager::lookForSource()
{
    if (m_source || !m_sourceFactory)
        return;
    adoptSource(m_sourceFactory());
    if (!m_source)
        return;
    // The accuracy may have been chosen while there was no source to pass it to.
    setDesiredAccuracy(m_desiredAccuracy);
    m_lookAgain.stop();
    if (m_updatingLocation)
        startSource();
}

void QtLocationManager::setTiming(Timing timing)
{
    // The two position bounds take effect when the watch is next started; a watch already running
    // keeps its old one.
    m_timing = timing;
    m_lookAgain.setInterval(m_timing.lookAgain);
}

void QtLocationManager::requestWhenInUseAuthorization()
{
    lookForSource();
    // A denial also ended the updates, so forgetting it does not resume them:
    // startUpdatingLocation() has to be called again.
    m_accessDenied = false;
    // Asked again while the source is gone or silent: it is tried afresh now (gpsd reconnected, the
    // device reopened, the bound started again) rather than at its next retry.
    if (m_source && !m_sourceAvailable && m_updatingLocation) {
        // The source stays marked unavailable until a valid position arrives, so if this attempt
        // fails too, the delegate is not told a second time.
        m_source->stopUpdates();
        startSource();
    }
}

QtLocationManager::~QtLocationManager()
{
    // Cleared first, so nothing that happens while stopping reaches the delegate.
    m_delegate = nullptr;
    stopUpdatingHeading();
    stopUpdatingLocation();
}

PlatformLocation QtLocationManager::toPlatformLocation(const QGeoPositionInfo& info,
                                                       const UndulationFunction& undulation)
{
    PlatformLocation location;
    const QGeoCoordinate coordinate = info.coordinate();
    location.latitude = coordinate.latitude();  // NaN when the coordinate is not valid
    location.longitude = coordinate.longitude();
    location.horizontalAccuracy = -1;
    if (coordinate.isValid() && info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy))
        location.horizontalAccuracy = info.attribute(QGeoPositionInfo::HorizontalAccuracy);
    if (!std::isfinite(location.horizontalAccuracy))
        location.horizontalAccuracy = -1;

    // A negative accuracy marks the height as unusable and stays unless both altitude and accuracy
    // pass the checks below.
    location.verticalAccuracy = -1;
    location.altitude = 0;
    if (coordinate.type() == QGeoCoordinate::Coordinate3D && info.hasAttribute(QGeoPositionInfo::VerticalAccuracy)) {
        const double aboveSeaLevel = coordinate.altitude();
        const double accuracy = info.attribute(QGeoPositionInfo::VerticalAccuracy);
        if (std::isfinite(aboveSeaLevel) && std::isfinite(accuracy) && accuracy >= 0) {
            location.altitudeMSL = aboveSeaLevel;
            const double geoid = undulation ? undulation(coordinate.latitude(), coordinate.longitude()) : std::nan("");
            // For example, 100 m above sea level with an undulation of 45 m gives an ellipsoidal
            // height of 145 m.
            location.altitude = aboveSeaLevel + geoid;  // NaN where the geoid is not known
            location.verticalAccuracy = accuracy;
        }
    }

    const QDateTime time = info.timestamp();
    location.timestamp = time.isValid() ? Instant::fromDateTime(time)
                                        : Instant::fromSecondsSince1970(std::nan(""));
    return location;
}

double QtLocationManager::accuracyForCalibrationLevel(double level)
{
    if (!(level > 0))  // also NaN
        return -1;
    // Levels above 1 count as 1, so the result is never better than 5 degrees. A level of 0.01
    // would give 500 and is held at 180.
    return std::min(5.0 / std::min(level, 1.0), 180.0);
}

AuthorizationStatus QtLocationManager::authorizationStatus() const
{
    return m_accessDenied ? AuthorizationStatus::denied : AuthorizationStatus::authorizedWhenInUse;
}

QCompass* QtLocationManager::compass() const
{
    // Looked for once and remembered either way, so without a compass backend later calls return
    // null at once.
    if (!m_hasCompass) {
        auto* compass = new QCompass(const_cast<QtLocationManager*>(this));
        m_hasCompass = compass->connectToBackend();
        if (*m_hasCompass) {
            // The filter may have been set before the compass existed. Only its sign matters here:
            // a positive filter skips repeated readings, and its size is not used.
            compass->setSkipDuplicates(m_headingFilter > 0);
            connect(compass, &QSensor::readingChanged, this, &QtLocationManager::handleCompassReading);
            m_compass = compass;
        } else {
            delete compass;
        }
    }
    return m_compass;
}

bool QtLocationManager::headingAvailable() const
{
    return compass() != nullptr;
}

void QtLocationManager::setDesiredAccuracy(double metres)
{
    m_desiredAccuracy = metres;
    if (m_source)
        m_source->setPreferredPositioningMethods(
            metres >= 1000.0 ? QGeoPositionInfoSource::NonSatellitePositioningMethods
                             : QGeoPositionInfoSource::AllPositioningMethods);
}

void QtLocationManager::setHeadingFilter(double degrees)
{
    m_headingFilter = degrees;
    if (m_compass)
        m_compass->setSkipDuplicates(degrees > 0);
}

void QtLocationManager::startUpdatingLocation()
{
    if (m_accessDenied || m_updatingLocation)
        return;
    // Set before looking for a source, because lookForSource() starts a newly found one only when
    // updates are wanted.
    m_updatingLocation = true;
    if (m_source) {
        startSource();
        return;
    }
    lookForSource();
    if (!m_source && m_sourceFactory)
        m_lookAgain.start();
}

void QtLocationManager::startSource()
{
    // The watch runs before the source starts, so an error reported during startUpdates() can
    // still stop it.
    m_fixWatch.start(m_timing.firstFix);
    m_source->startUpdates();
}

void QtLocationManager::stopUpdatingLocation()
{
    if (!m_updatingLocation)
        return;
    m_updatingLocation = false;
    m_fixWatch.stop();
    m_lookAgain.stop();
    if (m_source)
        m_source->stopUpdates();
}

void QtLocationManager::reportUnavailable(const QString& description)
{
    m_fixWatch.stop();
    // Reports each loss once: a timeout after an error, or a repeated error, ends here until a
    // valid position or a newly adopted source sets the flag again.
    if (!m_sourceAvailable)
        return;
    m_sourceAvailable = false;
    if (m_delegate)
        m_delegate->locationManagerDidFailWithError(*this, {true, LocationError::sourceUnavailable, description});
}

void QtLocationManager::startUpdatingHeading()
{
    if (QCompass* c = compass())
        c->start();
}

void QtLocationManager::stopUpdatingHeading()
{
    if (m_compass)
        m_compass->stop();
    // Without this, heading() would go on returning the last reading after the compass has
    // stopped.
    m_heading.reset();
}

void QtLocationManager::handlePosition(const QGeoPositionInfo& info)
{
    if (info.hasAttribute(QGeoPositionInfo::MagneticVariation)) {
        const double variation = info.attribute(QGeoPositionInfo::MagneticVariation);
        if (std::isfinite(variation))
            m_magneticVariation = variation;
    }
    const PlatformLocation location = toPlatformLocation(info, m_undulation);
    // A position that arrives after stopping must not rearm the watch, and an invalid one neither
    // rearms it nor restores availability. The delegate gets both all the same.
    if (m_updatingLocation && isValidPosition(location)) {
        m_sourceAvailable = true;
        if (m_steadySource)
            m_fixWatch.start(m_timing.steadyFix);
        else
            m_fixWatch.stop();
    }
    if (m_delegate)
        m_delegate->locationManagerDidUpdateLocations(*this, std::span(&location, 1));
}

void QtLocationManager::handleSourceError(QGeoPositionInfoSource::Error error)
{
    if (error == QGeoPositionInfoSource::NoError)
        return;
    if (error != QGeoPositionInfoSource::AccessError) {
        reportUnavailable(sourceErrorText(error));
        return;
    }
    // The denial is recorded and the updates stopped before the delegate hears of it, so a
    // delegate that asks for the status in its callback already sees denied.
    m_accessDenied = true;
    stopUpdatingLocation();
    if (m_delegate)
        m_delegate->locationManagerDidFailWithError(*this, {true, LocationError::denied, sourceErrorText(error)});
}

void QtLocationManager::handleCompassReading()
{
    const QCompassReading* reading = m_compass ? m_compass->reading() : nullptr;
    if (!reading)
        return;
    PlatformHeading heading;
    heading.magneticHeading = reading->azimuth();
    heading.trueHeading = m_magneticVariation ? heading.magneticHeading + *m_magneticVariation : -1.0;
    // Here 1 + (-3) = -2, which becomes 358. The check for a variation keeps the -1 that means no
    // true heading from turning into 359.
    if (heading.trueHeading < 0 && m_magneticVariation)  // e.g. 1° magnetic with 3° west variation
        heading.trueHeading += 360.0;
    heading.headingAccuracy = accuracyForCalibrationLevel(reading->calibrationLevel());
    heading.timestamp = systemClockNow();
    // Stored before the delegate is called, so heading() already returns this reading inside the
    // callback.
    m_heading = heading;
    if (m_delegate)
        m_delegate->locationManagerDidUpdateHeading(*this, heading);
}
