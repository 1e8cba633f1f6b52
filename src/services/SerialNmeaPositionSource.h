#pragma once
// Positions from an NMEA receiver on a serial device (a USB GPS as /dev/ttyACM0 or /dev/ttyUSB0, or
// its /dev/serial/by-id link), read as the receiver sends them: Qt's NMEA source in real-time mode
// over the device, which is opened raw at the given baud rate and read only when it has bytes (a
// QSocketNotifier on its descriptor). Accuracies as in the replay (NmeaReplayLocationManager):
// 2 x DOP x 5 m, horizontal from HDOP, vertical from GSA's VDOP.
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

#include <QNmeaPositionInfoSource>
#include <QTimer>

class SerialNmeaPositionSource final : public QNmeaPositionInfoSource {
    Q_OBJECT
public:
    static constexpr double userEquivalentRangeErrorM = 5.0;
    static constexpr int retryIntervalMs = 2000;
    static constexpr qsizetype maxLineBytes = 4096;

    SerialNmeaPositionSource(QString path, int baud, QObject* parent = nullptr);
    ~SerialNmeaPositionSource() override;

    void startUpdates() override;
    void stopUpdates() override;

    QString path() const { return m_path; }
    bool isOpen() const;

private:
    class Tty;
    void openDevice();
    void lose(int error);

    QString m_path;
    int m_baud;
    Tty* m_tty;  // owned as a child
    QTimer m_retry;
    bool m_running = false;
    bool m_reportedLoss = false;
};
