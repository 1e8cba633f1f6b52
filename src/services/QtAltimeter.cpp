/*
 * Turns pressure sensor readings into altitude deliveries for one handler. Starting stores the
 * handler and clears the reference pressure; each reading then passes through delivery(), and the
 * result or error goes to the handler until stopping clears it.
 */
#include "services/QtAltimeter.h"

#include "model/ElevationFusion.h"

#include <QPressureSensor>
#include <cmath>

QtAltimeter::QtAltimeter() = default;

QtAltimeter::~QtAltimeter()
{
    stopRelativeAltitudeUpdates();
}

std::pair<std::optional<AltitudeData>, std::optional<AltimeterError>>
QtAltimeter::delivery(double pascals, std::optional<double>& referenceHPA)
{
    const double hPa = pascals / 100.0;
    if (!ElevationFusion::isUsablePressure(hPa))
        return {std::nullopt, AltimeterError{QStringLiteral("The barometer reported an implausible pressure.")}};
    // Set only after the check above, so an implausible first reading never becomes the zero
    // level. If 101,325 Pa comes first, the reference is 1,013.25 hPa and the delivery is height 0
    // with 101.325 kPa.
    if (!referenceHPA)
        referenceHPA = hPa;
    const std::optional<double> height = ElevationFusion::relativeAltitude(hPa, *referenceHPA);
    if (!height)
        return {std::nullopt, AltimeterError{QStringLiteral("The barometer reported an implausible pressure.")}};
    return {AltitudeData{*height, pascals / 1000.0}, std::nullopt};
}

QPressureSensor* QtAltimeter::sensor() const
{
    // The backend is tried once and the answer kept, a negative one too, so later calls return
    // null without another attempt.
    if (!m_hasSensor) {
        auto* sensor = new QPressureSensor(const_cast<QtAltimeter*>(this));
        m_hasSensor = sensor->connectToBackend();
        if (*m_hasSensor) {
            connect(sensor, &QSensor::readingChanged, this, &QtAltimeter::handleReading);
            connect(sensor, &QSensor::sensorError, this, &QtAltimeter::handleError);
            m_sensor = sensor;
        } else {
            delete sensor;
        }
    }
    return m_sensor;
}

bool QtAltimeter::isRelativeAltitudeAvailable() const
{
    return sensor() != nullptr;
}

void QtAltimeter::startRelativeAltitudeUpdates(Handler handler)
{
    m_handler = std::move(handler);
    m_referenceHPA.reset();
    if (QPressureSensor* s = sensor())
        s->start();
}

void QtAltimeter::stopRelativeAltitudeUpdates()
{
    m_handler = nullptr;
    if (m_sensor)
        m_sensor->stop();
}

void QtAltimeter::handleReading()
{
    const QPressureReading* reading = m_sensor ? m_sensor->reading() : nullptr;
    if (!reading || !m_handler)
        return;
    const auto [data, error] = delivery(reading->pressure(), m_referenceHPA);
    const Handler handler = m_handler;  // the handler may stop the updates
    handler(data, error);
}

void QtAltimeter::handleError(int error)
{
    if (!m_handler)
        return;
    // Copied because a handler that stops the updates clears m_handler while it is still running.
    const Handler handler = m_handler;
    handler(std::nullopt, AltimeterError{QStringLiteral("Barometer error %1.").arg(error)});
}
