#pragma once
// Time texts the ISO-8601 reader accepts, with their moments, and texts it refuses: shared by the
// reader's own tests and those of the point times that must read alike.

namespace iso8601Texts {

struct Accepted {
    const char* text;
    double secondsSince1970;
};

// Expected values are independent of the reader: Unix times worked out by hand or by a calendar.
constexpr Accepted acceptedTexts[] = {
    {"2024-05-01T08:30:00Z", 1714552200},
    {"1970-01-01T00:00:00Z", 0},
    {"2026-09-05T09:00:00Z", 1788598800},
    // Fractions, mended in: common GPS recorders write them.
    {"2024-05-01T08:30:00.5Z", 1714552200.5},
    {"2024-05-01T08:30:00.250Z", 1714552200.25},
    {"1969-12-31T23:59:59.25Z", -0.75},
    // Digits past nanoseconds are read but do not count.
    {"2024-05-01T08:30:00.1234567899999Z", 1714552200.123456789},
    // Numeric offsets, with or without the colon.
    {"2024-05-01T10:30:00+02:00", 1714552200},
    {"2024-05-01T10:30:00+0200", 1714552200},
    {"2024-05-01T03:00:00-05:30", 1714552200},
    {"2024-05-01T08:30:00-00:00", 1714552200},
    {"2024-05-02T08:29:00+23:59", 1714552200},
    {"2024-05-01T09:30:00.5+01:00", 1714552200.5},
    // Calendar edges.
    {"2024-02-29T00:00:00Z", 1709164800},
    {"2000-02-29T00:00:00Z", 951782400},
    {"2023-12-31T23:59:59Z", 1704067199},
    {"1900-03-01T00:00:00Z", -2203891200},
    {"0000-01-01T00:00:00Z", -62167219200},
    {"9999-12-31T23:59:59Z", 253402300799},
};

constexpr const char* rejectedTexts[] = {
    "",
    "2024-05-01T08:30:00",    // no zone
    "2024-05-01T08:30:00.5",  // a fraction is no zone either
    "2024-05-01 08:30:00Z",   // space for T
    "2024-05-01t08:30:00Z",   // lower case
    "2024-05-01T08:30:00z",
    "20240501T083000Z",     // basic form
    "2024-05-01",           // date only
    "2024-05-01T08:30Z",    // no seconds
    "2024-5-01T08:30:00Z",  // short fields
    "24-05-01T08:30:00Z",
    "2024-05-01T8:30:00Z",
    "+2024-05-01T08:30:00Z",  // expanded year
    "12024-05-01T08:30:00Z",
    "2024-00-01T08:30:00Z",  // field ranges
    "2024-13-01T08:30:00Z",
    "2024-05-00T08:30:00Z",
    "2024-04-31T08:30:00Z",
    "2023-02-29T08:30:00Z",  // not leap years
    "1900-02-29T08:30:00Z",
    "2024-05-01T24:00:00Z",
    "2024-05-01T08:60:00Z",
    "2024-05-01T08:30:60Z",    // leap second: no such Instant
    "2024-05-01T08:30:00.Z",   // empty fraction
    "2024-05-01T08:30:00,5Z",  // comma fraction
    "2024-05-01T08:30:00+02",  // offset forms
    "2024-05-01T08:30:00+2:00",
    "2024-05-01T08:30:00+02:0",
    "2024-05-01T08:30:00+02:",
    "2024-05-01T08:30:00+24:00",
    "2024-05-01T08:30:00+02:60",
    "2024-05-01T08:30:00+02:00:00",
    "2024-05-01T08:30:00+02:00Z",
    "2024-05-01T08:30:00 +02:00",
    "2024-05-01T08:30:00UTC",
    "2024-05-01T08:30:00ZZ",  // trailing and leading text
    "2024-05-01T08:30:00Z ",
    " 2024-05-01T08:30:00Z",
    "2024-05-01T08:30:00Z\n",
};

}  // namespace iso8601Texts
