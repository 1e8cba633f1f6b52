#include "ISO8601Texts.h"
#include "model/CanonicalText.h"
#include "model/PointTime.h"

#include <gtest/gtest.h>
#include <QList>
#include <string>

namespace {

using namespace std::string_view_literals;

struct Kept {
    std::string_view utf8;
    bool packed;
};

// Every text comes back byte for byte; only those of the usual shape are held as fields.
constexpr Kept keptTexts[] = {
    {"2026-09-05T09:00:00Z", true},
    {"2024-05-01T08:30:00.5Z", true},
    {"2024-05-01T08:30:00.500Z", true},          // trailing zeros stay
    {"2024-05-01T08:30:00.000000000Z", true},    // nine digits fit
    {"2024-05-01T08:30:00.0000000000Z", false},  // ten do not
    {"2024-05-01T08:30:00.1234567899999Z", false},
    {"2024-05-01T08:30:00.Z", false},
    {"2024-05-01T23:59:60Z", true},       // leap second: kept, though it has no moment
    {"2024-13-45T99:99:99+99:99", true},  // the shape of a time, not a time
    {"0000-01-01T00:00:00-00:00", true},
    {"9999-12-31T23:59:59.999999999+23:59", true},
    {"2024-05-01T10:30:00+0200", true},
    {"2024-05-01T03:00:00-0530", true},
    {"2024-05-01T08:30:00", true},  // no zone
    {"2024-05-01T08:30:00.25", true},
    {"", false},  // the empty text, present
    {"2024-05-01 08:30:00Z", false},
    {"2024-05-01t08:30:00Z", false},
    {"2024-05-01T08:30:00z", false},
    {"2024-05-01T08:30:00+02", false},
    {"2024-05-01T08:30:00+02:0", false},
    {"2024-05-01T08:30:00+02:00:00", false},
    {"2024-05-01T08:30:00Z ", false},
    {"2024-05-01T08:30:00ZZ", false},
    {"+2024-05-01T08:30:00Z", false},
    {"2024-05-01T08:30:00Z\0"sv, false},
    {"２０２４-05-01T08:30:00Z", false},
    {"2024-05-01T08:30:00Ｚ", false},
    {"2024-05-01T08:30:00Z\xcc\x81", false},  // a combining accent after the zone
};

}  // namespace

TEST(PointTime, EveryTextComesBackByteForByte)
{
    std::string scratch;
    for (const Kept& c : keptTexts) {
        const std::string shown(c.utf8);
        const QString text = QString::fromUtf8(c.utf8.data(), qsizetype(c.utf8.size()));
        const PointTime fromUtf8 = PointTime::fromUtf8(c.utf8);
        const PointTime fromUtf16(text);
        for (const PointTime* t : {&fromUtf8, &fromUtf16}) {
            ASSERT_TRUE(t->has_value()) << shown;
            EXPECT_EQ(t->isPacked(), c.packed) << shown;
            EXPECT_FALSE(t->text().isNull()) << shown;
            EXPECT_EQ(t->text(), text) << shown;
            EXPECT_EQ(t->utf8(scratch), c.utf8) << shown;
        }
        EXPECT_EQ(fromUtf8, fromUtf16) << shown;
        EXPECT_EQ(qHash(fromUtf8, 7), qHash(fromUtf16, 7)) << shown;
        // The same hash as the optional text it replaced.
        EXPECT_EQ(qHash(fromUtf8, 7), canonicalHash(OptionalText(text), 7)) << shown;
    }
}

TEST(PointTime, TextsAreEqualExactlyWhenTheyAreTheSameText)
{
    // Distinct texts, though some name the same moment, are distinct times.
    std::vector<PointTime> times;
    for (const Kept& c : keptTexts)
        times.push_back(PointTime::fromUtf8(c.utf8));
    times.push_back(PointTime("2024-05-01T08:30:00.50Z"));
    times.push_back(PointTime("2024-05-01T10:30:00+02:00"));
    times.push_back(PointTime());
    for (std::size_t i = 0; i < times.size(); ++i)
        for (std::size_t j = 0; j < times.size(); ++j)
            EXPECT_EQ(times[i] == times[j], i == j) << (*times[i]).toStdString() << " / " << (*times[j]).toStdString();

    // Texts kept whole compare by canonical equivalence, as every record text does.
    const PointTime composed(QString::fromUtf8("2024-05-01T08:30:00\xc3\xa9"));
    const PointTime decomposed(QString::fromUtf8("2024-05-01T08:30:00e\xcc\x81"));
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(qHash(composed), qHash(decomposed));
}

TEST(PointTime, ReadsTheMomentAsTheFormatterReadsTheText)
{
    using namespace iso8601Texts;
    for (const Accepted& c : acceptedTexts) {
        const auto moment = PointTime(c.text).instant();
        ASSERT_TRUE(moment) << c.text;
        EXPECT_EQ(moment->secondsSince1970, ISO8601Formatter::read(std::string_view(c.text))->secondsSince1970)
            << c.text;
    }
    for (const char* c : rejectedTexts)
        EXPECT_FALSE(PointTime(c).instant()) << '"' << c << '"';
    for (const Kept& c : keptTexts)
        EXPECT_EQ(PointTime::fromUtf8(c.utf8).instant(), ISO8601Formatter::read(c.utf8)) << std::string(c.utf8);
    EXPECT_FALSE(PointTime().instant());
}

TEST(PointTime, AbsentIsApartFromTheEmptyText)
{
    const PointTime absent;
    const PointTime empty(QString{});  // as OptionalText: a null text given is the empty text
    EXPECT_FALSE(absent.has_value());
    EXPECT_TRUE(absent.text().isNull());
    EXPECT_EQ(absent, std::nullopt);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty.text().isEmpty());
    EXPECT_FALSE(empty.text().isNull());
    EXPECT_NE(absent, empty);
    EXPECT_NE(qHash(absent), qHash(empty));
    EXPECT_FALSE(absent.optionalText().has_value());
    EXPECT_EQ(empty.optionalText(), OptionalText(QString()));
    EXPECT_EQ(PointTime(OptionalText()), absent);
    EXPECT_EQ(PointTime(OptionalText("")), empty);
    EXPECT_THROW((void)absent.value(), std::bad_optional_access);
}

TEST(PointTime, CopiesMovesAndListGrowthKeepEachText)
{
    // Owned and packed texts side by side through copies, moves, self-assignment and a list that
    // moves its elements as raw bytes while it grows.
    QList<PointTime> list;
    QStringList expected;
    for (int i = 0; i < 200; ++i) {
        const QString text = i % 3 == 0 ? QStringLiteral("walk %1").arg(i)
                                        : QStringLiteral("2026-09-05T09:%1:00Z").arg(i % 60, 2, 10, QChar(u'0'));
        list.append(PointTime(text));
        expected.append(text);
    }
    QList<PointTime> copy = list;
    copy.detach();
    list.removeFirst();
    expected.removeFirst();
    for (qsizetype i = 0; i < list.size(); ++i)
        ASSERT_EQ(*list[i], expected[i]);
    ASSERT_EQ(*copy[0], QStringLiteral("walk 0"));

    PointTime a("not a time");
    PointTime b = a;
    PointTime& alias = a;
    a = alias;
    b = PointTime("2026-09-05T09:00:00Z");
    EXPECT_EQ(*a, QStringLiteral("not a time"));
    PointTime c = std::move(a);
    EXPECT_FALSE(a.has_value());
    EXPECT_EQ(*c, QStringLiteral("not a time"));
    c = b;
    EXPECT_EQ(c, "2026-09-05T09:00:00Z");
    c.reset();
    EXPECT_FALSE(c.has_value());
}
