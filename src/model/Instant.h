#pragma once
// A moment in time as seconds since 1970-01-01T00:00:00Z, in a double, so that a stored timestamp
// (seconds since 2001-01-01T00:00:00Z in the stored document) reads back to exactly the same value.
// QDateTime keeps only milliseconds; convert at the edges with toDateTime()/fromDateTime().
// Thread rule: a plain value.

#include <QDateTime>
#include <QTimeZone>
#include <compare>

struct Instant {
    /// Seconds from 1970-01-01T00:00:00Z to 2001-01-01T00:00:00Z, the stored document's reference date.
    static constexpr double referenceOffset = 978307200.0;

    double secondsSince1970 = 0;

    static constexpr Instant fromSecondsSince1970(double s) { return Instant{s}; }
    static constexpr Instant fromReferenceSeconds(double s) { return Instant{s + referenceOffset}; }
    constexpr double referenceSeconds() const { return secondsSince1970 - referenceOffset; }

    static Instant fromDateTime(const QDateTime& dt)
    {
        return Instant{double(dt.toMSecsSinceEpoch()) / 1000.0};
    }
    QDateTime toDateTime() const
    {
        return QDateTime::fromMSecsSinceEpoch(qint64(secondsSince1970 * 1000.0), QTimeZone::utc());
    }
    static Instant now() { return fromDateTime(QDateTime::currentDateTimeUtc()); }

    /// Seconds from `earlier` to this moment.
    constexpr double operator-(Instant earlier) const { return secondsSince1970 - earlier.secondsSince1970; }
    constexpr Instant operator+(double seconds) const { return Instant{secondsSince1970 + seconds}; }

    // Compared as numbers: 0 equals -0.
    constexpr bool operator==(const Instant& o) const { return secondsSince1970 == o.secondsSince1970; }
    constexpr auto operator<=>(const Instant& o) const { return secondsSince1970 <=> o.secondsSince1970; }
};
