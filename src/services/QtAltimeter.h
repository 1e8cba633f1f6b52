#pragma once
// The Altimeter on Qt Sensors' QPressureSensor. The sensor reports pascals; a delivery carries
// kilopascals (Pa / 1,000) and the height above the first pressure since updates started, by the
// international barometric formula (ElevationFusion::relativeAltitude). A pressure that is not
// finite, or outside the formula's 300...1,200 hPa, is delivered as an error, as are sensor errors.
// Qt has no motion permission: the status is always authorized.
// Thread rule: the thread that created it (the main thread).

#include "services/Altimeter.h"

#include <QObject>
#include <optional>

class QPressureSensor;

class QtAltimeter final : public QObject, public Altimeter {
    Q_OBJECT
public:
    QtAltimeter();
    ~QtAltimeter() override;

    /// The delivery for one pressure in pascals, given the reference of the updates (the first
    /// usable pressure, hPa; set here when absent).
    static std::pair<std::optional<AltitudeData>, std::optional<AltimeterError>>
    delivery(double pascals, std::optional<double>& referenceHPA);

    bool isRelativeAltitudeAvailable() const override;
    AltimeterAuthorizationStatus authorizationStatus() const override
    {
        return AltimeterAuthorizationStatus::authorized;
    }
    void startRelativeAltitudeUpdates(Handler handler) override;
    void stopRelativeAltitudeUpdates() override;

private:
    void handleReading();
    void handleError(int error);
    QPressureSensor* sensor() const;

    mutable QPressureSensor* m_sensor = nullptr;  // made on first use
    mutable std::optional<bool> m_hasSensor;
    Handler m_handler;
    std::optional<double> m_referenceHPA;
};
