#pragma once
// The one ISO-8601 reader and writer for trip-point and trip times. Allocation-free and strict.
//
// Writes: "YYYY-MM-DDTHH:MM:SSZ", UTC, whole seconds (a fraction is dropped towards the past).
//         Only moments in the years 0000 to 9999 have such a text; for any other moment, and for
//         a moment that is not a number, write() gives an empty text.
// Reads:  "YYYY-MM-DDTHH:MM:SS" then an optional fraction (".5", one or more digits; digits past the
//         ninth are checked but not counted), then "Z" or a numeric offset "+hh:mm" / "-hh:mm" /
//         "+hhmm" (hours 00-23, minutes 00-59). Fields must lie in range: month 01-12, a day that
//         exists in that month of the proleptic Gregorian calendar, hour 00-23, minute and second
//         00-59. A leap second ("23:59:60") does not read: Instant counts seconds without leap
//         seconds, so it has no moment for it. Anything else (no zone, lower-case letters, missing
//         or extra digits, a space for "T", trailing text) does not read.
// Thread rule: stateless; safe from any thread.

#include "model/Instant.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <string_view>

class ISO8601Formatter {
public:
    /// Length of every non-empty text that write() produces.
    static constexpr std::size_t textLength = 20;

    static std::optional<Instant> read(std::string_view utf8);
    static std::optional<Instant> read(QStringView text);

    /// The digit fields of a text of the form read() takes, for a caller that holds them apart.
    struct Fields {
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        std::uint32_t fraction = 0;  ///< the fraction's first digits, at most nine, as a number
        int fractionDigits = 0;      ///< how many of them: 0 for no fraction
        int offsetSign = 0;          ///< +1 or -1 for a numeric offset, 0 for "Z"
        int offsetHours = 0, offsetMinutes = 0;
    };
    /// The moment the fields name, with read()'s range rules; nothing when a field is out of range.
    static std::optional<Instant> instant(const Fields& fields);

    /// Writes textLength characters into `out` and returns a view of them; an empty view when the
    /// moment has no text (see above).
    static std::string_view write(Instant moment, char (&out)[textLength]);
    static QString write(Instant moment);
};

/// The shared formatter through which every time text of the records is read and written.
inline const ISO8601Formatter& sharedISO8601Formatter()
{
    static const ISO8601Formatter formatter;
    return formatter;
}
