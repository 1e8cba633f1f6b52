#pragma once
// NMEA as a receiver sends it, and a receiver behind a pseudo-terminal, for the tests that feed a
// serial source (and gpsd, through gpsfake, from the same sentences).
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

inline QByteArray sentence(const QByteArray& body)
{
    unsigned char sum = 0;
    for (const char c : body)
        sum ^= static_cast<unsigned char>(c);
    return "$" + body + "*" + QByteArray::number(sum, 16).toUpper().rightJustified(2, '0') + "\r\n";
}

inline QByteArray ddmm(double value, int width)
{
    const double a = std::abs(value);
    const int degrees = int(a);
    return QByteArray::number(degrees).rightJustified(width, '0')
           + QByteArray::number((a - degrees) * 60.0, 'f', 5).rightJustified(8, '0');
}

/// One epoch as a receiver sends it: RMC, GGA, GSA.
struct Epoch {
    QDateTime time;
    double lat = 46.497, lon = 9.841, msl = 1842.0;
    double hdop = 0.9, vdop = 1.4;
    char rmcStatus = 'A';  ///< V: no fix
    int ggaQuality = 1;    ///< 0: no fix
    int gsaMode = 3;       ///< 1: no fix
};

inline QByteArray epochSentences(const Epoch& e)
{
    const QByteArray hms = e.time.toUTC().toString("HHmmss.zzz").left(9).toLatin1();
    const QByteArray date = e.time.toUTC().toString("ddMMyy").toLatin1();
    const QByteArray pos = ddmm(e.lat, 2) + ",N," + ddmm(e.lon, 3) + ",E";
    const QByteArray hdop = QByteArray::number(e.hdop, 'f', 1);
    return sentence("GPRMC," + hms + "," + e.rmcStatus + "," + pos + ",2.7,45.0," + date + ",2.9,E,A")
           + sentence("GPGGA," + hms + "," + pos + "," + QByteArray::number(e.ggaQuality) + ",09," + hdop + ","
                      + QByteArray::number(e.msl, 'f', 2) + ",M,47.6,M,,")
           + sentence("GPGSA,A," + QByteArray::number(e.gsaMode) + ",02,05,07,09,13,15,18,21,30,,,,"
                      + QByteArray::number(e.hdop * 1.5, 'f', 1) + "," + hdop + "," + QByteArray::number(e.vdop, 'f', 1));
}

/// One fix as a receiver sends it (HDOP 0.9, VDOP 1.4).
inline QByteArray fixSentences(const QDateTime& time, double lat, double lon, double msl)
{
    return epochSentences({time, lat, lon, msl});
}

/// A pseudo-terminal, reached by the reader through a link in a folder of the test's own (as a
/// receiver is reached through /dev/serial/by-id), so that "plugging it in again" is a new
/// terminal behind the same name.
struct FakeReceiver {
    QTemporaryDir dir;
    QString link = dir.filePath("gps0");
    int master = -1;

    FakeReceiver() { plugIn(); }
    ~FakeReceiver() { unplug(); }

    void plugIn()
    {
        int slave = -1;
        char name[256] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
            ADD_FAILURE() << "openpty failed";
            return;
        }
        ::close(slave);  // the reader opens its own end
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        QFile::remove(link);
        EXPECT_TRUE(QFile::link(QString::fromLocal8Bit(name), link));
    }
    /// The terminal goes, and its link with it (as udev removes a /dev/serial/by-id link): the
    /// link must not point at a terminal number that another program gets next.
    void unplug()
    {
        if (master >= 0)
            ::close(master);
        master = -1;
        QFile::remove(link);
    }
    /// Writes all of `bytes`, letting the reader (on this thread) take them when the terminal's
    /// buffer is full.
    void send(const QByteArray& bytes) const
    {
        ASSERT_GE(master, 0);
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n = ::write(master, bytes.constData() + done, size_t(bytes.size() - done));
            if (n > 0) {
                done += n;
            } else {
                ASSERT_TRUE(n < 0 && errno == EAGAIN) << std::strerror(errno);
                QTest::qWait(2);
            }
        }
    }
};
