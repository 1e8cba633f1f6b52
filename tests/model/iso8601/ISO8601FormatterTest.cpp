/*
 * Checks the ISO-8601 reader and writer against shared tables, hand-picked edges and Qt's
 * calendar. The texts of the shared header go through the reader twice, as UTF-8 bytes and as
 * UTF-16 units, so that the two overloads cannot come to differ. The writer is tried in both its
 * forms, one filling a caller's buffer and returning a view of it, the other returning a QString.
 * The last test joins the two directions: write a moment, compare the text with Qt's, and read it
 * back.
 */
#include "ISO8601Texts.h"
#include "model/ISO8601Formatter.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <cmath>
#include <limits>
#include <random>

using namespace iso8601Texts;

TEST(ISO8601Formatter, ReadsAcceptedFormsFromBothEncodings)
{
    for (const Accepted& c : acceptedTexts) {
        const auto fromUtf8 = ISO8601Formatter::read(std::string_view(c.text));
        const QString text = QString::fromLatin1(c.text);
        const auto fromUtf16 = ISO8601Formatter::read(QStringView(text));
        ASSERT_TRUE(fromUtf8) << c.text;
        ASSERT_TRUE(fromUtf16) << c.text;
        // The table's value may differ by a few units in the last place, since adding a fraction
        // such as .123456789 rounds. The two encodings must agree to the bit.
        EXPECT_DOUBLE_EQ(fromUtf8->secondsSince1970, c.secondsSince1970) << c.text;
        EXPECT_EQ(fromUtf8->secondsSince1970, fromUtf16->secondsSince1970) << c.text;
    }
}

TEST(ISO8601Formatter, WholeSecondsReadExactly)
{
    // Stored seconds must compare equal after a write and a read, not merely close.
    const auto t = ISO8601Formatter::read(std::string_view("2026-09-05T11:47:00Z"));
    ASSERT_TRUE(t);
    // Two hours and 47 minutes, 10020 s, after the table's 09:00:00 entry for the same day:
    // 1788598800 + 10020.
    EXPECT_EQ(t->secondsSince1970, 1788608820.0);
}

TEST(ISO8601Formatter, RejectsEverythingElse)
{
    for (const char* c : rejectedTexts) {
        // The quotes in the message make an empty text or a trailing space visible.
        EXPECT_FALSE(ISO8601Formatter::read(std::string_view(c))) << '"' << c << '"';
        const QString text = QString::fromLatin1(c);
        EXPECT_FALSE(ISO8601Formatter::read(QStringView(text))) << '"' << c << '"';
    }
}

TEST(ISO8601Formatter, RejectsNonAsciiLookalikes)
{
    // Full-width digits and a NUL inside the text are not digits or designators.
    const QString fullWidth = QString::fromUtf8("２０２４-05-01T08:30:00Z");
    EXPECT_FALSE(ISO8601Formatter::read(QStringView(fullWidth)));
    const QString fullWidthZ = QString::fromUtf8("2024-05-01T08:30:00Ｚ");
    EXPECT_FALSE(ISO8601Formatter::read(QStringView(fullWidthZ)));
    using namespace std::string_view_literals;
    // The sv suffix keeps the NUL inside the length. Passed as a plain C string, this text would
    // end at the Z and be an accepted one.
    EXPECT_FALSE(ISO8601Formatter::read("2024-05-01T08:30:00Z\0"sv));
    EXPECT_FALSE(ISO8601Formatter::read("2024-05-01T08:30\0:00Z"sv));
    // A UTF-16 unit whose low byte is an ASCII digit must not pass as one.
    QString disguised = QStringLiteral("2024-05-01T08:30:00Z");
    // Low byte 0x32 is the very digit it replaces, so a reader that narrowed units to bytes would
    // see the valid text again.
    disguised[0] = QChar(char16_t(0x0132));  // low byte '2'
    EXPECT_FALSE(ISO8601Formatter::read(QStringView(disguised)));
}

TEST(ISO8601Formatter, WritesWholeSecondsInUtc)
{
    struct Case {
        double seconds;
        const char* text;
    };
    // The writer must floor, not truncate: -0.5 becomes second -1, the last of 1969, where
    // truncation would give 0 and the year 1970.
    const Case cases[] = {
        {1714552200, "2024-05-01T08:30:00Z"},
        {1714552200.999, "2024-05-01T08:30:00Z"},  // fraction dropped towards the past
        {-0.5, "1969-12-31T23:59:59Z"},
        {-0.0, "1970-01-01T00:00:00Z"},
        {951782400, "2000-02-29T00:00:00Z"},
        {-62167219200, "0000-01-01T00:00:00Z"},
        {253402300799.75, "9999-12-31T23:59:59Z"},
    };
    for (const Case& c : cases) {
        // Exactly the text's length with no room for a terminator, so the result has to be used
        // through the returned view.
        char buffer[ISO8601Formatter::textLength];
        EXPECT_EQ(ISO8601Formatter::write(Instant{c.seconds}, buffer), c.text) << c.seconds;
        EXPECT_EQ(ISO8601Formatter::write(Instant{c.seconds}), QString::fromLatin1(c.text));
    }
}

TEST(ISO8601Formatter, MomentsWithoutFourDigitYearWriteNothing)
{
    // The first two lie just outside the range: the half second before year 0 floors into the year
    // before, and 253402300800 begins year 10000. 1e300 is finite but fits no 64-bit integer, so
    // the range has to be checked before any conversion.
    for (const double s : {-62167219200.5, 253402300800.0, std::nan(""),
                           std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           1e300}) {
        char buffer[ISO8601Formatter::textLength];
        EXPECT_TRUE(ISO8601Formatter::write(Instant{s}, buffer).empty()) << s;
        EXPECT_TRUE(ISO8601Formatter::write(Instant{s}).isEmpty()) << s;
    }
}

TEST(ISO8601Formatter, RoundTripsAndAgreesWithQtCalendar)
{
    // Whole seconds across the writable range, denser near the epoch and the century ends, each
    // written, compared with Qt's calendar and read back to the same second.
    std::mt19937_64 random(20260905);
    // Mostly pairs on either side of a calendar edge: 4107542400 is 1 March 2100, one second after
    // 28 February ends, because 2100 is no leap year.
    std::vector<std::int64_t> moments{0, -1, 1, 951782399, 951782400, 4107542399, 4107542400,
                                      -2208988800, -2208988801, -62135596800, -62135596801,
                                      -62167219200, 253402300799};
    // Both bounds are included, so every draw is writable and four-digit.
    std::uniform_int_distribution<std::int64_t> wide(-62167219200, 253402300799);
    std::uniform_int_distribution<std::int64_t> near(-4'000'000'000, 8'000'000'000);
    for (int i = 0; i < 20'000; ++i)
        moments.push_back(i % 2 ? wide(random) : near(random));

    constexpr std::int64_t firstMomentOfYearOne = -62135596800;
    for (const std::int64_t s : moments) {
        char buffer[ISO8601Formatter::textLength];
        const std::string_view text = ISO8601Formatter::write(Instant{double(s)}, buffer);
        ASSERT_EQ(text.size(), ISO8601Formatter::textLength) << s;
        // Qt's calendar has no year 0 (ISO's 0000 is its -0001), so it is the reference from year 1.
        if (s >= firstMomentOfYearOne) {
            const QString expected = QDateTime::fromSecsSinceEpoch(s, Qt::UTC)
                                         .toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
            ASSERT_EQ(QString::fromLatin1(text.data(), qsizetype(text.size())), expected) << s;
        }
        const auto back = ISO8601Formatter::read(text);
        ASSERT_TRUE(back) << text;
        // Whole seconds of this size are far below 2^53, so a double holds them exactly and no
        // tolerance is needed.
        ASSERT_EQ(back->secondsSince1970, double(s)) << text;
    }
}
