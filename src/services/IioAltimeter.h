#pragma once
// The Altimeter on a barometer of the Linux kernel's IIO subsystem (bmp280, lps22hb, ms5611, dps310
// and the like), read from its sysfs folder, e.g. /sys/bus/iio/devices/iio:device0:
//   in_pressure_input                       kilopascals, as the driver computed them; else
//   (in_pressure_raw + in_pressure_offset) x in_pressure_scale
//                                           kilopascals, the kernel's rule for raw channels (the
//                                           offset is added before scaling; no offset file: 0, no
//                                           scale file: 1)
// An indexed channel (in_pressure0_input, in_pressure0_raw, with in_pressure0_scale or the shared
// in_pressure_scale) is read the same way.
//
// The folder is read every pollIntervalMs (unless told otherwise) while updates run: about the pace of a phone's altimeter,
// which is what the altitude page's pressure history (its last 24 samples) and the relative
// altitude expect. Each sample goes through QtAltimeter::delivery (kilopascals x 1,000 = pascals),
// so the relative altitude counts from the first usable pressure after the start, as Qt Sensors'
// barometer does. A value that is not a number (or NaN, infinite, negative) or that the barometric
// formula cannot use (outside 300...1,200 hPa, such as 10^9) is dropped with a log line (lcDiag),
// at most one a minute with the count of those dropped in between.
//
// A device that goes away (the folder or its pressure file gone, a read that fails), or is not there
// when the updates start, is reported to the availability handler as false, once; the folder is
// still looked at on every poll, and the first good sample after that reports true again before it
// is delivered. The first look is queued, never made inside startRelativeAltitudeUpdates().
// There is no permission to ask for: the status is authorized (a folder the user cannot read is a
// device that is not there).
// Thread rule: the thread that made it, with its event loop; the handlers are called there. The
// files are read on a thread of its own (a sysfs read can wait for the sensor's conversion, tens of
// milliseconds with some drivers), one read at a time; destroying it waits for a read under way.

#include "services/Altimeter.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <optional>

class IioAltimeter final : public QObject, public Altimeter {
    Q_OBJECT
public:
    static constexpr int pollIntervalMs = 1000;
    static constexpr int problemLogIntervalMs = 60'000;
    static constexpr char defaultRoot[] = "/sys/bus/iio/devices";

    /// One look at a device folder: a pressure in kilopascals, or why there is none.
    struct Sample {
        std::optional<double> kilopascals;
        bool deviceMissing = false;  ///< no pressure channel (or folder) to read
        QString problem;             ///< for the log: what was wrong with the value
    };

    explicit IioAltimeter(QString deviceFolder, int pollMs = pollIntervalMs, QObject* parent = nullptr);
    ~IioAltimeter() override;

    /// The first folder under root (iio:device0, iio:device1, ... in their numeric order) with a
    /// pressure channel, or an empty string.
    static QString findDevice(const QString& root = QString::fromLatin1(defaultRoot));
    /// Whether the folder has a pressure channel now.
    static bool hasPressureChannel(const QString& deviceFolder);
    /// Reads the folder's pressure once.
    static Sample read(const QString& deviceFolder);

    QString deviceFolder() const { return m_folder; }

    /// True: a device was named or found. Whether it is there at a given moment goes to the
    /// availability handler, so that a device named before it is plugged in is read once it is.
    bool isRelativeAltitudeAvailable() const override { return true; }
    AltimeterAuthorizationStatus authorizationStatus() const override
    {
        return AltimeterAuthorizationStatus::authorized;
    }
    void startRelativeAltitudeUpdates(Handler handler) override;
    void stopRelativeAltitudeUpdates() override;
    void setAvailabilityHandler(AvailabilityHandler handler) override { m_availabilityHandler = std::move(handler); }

private:
    void poll();
    void take(const Sample& sample);
    void logProblem(const QString& problem);

    QString m_folder;
    QTimer m_timer;
    QThreadPool m_readers;
    bool m_reading = false;
    Handler m_handler;
    AvailabilityHandler m_availabilityHandler;
    std::optional<double> m_referenceHPA;
    bool m_present = true;
    QElapsedTimer m_lastProblemLog;
    int m_problemsUnlogged = 0;
};
