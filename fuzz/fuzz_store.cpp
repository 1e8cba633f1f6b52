// libFuzzer target for the stored document's decoder: any bytes give either an error or a document
// that satisfies the load invariants, encodes without error and decodes again; the read with the
// trips on several threads, and the read in two steps, give the same document or the same error.
#include "model/CanonicalText.h"
#include "model/SkerryStore.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkInvariants(const SkerryStore& s)
{
    // Ids match as all texts do, by canonical equivalence.
    const auto placeNamed = [&](const QString& id) {
        return std::any_of(s.places.begin(), s.places.end(), [&](const QSPlace& p) { return canonicallyEqual(p.id, id); });
    };
    const auto tripNamed = [&](const QString& id, bool activeOnly) {
        return std::any_of(s.trips.begin(), s.trips.end(), [&](const QSTrip& t) {
            return canonicallyEqual(t.id, id) && (!activeOnly || t.status == QSTripStatus::active);
        });
    };
    check(!s.targetId || placeNamed(*s.targetId));
    check(!s.activeTripId || tripNamed(*s.activeTripId, true));
    check(!s.selectedTripId || tripNamed(*s.selectedTripId, false));
    check(!s.calibration || (*s.calibration >= -500 && *s.calibration <= 9000));
    check(!s.gpsAnchor || isPlausibleAnchor(*s.gpsAnchor));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input(data, qsizetype(size));
    const auto first = SkerryStore::decode(input);
    const auto parallel = SkerryStore::decode(input, 3);
    check(parallel.ok() == first.ok());
    if (first.ok())
        check(parallel.value() == first.value());
    else
        check(parallel.error().message == first.error().message && parallel.error().offset == first.error().offset);
    // In two steps, as the app starts: whenever the first step takes the input, the same document
    // or the same refusal, and a trip's kind read without its points is the trip's own.
    RecordJson::TripListSpan span;
    if (const auto rest = SkerryStore::decodeAllButTrips(input, span); rest.ok()) {
        const auto trips = RecordJson::decodeTrips(input, span, 2);
        check(trips.ok() == first.ok());
        if (first.ok()) {
            SkerryStore whole = rest.value();
            whole.trips = trips.value();
            SkerryStore::dropTripIdsNamingNothing(whole);
            check(whole == first.value());
            check(std::size_t(first.value().trips.size()) == span.elements.size());
            for (std::size_t i = 0; i < span.elements.size(); ++i)
                if (const auto kind = RecordJson::plainTripKind(input, span.elements[i]))
                    check(QString::fromUtf8(*kind) == first.value().trips[qsizetype(i)].kind);
        } else {
            check(trips.error().message == first.error().message && trips.error().offset == first.error().offset);
        }
    }
    if (!first.ok()) {
        check(!first.error().message.isEmpty());
        return 0;
    }
    checkInvariants(first.value());
    const auto bytes = SkerryStore::encode(first.value());
    check(bytes.ok());
    const auto second = SkerryStore::decode(bytes.value());
    check(second.ok());
    checkInvariants(second.value());
    return 0;
}
