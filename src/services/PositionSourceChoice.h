#pragma once
// Which position source the app reads: named in the environment, or the first that this system
// offers. The environment variable FELLMARK_POSITION names one:
//   gpsd[:HOST[:PORT]]      a gpsd daemon (localhost, port 2947 unless given)
//   geoclue                 GeoClue 2, through Qt's plugin
//   serial[:DEVICE[@BAUD]]  an NMEA receiver on a serial device, read as it sends (9600 baud unless
//                           given); without a device, the first one found as in step 3 below
//   replay:FILE             an NMEA log replayed at its recorded pace
//   none                    no position source
// FELLMARK_NMEA_LOG=FILE is replay:FILE (FELLMARK_POSITION wins when both are set). A log (by either
// name) that is a live device, a character device such as /dev/ttyACM0 or a pseudo-terminal, is
// read as serial:DEVICE is (a replay would wait for times that a live receiver sends once); one that
// is a FIFO or a socket is refused (none): nothing here reads either, and the reason says so, naming
// the forms that are read (a log file as the variable named it, serial:DEVICE). Unnamed, or
// named in a form not listed (which the reason says), the first of:
//   1. gpsd, when one answers on localhost:2947 and knows a receiver;
//   2. GeoClue 2, when its D-Bus service is installed;
//   3. a serial receiver: the first /dev/serial/by-id link whose name says GPS, GNSS, u-blox or
//      NMEA, else the first /dev/ttyACM*, else the first /dev/ttyUSB*;
//   4. none.
// One reader per device: a manager for headings only (LocationManager::Use::headingsOnly) makes the
// same choice, except that where it would be a receiver on a device (serial) it is readerFixes:
// the fixes that the position manager's reader of that device delivers (ReceiverFixRelay.h), which
// carry the magnetic variation true north needs. gpsd, GeoClue and a replayed file are read by each
// manager on its own (they share nothing that a second client can take away).
// The definitions are in LocationManager.cpp, beside createDefault(), their one user.
// Thread rule: parse() and choose() are pure over the probes they are given; systemProbes() look
// at this system (gpsd's port, the D-Bus service file, /dev).

#include "services/LocationManager.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>

struct PositionSourceChoice {
    enum class Kind {
        none,
        gpsd,
        geoclue,
        serial,
        replay,
        readerFixes  ///< the fixes of the position reader of `path` (headings only)
    };
    enum class PathKind {
        file,
        characterDevice,
        otherLive
    };

    static constexpr char environmentVariable[] = "FELLMARK_POSITION";
    static constexpr char replayVariable[] = "FELLMARK_NMEA_LOG";
    static constexpr char gpsdDefaultHost[] = "localhost";
    static constexpr char gpsdDefaultPort[] = "2947";
    static constexpr int defaultBaud = 9600;

    Kind kind = Kind::none;
    QString host;    ///< gpsd
    QString port;    ///< gpsd
    QString path;    ///< serial device, replay log or followed device; empty for "serial" alone until chosen
    int baud = 0;    ///< serial
    QString reason;  ///< why it was chosen, for the log
    /// Named outright (not "serial" alone): kept as it is, never looked for again.
    bool fixed = false;

    /// What the choice looks at; systemProbes() gives this system's.
    struct Probes {
        std::function<QString(const char* name)> env;
        std::function<bool(const QString& host, const QString& port)> gpsdHasReceiver;
        std::function<bool()> geoclueInstalled;
        /// Serial devices in the order of step 3.
        std::function<QStringList()> serialDevices;
        /// What a log's path is (unset: a file).
        std::function<PathKind(const QString& path)> pathKind;
    };

    /// A value of FELLMARK_POSITION, without a reason and not yet fixed; none when it is not one of
    /// the forms above.
    static std::optional<PositionSourceChoice> parse(QStringView value);
    static PositionSourceChoice choose(const Probes& probes, LocationManager::Use use);
    /// What the position manager reads (choose() for Use::positions).
    static PositionSourceChoice chooseReader(const Probes& probes);
    static Probes systemProbes();
    /// Step 3's order over device paths (by-id links first, then ttyACM*, then ttyUSB*).
    static QStringList orderSerialDevices(const QStringList& byId, const QStringList& tty);

    /// "gpsd localhost:2947", "serial /dev/ttyACM0 at 9600 baud", "the fixes of the position reader
    /// of /dev/ttyACM0", "none", ...
    QString description() const;

    friend bool operator==(const PositionSourceChoice&, const PositionSourceChoice&) = default;
};
