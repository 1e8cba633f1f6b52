#include "state/TripJournal.h"

#include "services/RecordingSession.h"

#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <optional>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

std::atomic<TripJournal::FaultHook> faultHook{nullptr};

// The longest payload there is: a start with a trip id of 1,024 bytes. A length past this is no
// record's.
constexpr quint32 maxPayload = 2048;
constexpr qsizetype frameBytes = 8;
constexpr qsizetype maxTripIdBytes = 1024;

enum : char {
    startRecord = 'S',
    markRecord = 'M',
    pointRecord = 'P'
};
enum : quint8 {
    opensSegmentFlag = 1,
    hasHeightFlag = 2,
    hasTimeFlag = 4
};

quint32 crcOf(QByteArrayView a, QByteArrayView b = {})
{
    // (zlib answers a null buffer with the initial value: an empty part is skipped, not passed.)
    uLong crc = crc32_z(0, nullptr, 0);
    for (const QByteArrayView part : {a, b})
        if (!part.isEmpty())
            crc = crc32_z(crc, reinterpret_cast<const Bytef*>(part.data()), z_size_t(part.size()));
    return quint32(crc);
}

template <typename T> void put(QByteArray& out, T value)
{
    // Little-endian, whatever the machine.
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.append(char(quint8(quint64(value) >> (8 * i))));
}

void putDouble(QByteArray& out, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    put(out, bits);
}

// Reads a payload front to back; any read past its end makes it bad.
class Reader {
public:
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes) {}
    template <typename T> T take()
    {
        if (m_pos + qsizetype(sizeof(T)) > m_bytes.size()) {
            m_bad = true;
            return T{};
        }
        quint64 value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            value |= quint64(quint8(m_bytes[m_pos + qsizetype(i)])) << (8 * i);
        m_pos += qsizetype(sizeof(T));
        return T(value);
    }
    double takeDouble()
    {
        const quint64 bits = take<quint64>();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    QByteArrayView takeBytes(qsizetype n)
    {
        if (n < 0 || m_pos + n > m_bytes.size()) {
            m_bad = true;
            return {};
        }
        const QByteArrayView part = m_bytes.sliced(m_pos, n);
        m_pos += n;
        return part;
    }
    bool good() const { return !m_bad && m_pos == m_bytes.size(); }

private:
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    bool m_bad = false;
};

QByteArray framed(const QByteArray& payload)
{
    QByteArray length;
    put(length, quint32(payload.size()));
    QByteArray record = length;
    put(record, crcOf(length, payload));
    record.append(payload);
    return record;
}

QByteArray startPayload(char kind, const QByteArray& tripId, DocumentStamp document, qsizetype points)
{
    QByteArray payload;
    payload.append(kind);
    put(payload, document.length);
    put(payload, document.crc);
    put(payload, quint64(points));
    if (kind == startRecord) {
        put(payload, quint16(tripId.size()));
        payload.append(tripId);
    }
    return payload;
}

QString reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

int injected(TripJournal::Step step, TripJournal::Kind kind)
{
    const TripJournal::FaultHook hook = faultHook.load(std::memory_order_acquire);
    return hook ? hook(step, kind) : 0;
}

}  // namespace

DocumentStamp DocumentStamp::of(QByteArrayView bytes) { return {quint64(bytes.size()), crcOf(bytes)}; }

namespace {

// One record's payload as read, before the rules of where it may stand.
struct Parsed {
    char kind = 0;
    TripJournal::Start start;  // start and mark
    QByteArrayView tripId;     // start
    JournalPoint point;
    quint64 number = 0;  // point
};

std::optional<Parsed> parsePayload(QByteArrayView payload)
{
    Parsed p;
    p.kind = payload[0];
    Reader r(payload.sliced(1));
    if (p.kind == startRecord || p.kind == markRecord) {
        p.start.document.length = r.take<quint64>();
        p.start.document.crc = r.take<quint32>();
        p.start.points = qsizetype(r.take<quint64>());
        if (p.kind == startRecord)
            p.tripId = r.takeBytes(r.take<quint16>());
    } else if (p.kind == pointRecord) {
        p.number = r.take<quint64>();
        const auto flags = r.take<quint8>();
        p.point.opensSegment = flags & opensSegmentFlag;
        p.point.point.lat = r.takeDouble();
        p.point.point.lon = r.takeDouble();
        const double ele = r.takeDouble();
        if (flags & hasHeightFlag)
            p.point.point.ele = ele;
        const QByteArrayView time = r.takeBytes(r.take<quint8>());
        if (flags & hasTimeFlag)
            p.point.point.time = PointTime::fromUtf8(std::string_view(time.data(), std::size_t(time.size())));
    } else {
        return std::nullopt;
    }
    if (!r.good())
        return std::nullopt;
    return p;
}

// The payload of the record at `pos` when its frame and checksum hold.
std::optional<QByteArrayView> checkedPayload(QByteArrayView bytes, qsizetype pos)
{
    if (bytes.size() - pos < frameBytes)
        return std::nullopt;
    Reader frame(bytes.sliced(pos, frameBytes));
    const auto length = frame.take<quint32>();
    const auto crc = frame.take<quint32>();
    if (length == 0 || length > maxPayload || qsizetype(length) > bytes.size() - pos - frameBytes)
        return std::nullopt;
    const QByteArrayView payload = bytes.sliced(pos + frameBytes, length);
    if (crc != crcOf(bytes.sliced(pos, 4), payload))
        return std::nullopt;
    return payload;
}

}  // namespace

TripJournal::Contents TripJournal::read(QByteArrayView bytes)
{
    Contents c;
    c.bytes = bytes.size();
    if (!bytes.startsWith(magic)) {
        c.unusable = QStringLiteral("it does not begin as a journal");
        return c;
    }
    qsizetype pos = magic.size();
    quint64 lastNumber = 0;
    // Whether a record read goes on from the good ones before it: one start, first; marks after
    // it; points numbered one on, or, after damage, anything past the last number read.
    const auto followsOn = [&](const Parsed& p, bool afterDamage) {
        if (p.kind == startRecord)
            return c.starts.isEmpty();
        if (c.starts.isEmpty())
            return false;
        if (p.kind == markRecord)
            return true;
        return afterDamage ? p.number > lastNumber : p.number == lastNumber + 1;
    };
    bool afterDamage = false;
    const auto take = [&](const Parsed& p) {
        if (p.kind == pointRecord) {
            if (afterDamage)
                c.lostPoints += qsizetype(p.number - lastNumber - 1);
            afterDamage = false;
            c.points.append(p.point);
            lastNumber = p.number;
            return;
        }
        Start s = p.start;
        s.after = c.points.size();
        if (p.kind == startRecord)
            c.tripId = QString::fromUtf8(p.tripId);
        c.starts.append(s);
    };
    // The first record after the damage at `from` whose frame and checksum hold and that goes on
    // from the good ones: where it begins, or -1.
    const auto resumeAfter = [&](qsizetype from) -> qsizetype {
        for (qsizetype at = from + 1; at + frameBytes < bytes.size(); ++at) {
            const std::optional<QByteArrayView> payload = checkedPayload(bytes, at);
            if (!payload)
                continue;
            if (const std::optional<Parsed> p = parsePayload(*payload); p && followsOn(*p, true))
                return at;
        }
        return -1;
    };
    const auto fail = [&](bool fits) {
        // A record that runs to the end of the file, or nothing but zeros from here on, is what an
        // append cut short by a crash leaves; anything after a bad record is damage.
        bool zeros = true;
        for (qsizetype i = pos; i < bytes.size() && zeros; ++i)
            zeros = bytes[i] == 0;
        c.tail = !fits || zeros ? Contents::Tail::torn : Contents::Tail::damaged;
        c.tailOffset = pos;
    };
    while (pos < bytes.size()) {
        if (bytes.size() - pos < frameBytes) {
            fail(false);
            break;
        }
        Reader frame(bytes.sliced(pos, frameBytes));
        const auto length = frame.take<quint32>();
        const auto crc = frame.take<quint32>();
        std::optional<Parsed> parsed;
        if (length == 0 || length > maxPayload) {
            fail(true);
        } else if (qsizetype(length) > bytes.size() - pos - frameBytes) {
            fail(false);
        } else if (const QByteArrayView payload = bytes.sliced(pos + frameBytes, length); crc != crcOf(bytes.sliced(pos, 4), payload)) {
            fail(pos + frameBytes + qsizetype(length) < bytes.size());
        } else if (parsed = parsePayload(payload); !parsed || !followsOn(*parsed, afterDamage)) {
            if (c.starts.isEmpty()) {
                c.unusable = QStringLiteral("its first record is not a start");
                return c;
            }
            // Checked, yet not a record we write here: damage, wherever it lies.
            c.tail = Contents::Tail::damaged;
            c.tailOffset = pos;
        }
        if (c.tail == Contents::Tail::clean) {
            take(*parsed);
            pos += frameBytes + qsizetype(length);
            continue;
        }
        if (c.tail == Contents::Tail::torn || c.starts.isEmpty())
            break;
        const qsizetype resumed = resumeAfter(pos);
        if (resumed < 0)
            break;
        // The damaged records cost themselves only: reading goes on after them.
        c.passedOver.append({pos, resumed - pos});
        afterDamage = true;
        c.tail = Contents::Tail::clean;
        c.tailOffset = 0;
        pos = resumed;
    }
    if (c.starts.isEmpty() && c.unusable.isEmpty())
        c.unusable = QStringLiteral("it holds no start");
    return c;
}

QString TripJournal::notOursAt(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    // Each would have the journal's writes land in a file that is not only ours: the file a link
    // leads to (a whole write replaces it), or one that another name shares (an append reaches it).
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("a symbolic link");
    if (S_ISREG(info.st_mode) && info.st_nlink > 1)
        return QStringLiteral("a file with %1 names").arg(info.st_nlink);
    if (info.st_uid != ::geteuid())
        return QStringLiteral("a file of user %1").arg(info.st_uid);
    return {};
}

void TripJournal::apply(QList<QSSegment>& segments, const JournalPoint& p)
{
    if (p.opensSegment || segments.isEmpty())
        segments.append(QSSegment{p.point});
    else
        segments.last().append(p.point);
    qsizetype total = 0;
    for (const QSSegment& segment : std::as_const(segments))
        total += segment.size();
    if (total > RecordingSession::maxPoints)
        segments = RecordingSession::capPoints(segments);
}

void TripJournal::setFaultHook(FaultHook hook) { faultHook.store(hook, std::memory_order_release); }

TripJournal::TripJournal(QString path) : m_path(std::move(path)) {}

TripJournal::~TripJournal() { close(); }

void TripJournal::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_broken = false;
}

WholeFileWrite TripJournal::start(const QString& tripId, DocumentStamp document, qsizetype points)
{
    close();
    const QByteArray id = tripId.toUtf8();
    if (id.size() > maxTripIdBytes)
        return {QStringLiteral("the trip id is too long for the journal (%1 bytes)").arg(id.size())};
    const QByteArray bytes = magic.toByteArray() + framed(startPayload(startRecord, id, document, points));
    WholeFileWrite written = writeWholeFile(m_path, bytes, 0600);
    if (!written)
        return written;
    return adopt(bytes.size(), 1);
}

WholeFileWrite TripJournal::adopt(qsizetype goodBytes, quint64 nextPoint)
{
    close();
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return {QStringLiteral("could not open %1 (%2)").arg(m_path, reason(errno)), true};
    // What follows the good records (a torn append) is cut off, so that the next one follows them.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || (info.st_size != goodBytes && (::ftruncate(fd, goodBytes) != 0 || ::fdatasync(fd) != 0))) {
        const int error = errno;
        ::close(fd);
        return {QStringLiteral("could not cut %1 to its %2 good bytes (%3)").arg(m_path).arg(goodBytes).arg(reason(error)), true};
    }
    m_fd = fd;
    m_size = goodBytes;
    m_nextPoint = nextPoint;
    return {{}, true};
}

QString TripJournal::append(const JournalPoint& p)
{
    if (m_fd < 0)
        return QStringLiteral("the journal is not open");
    if (m_broken)
        return QStringLiteral("an earlier append to the journal failed");
    QByteArray payload;
    payload.append(pointRecord);
    put(payload, m_nextPoint);
    const bool hasHeight = p.point.ele.has_value();
    std::string scratch;
    const std::string_view time = p.point.time ? p.point.time.utf8(scratch) : std::string_view();
    if (time.size() > 255)
        return QStringLiteral("the point's time is too long for the journal");
    put(payload, quint8((p.opensSegment ? opensSegmentFlag : 0) | (hasHeight ? hasHeightFlag : 0)
                        | (p.point.time ? hasTimeFlag : 0)));
    putDouble(payload, p.point.lat);
    putDouble(payload, p.point.lon);
    putDouble(payload, hasHeight ? *p.point.ele : 0.0);
    put(payload, quint8(time.size()));
    payload.append(time.data(), qsizetype(time.size()));
    QString error = appendRecord(payload, Kind::point);
    if (error.isEmpty())
        ++m_nextPoint;
    return error;
}

QString TripJournal::mark(DocumentStamp document, qsizetype points)
{
    if (m_fd < 0)
        return QStringLiteral("the journal is not open");
    // After a failed append the file may end in part of a record: cut it off first, so that the
    // mark is read.
    if (m_broken) {
        if (::ftruncate(m_fd, m_size) != 0)
            return QStringLiteral("could not cut %1 back to %2 bytes (%3)").arg(m_path).arg(m_size).arg(reason(errno));
        m_broken = false;
    }
    return appendRecord(startPayload(markRecord, {}, document, points), Kind::mark);
}

QString TripJournal::appendRecord(const QByteArray& payload, Kind kind)
{
    const QByteArray record = framed(payload);
    int error = injected(Step::write, kind);
    qsizetype done = 0;
    while (!error && done < record.size()) {
        const ssize_t n = ::write(m_fd, record.constData() + done, std::size_t(record.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            error = n < 0 ? errno : ENOSPC;
        else
            done += n;
    }
    const char* step = "write";
    if (!error) {
        step = "sync";
        error = injected(Step::sync, kind);
        while (!error && ::fdatasync(m_fd) != 0) {
            if (errno != EINTR)
                error = errno;
        }
    }
    if (error) {
        // Whatever part of the record got in is taken out again where the file lets us; either
        // way nothing more is appended until the journal starts over.
        if (::ftruncate(m_fd, m_size) == 0)
            ::fdatasync(m_fd);
        m_broken = true;
        return QStringLiteral("could not %1 %2 bytes at the end of %3 (%4)").arg(QLatin1String(step)).arg(record.size()).arg(m_path, reason(error));
    }
    m_size += record.size();
    return {};
}

bool TripJournal::remove()
{
    close();
    if (::unlink(QFile::encodeName(m_path).constData()) != 0)
        return errno == ENOENT;  // none there: nothing to make last
    // The removal must last: a journal that came back beside a later document would not belong.
    const int folder = ::open(QFile::encodeName(QFileInfo(m_path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}
