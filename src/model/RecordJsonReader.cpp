// The strict reader of the records' JSON form: one SAX pass over the input with RapidJSON, building
// the records in place. Frames on an explicit stack say which record or list each open object or
// array belongs to; a table per record gives its keys, their JSON types and which are required.
// The rules it enforces are listed in RecordJson.h.

#include "model/RecordJson.h"

#include "model/JsonScan.h"
#include "model/OnThreads.h"
#include "model/SkerryStore.h"
#include "model/Vocabularies.h"

#if defined(__clang__)
// RapidJSON 1.1.0's internal stack adds to its null pointer before the first allocation (fixed in
// later releases); the result is never dereferenced. Keep that one check quiet in its code only.
#pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), apply_to = function)
#endif
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#if defined(__clang__)
#pragma clang attribute pop
#endif

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace {

enum class Kind : quint8 {
    document,
    prefs,
    place,
    trip,
    point,
    anchor,  // objects
    placeList,
    tripList,
    segmentList,
    segment,  // arrays
    skip,     // the value of an unknown key
};

enum class Type : quint8 {
    number,
    integer,
    text,
    boolean,
    enumeration,
    object,
    array
};

struct Field {
    std::string_view key;
    Type type;
    bool required;
    Kind child = Kind::skip;  // for object and array fields: the frame they open
};

struct Schema {
    const Field* fields;
    int count;
    quint32 requiredMask;
    const char* name;
};

constexpr Field pointFields[] = {
    {"lat", Type::number, true}, {"lon", Type::number, true}, {"ele", Type::number, false}, {"time", Type::text, false}};
constexpr Field placeFields[] = {
    {"id", Type::text, true}, {"name", Type::text, true}, {"lat", Type::number, true}, {"lon", Type::number, true}, {"ele", Type::number, false}, {"source", Type::text, true}};
constexpr Field tripFields[] = {
    {"id", Type::text, true}, {"name", Type::text, true}, {"status", Type::enumeration, true}, {"source", Type::text, true}, {"kind", Type::text, true}, {"importedFrom", Type::text, true}, {"segments", Type::array, true, Kind::segmentList}, {"startedAt", Type::text, false}, {"endedAt", Type::text, false}};
constexpr Field prefsFields[] = {
    {"language", Type::enumeration, true}, {"theme", Type::enumeration, true}, {"units", Type::enumeration, true}, {"pressure", Type::enumeration, true}, {"coords", Type::enumeration, true}, {"north", Type::enumeration, true}, {"showSampleData", Type::boolean, false}, {"starterContentSeeded", Type::boolean, false}};
constexpr Field anchorFields[] = {
    {"lat", Type::number, true}, {"lon", Type::number, true}, {"geoidM", Type::number, true}, {"altitudeMSL", Type::number, true}, {"accuracy", Type::number, true}, {"timestamp", Type::number, true}, {"pressureHPA", Type::number, false}, {"source", Type::text, true}, {"mergedFromMSL", Type::number, false}, {"mergedFromPressureHPA", Type::number, false}};
constexpr Field documentFields[] = {
    {"version", Type::integer, true}, {"prefs", Type::object, true, Kind::prefs}, {"places", Type::array, true, Kind::placeList}, {"targetId", Type::text, false}, {"trips", Type::array, false, Kind::tripList}, {"activeTripId", Type::text, false}, {"selectedTripId", Type::text, false}, {"calibration", Type::number, false}, {"gpsAnchor", Type::object, false, Kind::anchor}};

template <std::size_t N>
constexpr Schema schemaOf(const Field (&fields)[N], const char* name)
{
    quint32 mask = 0;
    for (std::size_t i = 0; i < N; ++i)
        if (fields[i].required)
            mask |= 1u << i;
    return Schema{fields, int(N), mask, name};
}

constexpr Schema schemas[] = {
    schemaOf(documentFields, "document"),
    schemaOf(prefsFields, "prefs"),
    schemaOf(placeFields, "place"),
    schemaOf(tripFields, "trip"),
    schemaOf(pointFields, "point"),
    schemaOf(anchorFields, "gpsAnchor"),
};

constexpr bool isObjectKind(Kind k) { return k <= Kind::anchor; }

constexpr int pendingKey = -1;      // waiting for a key (objects) or the next element (arrays)
constexpr int pendingUnknown = -2;  // the next value belongs to a key that is not ours

struct Frame {
    Kind kind;
    int pending = pendingKey;
    quint32 seen = 0;
};

// Whether a JSON number's magnitude is below 1, from its text alone: the decimal exponent of its
// first significant digit, plus the "e" part, is negative.
bool magnitudeBelowOne(const char* s, std::size_t n)
{
    const auto digit = [&](std::size_t i) { return i < n && s[i] >= '0' && s[i] <= '9'; };
    std::size_t i = s[0] == '-' ? 1 : 0;
    long lead = 0;
    long significantIntegerDigits = 0;
    for (; digit(i); ++i)
        if (significantIntegerDigits > 0 || s[i] != '0')
            ++significantIntegerDigits;
    bool found = significantIntegerDigits > 0;
    lead = significantIntegerDigits - 1;
    if (i < n && s[i] == '.') {
        long position = 0;
        for (++i; digit(i); ++i) {
            ++position;
            if (!found && s[i] != '0') {
                found = true;
                lead = -position;
            }
        }
    }
    if (!found)
        return true;  // zero, however written
    long exponent = 0;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        const bool negative = i < n && s[i] == '-';
        if (i < n && (s[i] == '-' || s[i] == '+'))
            ++i;
        if (std::from_chars(s + i, s + n, exponent).ec != std::errc())
            exponent = LONG_MAX / 2;  // more digits than a long holds: only the sign matters
        if (negative)
            exponent = -exponent;
    }
    return lead + exponent < 0;
}

bool parseDouble(const char* s, std::size_t n, double& out)
{
    const auto [end, ec] = std::from_chars(s, s + n, out);
    if (ec == std::errc::result_out_of_range && end == s + n && magnitudeBelowOne(s, n)) {
        // Below the smallest double (1e-400): its correctly rounded value is zero.
        out = s[0] == '-' ? -0.0 : 0.0;
        return true;
    }
    return ec == std::errc() && end == s + n && std::isfinite(out);
}

bool parseInteger(const char* s, std::size_t n, qint64& out)
{
    const auto [end, ec] = std::from_chars(s, s + n, out);
    if (ec == std::errc() && end == s + n)
        return true;
    // A fraction or exponent is fine when the value is still a whole number ("3.0", "3e0").
    double d;
    if (!parseDouble(s, n, d) || d != std::trunc(d) || d < -0x1p63 || d >= 0x1p63)
        return false;
    out = qint64(d);
    return true;
}

// Whether a text is well-formed UTF-8: no stray or missing continuation bytes, no overlong
// forms, no surrogate code points, nothing beyond U+10FFFF. ASCII goes eight bytes at a time.
// After a parse that checks its input as it goes, the one thing left to refuse here is a
// surrogate that a lone \uDC00-style escape stands for.
bool isWellFormedUtf8(const char* text, std::size_t n)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    std::size_t i = 0;
    while (i < n) {
        if (n - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, s + i, 8);
            if ((word & 0x8080808080808080u) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The lead byte gives the length and the range of the byte after it (Unicode's table of
        // well-formed byte sequences).
        struct Lead {
            int length;
            unsigned char low, high;
        };
        const Lead lead = c < 0xC2    ? Lead{0, 0, 0}
                          : c <= 0xDF ? Lead{2, 0x80, 0xBF}
                          : c == 0xE0 ? Lead{3, 0xA0, 0xBF}
                          : c == 0xED ? Lead{3, 0x80, 0x9F}
                          : c <= 0xEF ? Lead{3, 0x80, 0xBF}
                          : c == 0xF0 ? Lead{4, 0x90, 0xBF}
                          : c <= 0xF3 ? Lead{4, 0x80, 0xBF}
                          : c == 0xF4 ? Lead{4, 0x80, 0x8F}
                                      : Lead{0, 0, 0};
        const int length = lead.length;
        if (length == 0 || n - i < std::size_t(length) || s[i + 1] < lead.low || s[i + 1] > lead.high)
            return false;
        for (int k = 2; k < length; ++k)
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
        i += std::size_t(length);
    }
    return true;
}

bool onEarth(double lat, double lon) { return std::abs(lat) <= 90 && std::abs(lon) <= 180; }

class RecordReader {
public:
    using Ch = char;

    // `outerDepth`: the levels around the input in the document it stands in (a list element
    // read on its own), which count towards the depth limit as they do when read in place.
    explicit RecordReader(Kind root, int outerDepth = 0) : m_root(root), m_outerDepth(outerDepth)
    {
        m_frames.reserve(RecordJson::maxDepth + 1);
    }

    bool done() const { return m_done; }
    const QString& message() const { return m_message; }

    SkerryStore& document() { return m_doc; }
    QSPreferences& prefs() { return m_prefs; }
    QSPlace& place() { return m_place; }
    QSTrip& trip() { return m_trip; }
    QSTripPoint& point() { return m_point; }
    ElevationAnchor& anchor() { return m_anchor; }

    // rapidjson SAX handler
    bool Null()
    {
        const Field* f = nullptr;
        switch (valueTarget(f)) {
        case Target::fail: return false;
        case Target::ignore: return true;
        case Target::field: break;
        }
        if (f->required)
            return failKey(*f, "must not be null");
        return true;  // an absent optional (for "trips": the empty list)
    }

    bool Bool(bool b)
    {
        const Field* f = nullptr;
        switch (valueTarget(f)) {
        case Target::fail: return false;
        case Target::ignore: return true;
        case Target::field: break;
        }
        if (f->type != Type::boolean)
            return wrongType(*f);
        const int index = int(f - schemaFor(top().kind).fields);
        (index == 6 ? m_prefs.showSampleData : m_prefs.starterContentSeeded) = b;
        return true;
    }

    bool RawNumber(const char* s, rapidjson::SizeType n, bool)
    {
        const Field* f = nullptr;
        switch (valueTarget(f)) {
        case Target::fail: return false;
        case Target::ignore: return true;
        case Target::field: break;
        }
        if (f->type == Type::integer) {
            if (!parseInteger(s, n, m_doc.version))
                return failKey(*f, "must be an integer within 64 bits");
            // No document of the app was ever written with a version below the first.
            if (m_doc.version < 1)
                return failKey(*f, "must be 1 or more");
            return true;
        }
        if (f->type != Type::number)
            return wrongType(*f);
        double v;
        if (!parseDouble(s, n, v))
            return failKey(*f, "is beyond the range of a double");
        setNumber(top().kind, int(f - schemaFor(top().kind).fields), v);
        return true;
    }

    bool String(const char* s, rapidjson::SizeType n, bool)
    {
        if (!isWellFormedUtf8(s, n))
            return fail("text holds a lone surrogate");
        const Field* f = nullptr;
        switch (valueTarget(f)) {
        case Target::fail: return false;
        case Target::ignore: return true;
        case Target::field: break;
        }
        const int index = int(f - schemaFor(top().kind).fields);
        if (f->type == Type::enumeration)
            return setEnumeration(top().kind, index, std::string_view(s, n)) || failKey(*f, "names no case");
        if (f->type != Type::text)
            return wrongType(*f);
        if (top().kind == Kind::point)  // the only text of a point, and most texts of a document
            m_point.time = PointTime::fromUtf8(std::string_view(s, n));
        else
            setText(top().kind, index, QString::fromUtf8(s, qsizetype(n)));
        return true;
    }

    bool StartObject()
    {
        if (m_frames.empty()) {
            if (m_done || !isObjectKind(m_root))
                return fail("expected one object");
            return push(m_root);
        }
        Frame& t = top();
        switch (t.kind) {
        case Kind::skip: return push(Kind::skip);
        case Kind::placeList: return push(Kind::place);
        case Kind::tripList: return push(Kind::trip);
        case Kind::segment: return push(Kind::point);
        case Kind::segmentList: return fail("a segment must be an array of points");
        default: break;
        }
        if (t.pending == pendingUnknown)
            return push(Kind::skip);
        const Field& f = schemaFor(t.kind).fields[t.pending];
        if (f.type != Type::object)
            return wrongType(f);
        return push(f.child);
    }

    bool StartArray()
    {
        if (m_frames.empty())
            return fail("expected one object");
        Frame& t = top();
        switch (t.kind) {
        case Kind::skip: return push(Kind::skip);
        case Kind::segmentList: return push(Kind::segment);
        case Kind::placeList:
        case Kind::tripList:
        case Kind::segment: return fail("a list holds objects, not arrays");
        default: break;
        }
        if (t.pending == pendingUnknown)
            return push(Kind::skip);
        const Field& f = schemaFor(t.kind).fields[t.pending];
        if (f.type != Type::array)
            return wrongType(f);
        return push(f.child);
    }

    bool Key(const char* s, rapidjson::SizeType n, bool)
    {
        if (!isWellFormedUtf8(s, n))
            return fail("key holds a lone surrogate");
        Frame& t = top();
        if (t.kind == Kind::skip)
            return true;
        const Schema& schema = schemaFor(t.kind);
        const std::string_view key(s, n);
        for (int i = 0; i < schema.count; ++i) {
            if (schema.fields[i].key != key)
                continue;
            if (t.seen & (1u << i))
                return failKey(schema.fields[i], "appears twice");
            t.seen |= 1u << i;
            t.pending = i;
            return true;
        }
        t.pending = pendingUnknown;
        return true;
    }

    bool EndObject(rapidjson::SizeType)
    {
        const Frame t = top();
        if (t.kind != Kind::skip) {
            const Schema& schema = schemaFor(t.kind);
            if (const quint32 missing = schema.requiredMask & ~t.seen) {
                const int i = std::countr_zero(missing);
                return failKey(schema.fields[i], "is missing");
            }
            // A place or point off the earth is no value the app could have stored: shown, it
            // would read as a real position.
            if ((t.kind == Kind::point && !onEarth(m_point.lat, m_point.lon)) || (t.kind == Kind::place && !onEarth(m_place.lat, m_place.lon)))
                return fail(QStringLiteral("%1: a latitude beyond -90...90 or a longitude beyond -180...180")
                                .arg(QLatin1StringView(schema.name)));
        }
        m_frames.pop_back();
        complete(t.kind);
        return true;
    }

    bool EndArray(rapidjson::SizeType)
    {
        const Frame t = top();
        m_frames.pop_back();
        complete(t.kind);
        return true;
    }

    // Numbers always arrive as text (kParseNumbersAsStringsFlag).
    bool Int(int) { return fail("unexpected number"); }
    bool Uint(unsigned) { return fail("unexpected number"); }
    bool Int64(int64_t) { return fail("unexpected number"); }
    bool Uint64(uint64_t) { return fail("unexpected number"); }
    bool Double(double) { return fail("unexpected number"); }

private:
    enum class Target {
        fail,
        ignore,
        field
    };

    static const Schema& schemaFor(Kind k) { return schemas[int(k)]; }
    Frame& top() { return m_frames.back(); }

    // Where a scalar value goes: refused (at the top level or as a list element), ignored (inside an
    // unknown key's value), or into the field whose key came last.
    Target valueTarget(const Field*& field)
    {
        if (m_frames.empty()) {
            fail("expected one object");
            return Target::fail;
        }
        Frame& t = top();
        if (t.kind == Kind::skip)
            return Target::ignore;
        if (!isObjectKind(t.kind)) {
            fail("a list holds only objects or arrays");
            return Target::fail;
        }
        const int pending = t.pending;
        t.pending = pendingKey;
        if (pending == pendingUnknown)
            return Target::ignore;
        field = &schemaFor(t.kind).fields[pending];
        return Target::field;
    }

    bool push(Kind kind)
    {
        if (int(m_frames.size()) + m_outerDepth >= RecordJson::maxDepth)
            return fail("nested too deeply");
        if (!m_frames.empty() && m_frames.back().kind != Kind::skip)
            m_frames.back().pending = pendingKey;
        m_frames.push_back(Frame{kind});
        switch (kind) {  // every record starts from nothing; no value of an earlier sibling leaks in
        case Kind::document: m_doc = SkerryStore{}; break;
        case Kind::prefs: m_prefs = QSPreferences{}; break;
        case Kind::place: m_place = QSPlace{}; break;
        case Kind::trip: m_trip = QSTrip{}; break;
        case Kind::point: m_point = QSTripPoint{}; break;
        case Kind::anchor: m_anchor = ElevationAnchor{}; break;
        case Kind::segment: m_segment = QSSegment{}; break;
        default: break;
        }
        return true;
    }

    // A finished object or array goes into the record that holds it.
    void complete(Kind kind)
    {
        if (m_frames.empty()) {
            m_done = kind != Kind::skip;
            return;
        }
        switch (kind) {
        case Kind::prefs: m_doc.prefs = m_prefs; break;
        case Kind::place: m_doc.places.append(std::move(m_place)); break;
        case Kind::trip: m_doc.trips.append(std::move(m_trip)); break;
        case Kind::point: m_segment.append(m_point); break;
        case Kind::anchor: m_doc.gpsAnchor = std::move(m_anchor); break;
        case Kind::segment: m_trip.segments.append(std::move(m_segment)); break;
        default: break;
        }
    }

    void setNumber(Kind kind, int index, double v)
    {
        switch (kind) {
        case Kind::point:
            switch (index) {
            case 0: m_point.lat = v; break;
            case 1: m_point.lon = v; break;
            default: m_point.ele = v; break;
            }
            break;
        case Kind::place:
            switch (index) {
            case 2: m_place.lat = v; break;
            case 3: m_place.lon = v; break;
            default: m_place.ele = v; break;
            }
            break;
        case Kind::anchor:
            switch (index) {
            case 0: m_anchor.lat = v; break;
            case 1: m_anchor.lon = v; break;
            case 2: m_anchor.geoidM = v; break;
            case 3: m_anchor.altitudeMSL = v; break;
            case 4: m_anchor.accuracy = v; break;
            case 5: m_anchor.timestamp = Instant::fromReferenceSeconds(v); break;
            case 6: m_anchor.pressureHPA = v; break;
            case 8: m_anchor.mergedFromMSL = v; break;
            default: m_anchor.mergedFromPressureHPA = v; break;
            }
            break;
        default: m_doc.calibration = v; break;
        }
    }

    void setText(Kind kind, int index, QString v)
    {
        switch (kind) {
        case Kind::place:
            (index == 0 ? m_place.id : index == 1 ? m_place.name
                                                  : m_place.source) = std::move(v);
            break;
        case Kind::trip:
            switch (index) {
            case 0: m_trip.id = std::move(v); break;
            case 1: m_trip.name = std::move(v); break;
            case 3: m_trip.source = std::move(v); break;
            case 4: m_trip.kind = std::move(v); break;
            case 5: m_trip.importedFrom = std::move(v); break;
            case 7: m_trip.startedAt = std::move(v); break;
            default: m_trip.endedAt = std::move(v); break;
            }
            break;
        case Kind::anchor: m_anchor.source = std::move(v); break;
        default:
            (index == 3 ? m_doc.targetId : index == 5 ? m_doc.activeTripId
                                                      : m_doc.selectedTripId) =
                std::move(v);
            break;
        }
    }

    template <typename E>
    static bool assignCase(E& target, std::string_view raw)
    {
        const std::optional<E> value = fromRawValue<E>(raw);
        if (value)
            target = *value;
        return value.has_value();
    }

    bool setEnumeration(Kind kind, int index, std::string_view raw)
    {
        if (kind == Kind::trip)
            return assignCase(m_trip.status, raw);
        switch (index) {
        case 0: return assignCase(m_prefs.language, raw);
        case 1: return assignCase(m_prefs.theme, raw);
        case 2: return assignCase(m_prefs.units, raw);
        case 3: return assignCase(m_prefs.pressure, raw);
        case 4: return assignCase(m_prefs.coords, raw);
        default: return assignCase(m_prefs.north, raw);
        }
    }

    bool fail(const QString& message)
    {
        if (m_message.isEmpty())
            m_message = message;
        return false;
    }
    bool fail(const char* message) { return fail(QString::fromLatin1(message)); }
    bool failKey(const Field& f, const char* what)
    {
        return fail(QStringLiteral("%1: \"%2\" %3")
                        .arg(QLatin1StringView(schemaFor(top().kind).name),
                             QLatin1StringView(f.key.data(), qsizetype(f.key.size())),
                             QLatin1StringView(what)));
    }
    bool wrongType(const Field& f) { return failKey(f, "has the wrong type"); }

    Kind m_root;
    int m_outerDepth;
    bool m_done = false;
    QString m_message;
    std::vector<Frame> m_frames;

    SkerryStore m_doc;
    QSPreferences m_prefs;
    QSPlace m_place;
    QSTrip m_trip;
    QSSegment m_segment;
    QSTripPoint m_point;
    ElevationAnchor m_anchor;
};

// Numbers arrive as text, read by our own rules; texts are checked for UTF-8 by the reader.
constexpr unsigned fastFlags = rapidjson::kParseNumbersAsStringsFlag;

template <unsigned flags, typename R>
CodecResult<R> parse(QByteArrayView json, Kind root, R& (RecordReader::*slot)(), int outerDepth = 0)
{
    RecordReader handler(root, outerDepth);
    rapidjson::MemoryStream stream(json.data(), std::size_t(json.size()));
    rapidjson::Reader reader;
    // Recursive descent is safe: the handler refuses to open more than maxDepth levels.
    const rapidjson::ParseResult result = reader.Parse<flags>(stream, handler);
    if (!result) {
        const QString message = !handler.message().isEmpty()
                                    ? handler.message()
                                    : QString::fromLatin1(rapidjson::GetParseError_En(result.Code()));
        return CodecError{message, qint64(result.Offset())};
    }
    // The parser treats a NUL byte as the end of its input; anything after one is not ours.
    if (qint64(stream.Tell()) != json.size() || !handler.done())
        return CodecError{QStringLiteral("unexpected data after the value"), qint64(stream.Tell())};
    return std::move((handler.*slot)());
}

template <typename R>
CodecResult<R> read(QByteArrayView json, Kind root, R& (RecordReader::*slot)())
{
    // The reader checks each whole text for UTF-8 itself, which is much faster than the parser's
    // check byte by byte, but cannot tell where in the input a bad byte stands. So a refusal of any
    // kind is found again by a parse that checks as it goes: its message and offset are reported.
    // An input that passes the first parse passes the second with the same records.
    constexpr unsigned checked = fastFlags | rapidjson::kParseValidateEncodingFlag;
    CodecResult<R> result = parse<fastFlags>(json, root, slot);
    return result ? std::move(result) : parse<checked>(json, root, slot);
}

using RecordJson::TripListSpan;

constexpr bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Past the string that opens at `i` (a '"'), or -1 when it does not end.
qsizetype pastString(const char* s, qsizetype n, qsizetype i)
{
    for (++i;;) {
        const void* quote = std::memchr(s + i, '"', std::size_t(n - i));
        if (!quote)
            return -1;
        const qsizetype q = static_cast<const char*>(quote) - s;
        qsizetype backslashes = 0;
        while (q - 1 - backslashes >= i && s[q - 1 - backslashes] == '\\')
            ++backslashes;
        if (backslashes % 2 == 0)
            return q + 1;
        i = q + 1;
    }
}

// Past the object that opens at `i` (a '{'): to its matching '}', over strings and nested values;
// -1 when it does not end there.
qsizetype pastObject(const char* s, qsizetype n, qsizetype i)
{
    const qsizetype end = JsonScan::pastNested(s, n, i);
    return end > 0 && s[end - 1] == '}' ? end : -1;
}

// Past the value that starts at `i`: a string, an object or a list (over what they hold), or a
// literal or number (to the next separator); -1 when it does not end.
qsizetype pastValue(const char* s, qsizetype n, qsizetype i)
{
    if (s[i] == '"')
        return pastString(s, n, i);
    if (s[i] == '{' || s[i] == '[')
        return JsonScan::pastNested(s, n, i);
    while (i < n && s[i] != ',' && s[i] != '}' && s[i] != ']' && !isJsonSpace(s[i]))
        ++i;
    return i < n ? i : -1;
}

// The list of objects that opens at `i` (a '['), its elements separated as JSON separates them;
// nothing when it holds anything else or does not end.
std::optional<TripListSpan> objectListAt(const char* s, qsizetype n, qsizetype i)
{
    const auto skipSpace = [&] {
        while (i < n && isJsonSpace(s[i]))
            ++i;
    };
    TripListSpan span;
    span.open = i++;
    skipSpace();
    if (i < n && s[i] == ']') {
        span.close = i;
        return span;
    }
    for (;;) {
        if (i >= n || s[i] != '{')
            return std::nullopt;
        const qsizetype begin = i;
        i = pastObject(s, n, i);
        if (i < 0)
            return std::nullopt;
        span.elements.emplace_back(begin, i);
        skipSpace();
        if (i < n && s[i] == ']') {
            span.close = i;
            return span;
        }
        if (i >= n || s[i] != ',')
            return std::nullopt;
        ++i;
        skipSpace();
    }
}

// The first key "trips" (written plainly) of the root object, when its value is a list of objects
// (objectListAt). Anything else, or anything unexpected on the way, gives nothing: the document is
// then read in one pass, which judges it.
std::optional<TripListSpan> findTripList(QByteArrayView json)
{
    const char* s = json.data();
    const qsizetype n = json.size();
    constexpr std::string_view key = "\"trips\"";
    int depth = 0;
    bool keyNext = false;  // in the root object, after '{' or ','
    qsizetype i = 0;
    while (i < n) {
        const char c = s[i];
        if (c == '"') {
            const qsizetype end = pastString(s, n, i);
            if (end < 0)
                return std::nullopt;
            const bool isTrips = depth == 1 && keyNext && std::string_view(s + i, std::size_t(end - i)) == key;
            keyNext = false;
            i = end;
            if (!isTrips)
                continue;
            while (i < n && isJsonSpace(s[i]))
                ++i;
            if (i >= n || s[i] != ':')
                return std::nullopt;
            for (++i; i < n && isJsonSpace(s[i]); ++i) {}
            if (i >= n || s[i] != '[')
                return std::nullopt;
            return objectListAt(s, n, i);
        }
        if (c == '{' || c == '[') {
            ++depth;
            keyNext = depth == 1 && c == '{';
        } else if (c == '}' || c == ']') {
            --depth;
            keyNext = false;
        } else if (c == ',') {
            keyNext = depth == 1;
        }
        ++i;
    }
    return std::nullopt;
}

// Reads elements [first, last) of the list as trips into out[first, last), two levels deep as in
// the document, each from `json` or from what `readBytes` gives.
bool readTrips(QByteArrayView json, const TripListSpan& span, std::size_t first, std::size_t last, QSTrip* out,
               const RecordJson::ReadBytes& readBytes)
{
    QByteArray buffer;
    for (std::size_t e = first; e < last; ++e) {
        const auto [begin, end] = span.elements[e];
        QByteArrayView bytes = json.sliced(begin, end - begin);
        if (readBytes) {
            if (!readBytes(begin, end, buffer) || buffer.size() != end - begin)
                return false;
            bytes = buffer;
        }
        CodecResult<QSTrip> trip = parse<fastFlags>(bytes, Kind::trip, &RecordReader::trip, 2);
        if (!trip)
            return false;
        out[e] = std::move(trip.value());
    }
    return true;
}

// The document with an empty list where its trips stand.
CodecResult<SkerryStore> readAllButTrips(QByteArrayView json, const TripListSpan& span)
{
    QByteArray others;
    others.reserve(json.size() - (span.close - span.open) + 1);
    others.append(json.first(span.open + 1)).append(json.sliced(span.close));
    return parse<fastFlags>(QByteArrayView(others), Kind::document, &RecordReader::document);
}

// The elements of `span` in runs of about equal bytes, one per thread, the first run this thread's,
// which also runs `alsoHere` once its run is read. Nothing when an element is refused.
std::optional<QList<QSTrip>> readTripRuns(QByteArrayView json, const TripListSpan& span, int threads,
                                          const RecordJson::BeforeRead& beforeRead, const RecordJson::ReadBytes& readBytes,
                                          const std::function<void()>& alsoHere, int* runs)
{
    const std::size_t count = span.elements.size();
    const std::size_t parts = std::clamp(std::size_t(std::max(threads, 1)), std::size_t(1), std::max<std::size_t>(count, 1));
    const qsizetype listBytes = span.close - span.open;
    // A run ends before the first element whose middle lies past its share of the bytes.
    std::vector<std::size_t> bounds{0};  // run r is elements [bounds[r], bounds[r + 1])
    for (std::size_t e = 1; e < count && bounds.size() < parts; ++e) {
        const auto [begin, end] = span.elements[e];
        if ((begin + end) / 2 - span.open >= listBytes * qsizetype(bounds.size()) / qsizetype(parts))
            bounds.push_back(e);
    }
    bounds.push_back(count);
    const std::size_t used = bounds.size() - 1;

    // Each thread readies its heap for its run, then reads it into its own stretch of the one list
    // (a list per run, joined afterwards, would hold every record's place twice for a while).
    QList<QSTrip> all(static_cast<qsizetype>(count));
    QSTrip* const out = all.data();
    std::vector<char> read(used, 0);
    runOnThreads(used, [&](std::size_t r) {
        if (beforeRead && bounds[r + 1] > bounds[r])
            beforeRead(span.elements[bounds[r + 1] - 1].second - span.elements[bounds[r]].first);
        read[r] = char(readTrips(json, span, bounds[r], bounds[r + 1], out, readBytes));
        if (r == 0 && alsoHere)
            alsoHere();
    });
    if (std::find(read.cbegin(), read.cend(), 0) != read.cend())
        return std::nullopt;
    if (runs)
        *runs = int(used);
    return all;
}

}  // namespace

namespace RecordJson {

template <>
CodecResult<QSTripPoint> decode<QSTripPoint>(QByteArrayView json) { return read(json, Kind::point, &RecordReader::point); }
template <>
CodecResult<QSPlace> decode<QSPlace>(QByteArrayView json) { return read(json, Kind::place, &RecordReader::place); }
template <>
CodecResult<QSTrip> decode<QSTrip>(QByteArrayView json) { return read(json, Kind::trip, &RecordReader::trip); }
template <>
CodecResult<QSPreferences> decode<QSPreferences>(QByteArrayView json) { return read(json, Kind::prefs, &RecordReader::prefs); }
template <>
CodecResult<ElevationAnchor> decode<ElevationAnchor>(QByteArrayView json) { return read(json, Kind::anchor, &RecordReader::anchor); }
template <>
CodecResult<SkerryStore> decode<SkerryStore>(QByteArrayView json) { return read(json, Kind::document, &RecordReader::document); }

CodecResult<SkerryStore> decodeDocument(QByteArrayView json, int threads, const BeforeRead& beforeRead, int* runs)
{
    if (runs)
        *runs = 0;
    const std::optional<TripListSpan> span = threads >= 2 ? findTripList(json) : std::nullopt;
    if (!span || span->elements.size() < 2) {
        if (beforeRead)
            beforeRead(json.size());
        return decode<SkerryStore>(json);
    }
    // The first thread then reads the rest of the document, with an empty list where the trips stand.
    std::optional<CodecResult<SkerryStore>> rest;
    std::optional<QList<QSTrip>> trips =
        readTripRuns(
            json, *span, threads, beforeRead, {}, [&] { rest = readAllButTrips(json, *span); }, runs);
    if (!trips || !*rest) {
        if (runs)
            *runs = 0;
        return decode<SkerryStore>(json);
    }
    rest->value().trips = std::move(*trips);
    return std::move(*rest);
}

CodecResult<SkerryStore> decodeAllButTrips(QByteArrayView json, TripListSpan& span)
{
    std::optional<TripListSpan> found = findTripList(json);
    if (!found)
        return CodecError{QStringLiteral("no trip list where one was looked for"), -1};
    span = std::move(*found);
    return readAllButTrips(json, span);
}

std::optional<QByteArrayView> plainTripKind(QByteArrayView json, const std::pair<qsizetype, qsizetype>& element)
{
    // The trip's own keys, each value passed over, until "kind"; the writer puts it before the
    // segments, so this reads a few dozen bytes of a trip it wrote.
    const char* s = json.data();
    const qsizetype n = element.second;
    qsizetype i = element.first;
    const auto skipSpace = [&] {
        while (i < n && isJsonSpace(s[i]))
            ++i;
    };
    if (i >= n || s[i] != '{')
        return std::nullopt;
    for (++i;;) {
        skipSpace();
        if (i >= n || s[i] != '"')
            return std::nullopt;
        const qsizetype keyEnd = pastString(s, n, i);
        if (keyEnd < 0)
            return std::nullopt;
        const bool isKind = std::string_view(s + i, std::size_t(keyEnd - i)) == "\"kind\"";
        i = keyEnd;
        skipSpace();
        if (i >= n || s[i] != ':')
            return std::nullopt;
        ++i;
        skipSpace();
        if (i >= n)
            return std::nullopt;
        const qsizetype valueEnd = pastValue(s, n, i);
        if (valueEnd < 0)
            return std::nullopt;
        if (isKind) {
            const QByteArrayView text = json.sliced(i, valueEnd - i);
            if (text.size() < 2 || text.front() != '"' || text.contains('\\'))
                return std::nullopt;
            return text.sliced(1, text.size() - 2);
        }
        i = valueEnd;
        skipSpace();
        if (i >= n || s[i] != ',')
            return std::nullopt;
        ++i;
    }
}

CodecResult<QList<QSTrip>> decodeTrips(QByteArrayView json, const TripListSpan& span, int threads,
                                       const BeforeRead& beforeRead, const ReadBytes& readBytes)
{
    if (std::optional<QList<QSTrip>> trips = readTripRuns(json, span, threads, beforeRead, readBytes, {}, nullptr))
        return std::move(*trips);
    // Refused: the whole document read in one pass says why, as it would have at once.
    CodecResult<SkerryStore> whole = decode<SkerryStore>(json);
    if (!whole)
        return whole.error();
    return std::move(whole.value().trips);
}

}  // namespace RecordJson
