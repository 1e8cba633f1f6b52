#pragma once
// The GPX reader: the bytes of a GPX file chosen by the user become trips and places, with the counts
// that the review sheet shows before anything is added.
//
//   if (auto bundle = importGPX(bytes)) … bundle->summary.tracks …
//   auto outcome = importGPXOrError(bytes);   // tells a broken file from one with nothing usable
//   auto outcome = importGPXFile(path);       // a file, checked before and after it is read
//
// Lenient about content: tracks (with segments), routes and waypoints with elevation, time and names
// are read, everything else is ignored, and invalid points are dropped one by one. Strict about form:
// the file must be well-formed XML from start to end (a truncated file imports nothing, even when
// complete tracks came before the break); a DTD or entity declaration, elements nested deeper
// than 64 levels (real files need fewer than ten), or a file over 64 MiB, is refused. Nothing
// outside the file is ever fetched.
// Time: linear in the size of the input whatever its tokens (one long comment, attribute list or
// name is not scanned again for every piece).
// Memory: a file or a device is fed to the parser in pieces of 64 KiB (larger while one token
// spans them, up to the token's length), so it costs little more than the records and its longest
// token, not the file; bytes given in memory are parsed in place. A file is refused from its size
// before reading, and a file or device as soon as more than the cap arrived.
//
// Elements are matched by local name in the GPX 1.0 or 1.1 namespace, also with a prefix, or in no
// namespace. The same URIs with "https://" (written by a few apps) count as GPX too: no other
// vocabulary uses them. Elements of other namespaces (extensions) are ignored.
// Times are kept as the file wrote them (trimmed); a time must read as ISO-8601 with a zone ("Z" or
// an offset, fractional seconds allowed) or its point is dropped.
// Thread rule: each call uses its own parser; safe from any thread.

#include "model/QSPlace.h"
#include "model/QSTrip.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <atomic>
#include <optional>
#include <variant>

struct GPXImportSummary {
    int tracks = 0;    ///< trips of kind "track"
    int routes = 0;    ///< trips of kind "route"
    int segments = 0;  ///< segments over all trips
    int points = 0;    ///< points over all trips (waypoints not included)
    int places = 0;
    bool hasElevation = false;  ///< some trip point or place has an elevation
    bool hasTime = false;       ///< some trip point or waypoint has a time

    friend bool operator==(const GPXImportSummary&, const GPXImportSummary&) = default;
};

// The trips and places carry no ids (empty texts): AppState::applyImport gives each one a fresh
// id when the import is confirmed. An id costs more memory than a one-point track's point, and a
// file that is reviewed and then declined needs none.
struct GPXImportBundle {
    QList<QSTrip> trips;    ///< in the order their closing tags appear in the file
    QList<QSPlace> places;  ///< in file order
    GPXImportSummary summary;
};

enum class GPXImportError {
    invalid,  ///< empty, too large, not well-formed XML, or carrying a DTD
    noData,   ///< well-formed, but no track, route or waypoint survived
};

/// Files larger than this are refused as invalid.
inline constexpr qsizetype gpxMaxFileSize = qsizetype(64) * 1024 * 1024;

/// Elements nested deeper than this (the root element is level 1) make the file invalid.
inline constexpr int gpxMaxDepth = 64;

/// The bundle, or nothing for either failure.
std::optional<GPXImportBundle> importGPX(const QByteArray& data);

/// The bundle, or which failure it was.
std::variant<GPXImportBundle, GPXImportError> importGPXOrError(const QByteArray& data);

/// The same for what an open device delivers from its position to its end: refused before reading
/// when the device's size says it is too large, and while reading once more than the cap arrived.
/// Invalid as well once `stop` is set (looked at before every piece): another thread may give
/// up a read it no longer wants.
std::variant<GPXImportBundle, GPXImportError> importGPXOrError(QIODevice& device,
                                                               const std::atomic<bool>* stop = nullptr);

/// The same for a file, read only when it is a regular file within the cap; invalid when it
/// cannot be opened, when it changed, shrank, grew, was replaced or removed while it was read, and
/// once `stop` is set (looked at between reads and between elements).
std::variant<GPXImportBundle, GPXImportError> importGPXFile(const QString& path,
                                                            const std::atomic<bool>* stop = nullptr);
