#include "model/PointTime.h"

#include "model/CanonicalText.h"
#include "model/DigitText.h"

#include <cstring>
#include <tuple>
#include <utility>

template <typename Ch>
bool PointTime::pack(const Ch* text, std::size_t size)
{
    DigitScanner<Ch> in(text, size);
    unsigned year, month, day, hour, minute, second;
    if (!in.digits(4, year) || !in.literal('-') || !in.digits(2, month) || !in.literal('-')
        || !in.digits(2, day) || !in.literal('T') || !in.digits(2, hour) || !in.literal(':')
        || !in.digits(2, minute) || !in.literal(':') || !in.digits(2, second))
        return false;
    std::uint32_t fraction = 0;
    std::uint8_t fractionDigits = 0;
    if (in.literal('.')) {
        unsigned d;
        while (in.digits(1, d)) {
            if (++fractionDigits > 9)  // more than fit the field: kept as text
                return false;
            fraction = fraction * 10 + d;
        }
        if (fractionDigits == 0)
            return false;
    }
    Form form = Form::noZone;
    unsigned zoneHour = 0, zoneMinute = 0;
    if (in.literal('Z')) {
        form = Form::utc;
    } else if (!in.atEnd()) {
        const bool plus = in.literal('+');
        if (!plus && !in.literal('-'))
            return false;
        if (!in.digits(2, zoneHour))
            return false;
        const bool colon = in.literal(':');
        if (!in.digits(2, zoneMinute))
            return false;
        form = colon ? (plus ? Form::plusColon : Form::minusColon)
                     : (plus ? Form::plusCompact : Form::minusCompact);
    }
    if (!in.atEnd())
        return false;
    m_packed = Date{std::uint16_t(year), std::uint8_t(month), std::uint8_t(day),
                    std::uint8_t(hour), std::uint8_t(minute), std::uint8_t(second),
                    std::uint8_t(zoneHour)};
    m_fraction = fraction;
    m_fractionDigits = fractionDigits;
    m_zoneMinute = std::uint8_t(zoneMinute);
    m_form = form;
    return true;
}

template <typename Ch>
std::size_t PointTime::write(Ch* out) const
{
    putDigits(out, m_packed.year, 4);
    out[4] = Ch('-');
    putDigits(out + 5, m_packed.month, 2);
    out[7] = Ch('-');
    putDigits(out + 8, m_packed.day, 2);
    out[10] = Ch('T');
    putDigits(out + 11, m_packed.hour, 2);
    out[13] = Ch(':');
    putDigits(out + 14, m_packed.minute, 2);
    out[16] = Ch(':');
    putDigits(out + 17, m_packed.second, 2);
    std::size_t n = 19;
    if (m_fractionDigits > 0) {
        out[n++] = Ch('.');
        putDigits(out + n, m_fraction, m_fractionDigits);
        n += m_fractionDigits;
    }
    switch (m_form) {
    case Form::utc: out[n++] = Ch('Z'); break;
    case Form::plusColon:
    case Form::minusColon:
    case Form::plusCompact:
    case Form::minusCompact: {
        const bool plus = m_form == Form::plusColon || m_form == Form::plusCompact;
        out[n++] = Ch(plus ? '+' : '-');
        putDigits(out + n, m_packed.zoneHour, 2);
        n += 2;
        if (m_form == Form::plusColon || m_form == Form::minusColon)
            out[n++] = Ch(':');
        putDigits(out + n, m_zoneMinute, 2);
        n += 2;
        break;
    }
    default: break;
    }
    return n;
}

PointTime::PointTime(QStringView text) : PointTime()
{
    if (!pack(text.utf16(), std::size_t(text.size()))) {
        m_owned = new QString(*OptionalText(text.toString()));  // the empty text is not null
        m_form = Form::owned;
    }
}

PointTime PointTime::fromUtf8(std::string_view utf8)
{
    PointTime time;
    if (!time.pack(utf8.data(), utf8.size())) {
        time.m_owned = new QString(*OptionalText(QString::fromUtf8(utf8.data(), qsizetype(utf8.size()))));
        time.m_form = Form::owned;
    }
    return time;
}

void PointTime::deleteOwned() noexcept
{
    delete m_owned;
}

void PointTime::copyOwned(const PointTime& other)
{
    m_owned = new QString(*other.m_owned);
    m_form = Form::owned;
}

void PointTime::swap(PointTime& other) noexcept
{
    alignas(PointTime) unsigned char bytes[sizeof(PointTime)];
    std::memcpy(bytes, static_cast<const void*>(this), sizeof(PointTime));
    std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(PointTime));
    std::memcpy(static_cast<void*>(&other), bytes, sizeof(PointTime));
}

QString PointTime::text() const
{
    switch (m_form) {
    case Form::absent: return QString();
    case Form::owned: return *m_owned;
    default: break;
    }
    char16_t buffer[maxPackedLength];
    return QString(reinterpret_cast<const QChar*>(buffer), qsizetype(write(buffer)));
}

std::string_view PointTime::utf8(std::string& scratch) const
{
    switch (m_form) {
    case Form::absent: scratch.clear(); break;
    case Form::owned: {
        const QByteArray bytes = m_owned->toUtf8();
        scratch.assign(bytes.constData(), std::size_t(bytes.size()));
        break;
    }
    default:
        scratch.resize(maxPackedLength);
        scratch.resize(write(scratch.data()));
        break;
    }
    return scratch;
}

std::optional<Instant> PointTime::instant() const
{
    switch (m_form) {
    case Form::absent:
    case Form::noZone: return std::nullopt;
    case Form::owned: return ISO8601Formatter::read(QStringView(*m_owned));
    default: break;
    }
    ISO8601Formatter::Fields f;
    f.year = m_packed.year;
    f.month = m_packed.month;
    f.day = m_packed.day;
    f.hour = m_packed.hour;
    f.minute = m_packed.minute;
    f.second = m_packed.second;
    f.fraction = m_fraction;
    f.fractionDigits = m_fractionDigits;
    f.offsetSign = m_form == Form::utc                                          ? 0
                   : (m_form == Form::plusColon || m_form == Form::plusCompact) ? 1
                                                                                : -1;
    f.offsetHours = m_packed.zoneHour;
    f.offsetMinutes = m_zoneMinute;
    return ISO8601Formatter::instant(f);
}

bool operator==(const PointTime& a, const PointTime& b)
{
    using Form = PointTime::Form;
    if (a.m_form != b.m_form)
        return false;  // a packed text is plain ASCII of a shape no other text is equivalent to
    switch (a.m_form) {
    case Form::absent: return true;
    case Form::owned: return canonicallyEqual(*a.m_owned, *b.m_owned);
    default: break;
    }
    // Field by field: the date's padding byte is not part of its value.
    const auto fields = [](const PointTime& t) {
        const PointTime::Date& d = t.m_packed;
        return std::tie(d.year, d.month, d.day, d.hour, d.minute, d.second, d.zoneHour, t.m_fraction,
                        t.m_fractionDigits, t.m_zoneMinute);
    };
    return fields(a) == fields(b);
}

size_t PointTime::hash(size_t seed) const
{
    // A presence marker, then the text.
    seed = QtPrivate::QHashCombine()(seed, has_value());
    if (!has_value())
        return seed;
    if (!isPacked())
        return canonicalHash(*m_owned, seed);
    char16_t buffer[maxPackedLength];
    return qHash(QStringView(buffer, qsizetype(write(buffer))), seed);
}
