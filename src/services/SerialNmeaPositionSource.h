#pragma once
// Positions from an NMEA receiver on a serial device (a USB GPS as /dev/ttyACM0 or /dev/ttyUSB0, or
// its /dev/serial/by-id link), read as the receiver sends them. The device is opened raw at the
// given baud rate and read only when it has bytes (a QSocketNotifier on its descriptor).
// Sentences are parsed by Qt's NMEA parser (parsePosInfoFromNmeaData, with accuracies as in the
// replay and every other source, FixAccuracy.h: DOP x 5 m, horizontal from HDOP, vertical from
// GSA's VDOP).
// The sentences of one epoch (RMC, GGA, GSA of one time) are merged here rather than by Qt 6.4's
// real-time reader, which hands an epoch on only when the next one begins (a second late at 1 Hz):
// an epoch goes out once the receiver has been quiet for epochQuietMs, or when a sentence of a
// newer time comes. Only epochs with a fix and a valid coordinate become positions: an RMC, GGA or
// GLL of the epoch says there is one (RMC, GLL status A; GGA quality above 0) and none says there is
// none (a receiver that lost its fix may repeat its last position with status V or quality 0); an epoch older than the last one sent is dropped; the date comes
// from RMC (kept for the GGA of later epochs).
//
// The device is opened by startUpdates() (exclusively, where the system allows it) and closed by
// stopUpdates().
//   refused (EACCES, EPERM: the user is not in the group that owns it)  AccessError
//   missing, not a character device, unplugged (a read gives end of file or an error), any other
//   failure                                                             ClosedError once, then a
//                                                                       new attempt every
//                                                                       retryIntervalMs (a receiver
//                                                                       plugged in again under the
//                                                                       same name is read on)
// Garbage and a sentence cut off are dropped by the NMEA parser; bytes without a line end are
// dropped once they pass maxLineBytes, so a device that is no GPS costs no memory.
// Thread rule: the thread that made it, with its event loop.

#include "services/FixAccuracy.h"
#include "services/RetryAfterLoss.h"

#include <QDateTime>
#include <QNmeaPositionInfoSource>
#include <QTimer>
#include <memory>

class QSocketNotifier;

class SerialNmeaPositionSource final : public QNmeaPositionInfoSource {
    Q_OBJECT
public:
    static constexpr double userEquivalentRangeErrorM = FixAccuracy::nmeaUserEquivalentRangeError;
    static constexpr int retryIntervalMs = 2000;
    static constexpr qsizetype maxLineBytes = 4096;
    static constexpr int epochQuietMs = 30;

    SerialNmeaPositionSource(QString path, int baud, QObject* parent = nullptr);
    ~SerialNmeaPositionSource() override;

    void startUpdates() override;
    void stopUpdates() override;
    void requestUpdate(int timeout = 0) override;
    QGeoPositionInfo lastKnownPosition(bool fromSatellitePositioningMethodsOnly = false) const override;

    QString path() const { return m_path; }
    bool isOpen() const { return m_fd >= 0; }

private:
    void openDevice();
    void closeDevice();
    void readDevice();
    void takeLine(const QByteArray& line);
    void sendEpoch();
    void lose(int error);

    QString m_path;
    int m_baud;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QByteArray m_pending;           // bytes after the last line end
    QGeoPositionInfo m_epoch;       // the sentences of the current time, merged
    bool m_epochSaysFix = false;    // an RMC, GGA or GLL of it says there is a fix
    bool m_epochSaysNoFix = false;  // one says there is none
    QDateTime m_lastSent;
    QDate m_date;  // of the last RMC
    QGeoPositionInfo m_last;
    QTimer m_quiet;
    RetryAfterLoss m_retry;
    bool m_running = false;
};
