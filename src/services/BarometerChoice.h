#pragma once
// Which barometer the app reads: named in the environment, or the first that this system offers.
// The environment variable FELLMARK_BAROMETER names one:
//   iio:DEVICE_FOLDER   a barometer of the kernel's IIO subsystem, e.g.
//                       iio:/sys/bus/iio/devices/iio:device0 (IioAltimeter); read as long as the
//                       app runs, also when the folder is not there yet
//   none                no barometer at all (neither Qt Sensors' nor the kernel's)
// Unnamed, or named in a form not listed (which the reason says), the first of:
//   1. Qt Sensors' pressure sensor, when one of its backends offers one;
//   2. the first IIO device with a pressure channel under /sys/bus/iio/devices;
//   3. none.
// Thread rule: choose() is pure over the probes it is given; systemProbes() look at this system
// (Qt Sensors' backends, sysfs). Altimeter::createDefault() (in BarometerChoice.cpp) logs the choice
// with its reason (lcDiag) and makes the altimeter.

#include <QString>
#include <functional>

struct BarometerChoice {
    enum class Kind {
        none,
        qtSensors,
        iio
    };

    static constexpr char environmentVariable[] = "FELLMARK_BAROMETER";

    Kind kind = Kind::none;
    QString folder;  ///< iio: the device folder
    QString reason;  ///< why it was chosen, for the log

    struct Probes {
        std::function<QString(const char* name)> env;
        std::function<bool()> qtSensorsOffersOne;
        /// The first IIO device folder with a pressure channel, or "".
        std::function<QString()> firstIioDevice;
    };

    static BarometerChoice choose(const Probes& probes);
    static Probes systemProbes();

    /// "Qt Sensors' pressure sensor", "IIO /sys/bus/iio/devices/iio:device0", "none".
    QString description() const;

    friend bool operator==(const BarometerChoice&, const BarometerChoice&) = default;
};
