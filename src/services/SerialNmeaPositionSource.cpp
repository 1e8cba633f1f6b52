#include "services/SerialNmeaPositionSource.h"

#include "services/Logging.h"

#include <QFile>
#include <QSocketNotifier>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

speed_t speedFor(int baud)
{
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return B9600;
    }
}

/// Takes into `to` what `from` has: finite coordinate parts, attributes, a date.
void merge(QGeoPositionInfo& to, const QGeoPositionInfo& from)
{
    QGeoCoordinate c = to.coordinate();
    const QGeoCoordinate f = from.coordinate();
    if (std::isfinite(f.latitude()) && std::isfinite(f.longitude())) {
        c.setLatitude(f.latitude());
        c.setLongitude(f.longitude());
    }
    if (std::isfinite(f.altitude()))
        c.setAltitude(f.altitude());
    to.setCoordinate(c);
    for (const auto a : {QGeoPositionInfo::Direction, QGeoPositionInfo::GroundSpeed, QGeoPositionInfo::VerticalSpeed,
                         QGeoPositionInfo::MagneticVariation, QGeoPositionInfo::HorizontalAccuracy,
                         QGeoPositionInfo::VerticalAccuracy})
        if (from.hasAttribute(a))
            to.setAttribute(a, from.attribute(a));
    if (!to.timestamp().date().isValid() && from.timestamp().date().isValid())
        to.setTimestamp(from.timestamp());
}

/// Whether `time` comes after `than` (by date and time where both have dates, else by time).
bool isLater(const QDateTime& time, const QDateTime& than)
{
    if (!than.time().isValid())
        return true;
    if (time.date().isValid() && than.date().isValid())
        return time > than;
    return time.time() > than.time();
}

/// What a sentence says about the fix: RMC and GLL by their status (A), GGA by its quality (above
/// 0); none for the others. Qt's parser also takes GSA's mode as a fix, 1 ("no fix") included, and
/// a receiver with several satellite systems sends a GSA per system, so GSA is left out.
std::optional<bool> fixStatement(const QByteArray& line, bool parsedHasFix)
{
    if (line.size() < 6)
        return std::nullopt;
    const QByteArray type = line.mid(3, 3);
    if (type == "RMC" || type == "GGA" || type == "GLL")
        return parsedHasFix;
    return std::nullopt;
}

}  // namespace

SerialNmeaPositionSource::SerialNmeaPositionSource(QString path, int baud, QObject* parent)
    : QNmeaPositionInfoSource(QNmeaPositionInfoSource::RealTimeMode, parent), m_path(std::move(path)), m_baud(baud), m_retry(retryIntervalMs, [this] { openDevice(); })
{
    setUserEquivalentRangeError(userEquivalentRangeErrorM);
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(epochQuietMs);
    connect(&m_quiet, &QTimer::timeout, this, &SerialNmeaPositionSource::sendEpoch);
}

SerialNmeaPositionSource::~SerialNmeaPositionSource() { closeDevice(); }

QGeoPositionInfo SerialNmeaPositionSource::lastKnownPosition(bool) const { return m_last; }

void SerialNmeaPositionSource::requestUpdate(int)
{
    // Nothing asks for a single position; a running receiver sends the next one.
    if (!m_running)
        setError(UpdateTimeoutError);
}

void SerialNmeaPositionSource::startUpdates()
{
    if (m_running)
        return;
    m_running = true;
    m_retry.begin();
    openDevice();
}

void SerialNmeaPositionSource::stopUpdates()
{
    if (!m_running)
        return;
    m_running = false;
    m_retry.end();
    closeDevice();
}

void SerialNmeaPositionSource::openDevice()
{
    if (!m_running || m_fd >= 0)
        return;
    int error = 0;
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    if (fd < 0)
        error = errno;
    else if (::fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode))
        error = ENOTTY;
    if (error != 0) {
        if (fd >= 0)
            ::close(fd);
        if (error == EACCES || error == EPERM) {
            qCWarning(lcLocation, "serial receiver %s: %s (is this user in the device's group, often dialout?)",
                      qUtf8Printable(m_path), std::strerror(error));
            setError(AccessError);
            return;
        }
        lose(error);
        return;
    }
    termios tio{};
    if (::tcgetattr(fd, &tio) == 0) {
        ::cfmakeraw(&tio);
        tio.c_cflag |= CLOCAL | CREAD;
        ::cfsetispeed(&tio, speedFor(m_baud));
        ::cfsetospeed(&tio, speedFor(m_baud));
        ::tcsetattr(fd, TCSANOW, &tio);
        ::ioctl(fd, TIOCEXCL);  // a second reader would split the sentences between the two
    }
    m_fd = fd;
    m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &SerialNmeaPositionSource::readDevice);
    if (m_retry.recover())
        qCInfo(lcLocation, "serial receiver %s: open again", qUtf8Printable(m_path));
}

void SerialNmeaPositionSource::closeDevice()
{
    m_notifier.reset();
    m_quiet.stop();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    // Half a sentence or an unfinished epoch of the old device must not join the next one's.
    m_pending.clear();
    m_epoch = QGeoPositionInfo();
    m_epochSaysFix = m_epochSaysNoFix = false;
}

void SerialNmeaPositionSource::readDevice()
{
    int lost = -1;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
        if (n > 0) {
            m_pending.append(chunk, qsizetype(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        lost = n == 0 ? 0 : errno;  // an unplugged device reads as an end of file or EIO
        break;
    }
    qsizetype start = 0;
    for (qsizetype end; (end = m_pending.indexOf('\n', start)) >= 0; start = end + 1) {
        takeLine(m_pending.mid(start, end + 1 - start));
        if (m_fd < 0)
            return;  // a receiver of a position stopped the updates
    }
    m_pending.remove(0, start);
    if (m_pending.size() > maxLineBytes)
        m_pending.clear();
    if (lost >= 0)
        lose(lost);
    else if (m_epoch.timestamp().time().isValid())
        m_quiet.start();
}

void SerialNmeaPositionSource::takeLine(const QByteArray& line)
{
    if (line.size() > 1024)  // no NMEA sentence is this long (82 characters by the standard)
        return;
    QGeoPositionInfo sentence;
    bool hasFix = false;
    if (!parsePosInfoFromNmeaData(line.constData(), int(line.size()), &sentence, &hasFix))
        return;
    const std::optional<bool> says = fixStatement(line, hasFix);
    const auto note = [&] {
        if (says)
            (*says ? m_epochSaysFix : m_epochSaysNoFix) = true;
    };
    const QDateTime time = sentence.timestamp();
    if (time.date().isValid())
        m_date = time.date();
    if (!time.time().isValid()) {
        // GSA, VTG: no time of their own; they belong to the epoch being read.
        if (m_epoch.timestamp().time().isValid()) {
            merge(m_epoch, sentence);
            note();
        }
        return;
    }
    const QDateTime current = m_epoch.timestamp();
    if (current.time().isValid() && time.time() == current.time()) {
        merge(m_epoch, sentence);
        note();
        return;
    }
    if (current.time().isValid() && !isLater(time, current))
        return;  // out of order: older than the epoch being read
    sendEpoch();
    m_epoch = sentence;
    note();
}

void SerialNmeaPositionSource::sendEpoch()
{
    m_quiet.stop();
    QGeoPositionInfo epoch = m_epoch;
    // A receiver without a fix may still send its last position: one "no fix" outweighs the rest.
    const bool hasFix = m_epochSaysFix && !m_epochSaysNoFix;
    m_epoch = QGeoPositionInfo();
    m_epochSaysFix = m_epochSaysNoFix = false;
    QDateTime time = epoch.timestamp();
    if (!time.time().isValid())
        return;
    if (!time.date().isValid() && m_date.isValid())
        time = QDateTime(m_date, time.time(), Qt::UTC);
    if (!hasFix || !epoch.coordinate().isValid() || !isLater(time, m_lastSent))
        return;
    epoch.setTimestamp(time);
    m_lastSent = time;
    m_last = epoch;
    emit positionUpdated(epoch);
}

void SerialNmeaPositionSource::lose(int error)
{
    closeDevice();
    if (!m_running || !m_retry.lose())
        return;
    qCInfo(lcLocation, "serial receiver %s: %s; trying again every %d s", qUtf8Printable(m_path),
           error == 0 ? "the device closed" : std::strerror(error), retryIntervalMs / 1000);
    setError(ClosedError);
}
