#pragma once
// The JSON form of every record (points, places, trips, preferences, the elevation anchor and the
// unchecked stored document). SkerryStore adds the document's load checks on top of this.
//
// Writing: one compact object per record, keys in field order; an optional field only when it
// holds a value (never null); numbers in the shortest text that reads back to the same double,
// integers (the document version) without a fraction; enumerations by raw text. A NaN or infinity
// anywhere is an error and yields no bytes.
//
// Reading is strict:
//  - keys in any order; unknown keys (and whatever value they hold) are ignored;
//  - a required key missing, null or of the wrong JSON type makes the record unreadable;
//  - an optional key missing or null is absent; of the wrong type, unreadable;
//  - any JSON number reads into a double, correctly rounded: one below the smallest double
//    (1e-400) reads as zero, one beyond the largest (1e400) is unreadable; the version reads
//    only an integral value within 64 bits, and one below 1 is unreadable;
//  - a place or point with a latitude beyond -90...90 or a longitude beyond -180...180 is
//    unreadable (no position the app takes in is off the earth);
//  - an enumeration text that names no case (case-sensitive) is unreadable, with no fallback;
//  - an unreadable record spoils every record that contains it;
//  - a known key given twice in one object is unreadable (two readers could otherwise disagree
//    on which one counts);
//  - the input must be one JSON value of valid UTF-8 with nothing after it but white space;
//    NaN/Infinity literals, a lone surrogate (raw or as a \uD800 escape) and nesting deeper than
//    maxDepth are unreadable.
// Reading never recurses deeper than maxDepth, whatever the input.
// Thread rule: stateless functions; safe from any thread. A ChunkTextCache is used by one thread
// at a time.

#include "model/CodecResult.h"
#include "model/ElevationAnchor.h"
#include "model/QSPlace.h"
#include "model/QSPreferences.h"
#include "model/QSTrip.h"
#include "model/QSTripPoint.h"

#include <QByteArray>
#include <QByteArrayView>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct SkerryStore;

namespace RecordJson {

/// Deepest nesting of arrays and objects that is read; the records themselves need six levels.
inline constexpr int maxDepth = 64;

CodecResult<QByteArray> encode(const QSTripPoint& point);
CodecResult<QByteArray> encode(const QSPlace& place);
CodecResult<QByteArray> encode(const QSTrip& trip);
CodecResult<QByteArray> encode(const QSPreferences& prefs);
CodecResult<QByteArray> encode(const ElevationAnchor& anchor);
/// The document as it stands, unchecked.
CodecResult<QByteArray> encode(const SkerryStore& store);

/// The text of the full point chunks (QSSegment::Chunk) of the documents encoded with it, so that
/// a document encoded again and again, as every fix of a walk saves it, writes anew only the
/// points outside the full chunks it has seen: each run's part-filled last chunk (the growing end
/// among them), the chunk that the point cap cut into, and any chunk a change copied. It holds a
/// handle to every chunk it has text for, so those points stay as they were written; after each
/// encode it lets go of the chunks that document no longer holds, so it never keeps more than the
/// last document encoded with it (about that document's size in text).
/// Thread rule: one thread at a time (the app's save worker); the chunks it holds may be shared
/// with segments on any thread.
class ChunkTextCache {
public:
    ChunkTextCache();
    ~ChunkTextCache();
    ChunkTextCache(const ChunkTextCache&) = delete;
    ChunkTextCache& operator=(const ChunkTextCache&) = delete;

    /// Chunks it has text for.
    qsizetype size() const;

    struct Texts;  // what it holds, known only to the encoder

private:
    friend CodecResult<QByteArray> encode(const SkerryStore& store, ChunkTextCache& cache);
    std::unique_ptr<Texts> m_texts;
};

/// The same bytes as encode(store), with the text of every full chunk that `cache` holds copied
/// rather than written anew; the chunks written anew are added to it.
CodecResult<QByteArray> encode(const SkerryStore& store, ChunkTextCache& cache);

/// Reads one record of type R: QSTripPoint, QSPlace, QSTrip, QSPreferences, ElevationAnchor or
/// SkerryStore (the latter without the load checks; use SkerryStore::decode for a stored document).
template <typename R>
CodecResult<R> decode(QByteArrayView json);

/// Runs on each thread of a parallel read before it reads, with about the bytes it will read.
using BeforeRead = std::function<void(qsizetype bytes)>;
/// Where each thread of a parallel read takes an element's bytes from, when not from the input in
/// memory: puts bytes [begin, end) of the input into `into`, whose room is used again from element
/// to element; false when it cannot. (A reader of a file reads each element so: the file is then
/// never in memory beside the records made of it, only the largest element once per thread.)
using ReadBytes = std::function<bool(qsizetype begin, qsizetype end, QByteArray& into)>;

/// The same as decode<SkerryStore>, with the elements of the document's trip list read on up to
/// `threads` threads, the calling one among them. An input whose list the quick scan cannot find
/// as it expects, or that any part refuses, is read again by decode<SkerryStore>: the records and
/// every refusal are exactly that function's. `runs`, when given, is set to how many runs of trips
/// were read apart and used (0 when the document was read in one pass).
CodecResult<SkerryStore> decodeDocument(QByteArrayView json, int threads, const BeforeRead& beforeRead = {},
                                        int* runs = nullptr);

/// Where the elements of a document's trip list stand: byte ranges, in order, and the list's
/// brackets. Found by a scan that knows only JSON's strings, brackets, commas and white space.
struct TripListSpan {
    qsizetype open = 0, close = 0;                          ///< the '[' and the ']'
    std::vector<std::pair<qsizetype, qsizetype>> elements;  ///< [begin, end) of each object
};
/// A document read in two steps, the first: everything but its trips (an empty list there, and no
/// load checks), with where they stand in `span`. A refusal when the quick scan cannot find the
/// trip list as it expects or the rest is refused (decodeDocument then judges the document).
CodecResult<SkerryStore> decodeAllButTrips(QByteArrayView json, TripListSpan& span);
/// The value of the "kind" key of the trip at `element` of a located list, as its bytes stand
/// between the quotes; nothing when it is not written plainly (absent, not a string, with an
/// escape) or the object cannot be followed to it. Reads only up to that key.
std::optional<QByteArrayView> plainTripKind(QByteArrayView json, const std::pair<qsizetype, qsizetype>& element);
/// The second: the trips of `span` in the same `json`, read as decodeDocument reads them, their
/// bytes taken from `json` or, when given, by `readBytes`. A refusal is the one decode<SkerryStore>
/// gives for the whole document (which is read from `json`).
CodecResult<QList<QSTrip>> decodeTrips(QByteArrayView json, const TripListSpan& span, int threads,
                                       const BeforeRead& beforeRead = {}, const ReadBytes& readBytes = {});

}  // namespace RecordJson
