/*
 * Turns the pressure file of one sysfs folder into altitude callbacks. Each timer tick runs
 * poll(), which hands read() to a one-thread pool; the sample is queued back to this object's
 * thread, where take() updates the state and calls the handlers. read() and its helpers touch no
 * members, so the two threads share no changing state. m_present remembers whether the device was
 * last seen, so that only a change is reported.
 */
#include "services/IioAltimeter.h"

#include "services/Logging.h"
#include "services/QtAltimeter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Captures the index (may be empty) and the kind: in_pressure0_raw gives "0" and "raw". Names such
// as in_pressure_scale do not match, so they are never taken for a channel.
const QRegularExpression& channelPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^in_pressure(\\d*)_(input|raw)$"));
    return pattern;
}

/// The pressure file to read: processed before raw, the unindexed or lowest channel first.
QString channelFile(const QString& folder)
{
    const QStringList names = QDir(folder).entryList({QStringLiteral("in_pressure*")}, QDir::Files | QDir::System);
    QString best;
    std::tuple<int, int> bestRank{};
    for (const QString& name : names) {
        const QRegularExpressionMatch m = channelPattern().match(name);
        if (!m.hasMatch())
            continue;
        // Compared left to right, lowest wins: in_pressure_input (0, -1) beats in_pressure0_input
        // (0, 0), which beats in_pressure_raw (1, -1). The index is compared as a number, so 2
        // comes before 10.
        const std::tuple<int, int> rank{m.captured(2) == QLatin1String("input") ? 0 : 1,
                                        m.captured(1).isEmpty() ? -1 : m.captured(1).toInt()};
        if (best.isEmpty() || rank < bestRank) {
            best = name;
            bestRank = rank;
        }
    }
    return best;
}

/// A file's text, trimmed; none when it cannot be read.
std::optional<QByteArray> readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // sysfs attributes fit in a page; a read error (EIO from a sensor that went away) gives -1.
    char buffer[4096];
    const qint64 n = file.read(buffer, sizeof buffer);
    if (n < 0)
        return std::nullopt;
    return QByteArray(buffer, qsizetype(n)).trimmed();
}

/// The whole text as a number (locale-independent); none when it is not one.
std::optional<double> number(const QByteArray& text)
{
    double value = 0;
    const char* end = text.constData() + text.size();
    // from_chars stops at the first character it cannot use, so "101.3 kPa" leaves ptr short of
    // the end and is refused. It does accept "nan" and "inf", which is why callers also test
    // isfinite().
    const auto [ptr, ec] = std::from_chars(text.constData(), end, value);
    if (ec != std::errc() || ptr != end || text.isEmpty())
        return std::nullopt;
    return value;
}

QString quoted(const QByteArray& text)
{
    return QStringLiteral("\"%1\"").arg(QString::fromUtf8(text.left(40)));
}

}  // namespace

IioAltimeter::IioAltimeter(QString deviceFolder, int pollMs, QObject* parent)
    : QObject(parent), m_folder(std::move(deviceFolder))
{
    m_timer.setInterval(pollMs);
    m_readers.setMaxThreadCount(1);
    connect(&m_timer, &QTimer::timeout, this, &IioAltimeter::poll);
}

IioAltimeter::~IioAltimeter()
{
    // Stopping first clears the handler and the timer; the wait then blocks until a read under way
    // has returned, since its lambda still uses this object.
    stopRelativeAltitudeUpdates();
    m_readers.waitForDone();
}

QString IioAltimeter::findDevice(const QString& root)
{
    QStringList devices = QDir(root).entryList({QStringLiteral("iio:device*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    const auto index = [](const QString& name) { return name.mid(int(qstrlen("iio:device"))).toInt(); };
    // The listing's text order would put iio:device10 before iio:device2.
    std::sort(devices.begin(), devices.end(), [&](const QString& a, const QString& b) { return index(a) < index(b); });
    for (const QString& name : devices) {
        QString folder = QDir(root).filePath(name);
        if (hasPressureChannel(folder))
            return folder;
    }
    return {};
}

bool IioAltimeter::hasPressureChannel(const QString& deviceFolder) { return !channelFile(deviceFolder).isEmpty(); }

// Runs on the reader thread when polled. The result carries one of three things: a pressure,
// deviceMissing, or a problem text.
IioAltimeter::Sample IioAltimeter::read(const QString& deviceFolder)
{
    Sample sample;
    const QString channel = channelFile(deviceFolder);
    // The channel is looked up anew on every read, so a device that comes back with other files is
    // still read.
    const std::optional<QByteArray> text = channel.isEmpty() ? std::nullopt : readText(QDir(deviceFolder).filePath(channel));
    if (!text) {
        sample.deviceMissing = true;
        return sample;
    }
    const std::optional<double> value = number(*text);
    if (!value || !std::isfinite(*value)) {
        sample.problem = QStringLiteral("%1 reads %2, not a number").arg(channel, quoted(*text));
        return sample;
    }
    double kilopascals = *value;
    if (channel.endsWith(QLatin1String("_raw"))) {
        // The channel's own scale and offset, else the ones its type shares.
        const QString stem = channel.chopped(int(qstrlen("_raw")));
        // For in_pressure0_raw and "_scale" this tries in_pressure0_scale, then in_pressure_scale.
        // A file that exists but holds no finite number ends the search with a problem; the
        // default counts only when neither file exists.
        const auto attribute = [&](const char* suffix, double absent) -> std::optional<double> {
            for (const QString& name : {stem + QLatin1String(suffix), QStringLiteral("in_pressure") + QLatin1String(suffix)}) {
                if (!QFile::exists(QDir(deviceFolder).filePath(name)))
                    continue;
                const std::optional<QByteArray> t = readText(QDir(deviceFolder).filePath(name));
                const std::optional<double> v = t ? number(*t) : std::nullopt;
                if (!v || !std::isfinite(*v)) {
                    sample.problem = QStringLiteral("%1 reads %2, not a number").arg(name, quoted(t.value_or(QByteArray())));
                    return std::nullopt;
                }
                return v;
            }
            return absent;
        };
        const std::optional<double> offset = attribute("_offset", 0.0);
        // Skipped when the offset failed, so the first problem stays the one reported.
        const std::optional<double> scale = offset ? attribute("_scale", 1.0) : std::nullopt;
        if (!offset || !scale)
            return sample;
        // A raw 4000 with offset 50 and scale 0.025 gives 4050 x 0.025 = 101.25 kPa.
        kilopascals = (*value + *offset) * *scale;
    }
    if (!std::isfinite(kilopascals) || kilopascals < 0) {
        sample.problem = QStringLiteral("%1 gives %2 kPa, not a pressure").arg(channel).arg(kilopascals);
        return sample;
    }
    sample.kilopascals = kilopascals;
    return sample;
}

void IioAltimeter::startRelativeAltitudeUpdates(Handler handler)
{
    m_handler = std::move(handler);
    // Forgetting the reference makes the relative altitude count anew from this start. Setting
    // m_present lets a device that is missing now be reported once.
    m_referenceHPA.reset();
    m_present = true;
    m_timer.start();
    QMetaObject::invokeMethod(this, &IioAltimeter::poll, Qt::QueuedConnection);
}

void IioAltimeter::stopRelativeAltitudeUpdates()
{
    // A read under way is not cancelled; take() finds no handler and drops its sample.
    m_handler = nullptr;
    m_timer.stop();
}

void IioAltimeter::poll()
{
    if (!m_handler || m_reading)
        return;  // stopped (a queued first look), or the last read has not come back yet
    // Set here and cleared in take(), both on this object's thread, so it needs no lock. The
    // folder is copied into the lambda for the reader thread.
    m_reading = true;
    m_readers.start([this, folder = m_folder] {
        const Sample sample = read(folder);
        // Queued to this object: dropped with it if it is gone by then (the destructor waits for
        // this read, so `this` is still there to queue to).
        QMetaObject::invokeMethod(
            this, [this, sample] { take(sample); }, Qt::QueuedConnection);
    });
}

void IioAltimeter::take(const Sample& sample)
{
    // Cleared before any return; left set, it would make every later poll() give up.
    m_reading = false;
    if (!m_handler)
        return;
    if (sample.deviceMissing) {
        // exchange() returns the old value, so only the step from present to missing logs and
        // notifies.
        if (std::exchange(m_present, false)) {
            qCInfo(lcDiag, "barometer %s: no pressure channel to read; looking again every %d ms", qUtf8Printable(m_folder),
                   m_timer.interval());
            if (m_availabilityHandler)
                m_availabilityHandler(false);
        }
        return;
    }
    // A bad value leaves m_present alone: the device is there, only its reading is unusable.
    if (!sample.kilopascals) {
        logProblem(sample.problem);
        return;
    }
    const auto [data, error] = QtAltimeter::delivery(*sample.kilopascals * 1000.0, m_referenceHPA);
    if (error || !data) {
        logProblem(QStringLiteral("%1 kPa is not a pressure at any height").arg(*sample.kilopascals));
        return;
    }
    if (!std::exchange(m_present, true)) {
        qCInfo(lcDiag, "barometer %s: reading again", qUtf8Printable(m_folder));
        if (m_availabilityHandler)
            m_availabilityHandler(true);
        // The availability handler may have stopped the updates, and calling an empty handler
        // would throw.
        if (!m_handler)
            return;
    }
    const Handler handler = m_handler;  // the handler may stop the updates
    handler(data, std::nullopt);
}

void IioAltimeter::logProblem(const QString& problem)
{
    // An invalid timer means nothing has been logged yet. With a bad value every second, the first
    // is logged, about 59 are counted, and the next line reports that count.
    if (m_lastProblemLog.isValid() && m_lastProblemLog.elapsed() < problemLogIntervalMs) {
        ++m_problemsUnlogged;
        return;
    }
    const QString more = m_problemsUnlogged > 0
                             ? QStringLiteral(" (%1 more ignored since the last such line)").arg(m_problemsUnlogged)
                             : QString();
    qCInfo(lcDiag, "barometer %s: %s; ignored%s", qUtf8Printable(m_folder), qUtf8Printable(problem),
           qUtf8Printable(more));
    m_lastProblemLog.start();
    m_problemsUnlogged = 0;
}
