// Encoding with the chunk texts kept from save to save: the bytes (and the refusals) are those of
// the plain encode whatever happened to the points in between, and the cache holds only chunks of
// the last document it encoded.
#include "model/SkerryStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

QSTripPoint pointNo(int i)
{
    // The optional fields come and go, so that the texts of neighbouring points differ in length.
    QSTripPoint p{46.5 + i * 1.3e-5, 9.8 - i * 7e-6, std::nullopt, std::nullopt};
    if (i % 3 != 0)
        p.ele = 1850.25 + i * 0.1;
    if (i % 5 != 0)
        p.time = PointTime::fromUtf8("2026-07-01T10:00:00Z");
    return p;
}

QSSegment segmentOf(int from, int count)
{
    QSSegment s;
    for (int i = from; i < from + count; ++i)
        s.append(pointNo(i));
    return s;
}

// The recorded trip first, then a stored trip that never changes (its chunks are reused on
// every save after the first).
SkerryStore documentWith(QSSegment recorded)
{
    SkerryStore s;
    s.trips = {QSTrip{"walk", "Walk", QSTripStatus::active, "recorded", "track", "", {std::move(recorded)}, {}, {}},
               QSTrip{"old", "Old", QSTripStatus::finished, "recorded", "track", "", {segmentOf(50'000, 700)}, {}, {}}};
    s.activeTripId = "walk";
    return s;
}

// Saves as the app does, a snapshot that shares the points with the document the caller goes on
// changing, and compares with the plain encode of the same snapshot.
void expectSavedAsPlain(const SkerryStore& document, RecordJson::ChunkTextCache& cache)
{
    const SkerryStore snapshot = document;
    const auto cached = SkerryStore::encode(snapshot, cache);
    const auto plain = SkerryStore::encode(snapshot);
    ASSERT_EQ(cached.ok(), plain.ok());
    if (!plain) {
        EXPECT_EQ(cached.error().message, plain.error().message);
        return;
    }
    const QByteArray& a = cached.value();
    const QByteArray& b = plain.value();
    const auto differ = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    EXPECT_TRUE(a == b) << "sizes " << a.size() << " and " << b.size() << ", first difference at byte "
                        << (differ.first - a.begin()) << ": "
                        << a.mid(std::max<qsizetype>(0, differ.first - a.begin() - 40), 80).constData();
}

using Step = std::function<void(QList<QSSegment>& segments)>;

Step appendPoints(int count)
{
    return [count](QList<QSSegment>& segments) {
        QSSegment& s = segments.last();
        for (int i = 0; i < count; ++i)
            s.append(pointNo(10'000 + int(s.size()) + i));
    };
}

// The point cap's way: one point on, the oldest off.
Step appendAtTheCap(int fixes)
{
    return [fixes](QList<QSSegment>& segments) {
        for (int i = 0; i < fixes; ++i) {
            segments.first().append(pointNo(20'000 + i));
            segments.first().remove(0, 1);
        }
    };
}

Step dropFront(int count)
{
    return [count](QList<QSSegment>& segments) { segments.first().remove(0, count); };
}

Step change(int index, void (*how)(QSTripPoint&))
{
    return [index, how](QList<QSSegment>& segments) { how(segments.first()[index]); };
}

}  // namespace

TEST(ChunkTextCache, SavesAfterEveryChangeAreThePlainEncode)
{
    const struct {
        const char* what;
        int initial;
        std::vector<Step> steps;  // each followed by a save
    } cases[] = {
        {"appends past several chunk boundaries", 200, {appendPoints(56), appendPoints(1), appendPoints(300), appendPoints(1), appendPoints(511), appendPoints(1)}},
        {"front drops at the cap move the offset past a chunk", 1000, {appendAtTheCap(1), appendAtTheCap(200), appendAtTheCap(100), dropFront(256), dropFront(1), appendAtTheCap(3)}},
        {"the front drop reaches the last chunk", 600, {dropFront(520), appendPoints(40), dropFront(70)}},
        {"a removal in the middle", 900, {[](QList<QSSegment>& s) { s.first().remove(400, 3); }, appendPoints(2), [](QList<QSSegment>& s) { s.first().remove(1, 300); }}},
        {"a point changed in a chunk the cache holds", 900, {change(10, [](QSTripPoint& p) { p.lat = 12.5; }), change(300, [](QSTripPoint& p) { p.ele.reset(); }), change(899, [](QSTripPoint& p) { p.time = PointTime(); }), appendPoints(1)}},
        {"a split into two segments", 700, {[](QList<QSSegment>& s) { s = {s.first().first(300), s.first().sliced(300)}; }, appendPoints(260), [](QList<QSSegment>& s) { s.append(segmentOf(0, 1)); }, appendPoints(300)}},
        {"empty segments", 0, {appendPoints(0), [](QList<QSSegment>& s) { s = {segmentOf(0, 600), {}, {}}; }, [](QList<QSSegment>& s) { s = {{}, s.first()}; }, [](QList<QSSegment>& s) { s.clear(); }}},
        // The first number that cannot be written is named, wherever its chunk's text came from.
        {"a number that cannot be written in a cached chunk", 800, {change(600, [](QSTripPoint& p) { p.ele = INFINITY; }), change(5, [](QSTripPoint& p) { p.lat = NAN; }), change(5, [](QSTripPoint& p) { p.lat = 46; }), change(600, [](QSTripPoint& p) { p.ele = 1; })}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordJson::ChunkTextCache cache;
        SkerryStore document = documentWith(segmentOf(0, c.initial));
        expectSavedAsPlain(document, cache);
        for (std::size_t step = 0; step < c.steps.size(); ++step) {
            SCOPED_TRACE(testing::Message() << "after step " << step + 1);
            c.steps[step](document.trips.first().segments);
            expectSavedAsPlain(document, cache);
        }
    }
}

TEST(ChunkTextCache, LetsGoOfChunksTheDocumentNoLongerHolds)
{
    const auto wholeChunks = [](const SkerryStore& s) {
        QList<QSSegment::Chunk> chunks;
        for (const QSTrip& t : s.trips)
            for (const QSSegment& run : t.segments)
                run.forEachRun([&](const QSTripPoint*, qsizetype, const QSSegment::Chunk* whole) {
                    if (whole)
                        chunks.append(*whole);
                });
        return chunks;
    };
    RecordJson::ChunkTextCache cache;
    SkerryStore document = documentWith(segmentOf(0, 3 * 256 + 10));
    ASSERT_TRUE(SkerryStore::encode(document, cache).ok());
    const QList<QSSegment::Chunk> saved = wholeChunks(document);
    ASSERT_EQ(saved.size(), 3 + 2);
    EXPECT_EQ(cache.size(), saved.size());

    // The cap passes the first chunk: only it is let go of, and nothing but the test holds it.
    document.trips.first().segments.first().remove(0, 256);
    ASSERT_TRUE(SkerryStore::encode(document, cache).ok());
    EXPECT_EQ(cache.size(), saved.size() - 1);
    document = SkerryStore();
    EXPECT_FALSE(saved.first().isShared());
    EXPECT_TRUE(saved.last().isShared());

    // A document without points: the cache holds nothing.
    ASSERT_TRUE(SkerryStore::encode(document, cache).ok());
    EXPECT_EQ(cache.size(), 0);
    EXPECT_TRUE(std::none_of(saved.begin(), saved.end(), [](const auto& c) { return c.isShared(); }));
}
