#include "services/GpsdPositionSource.h"

#include "services/FixAccuracy.h"
#include "services/Logging.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <algorithm>
#include <cstring>

#if FELLMARK_HAVE_LIBGPS
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <gps.h>
#include <poll.h>
#include <pthread.h>
#endif

namespace {

/// Milliseconds since midnight of an NMEA time field (hhmmss or hhmmss.sss), or none.
std::optional<int> timeOfDayMs(QByteArrayView field)
{
    if (field.size() < 6)
        return std::nullopt;
    int whole = 0;
    for (int k = 0; k < 6; ++k) {
        if (field[k] < '0' || field[k] > '9')
            return std::nullopt;
        whole = whole * 10 + (field[k] - '0');
    }
    int ms = 0, scale = 100;
    if (field.size() > 6) {
        if (field[6] != '.')
            return std::nullopt;
        for (qsizetype k = 7; k < field.size() && scale > 0; ++k, scale /= 10) {
            if (field[k] < '0' || field[k] > '9')
                return std::nullopt;
            ms += (field[k] - '0') * scale;
        }
    }
    return ((whole / 10000) * 3600 + (whole / 100 % 100) * 60 + whole % 100) * 1000 + ms;
}

}  // namespace

std::optional<GpsdPositionSource::Statement> GpsdPositionSource::fixStatement(QByteArrayView line)
{
    const qsizetype star = line.indexOf('*');
    if (star >= 0)
        line = line.first(star);
    while (!line.isEmpty() && (line.back() == '\n' || line.back() == '\r'))
        line.chop(1);
    if (line.size() < 6 || line[0] != '$')
        return std::nullopt;
    QList<QByteArrayView> fields;
    for (qsizetype start = 0;;) {
        const qsizetype comma = line.indexOf(',', start);
        fields.append(line.sliced(start, (comma < 0 ? line.size() : comma) - start));
        if (comma < 0)
            break;
        start = comma + 1;
    }
    if (fields[0].size() != 6)  // "$GPRMC", "$GNGGA"
        return std::nullopt;
    const QByteArrayView type = fields[0].sliced(3);
    // The fields that say whether there is a fix, as the serial reader reads them: RMC's and GLL's
    // status (A), GGA's quality (above 0).
    struct Layout {
        const char* type;
        qsizetype time, status;
    };
    static constexpr Layout layouts[] = {{"RMC", 1, 2}, {"GGA", 1, 6}, {"GLL", 5, 6}};
    const auto layout = std::find_if(std::begin(layouts), std::end(layouts), [&](const Layout& l) { return type == l.type; });
    if (layout == std::end(layouts) || fields.size() <= layout->status || fields[layout->status].isEmpty())
        return std::nullopt;
    const qsizetype timeField = layout->time, statusField = layout->status;
    const std::optional<int> time = timeOfDayMs(fields[timeField]);
    if (!time)
        return std::nullopt;
    const QByteArrayView status = fields[statusField];
    const bool fix = type == "GGA" ? status != "0" : status == "A";
    return Statement{*time, fix};
}

std::optional<QGeoPositionInfo> GpsdPositionSource::toPositionInfo(const Report& r)
{
    if (r.mode < 2 || !std::isfinite(r.latitude) || !std::isfinite(r.longitude))
        return std::nullopt;
    QGeoCoordinate coordinate(r.latitude, r.longitude);
    const bool hasHeight = r.mode >= 3 && std::isfinite(r.altMSL);
    if (hasHeight)
        coordinate.setAltitude(r.altMSL);
    const QDateTime time = std::isfinite(r.time)
                               ? QDateTime::fromMSecsSinceEpoch(qint64(std::llround(r.time * 1000.0)), Qt::UTC)
                               : QDateTime();
    QGeoPositionInfo info(coordinate, time);
    if (std::isfinite(r.eph))
        info.setAttribute(QGeoPositionInfo::HorizontalAccuracy, FixAccuracy::fromGpsdEph(r.eph, r.differential));
    if (hasHeight && std::isfinite(r.epv))
        info.setAttribute(QGeoPositionInfo::VerticalAccuracy, FixAccuracy::fromGpsdEpv(r.epv, r.differential));
    if (std::isfinite(r.magvar))
        info.setAttribute(QGeoPositionInfo::MagneticVariation, r.magvar);
    return info;
}

GpsdPositionSource::GpsdPositionSource(QString host, QString port, QObject* parent)
    : QGeoPositionInfoSource(parent), m_host(std::move(host)), m_port(std::move(port)), m_retry(retryIntervalMs, [this] { connectToDaemon(); })
{
    m_holdTimer.setSingleShot(true);
    m_holdTimer.setInterval(heldReportMs);
    connect(&m_holdTimer, &QTimer::timeout, this, &GpsdPositionSource::sendHeld);
    forgetSentences();
}

bool GpsdPositionSource::saidNoFix(const QDateTime& time) const
{
    if (!time.isValid())
        return false;
    const int ms = time.toUTC().time().msecsSinceStartOfDay();
    return std::find(m_noFixTimes.begin(), m_noFixTimes.end(), ms) != m_noFixTimes.end();
}

void GpsdPositionSource::takeSentence(QByteArrayView line)
{
    const std::optional<Statement> statement = fixStatement(line);
    if (!statement || statement->fix)
        return;
    m_noFixTimes[m_nextNoFix] = statement->timeOfDayMs;
    m_nextNoFix = (m_nextNoFix + 1) % m_noFixTimes.size();
    // The receiver's word comes after gpsd's first report of the epoch (at its RMC, held for the rest).
    if (m_held && saidNoFix(m_held->timestamp())) {
        m_held.reset();
        m_holdTimer.stop();
    }
}

void GpsdPositionSource::forgetSentences()
{
    m_noFixTimes.fill(-1);
    m_nextNoFix = 0;
}

void GpsdPositionSource::take(const QGeoPositionInfo& info)
{
    if (saidNoFix(info.timestamp()))
        return;  // gpsd reports a receiver's repeated last position as a fix; the receiver says it is none
    // A height counts only with its accuracy (the location provider drops a height without one).
    const bool hasHeight = info.coordinate().type() == QGeoCoordinate::Coordinate3D
                           && info.hasAttribute(QGeoPositionInfo::VerticalAccuracy);
    // Out of order: older than the last one sent or the one held. (The order starts afresh with a
    // new connection: a gpsd started again may replay a receiver's log from its start.)
    const QDateTime time = info.timestamp();
    const auto older = [&](const QDateTime& than) { return time.isValid() && than.isValid() && time < than; };
    if (older(m_lastSentTime) || (m_held && older(m_held->timestamp())))
        return;
    if (m_held && m_held->timestamp() != info.timestamp())
        sendHeld();
    m_held.reset();
    m_holdTimer.stop();
    if (hasHeight)
        m_heightlessEpochs = 0;
    if (!hasHeight && m_heightlessEpochs < heightlessEpochsToTrust) {
        m_held = info;
        m_holdTimer.start();
        return;
    }
    m_last = info;
    m_lastSentTime = info.timestamp();
    emit positionUpdated(info);
}

void GpsdPositionSource::sendHeld()
{
    m_holdTimer.stop();
    if (!m_held)
        return;
    ++m_heightlessEpochs;  // nothing fuller came for its time
    const QGeoPositionInfo info = *m_held;
    m_held.reset();
    m_last = info;
    m_lastSentTime = info.timestamp();
    emit positionUpdated(info);
}

QGeoPositionInfo GpsdPositionSource::lastKnownPosition(bool) const { return m_last; }

void GpsdPositionSource::requestUpdate(int)
{
    // Nothing asks for a single position; a running stream delivers the next one.
    if (!m_running)
        fail(UpdateTimeoutError);
}

void GpsdPositionSource::startUpdates()
{
    if (m_running)
        return;
    m_running = true;
    m_retry.begin();
    connectToDaemon();
}

void GpsdPositionSource::fail(Error error)
{
    m_error = error;
    emit errorOccurred(error);
}

#if FELLMARK_HAVE_LIBGPS

namespace {

// gpsd may close its end at any moment, and a write to a closed socket raises SIGPIPE, which ends
// the program by default. The signal is held back for the one write we make (the WATCH command)
// and taken away if it came.
int streamWithoutSigpipe(gps_data_t& data, unsigned flags)
{
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    const bool alreadyPending = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE);
    sigset_t old;
    pthread_sigmask(SIG_BLOCK, &pipe, &old);
    const int result = gps_stream(&data, flags, nullptr);
    if (!alreadyPending && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE)) {
        const timespec now{};
        sigtimedwait(&pipe, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return result;
}

}  // namespace

// Closing the socket is all gpsd needs to forget a client; nothing is written on the way out.
struct GpsdPositionSource::Connection {
    gps_data_t data{};
    bool opened = false;
    std::unique_ptr<QSocketNotifier> notifier;

    ~Connection()
    {
        notifier.reset();
        if (opened)
            gps_close(&data);
    }
};

GpsdPositionSource::~GpsdPositionSource() = default;

bool GpsdPositionSource::isBuiltIn() { return true; }

bool GpsdPositionSource::answers(const QString& host, const QString& port)
{
    gps_data_t data{};
    if (gps_open(host.toUtf8().constData(), port.toUtf8().constData(), &data) != 0)
        return false;
    gps_close(&data);
    return true;
}

bool GpsdPositionSource::hasReceiver(const QString& host, const QString& port, int waitMs)
{
    Connection connection;
    connection.opened = gps_open(host.toUtf8().constData(), port.toUtf8().constData(), &connection.data) == 0;
    gps_data_t& data = connection.data;
    if (!connection.opened || streamWithoutSigpipe(data, WATCH_ENABLE | WATCH_JSON) != 0
        || ::fcntl(data.gps_fd, F_SETFL, ::fcntl(data.gps_fd, F_GETFL) | O_NONBLOCK) != 0)
        return false;
    QElapsedTimer waited;
    waited.start();
    // gpsd answers the WATCH with its device list at once; the wait is for a gpsd that is busy.
    while (waited.elapsed() < waitMs) {
        pollfd ready{data.gps_fd, POLLIN, 0};
        if (::poll(&ready, 1, int(waitMs - waited.elapsed())) <= 0)
            return false;
        for (;;) {
            data.set = 0;
            errno = 0;
            const int read = gps_read(&data, nullptr, 0);
            if (read == 0 || (read < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)))
                break;
            if (read < 0)
                return false;
            if (data.set & DEVICELIST_SET)
                return data.devices.ndevices > 0;
        }
    }
    return false;
}

bool GpsdPositionSource::isConnected() const { return m_connection != nullptr; }

void GpsdPositionSource::connectToDaemon()
{
    if (!m_running || m_connection)
        return;
    auto connection = std::make_unique<Connection>();
    connection->opened = gps_open(m_host.toUtf8().constData(), m_port.toUtf8().constData(), &connection->data) == 0;
    const int fd = connection->data.gps_fd;
    // WATCH_NMEA: the receiver's own sentences beside the reports, for what they say of the fix.
    if (!connection->opened || streamWithoutSigpipe(connection->data, WATCH_ENABLE | WATCH_JSON | WATCH_NMEA) != 0
        || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
        connection.reset();
        lose();
        return;
    }
    connection->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(connection->notifier.get(), &QSocketNotifier::activated, this, &GpsdPositionSource::readReports);
    m_connection = std::move(connection);
    if (m_retry.recover())
        qCInfo(lcLocation, "gpsd %s:%s: connected again", qUtf8Printable(m_host), qUtf8Printable(m_port));
}

void GpsdPositionSource::readReports()
{
    gps_data_t& data = m_connection->data;
    char message[160];  // an NMEA sentence is at most 82 characters; a longer report is cut, unused
    for (;;) {
        data.set = 0;
        errno = 0;
        message[0] = '\0';
        const int read = gps_read(&data, message, int(sizeof message));
        if (read == 0 || (read < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)))
            return;  // no whole report left: the notifier says when more comes
        if (read < 0) {
            lose();
            return;
        }
        if (message[0] == '$') {
            takeSentence(QByteArrayView(message, qsizetype(::strnlen(message, sizeof message))));
            continue;
        }
        // A TPV report sets the mode; SKY, DEVICE and the others do not.
        if (!(data.set & MODE_SET))
            continue;
        const gps_fix_t& fix = data.fix;
        Report report;
        report.mode = fix.mode;
        if ((data.set & TIME_SET) && (fix.time.tv_sec != 0 || fix.time.tv_nsec != 0))
            report.time = double(fix.time.tv_sec) + double(fix.time.tv_nsec) * 1e-9;
        if (data.set & LATLON_SET) {
            report.latitude = fix.latitude;
            report.longitude = fix.longitude;
        }
        if (data.set & ALTITUDE_SET)
            report.altMSL = fix.altMSL;
        report.eph = fix.eph;
        report.epv = fix.epv;
        report.magvar = fix.magnetic_var;
        report.differential = fix.status == STATUS_DGPS_FIX;
        if (const auto info = toPositionInfo(report)) {
            take(*info);
            if (!m_connection)
                return;  // a receiver of the position stopped the updates
        }
    }
}

#else  // built without libgps

struct GpsdPositionSource::Connection {};

GpsdPositionSource::~GpsdPositionSource() = default;

bool GpsdPositionSource::isBuiltIn() { return false; }

bool GpsdPositionSource::answers(const QString&, const QString&) { return false; }

bool GpsdPositionSource::hasReceiver(const QString&, const QString&, int) { return false; }

bool GpsdPositionSource::isConnected() const { return false; }

void GpsdPositionSource::connectToDaemon()
{
    if (!m_running)
        return;
    qCWarning(lcLocation, "gpsd: this build has no gpsd support (libgps-dev was missing when it was built)");
    fail(UnknownSourceError);
}

void GpsdPositionSource::readReports() {}

#endif

void GpsdPositionSource::stopUpdates()
{
    m_running = false;
    m_retry.end();
    m_holdTimer.stop();
    m_held.reset();
    m_heightlessEpochs = 0;
    m_lastSentTime = QDateTime();
    forgetSentences();
    m_connection.reset();
}

void GpsdPositionSource::lose()
{
    m_connection.reset();
    m_lastSentTime = QDateTime();
    forgetSentences();
    if (!m_running || !m_retry.lose())
        return;
    qCInfo(lcLocation, "gpsd %s:%s: no connection; trying again every %d s", qUtf8Printable(m_host),
           qUtf8Printable(m_port), retryIntervalMs / 1000);
    fail(ClosedError);
}
