/*
 * Passes the stored document to RecordJson for writing and reading, then clears optional values of
 * a successfully read store that are implausible or refer to nothing. The checks come in two
 * halves, split by whether they need the trip list. A full decode runs both; decodeAllButTrips
 * runs only the first, so dropTripIdsNamingNothing has to follow once the trips are in the store.
 */
#include "model/SkerryStore.h"

#include "model/CanonicalText.h"
#include "model/RecordJson.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double minElevation = -500;
constexpr double maxElevation = 9000;
constexpr double minPressure = 300;
constexpr double maxPressure = 1200;
constexpr double maxAnchorAccuracy = 50;
constexpr double anchorTimestampLimit = 4102444800.0;  // 2100-01-01T00:00:00Z, seconds since 1970

// Both bounds are inclusive: a calibration of exactly 9000 passes, 9000.5 fails. NaN and the
// infinities fail whatever the bounds.
bool within(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }
bool absentOrWithin(const std::optional<double>& v, double lo, double hi) { return !v || within(*v, lo, hi); }

// The optionals stay optional only where the load checks allow them; everything else is dropped.
void applyLoadChecksButTrips(SkerryStore& s)
{
    if (s.calibration && !within(*s.calibration, minElevation, maxElevation))
        s.calibration.reset();
    if (s.gpsAnchor && !isPlausibleAnchor(*s.gpsAnchor))
        s.gpsAnchor.reset();
    if (s.targetId) {
        // Canonical comparison lets an id match when its accents are composed differently, such as
        // one é against e plus a combining accent.
        const auto named = [&](const QSPlace& p) { return canonicallyEqual(p.id, *s.targetId); };
        // An empty place list also gives true here, so a target without any places is cleared.
        if (std::none_of(s.places.cbegin(), s.places.cend(), named))
            s.targetId.reset();
    }
}

}  // namespace

// Call this only after the trips are filled in: with an empty list both ids would be cleared.
void SkerryStore::dropTripIdsNamingNothing(SkerryStore& s)
{
    if (s.activeTripId) {
        // A finished trip with the same id does not end the search: a later active one still counts.
        const auto active = [&](const QSTrip& t) {
            return t.status == QSTripStatus::active && canonicallyEqual(t.id, *s.activeTripId);
        };
        if (std::none_of(s.trips.cbegin(), s.trips.cend(), active))
            s.activeTripId.reset();
    }
    // Status does not matter here: the id of a finished trip survives as the selection but is
    // dropped as the active trip.
    if (s.selectedTripId) {
        const auto named = [&](const QSTrip& t) { return canonicallyEqual(t.id, *s.selectedTripId); };
        if (std::none_of(s.trips.cbegin(), s.trips.cend(), named))
            s.selectedTripId.reset();
    }
}

namespace {

void applyLoadChecks(SkerryStore& s)
{
    applyLoadChecksButTrips(s);
    SkerryStore::dropTripIdsNamingNothing(s);
}

}  // namespace

CodecResult<QByteArray> SkerryStore::encode(const SkerryStore& store)
{
    return RecordJson::encode(store);
}

CodecResult<QByteArray> SkerryStore::encode(const SkerryStore& store, RecordJson::ChunkTextCache& cache)
{
    return RecordJson::encode(store, cache);
}

CodecResult<SkerryStore> SkerryStore::decode(QByteArrayView json)
{
    return decode(json, 1);
}

CodecResult<SkerryStore> SkerryStore::decode(QByteArrayView json, int threads,
                                             const RecordJson::BeforeRead& beforeRead)
{
    CodecResult<SkerryStore> result = RecordJson::decodeDocument(json, threads, beforeRead);
    // An error result holds no store to check and is passed on unchanged.
    if (result)
        applyLoadChecks(result.value());
    return result;
}

CodecResult<SkerryStore> SkerryStore::decodeAllButTrips(QByteArrayView json, RecordJson::TripListSpan& span)
{
    CodecResult<SkerryStore> result = RecordJson::decodeAllButTrips(json, span);
    // The trip ids stay as read, since the list they refer to is still empty.
    if (result)
        applyLoadChecksButTrips(result.value());
    return result;
}

bool operator==(const SkerryStore& a, const SkerryStore& b)
{
    // A field added to the store must be added here too, or stores differing only in it compare
    // equal.
    return a.version == b.version && a.prefs == b.prefs && a.places == b.places
           && canonicallyEqual(a.targetId, b.targetId) && a.trips == b.trips
           && canonicallyEqual(a.activeTripId, b.activeTripId)
           && canonicallyEqual(a.selectedTripId, b.selectedTripId)
           && numericallyEqual(a.calibration, b.calibration) && a.gpsAnchor == b.gpsAnchor;
}

bool isPlausibleAnchor(const ElevationAnchor& a)
{
    // One failing field rejects the whole anchor. The time limit is exclusive, unlike the ranges:
    // 4102444800 itself is refused.
    return within(a.lat, -90, 90)
           && within(a.lon, -180, 180)
           && within(a.geoidM, -200, 200)
           && within(a.altitudeMSL, minElevation, maxElevation)
           && within(a.accuracy, 0, maxAnchorAccuracy)  // -0 >= 0 holds: a negative zero counts as zero
           && absentOrWithin(a.pressureHPA, minPressure, maxPressure)
           && absentOrWithin(a.mergedFromPressureHPA, minPressure, maxPressure)
           && absentOrWithin(a.mergedFromMSL, minElevation, maxElevation)
           && a.timestamp.secondsSince1970 < anchorTimestampLimit
           && isOneOf(a.source, {u"gps", u"manual"});
}

bool isOneOf(const QString& text, std::initializer_list<QStringView> options)
{
    for (QStringView option : options)
        if (canonicallyEqual(text, option.toString()))
            return true;
    return false;
}
