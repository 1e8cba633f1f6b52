#include "model/RecordJson.h"

#include "model/ISO8601Formatter.h"
#include "model/SkerryStore.h"
#include "model/Vocabularies.h"

#if defined(__clang__)
// RapidJSON 1.1.0's internal stack adds to its null pointer before the first allocation (fixed in
// later releases); the result is never dereferenced. Keep that one check quiet in its code only.
#pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), apply_to = function)
#endif
#include <rapidjson/writer.h>
#if defined(__clang__)
#pragma clang attribute pop
#endif

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

// The chunks' texts, keyed by the address of each chunk's points: the handle kept beside the text
// holds the storage, so no other chunk can come to live at that address while the entry exists.
struct RecordJson::ChunkTextCache::Texts {
    struct Entry {
        QSSegment::Chunk chunk;
        QByteArray text;
        quint64 lastEncode = 0;
    };
    std::unordered_map<const QSTripPoint*, Entry> entries;
    quint64 encodes = 0;  // counts the encodes, so that an entry knows whether the current one used it

    /// The text, marked as used by this encode (its size estimate and its writing alike).
    const QByteArray* use(const QSSegment::Chunk& chunk)
    {
        const auto it = entries.find(chunk.data());
        if (it == entries.end())
            return nullptr;
        it->second.lastEncode = encodes;
        return &it->second.text;
    }
    void keep(const QSSegment::Chunk& chunk, QByteArray text)
    {
        entries.insert_or_assign(chunk.data(), Entry{chunk, std::move(text), encodes});
    }
    void dropUnused()
    {
        std::erase_if(entries, [this](const auto& entry) { return entry.second.lastEncode != encodes; });
    }
};

namespace {

// rapidjson output stream that grows a QByteArray directly, so the finished text needs no copy.
class ByteArrayStream {
public:
    using Ch = char;

    explicit ByteArrayStream(qsizetype initialCapacity) { grow(initialCapacity); }

    void Put(char c)
    {
        if (m_size == m_capacity)
            grow(1);
        m_data[m_size++] = c;
    }
    void PutUnsafe(char c) { m_data[m_size++] = c; }
    void Reserve(std::size_t count)
    {
        if (m_size + qsizetype(count) > m_capacity)
            grow(qsizetype(count));
    }
    void Flush() {}

    void append(const QByteArray& bytes)
    {
        Reserve(std::size_t(bytes.size()));
        std::memcpy(m_data + m_size, bytes.constData(), std::size_t(bytes.size()));
        m_size += bytes.size();
    }
    qsizetype size() const { return m_size; }
    char at(qsizetype i) const { return m_data[i]; }
    /// The bytes written from `from` on.
    QByteArray copyFrom(qsizetype from) const { return QByteArray(m_data + from, m_size - from); }

    QByteArray take()
    {
        m_bytes.truncate(m_size);
        return std::move(m_bytes);
    }

private:
    void grow(qsizetype atLeast)
    {
        m_capacity = std::max(m_size + atLeast, m_capacity + m_capacity / 2 + 64);
        m_bytes.reserve(m_capacity);  // exactly this much; resize() alone would round up to a power of two
        m_bytes.resize(m_capacity);
        m_data = m_bytes.data();
    }

    QByteArray m_bytes;
    char* m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
};

// Found by argument-dependent lookup from rapidjson's writer, in place of its one-byte-at-a-time defaults.
[[maybe_unused]] inline void PutReserve(ByteArrayStream& stream, std::size_t count) { stream.Reserve(count); }
[[maybe_unused]] inline void PutUnsafe(ByteArrayStream& stream, char c) { stream.PutUnsafe(c); }

using ChunkTexts = RecordJson::ChunkTextCache::Texts;

class JsonOut {
public:
    explicit JsonOut(qsizetype capacity, ChunkTexts* texts = nullptr)
        : m_stream(capacity), m_writer(m_stream), m_texts(texts)
    {
    }

    void startObject() { m_writer.StartObject(); }
    void endObject() { m_writer.EndObject(); }
    void startArray() { m_writer.StartArray(); }
    void endArray() { m_writer.EndArray(); }

    void key(std::string_view k) { m_writer.Key(k.data(), rapidjson::SizeType(k.size())); }

    void number(std::string_view k, double v)
    {
        key(k);
        if (!std::isfinite(v)) {
            if (m_badKey.empty())
                m_badKey = k;
            v = 0;  // keeps the text well-formed; the output is discarded anyway
        }
        char buf[32];
        const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
        m_writer.RawValue(buf, std::size_t(end - buf), rapidjson::kNumberType);
    }
    void number(std::string_view k, const std::optional<double>& v)
    {
        if (v)
            number(k, *v);
    }
    void integer(std::string_view k, qint64 v)
    {
        key(k);
        m_writer.Int64(v);
    }
    void boolean(std::string_view k, const std::optional<bool>& v)
    {
        if (!v)
            return;
        key(k);
        m_writer.Bool(*v);
    }
    void text(std::string_view k, const QString& v)
    {
        key(k);
        string(v);
    }
    void text(std::string_view k, const std::optional<QString>& v)
    {
        if (v)
            text(k, *v);
    }
    void text(std::string_view k, const PointTime& v)
    {
        if (!v)
            return;
        key(k);
        const std::string_view utf8 = v.utf8(m_scratch);
        m_writer.String(utf8.data(), rapidjson::SizeType(utf8.size()));
    }
    template <typename E>
    void enumeration(std::string_view k, E v)
    {
        key(k);
        const std::string_view raw = rawText(v);
        m_writer.String(raw.data(), rapidjson::SizeType(raw.size()));
    }

    /// Writes the cached text of `chunk`'s points as the next values of the open array; false
    /// when there is none.
    bool cachedPoints(const QSSegment::Chunk& chunk)
    {
        const QByteArray* text = m_texts ? m_texts->use(chunk) : nullptr;
        if (!text)
            return false;
        // An empty raw value puts the comma that separates it from the value before, if any; the
        // text itself holds the commas between its points.
        m_writer.RawValue("", 0, rapidjson::kObjectType);
        m_stream.append(*text);
        return true;
    }
    /// Where the points of a chunk to cache start.
    qsizetype mark() const { return m_stream.size(); }
    /// Caches what was written since `from` as the text of `chunk`'s points. Not once a number
    /// could not be written: that text is not the points', and the output is dropped anyway.
    void cache(const QSSegment::Chunk& chunk, qsizetype from)
    {
        if (!m_texts || !m_badKey.empty())
            return;
        if (from < m_stream.size() && m_stream.at(from) == ',')
            ++from;
        m_texts->keep(chunk, m_stream.copyFrom(from));
    }

    CodecResult<QByteArray> finish()
    {
        if (!m_badKey.empty())
            return CodecError{QStringLiteral("\"%1\" is not a finite number")
                                  .arg(QLatin1StringView(m_badKey.data(), qsizetype(m_badKey.size()))),
                              -1};
        return m_stream.take();
    }

private:
    void string(const QString& v)
    {
        const qsizetype n = v.size();
        const QChar* in = v.constData();
        bool ascii = true;
        m_scratch.resize(std::size_t(n));
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = in[i].unicode();
            if (c >= 0x80) {
                ascii = false;
                break;
            }
            m_scratch[std::size_t(i)] = char(c);
        }
        if (ascii) {
            m_writer.String(m_scratch.data(), rapidjson::SizeType(n));
        } else {
            const QByteArray utf8 = v.toUtf8();
            m_writer.String(utf8.constData(), rapidjson::SizeType(utf8.size()));
        }
    }

    ByteArrayStream m_stream;
    rapidjson::Writer<ByteArrayStream> m_writer;
    ChunkTexts* m_texts;
    std::string m_scratch;
    std::string_view m_badKey;
};

void write(JsonOut& out, const QSTripPoint& p)
{
    out.startObject();
    out.number("lat", p.lat);
    out.number("lon", p.lon);
    out.number("ele", p.ele);
    out.text("time", p.time);
    out.endObject();
}

void write(JsonOut& out, const QSSegment& run)
{
    out.startArray();
    run.forEachRun([&out](const QSTripPoint* points, qsizetype count, const QSSegment::Chunk* whole) {
        if (whole && out.cachedPoints(*whole))
            return;
        const qsizetype start = out.mark();
        for (qsizetype i = 0; i < count; ++i)
            write(out, points[i]);
        if (whole)
            out.cache(*whole, start);
    });
    out.endArray();
}

void write(JsonOut& out, const QSPlace& p)
{
    out.startObject();
    out.text("id", p.id);
    out.text("name", p.name);
    out.number("lat", p.lat);
    out.number("lon", p.lon);
    out.number("ele", p.ele);
    out.text("source", p.source);
    out.endObject();
}

void write(JsonOut& out, const QSTrip& t)
{
    out.startObject();
    out.text("id", t.id);
    out.text("name", t.name);
    out.enumeration("status", t.status);
    out.text("source", t.source);
    out.text("kind", t.kind);
    out.text("importedFrom", t.importedFrom);
    out.key("segments");
    out.startArray();
    for (const QSSegment& run : t.segments)
        write(out, run);
    out.endArray();
    out.text("startedAt", t.startedAt);
    out.text("endedAt", t.endedAt);
    out.endObject();
}

void write(JsonOut& out, const QSPreferences& p)
{
    out.startObject();
    out.enumeration("language", p.language);
    out.enumeration("theme", p.theme);
    out.enumeration("units", p.units);
    out.enumeration("pressure", p.pressure);
    out.enumeration("coords", p.coords);
    out.enumeration("north", p.north);
    out.boolean("showSampleData", p.showSampleData);
    out.boolean("starterContentSeeded", p.starterContentSeeded);
    out.endObject();
}

void write(JsonOut& out, const ElevationAnchor& a)
{
    out.startObject();
    out.number("lat", a.lat);
    out.number("lon", a.lon);
    out.number("geoidM", a.geoidM);
    out.number("altitudeMSL", a.altitudeMSL);
    out.number("accuracy", a.accuracy);
    out.number("timestamp", a.timestamp.referenceSeconds());
    out.number("pressureHPA", a.pressureHPA);
    out.text("source", a.source);
    out.number("mergedFromMSL", a.mergedFromMSL);
    out.number("mergedFromPressureHPA", a.mergedFromPressureHPA);
    out.endObject();
}

void write(JsonOut& out, const SkerryStore& s)
{
    out.startObject();
    out.integer("version", s.version);
    out.key("prefs");
    write(out, s.prefs);
    out.key("places");
    out.startArray();
    for (const QSPlace& p : s.places)
        write(out, p);
    out.endArray();
    out.text("targetId", s.targetId);
    out.key("trips");
    out.startArray();
    for (const QSTrip& t : s.trips)
        write(out, t);
    out.endArray();
    out.text("activeTripId", s.activeTripId);
    out.text("selectedTripId", s.selectedTripId);
    out.number("calibration", s.calibration);
    if (s.gpsAnchor) {
        out.key("gpsAnchor");
        write(out, *s.gpsAnchor);
    }
    out.endObject();
}

// A close estimate of the JSON size, a little on the high side for typical content (ASCII texts,
// full-precision coordinates), so that a document of many megabytes is written into one buffer of
// about its own size: regrowing copies it, and every fresh page costs a fault.
constexpr qsizetype typicalNumberText = 18;

qsizetype textEstimate(const QString& t) { return t.size() + 3; }
qsizetype textEstimate(const std::optional<QString>& t) { return t ? 12 + t->size() : 0; }
qsizetype textEstimate(const PointTime& t) { return t ? 12 + qsizetype(ISO8601Formatter::textLength) : 0; }

qsizetype sizeEstimate(const QSTripPoint& p)
{
    return 16 + 2 * typicalNumberText + (p.ele ? 7 + typicalNumberText : 0) + textEstimate(p.time);
}

// A cached chunk counts its text's length (and a comma), exactly.
qsizetype sizeEstimate(const QSSegment& run, ChunkTexts* texts)
{
    qsizetype n = 3;
    run.forEachRun([&](const QSTripPoint* points, qsizetype count, const QSSegment::Chunk* whole) {
        if (const QByteArray* text = whole && texts ? texts->use(*whole) : nullptr) {
            n += text->size() + 1;
            return;
        }
        for (qsizetype i = 0; i < count; ++i)
            n += sizeEstimate(points[i]);
    });
    return n;
}

qsizetype sizeEstimate(const QSTrip& t, ChunkTexts* texts = nullptr)
{
    qsizetype n = 128 + textEstimate(t.id) + textEstimate(t.name) + textEstimate(t.source)
                  + textEstimate(t.kind) + textEstimate(t.importedFrom) + textEstimate(t.startedAt)
                  + textEstimate(t.endedAt);
    for (const QSSegment& run : t.segments)
        n += sizeEstimate(run, texts);
    return n;
}

qsizetype sizeEstimate(const SkerryStore& s, ChunkTexts* texts = nullptr)
{
    qsizetype n = 1024;
    for (const QSPlace& p : s.places)
        n += 128 + textEstimate(p.id) + textEstimate(p.name) + textEstimate(p.source);
    for (const QSTrip& t : s.trips)
        n += sizeEstimate(t, texts);
    return n;
}

template <typename R>
CodecResult<QByteArray> encodeRecord(const R& record, qsizetype capacity, ChunkTexts* texts = nullptr)
{
    JsonOut out(capacity, texts);
    write(out, record);
    return out.finish();
}

}  // namespace

namespace RecordJson {

CodecResult<QByteArray> encode(const QSTripPoint& point) { return encodeRecord(point, 128); }
CodecResult<QByteArray> encode(const QSPlace& place) { return encodeRecord(place, 256); }
CodecResult<QByteArray> encode(const QSTrip& trip) { return encodeRecord(trip, sizeEstimate(trip)); }
CodecResult<QByteArray> encode(const QSPreferences& prefs) { return encodeRecord(prefs, 256); }
CodecResult<QByteArray> encode(const ElevationAnchor& anchor) { return encodeRecord(anchor, 320); }
CodecResult<QByteArray> encode(const SkerryStore& store) { return encodeRecord(store, sizeEstimate(store)); }

ChunkTextCache::ChunkTextCache() : m_texts(std::make_unique<Texts>()) {}
ChunkTextCache::~ChunkTextCache() = default;

qsizetype ChunkTextCache::size() const { return qsizetype(m_texts->entries.size()); }

CodecResult<QByteArray> encode(const SkerryStore& store, ChunkTextCache& cache)
{
    ChunkTexts& texts = *cache.m_texts;
    ++texts.encodes;
    CodecResult<QByteArray> bytes = encodeRecord(store, sizeEstimate(store, &texts), &texts);
    texts.dropUnused();
    return bytes;
}

}  // namespace RecordJson
