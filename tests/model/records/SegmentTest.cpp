// A segment's chunked storage: a change to one copy never reaches another, reads are those of a
// QList of the same points, and a change copies at most one chunk of the points it shares.
#include "model/QSTrip.h"

#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace {

QSTripPoint pointNo(int i)
{
    // Distinct points, the time packed as recorded points have it.
    return {46.0 + i * 1e-5, 9.0, 1000.0 + i, PointTime::fromUtf8("2026-07-01T10:00:00Z")};
}

QSSegment segmentOf(int from, int count)
{
    QSSegment s;
    for (int i = from; i < from + count; ++i)
        s.append(pointNo(i));
    return s;
}

std::vector<double> lats(const QSSegment& s)
{
    std::vector<double> out;
    for (const QSTripPoint& p : s)
        out.push_back(p.lat);
    return out;
}

std::vector<double> expectedLats(int from, int count)
{
    std::vector<double> out;
    for (int i = from; i < from + count; ++i)
        out.push_back(pointNo(i).lat);
    return out;
}

// How many points of `owner` (from its `ownerFrom`) sit in other storage than the same points of
// `holder` (from its `holderFrom`).
qsizetype copiedPoints(const QSSegment& owner, qsizetype ownerFrom, const QSSegment& holder, qsizetype holderFrom,
                       qsizetype count)
{
    qsizetype copied = 0;
    for (qsizetype i = 0; i < count; ++i)
        copied += &owner.at(ownerFrom + i) != &holder.at(holderFrom + i);
    return copied;
}

}  // namespace

TEST(Segment, ChangingOneCopyLeavesTheOtherAndCopiesAtMostOneChunk)
{
    struct Case {
        const char* what;
        int initial;    // points before the copy is taken
        int dropFront;  // then dropped from the owner's front, as the point cap does
        int appended;   // then appended to the owner
    };
    const Case cases[] = {
        {"empty", 0, 0, 5},
        {"one point", 1, 0, 1},
        {"within the first chunk", 100, 0, 100},
        {"a full chunk", 256, 0, 1},
        {"shared with a copy", 10'000, 0, 300},
        {"front drop at the cap", 10'000, 1, 1},
        {"front drop past a chunk", 10'000, 300, 300},
        {"front drop into the last chunk", 600, 550, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QSSegment owner = segmentOf(0, c.initial);
        const QSSegment holder = owner;
        if (c.dropFront > 0)
            owner.remove(0, c.dropFront);
        for (int i = 0; i < c.appended; ++i)
            owner.append(pointNo(c.initial + i));

        EXPECT_EQ(lats(holder), expectedLats(0, c.initial));
        EXPECT_EQ(holder.size(), c.initial);
        EXPECT_EQ(lats(owner), expectedLats(c.dropFront, c.initial - c.dropFront + c.appended));
        EXPECT_EQ(owner.size(), c.initial - c.dropFront + c.appended);
        // The points both still hold are one storage, but for the chunk the first append copied.
        const qsizetype kept = c.initial - c.dropFront;
        EXPECT_LE(copiedPoints(owner, 0, holder, c.dropFront, kept), QSSegment::chunkSize);
        if (kept > 2 * QSSegment::chunkSize) {
            EXPECT_EQ(&owner.at(0), &holder.at(c.dropFront));
        }
    }
}

TEST(Segment, CopiesAppendingAfterTheSamePointsEachKeepTheirOwn)
{
    // A recording appends while the page, the route drawing and the save snapshot hold copies: the
    // point goes into the shared last chunk's room, and a copy that then appends after the same
    // points writes into storage of its own. Times that do not pack are owned texts, so that a
    // point written twice or freed twice shows as a wrong text or a crash.
    const auto point = [](int i, const char* time) {
        QSTripPoint p = pointNo(i);
        p.time = PointTime(QString::fromLatin1(time));
        return p;
    };
    struct Case {
        const char* what;
        int initial;
        bool holderGoesFirst;  // the holder writes after the shared points before the owner does
        bool holderLetGo;      // the holder is gone before the owner's second append
    };
    const Case cases[] = {
        {"owner appends, then the holder", 100, false, false},
        {"holder appends, then the owner", 100, true, false},
        {"the holder's point is nobody's once it is gone", 100, true, true},
        {"after the cap's front drop", 10'000, false, false},
        {"a full last chunk", 256, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QSSegment owner = segmentOf(0, c.initial);
        if (c.initial >= 10'000)
            owner.remove(0, 1);
        const qsizetype kept = owner.size();
        auto holder = std::make_unique<QSSegment>(owner);
        const QSTripPoint ownersPoint = point(1, "owner's own time");
        const QSTripPoint holdersPoint = point(2, "holder's own time");
        if (c.holderGoesFirst)
            holder->append(holdersPoint);
        owner.append(ownersPoint);
        if (!c.holderGoesFirst)
            holder->append(holdersPoint);
        ASSERT_EQ(owner.size(), kept + 1);
        ASSERT_EQ(holder->size(), kept + 1);
        EXPECT_EQ(owner.last(), ownersPoint);
        EXPECT_EQ(holder->last(), holdersPoint);
        // The points they both had stay one storage, but for the last chunk's, which one of them
        // copied.
        EXPECT_EQ(copiedPoints(owner, 0, *holder, 0, std::max<qsizetype>(0, kept - QSSegment::chunkSize)), 0);
        if (c.holderLetGo)
            holder.reset();
        owner.append(point(3, "owner's second time"));
        EXPECT_EQ(owner.at(kept), ownersPoint);
        EXPECT_EQ(owner.last().time, PointTime(QStringLiteral("owner's second time")));
        if (holder) {
            EXPECT_EQ(holder->last(), holdersPoint);
        }
    }
}

TEST(Segment, AnAppendWhileACopyIsHeldCopiesNoPoint)
{
    // The recording's own case: every fix appends, and a copy taken at each fix is still held.
    QSSegment owner = segmentOf(0, 10'000);
    std::vector<QSSegment> held;
    for (int i = 0; i < 600; ++i) {
        held.push_back(owner);
        owner.remove(0, 1);
        owner.append(pointNo(10'000 + i));
        EXPECT_EQ(copiedPoints(owner, 0, held.back(), 1, owner.size() - 1), 0);
    }
    for (int i = 0; i < 600; ++i) {
        ASSERT_EQ(held[i].size(), 10'000);
        EXPECT_EQ(held[i].first().lat, pointNo(i).lat);
        EXPECT_EQ(held[i].last().lat, pointNo(9'999 + i).lat);
    }
    EXPECT_EQ(lats(owner), expectedLats(600, 10'000));
}

TEST(Segment, ASplitTripKeepsItsHoldersSegments)
{
    // A recording opens a new segment after a pause: the trip's list of segments grows, and a
    // holder of the trip still sees the segments and the points it had, in the same storage.
    QSTrip trip;
    trip.segments = {segmentOf(0, 1000)};
    const QSTrip held = trip;
    trip.segments.last().append(pointNo(1000));
    trip.segments.append(QSSegment{pointNo(1001)});
    trip.segments.last().append(pointNo(1002));

    ASSERT_EQ(held.segments.size(), 1);
    EXPECT_EQ(lats(held.segments.first()), expectedLats(0, 1000));
    ASSERT_EQ(trip.segments.size(), 2);
    EXPECT_EQ(lats(trip.segments.first()), expectedLats(0, 1001));
    EXPECT_EQ(lats(trip.segments.last()), expectedLats(1001, 2));
    EXPECT_EQ(&trip.segments.first().at(0), &held.segments.first().at(0));
    EXPECT_LE(copiedPoints(trip.segments.first(), 0, held.segments.first(), 0, 1000), QSSegment::chunkSize);
}

TEST(Segment, ReadsAndPartsAreThoseOfAQList)
{
    for (const int n : {0, 1, 255, 256, 257, 1000}) {
        SCOPED_TRACE(n);
        QList<QSTripPoint> list;
        for (int i = 0; i < n; ++i)
            list.append(pointNo(i));
        const QSSegment s(list.cbegin(), list.cend());

        ASSERT_EQ(s.size(), list.size());
        EXPECT_EQ(s.isEmpty(), list.isEmpty());
        for (qsizetype i = 0; i < n; ++i)
            EXPECT_EQ(s[i].lat, list[i].lat);
        EXPECT_EQ(std::distance(s.begin(), s.end()), n);
        EXPECT_EQ(qHash(s, 7), qHash(list, 7));  // stored-document and set lookups hash alike
        if (n == 0)
            continue;
        EXPECT_EQ(s.constFirst().lat, list.constFirst().lat);
        EXPECT_EQ(s.constLast().lat, list.constLast().lat);
        EXPECT_EQ(s.rbegin()->lat, list.constLast().lat);
        const qsizetype half = n / 2;
        EXPECT_EQ(lats(s.first(half)), lats(QSSegment(list.cbegin(), list.cbegin() + half)));
        EXPECT_EQ(lats(s.sliced(half)), lats(QSSegment(list.cbegin() + half, list.cend())));
        const QList<QSTripPoint> around = list.mid(-1, 3);
        EXPECT_EQ(lats(s.mid(-1, 3)), lats(QSSegment(around.cbegin(), around.cend())));

        QSSegment cut = s;
        QList<QSTripPoint> cutList = list;
        cut.remove(half, std::min<qsizetype>(3, n - half));
        cutList.remove(half, std::min<qsizetype>(3, n - half));
        EXPECT_EQ(lats(cut), lats(QSSegment(cutList.cbegin(), cutList.cend())));
        EXPECT_EQ(lats(s), lats(QSSegment(list.cbegin(), list.cend())));  // the copy cut is not the original
    }
}

TEST(Segment, EqualityIsThatOfTheListsPoints)
{
    const QSSegment a = segmentOf(0, 600);
    QSSegment b = segmentOf(0, 600);
    EXPECT_EQ(a, b);
    b.append(pointNo(600));
    EXPECT_NE(a, b);
    b.remove(600);
    EXPECT_EQ(a, b);
    QSSegment dropped = segmentOf(0, 601);
    dropped.remove(0, 1);
    EXPECT_EQ(dropped, segmentOf(1, 600));  // the same points at another offset of their chunks

    // As QList: a point that is not a number differs from itself, but a copy sharing the storage
    // is equal without looking.
    QSSegment odd = segmentOf(0, 3);
    odd[1].lat = std::numeric_limits<double>::quiet_NaN();
    const QSSegment copy = odd;
    EXPECT_EQ(odd, copy);
    EXPECT_NE(odd, QSSegment(odd.begin(), odd.end()));
}

TEST(Segment, AShortSegmentTakesTheRoomItAsksFor)
{
    // Imports hold millions of points in many short segments: reserve() sizes the chunk.
    QSSegment s;
    s.reserve(3);
    for (int i = 0; i < 3; ++i)
        s.append(pointNo(i));
    EXPECT_EQ(s.capacity(), 3);
    s.append(pointNo(3));
    s.squeeze();
    EXPECT_EQ(s.capacity(), 4);
}
