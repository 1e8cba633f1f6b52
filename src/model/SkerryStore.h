#pragma once
// The stored document: everything the user keeps, as one JSON object (format version 3).
//
// encode() writes compact JSON, keys in field order, optional fields only when present, every
// number so that it reads back to the same double, the anchor's timestamp as seconds since
// 2001-01-01T00:00:00Z; any NaN or infinity anywhere gives an error and no bytes.
// decode() reads strictly (see RecordJson.h for the rules of every record) and then drops, silently,
// what fails the load checks: a calibration outside -500...9,000 m, an implausible anchor, and
// target, active-trip and selected-trip ids that name nothing (the active id must name an active
// trip). Anything else wrong anywhere makes the whole document an error; never a partial document.
//
// The lists are implicitly shared, so copying a store (a snapshot for saving) copies no points.
// Thread rule: a plain value; encode/decode keep no state and may run on any thread.

#include "model/CodecResult.h"
#include "model/ElevationAnchor.h"
#include "model/QSPlace.h"
#include "model/QSPreferences.h"
#include "model/QSTrip.h"
#include "model/RecordJson.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <initializer_list>
#include <optional>

struct SkerryStore {
    static constexpr qint64 currentVersion = 3;

    qint64 version = currentVersion;  ///< kept as read; below 1 the document is unreadable
    QSPreferences prefs;
    QList<QSPlace> places;
    std::optional<QString> targetId;
    QList<QSTrip> trips;
    std::optional<QString> activeTripId;
    std::optional<QString> selectedTripId;
    std::optional<double> calibration;  ///< manual reference elevation, metres
    std::optional<ElevationAnchor> gpsAnchor;

    static CodecResult<QByteArray> encode(const SkerryStore& store);
    /// The same bytes, with the text of the point chunks that `cache` holds from the encodes
    /// before (RecordJson::ChunkTextCache).
    static CodecResult<QByteArray> encode(const SkerryStore& store, RecordJson::ChunkTextCache& cache);
    static CodecResult<SkerryStore> decode(QByteArrayView json);
    /// The same, with the trips read on up to `threads` threads (RecordJson::decodeDocument).
    static CodecResult<SkerryStore> decode(QByteArrayView json, int threads,
                                           const RecordJson::BeforeRead& beforeRead = {});

    /// A stored document read in two steps, the first: everything but the trips (an empty list)
    /// with the load checks that need none, and in `span` where the trips stand, for
    /// RecordJson::decodeTrips. Refused also when the trip list cannot be found so: decode() then
    /// judges the document.
    static CodecResult<SkerryStore> decodeAllButTrips(QByteArrayView json, RecordJson::TripListSpan& span);
    /// The load checks that need the trips: an active or selected id that names no trip (the
    /// active one no active trip) is dropped.
    static void dropTripIdsNamingNothing(SkerryStore& store);

    friend bool operator==(const SkerryStore&, const SkerryStore&);
};

/// The load-time check of a stored anchor: finite coordinates and geoid within range, elevation
/// within -500...9,000 m, accuracy 0...50 m, pressures absent or 300...1,200 hPa, merged elevation
/// absent or within range, timestamp before 2100-01-01T00:00:00Z, source "gps" or "manual".
bool isPlausibleAnchor(const ElevationAnchor& anchor);

/// True when `text` is canonically equivalent to one of `options`; false for no options.
bool isOneOf(const QString& text, std::initializer_list<QStringView> options);
