#pragma once
// The one ISO-8601 reader and writer for trip-point and trip times. Allocation-free and strict.
//
// Writes: "YYYY-MM-DDTHH:MM:SSZ", UTC, whole seconds (a fraction is dropped towards the past).
// Reads:  "YYYY-MM-DDTHH:MM:SS" then an optional fraction (".5", any number of digits), then "Z" or
//         a numeric offset "+hh:mm" / "-hh:mm" / "+hhmm". Anything else (no zone, lower-case
//         letters, missing fields, out-of-range fields, trailing text) does not read.
// Thread rule: stateless; safe from any thread.

#include "model/Instant.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <string_view>

class ISO8601Formatter {
public:
    /// Length of every text that write() produces.
    static constexpr std::size_t textLength = 20;

    static std::optional<Instant> read(std::string_view utf8);
    static std::optional<Instant> read(QStringView text);

    /// Writes exactly textLength characters into `out`; returns a view of them.
    static std::string_view write(Instant moment, char (&out)[textLength]);
    static QString write(Instant moment);
};

/// The shared formatter through which every time text of the records is read and written.
inline const ISO8601Formatter& sharedISO8601Formatter()
{
    static const ISO8601Formatter formatter;
    return formatter;
}
