/*
 * Lets a test stand in for the hardware: registerTestSensors() makes Qt build its backends from
 * the factories, start() marks a backend as the active one for its reading type, and pushCompass()
 * fills that backend's reading and publishes it. Register before a sensor connects to a backend,
 * and start the sensor before pushing values.
 */
#pragma once
// A compass and a pressure sensor that the test drives, registered with Qt Sensors as the backends
// every QCompass and QPressureSensor of the program gets.
#include <QCompass>
#include <QPressureSensor>
#include <QSensorBackend>
#include <QSensorManager>
#include <gtest/gtest.h>

template <typename Reading>
class TestBackend final : public QSensorBackend {
public:
    explicit TestBackend(QSensor* sensor) : QSensorBackend(sensor)
    {
        setReading<Reading>(&reading);
        addDataRate(1, 100);
    }
    void start() override { active = this; }
    void stop() override
    {
        // A second sensor may have started since and taken over; stopping the first must not cut
        // it off.
        if (active == this)
            active = nullptr;
    }
    void publish() { newReadingAvailable(); }

    Reading reading;
    inline static TestBackend* active = nullptr;
};

template <typename Reading>
class TestBackendFactory final : public QSensorBackendFactory {
public:
    QSensorBackend* createBackend(QSensor* sensor) override { return new TestBackend<Reading>(sensor); }
};

using CompassBackend = TestBackend<QCompassReading>;
using PressureBackend = TestBackend<QPressureReading>;

inline void registerTestSensors()
{
    static TestBackendFactory<QCompassReading> compass;
    static TestBackendFactory<QPressureReading> pressure;
    // Runs once however often tests call it; the factories are static because Qt keeps pointers to
    // them.
    static const bool once = [] {
        QSensorManager::registerBackend(QCompass::sensorType, "fellmark.test.compass", &compass);
        QSensorManager::registerBackend(QPressureSensor::sensorType, "fellmark.test.pressure", &pressure);
        // Over any backend of the system's (iio-sensor-proxy's plugin), should one be loaded.
        QSensorManager::setDefaultBackend(QCompass::sensorType, "fellmark.test.compass");
        QSensorManager::setDefaultBackend(QPressureSensor::sensorType, "fellmark.test.pressure");
        return true;
    }();
    (void)once;
}

inline void pushCompass(double azimuth, double calibration)
{
    // A failed assertion leaves only this helper, so the calling test goes on.
    ASSERT_NE(CompassBackend::active, nullptr) << "compass not started";
    CompassBackend::active->reading.setAzimuth(azimuth);
    CompassBackend::active->reading.setCalibrationLevel(calibration);
    CompassBackend::active->publish();
}
