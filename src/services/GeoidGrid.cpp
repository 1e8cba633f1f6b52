#include "services/GeoidGrid.h"

#include <QFile>
#include <QResource>
#include <QStringList>
#include <QtEndian>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace {

bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Header tokens: separators and "#" comments (up to the line feed) are skipped between tokens; a
// "#" inside a token belongs to the token.
class HeaderTokens {
public:
    explicit HeaderTokens(QByteArrayView data) : m_data(data) {}

    /// The next token; empty when there is none.
    std::string_view next()
    {
        const qsizetype size = m_data.size();
        for (;;) {
            while (m_pos < size && isSeparator(m_data[m_pos]))
                ++m_pos;
            if (m_pos < size && m_data[m_pos] == '#') {
                while (m_pos < size && m_data[m_pos] != '\n')
                    ++m_pos;
                continue;
            }
            break;
        }
        const qsizetype start = m_pos;
        while (m_pos < size && !isSeparator(m_data[m_pos]))
            ++m_pos;
        return {m_data.data() + start, size_t(m_pos - start)};
    }

    /// Byte position just after the last token read.
    qsizetype position() const { return m_pos; }

private:
    QByteArrayView m_data;
    qsizetype m_pos = 0;
};

// A decimal integer with at most one leading sign; nothing on any other text or on overflow.
std::optional<qint64> readInteger(std::string_view token)
{
    std::string_view digits = token;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.remove_prefix(1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const std::string_view text = token.front() == '-' ? token : digits;
    qint64 value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A floating-point number as written by common tools: optional sign, decimal or "0x" hexadecimal.
// Values that are not finite are refused: a grid scaled by NaN or infinity is no grid at all.
std::optional<double> readDouble(const QString& piece)
{
    const QByteArray utf8 = piece.toUtf8();
    std::string_view text(utf8.constData(), size_t(utf8.size()));
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() == '+' || text.front() == '-')
        return std::nullopt;
    auto format = std::chars_format::general;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        format = std::chars_format::hex;
        text.remove_prefix(2);
        if (text.front() == '+' || text.front() == '-')
            return std::nullopt;
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, format);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

}  // namespace

GeoidGrid::GeoidGrid(qsizetype height, qsizetype width, double offset, double scale, QByteArray samples)
    : m_height(height), m_width(width), m_offset(offset), m_scale(scale), m_rowSpacing(180.0 / double(height - 1)), m_columnSpacing(360.0 / double(width)), m_samples(std::move(samples))
{
}

GeoidGridResult GeoidGrid::read(QByteArrayView pgmData)
{
    return parse(pgmData, false);
}

GeoidGridResult GeoidGrid::parse(QByteArrayView pgmData, bool persistent)
{
    HeaderTokens tokens(pgmData);
    const std::string_view magic = tokens.next();
    if (magic.empty())
        return GeoidModelError::unreadableHeader;
    if (magic != "P5")
        return GeoidModelError::unsupportedFormat;

    std::string_view dimensionTokens[3];
    for (std::string_view& token : dimensionTokens) {
        token = tokens.next();
        if (token.empty())
            return GeoidModelError::unreadableHeader;
    }
    const std::optional<qint64> width = readInteger(dimensionTokens[0]);
    const std::optional<qint64> height = readInteger(dimensionTokens[1]);
    const std::optional<qint64> maxValue = readInteger(dimensionTokens[2]);
    if (!maxValue || !width || *width < 1 || !height || *height < 1 || *maxValue < 256 || *maxValue > 65535)
        return GeoidModelError::unsupportedFormat;

    // Exactly one separator byte ends the header.
    const qsizetype separator = tokens.position();
    if (separator >= pgmData.size())
        return GeoidModelError::unreadableHeader;
    const qsizetype sampleStart = separator + 1;

    std::optional<double> offset;
    std::optional<double> scale;
    const QString headerText = QString::fromUtf8(pgmData.first(sampleStart));
    for (const QString& line : headerText.split(u'\n', Qt::SkipEmptyParts)) {
        if (!line.startsWith(u'#'))
            continue;
        const QStringList pieces = line.mid(1).split(u' ', Qt::SkipEmptyParts);
        if (pieces.size() < 2)
            continue;
        std::optional<double>* target = pieces[0] == u"Offset" ? &offset : pieces[0] == u"Scale" ? &scale
                                                                                                 : nullptr;
        if (!target)
            continue;
        if (const std::optional<double> value = readDouble(pieces[1]))
            *target = value;
    }
    if (!offset || !scale || *scale == 0)
        return GeoidModelError::unreadableHeader;

    // 2 x width x height can overflow for a hostile header; compare by division instead.
    const qint64 available = pgmData.size() - sampleStart;
    if (*width > available / 2 / *height)
        return GeoidModelError::truncated;
    const qsizetype count = qsizetype(*width * *height);

    if (*width < 2 || *height < 2)
        return GeoidModelError::dimensionsMismatch;

    const char* first = pgmData.data() + sampleStart;
    QByteArray samples = persistent ? QByteArray::fromRawData(first, 2 * count) : QByteArray(first, 2 * count);
    return GeoidGrid(qsizetype(*height), qsizetype(*width), *offset, *scale, std::move(samples));
}

GeoidGridResult GeoidGrid::load(const QString& path)
{
    // An uncompressed resource is part of the program's data for its whole life: read it in place.
    if (path.startsWith(u':')) {
        const QResource resource(path);
        if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression && resource.size() > 0)
            return parse(QByteArrayView(resource.data(), resource.size()), true);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return GeoidModelError::missing;
    // An uncompressed resource or a plain file maps without a copy.
    if (const qint64 size = file.size(); size > 0) {
        if (const uchar* mapped = file.map(0, size))
            return read(QByteArrayView(mapped, size));
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return GeoidModelError::missing;
    return read(bytes);
}

double GeoidGrid::undulation(double lat, double lon) const
{
    if (!std::isfinite(lat) || !std::isfinite(lon))
        return std::numeric_limits<double>::quiet_NaN();

    const double y = lat <= -90.0 ? double(m_height - 1) : (90.0 - std::min(lat, 90.0)) / m_rowSpacing;

    double lambda = lon;
    if (!(lambda >= 0.0 && lambda < 360.0)) {
        lambda = std::fmod(lon, 360.0);
        if (lambda < 0.0)
            lambda += 360.0;
    }
    const double x = lambda / m_columnSpacing;

    // The fraction comes from x itself, before wrapping: a longitude a hair below 0° rounds to
    // x = width, which is column 0 with no fraction, not column 0 with a fraction of a whole grid.
    const double xFloor = std::floor(x);
    const double fx = x - xFloor;
    qsizetype x0 = qsizetype(xFloor);
    if (x0 >= m_width)
        x0 -= m_width;
    const qsizetype x1 = x0 + 1 == m_width ? 0 : x0 + 1;

    const qsizetype y0 = std::min(m_height - 2, qsizetype(std::floor(y)));
    const double fy = y - double(y0);

    const qsizetype top = y0 * m_width;
    const qsizetype bottom = top + m_width;
    const double t = sample(top + x0) + fx * (double(sample(top + x1)) - double(sample(top + x0)));
    const double b = sample(bottom + x0) + fx * (double(sample(bottom + x1)) - double(sample(bottom + x0)));
    return m_offset + m_scale * (t + fy * (b - t));
}

quint16 GeoidGrid::sample(qsizetype index) const
{
    return qFromBigEndian<quint16>(m_samples.constData() + 2 * index);
}

QList<quint16> GeoidGrid::samples() const
{
    QList<quint16> values(m_samples.size() / 2);
    qFromBigEndian<quint16>(m_samples.constData(), values.size(), values.data());
    return values;
}
