#include "services/SerialNmeaPositionSource.h"

#include "services/Logging.h"

#include <QSocketNotifier>
#include <cerrno>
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

} // namespace

// The device as Qt's NMEA reader sees it: an unbuffered sequential QIODevice that stays open while
// the descriptor under it comes and goes, so that the reader (which takes its device once) reads
// a replugged receiver on. Lines are whole in `buffer` before canReadLine() says so.
class SerialNmeaPositionSource::Tty final : public QIODevice {
public:
    explicit Tty(QObject* parent) : QIODevice(parent) { QIODevice::open(ReadOnly | Unbuffered); }
    ~Tty() override { closeDescriptor(); }

    std::function<void(int error)> onLost;  // errno, or 0 for an end of file

    /// 0, or the errno of the failure.
    int openDescriptor(const QString& path, int baud)
    {
        closeDescriptor();
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return errno;
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode)) {
            ::close(fd);
            return ENOTTY;
        }
        termios tio {};
        if (::tcgetattr(fd, &tio) == 0) {
            ::cfmakeraw(&tio);
            tio.c_cflag |= CLOCAL | CREAD;
            ::cfsetispeed(&tio, speedFor(baud));
            ::cfsetospeed(&tio, speedFor(baud));
            ::tcsetattr(fd, TCSANOW, &tio);
            ::ioctl(fd, TIOCEXCL);  // a second reader would split the sentences between the two
        }
        m_fd = fd;
        m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { readDescriptor(); });
        return 0;
    }

    void closeDescriptor()
    {
        m_notifier.reset();
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_buffer.clear();  // half a sentence of the old device must not join the next one's
    }

    bool hasDescriptor() const { return m_fd >= 0; }

    bool isSequential() const override { return true; }
    bool canReadLine() const override { return m_buffer.contains('\n'); }
    qint64 bytesAvailable() const override { return m_buffer.size(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = std::min<qint64>(maxSize, m_buffer.size());
        std::memcpy(data, m_buffer.constData(), size_t(n));
        m_buffer.remove(0, n);
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    void readDescriptor()
    {
        int lost = -1;
        bool received = false;
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
            if (n > 0) {
                m_buffer.append(chunk, qsizetype(n));
                received = true;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            lost = n == 0 ? 0 : errno;  // an unplugged device reads as an end of file or EIO
            break;
        }
        if (m_buffer.size() > maxLineBytes && !m_buffer.contains('\n'))
            m_buffer.clear();
        if (received)
            emit readyRead();
        if (lost >= 0 && onLost)
            onLost(lost);
    }

    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QByteArray m_buffer;
};

SerialNmeaPositionSource::SerialNmeaPositionSource(QString path, int baud, QObject* parent)
    : QNmeaPositionInfoSource(QNmeaPositionInfoSource::RealTimeMode, parent)
    , m_path(std::move(path))
    , m_baud(baud)
    , m_tty(new Tty(this))
{
    setUserEquivalentRangeError(userEquivalentRangeErrorM);
    setDevice(m_tty);
    m_tty->onLost = [this](int error) { lose(error); };
    m_retry.setSingleShot(true);
    m_retry.setInterval(retryIntervalMs);
    connect(&m_retry, &QTimer::timeout, this, &SerialNmeaPositionSource::openDevice);
}

SerialNmeaPositionSource::~SerialNmeaPositionSource()
{
    m_tty->onLost = nullptr;
}

bool SerialNmeaPositionSource::isOpen() const { return m_tty->hasDescriptor(); }

void SerialNmeaPositionSource::startUpdates()
{
    if (m_running)
        return;
    m_running = true;
    m_reportedLoss = false;
    QNmeaPositionInfoSource::startUpdates();
    openDevice();
}

void SerialNmeaPositionSource::stopUpdates()
{
    if (!m_running)
        return;
    m_running = false;
    m_retry.stop();
    m_tty->closeDescriptor();
    QNmeaPositionInfoSource::stopUpdates();
}

void SerialNmeaPositionSource::openDevice()
{
    if (!m_running || m_tty->hasDescriptor())
        return;
    const int error = m_tty->openDescriptor(m_path, m_baud);
    if (error == 0) {
        if (m_reportedLoss)
            qCInfo(lcLocation, "serial receiver %s: open again", qUtf8Printable(m_path));
        m_reportedLoss = false;
        return;
    }
    if (error == EACCES || error == EPERM) {
        qCWarning(lcLocation, "serial receiver %s: %s (is this user in the device's group, often dialout?)",
                  qUtf8Printable(m_path), std::strerror(error));
        setError(AccessError);
        return;
    }
    lose(error);
}

void SerialNmeaPositionSource::lose(int error)
{
    m_tty->closeDescriptor();
    if (!m_running)
        return;
    m_retry.start();
    if (m_reportedLoss)
        return;
    m_reportedLoss = true;
    qCInfo(lcLocation, "serial receiver %s: %s; trying again every %d s", qUtf8Printable(m_path),
           error == 0 ? "the device closed" : std::strerror(error), retryIntervalMs / 1000);
    setError(ClosedError);
}
