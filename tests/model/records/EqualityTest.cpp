// Equality and hashing of the records: canonical Unicode equivalence, numeric comparison of doubles.
#include "model/CanonicalText.h"
#include "model/ElevationAnchor.h"
#include "model/QSPlace.h"
#include "model/QSTrip.h"

#include <gtest/gtest.h>

#include <QSet>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The two texts read alike but differ in length, 10 UTF-16 code units here against 13 below: é and
// Å each split into a letter and a combining mark, 가 into two jamo.
const QString composed = u"Caf\u00e9 \u00c5sa \uac00"_s;            // é, Å, 가 as single code points
const QString decomposed = u"Cafe\u0301 A\u030asa \u1100\u1161"_s;  // the same, decomposed

}  // namespace

TEST(CanonicalText, EquivalentFormsAreEqualAndHashAlike)
{
    // QString compares code units, so this confirms that the inputs really differ; with identical
    // texts the next two checks would prove nothing.
    ASSERT_NE(composed, decomposed);  // different code units
    EXPECT_TRUE(canonicallyEqual(composed, decomposed));
    EXPECT_EQ(canonicalHash(composed), canonicalHash(decomposed));
    // The Angstrom sign is canonically the letter Å.
    EXPECT_TRUE(canonicallyEqual(u"\u212b"_s, u"\u00c5"_s));

    EXPECT_FALSE(canonicallyEqual(u"Caf\u00e9"_s, u"Cafe"_s));
    EXPECT_FALSE(canonicallyEqual(u"\u00e9"_s, u"\u00c9"_s));
    // Compatibility forms are not canonical: the "fi" ligature differs from "fi".
    EXPECT_FALSE(canonicallyEqual(u"\ufb01"_s, u"fi"_s));
    EXPECT_FALSE(canonicallyEqual(std::optional<QString>(), std::optional<QString>(u""_s)));
}

TEST(CanonicalText, ZeroAndNegativeZeroHashAlike)
{
    // The two zeros compare equal but differ in the sign bit, so a hash of the raw bits would
    // break the rule that equal values hash alike.
    EXPECT_EQ(canonicalHash(0.0), canonicalHash(-0.0));
    EXPECT_EQ(canonicalHash(std::optional<double>(0.0)), canonicalHash(std::optional<double>(-0.0)));
    EXPECT_NE(canonicalHash(std::optional<double>()), canonicalHash(std::optional<double>(0.0)));
}

TEST(RecordEquality, PlacesDifferingOnlyInNormalisationAreEqual)
{
    const QSPlace a{"p", composed, 46.5, 9.8, 1842, "recorded"};
    QSPlace b = a;
    b.name = decomposed;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // The set looks up by qHash and then compares with ==, so b is dropped as a duplicate only if
    // both treat the two spellings as one.
    EXPECT_EQ(QSet<QSPlace>({a, b}).size(), 1);

    b.name = "Other";
    EXPECT_NE(a, b);
}

TEST(RecordEquality, DoublesCompareAsNumbers)
{
    const QSTripPoint zero{1, 2, 0.0, {}};
    const QSTripPoint negativeZero{1, 2, -0.0, {}};
    EXPECT_EQ(zero, negativeZero);
    EXPECT_EQ(qHash(zero), qHash(negativeZero));

    const QSTripPoint nanLat{NAN, 2, {}, {}};
    const QSTripPoint copy = nanLat;
    EXPECT_NE(nanLat, copy);
    // Comparing an object with itself rules out a shortcut by address: one NaN makes a point
    // unequal even to itself.
    EXPECT_FALSE(nanLat == nanLat);

    // An absent elevation is not an elevation of 0.
    EXPECT_NE((QSTripPoint{1, 2, {}, {}}), zero);
}

TEST(RecordEquality, TripsCompareEveryFieldAndTheShapeOfTheirSegments)
{
    const QSTripPoint p{1, 2, {}, "2026-09-05T09:00:00Z"};
    const QSTripPoint q{3, 4, 5, {}};
    const QSTrip base{"t", composed, QSTripStatus::active, "recorded", "track", "", {{p, q}}, {}, {}};

    QSTrip same = base;
    same.name = decomposed;
    EXPECT_EQ(base, same);
    EXPECT_EQ(qHash(base), qHash(same));

    QSTrip split = base;
    // The same points in the same order, cut as {p},{q} instead of {p,q}: a comparison that just
    // walked the points would miss it.
    split.segments = {{p}, {q}};
    QSTrip emptyRunAdded = base;
    emptyRunAdded.segments.append(QSSegment{});
    QSTrip finished = base;
    finished.status = QSTripStatus::finished;
    QSTrip ended = base;
    ended.endedAt = "2026-09-05T10:00:00Z";
    for (const QSTrip& other : {split, emptyRunAdded, finished, ended}) {
        EXPECT_NE(base, other);
        // Unequal records may share a hash in general; these four must not, which shows that the
        // run borders, the status and the end time feed it.
        EXPECT_NE(qHash(base), qHash(other));
    }

    // Sharing the same point storage is no shortcut past NaN.
    QSTrip withNaN = base;
    withNaN.segments[0][0].lat = NAN;
    const QSTrip sharedCopy = withNaN;
    EXPECT_NE(withNaN, sharedCopy);
}

TEST(RecordEquality, AnchorsCompareTimestampByInstantAndSourceByText)
{
    const ElevationAnchor a{46.5, 9.8, 48, 1852, 10, Instant::fromSecondsSince1970(1.7e9), 812.6,
                            "gps", std::nullopt, std::nullopt};
    ElevationAnchor b = a;
    EXPECT_EQ(a, b);
    // Doubles near 1852 lie about 2e-13 apart, so this is a distinct value and a comparison with a
    // tolerance would fail here.
    b.altitudeMSL = 1852.0000001;
    EXPECT_NE(a, b);
    // Going back to a before the next change keeps a single field different, so each check speaks
    // for that field alone.
    b = a;
    b.timestamp = a.timestamp + 1;
    EXPECT_NE(a, b);
    b = a;
    b.pressureHPA.reset();
    EXPECT_NE(a, b);
    b = a;
    b.source = "manual";
    EXPECT_NE(a, b);

    ElevationAnchor z = a;
    z.geoidM = 0.0;
    ElevationAnchor negativeZ = z;
    negativeZ.geoidM = -0.0;
    EXPECT_EQ(z, negativeZ);
    EXPECT_EQ(qHash(z), qHash(negativeZ));
}
