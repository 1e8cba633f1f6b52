#pragma once
// A trip point's time: a text that may be absent, held in 16 bytes without an allocation when it
// has the usual ISO-8601 shape, "YYYY-MM-DDTHH:MM:SS", an optional fraction of one to nine digits,
// then "Z", "+hh:mm", "-hh:mm", "+hhmm", "-hhmm" or no zone at all. Such a text is kept as its digit
// fields, exactly as written (leading and trailing zeros, a second of "60", a month of "13"), so it
// comes back byte for byte; any other text (another shape, a longer fraction, non-ASCII, the empty
// text) is kept as an owned QString, which is rare. A trip holds hundreds of thousands of points,
// and a QString per point costs an allocation of about 80 bytes each.
//
// It reads like the OptionalText it replaced: has_value(), explicit bool, `*time` for the text.
// Equality is the texts' canonical equality and the hash is that of the text, as for OptionalText;
// two packed times are equal exactly when their fields are.
// instant() reads the moment from the fields with ISO8601Formatter's own rules, so it agrees with
// ISO8601Formatter::read() of the text. Thread rule: a plain value.

#include "model/ISO8601Formatter.h"
#include "model/OptionalText.h"

#include <QHashFunctions>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

class PointTime {
public:
    /// Length of the longest text that is held as fields: 19 + 1 + 9 + 6.
    static constexpr std::size_t maxPackedLength = 35;

    constexpr PointTime() noexcept : m_packed{} {}
    constexpr PointTime(std::nullopt_t) noexcept : PointTime() {}
    // A present text, as OptionalText takes it: a null QString is the empty text.
    PointTime(QStringView text);
    PointTime(const QString& text) : PointTime(QStringView(text)) {}
    PointTime(const char16_t* text) : PointTime(QStringView(text)) {}
    /// UTF-8, as string literals are.
    PointTime(const char* utf8) : PointTime(fromUtf8(utf8 ? std::string_view(utf8) : std::string_view())) {}
    PointTime(const std::optional<QString>& text) : PointTime()
    {
        if (text) *this = PointTime(*text);
    }
    // Explicit, so that an overload taking either an optional text or a time stays unambiguous for
    // an OptionalText (which converts to std::optional<QString>).
    explicit PointTime(const OptionalText& text) : PointTime()
    {
        if (text) *this = PointTime(*text);
    }

    /// A present time from UTF-8 bytes (the files' and the formatter's own form), without making a
    /// QString when it packs.
    static PointTime fromUtf8(std::string_view utf8);

    // Copies, moves, resets and the destructor are inline: points move through lists by the hundred
    // thousand, and only an owned text needs more than its bytes copied.
    PointTime(const PointTime& other) : PointTime()
    {
        if (other.m_form == Form::owned)
            copyOwned(other);
        else
            std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(PointTime));
    }
    PointTime(PointTime&& other) noexcept : PointTime() { takeFrom(other); }
    PointTime& operator=(const PointTime& other)
    {
        if (this != &other) {
            PointTime copy(other);
            swap(copy);
        }
        return *this;
    }
    PointTime& operator=(PointTime&& other) noexcept
    {
        if (this != &other) {
            reset();
            takeFrom(other);
        }
        return *this;
    }
    ~PointTime() { reset(); }

    bool has_value() const noexcept { return m_form != Form::absent; }
    explicit operator bool() const noexcept { return has_value(); }
    /// The text; a null QString when absent.
    QString text() const;
    QString operator*() const { return text(); }
    QString value() const
    {
        if (!has_value())
            throw std::bad_optional_access();
        return text();
    }
    OptionalText optionalText() const { return has_value() ? OptionalText(text()) : OptionalText(); }
    void reset() noexcept
    {
        if (m_form == Form::owned)
            deleteOwned();
        m_form = Form::absent;  // the fields of an absent time are never read
    }

    /// Whether the text is held as fields (no allocation).
    bool isPacked() const noexcept { return m_form >= Form::noZone; }

    /// The moment the text names, as ISO8601Formatter::read() gives it; nothing when absent or
    /// unreadable.
    std::optional<Instant> instant() const;

    /// The text as UTF-8 in `scratch` (kept between calls, so that it allocates only once); a view
    /// of it. Empty when absent.
    std::string_view utf8(std::string& scratch) const;

    friend bool operator==(const PointTime& a, const PointTime& b);
    friend bool operator==(const PointTime& a, std::nullopt_t) noexcept { return !a.has_value(); }
    // Texts compare as times made from them (absent equals no text).
    template <typename Text>
    requires(!std::is_same_v<std::remove_cvref_t<Text>, PointTime> && !std::is_same_v<std::remove_cvref_t<Text>, std::nullopt_t> && std::is_constructible_v<PointTime, const Text&>) friend bool operator==(const PointTime& a, const Text& b)
    {
        return a == PointTime(b);
    }

    /// As canonicalHash() of the optional text: equal times hash alike.
    size_t hash(size_t seed) const;

private:
    enum class Form : std::uint8_t {
        absent,
        owned,
        // packed, by zone
        noZone,
        utc,
        plusColon,
        minusColon,
        plusCompact,
        minusCompact,
    };
    struct Date {
        std::uint16_t year;
        std::uint8_t month, day, hour, minute, second, zoneHour;
    };

    template <typename Ch>
    bool pack(const Ch* text, std::size_t size);
    template <typename Ch>
    std::size_t write(Ch* out) const;
    void copyOwned(const PointTime& other);
    void deleteOwned() noexcept;
    void takeFrom(PointTime& other) noexcept
    {
        std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(PointTime));
        other.m_form = Form::absent;  // the owned text, if any, now belongs here
    }
    void swap(PointTime& other) noexcept;

    union {
        Date m_packed;
        QString* m_owned;
    };
    std::uint32_t m_fraction = 0;       ///< the fraction's digits as a number
    std::uint8_t m_fractionDigits = 0;  ///< 0: no fraction
    std::uint8_t m_zoneMinute = 0;
    Form m_form = Form::absent;
};
// Qt's containers may move it with memcpy: the owned text is reached through a pointer.
Q_DECLARE_TYPEINFO(PointTime, Q_RELOCATABLE_TYPE);
static_assert(sizeof(PointTime) == 16);

inline size_t qHash(const PointTime& time, size_t seed = 0) { return time.hash(seed); }
