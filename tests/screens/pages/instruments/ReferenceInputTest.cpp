/*
 * Checks how typed text becomes a number and then metres. Commas are dropped before the number is
 * read, and an imperial entry is divided by 3.28084. One table lists texts that must convert, the
 * other texts that must give no value at all. Range is not judged here, only whether the whole
 * text is one finite number.
 */
#include "screens/pages/ReferenceInput.h"

#include <QString>
#include <gtest/gtest.h>

TEST(ReferenceInput, TypedTextToMetres)
{
    struct Case {
        const char16_t* text;
        QSUnits units;
        std::optional<double> metres;
    };
    const Case cases[] = {
        {u"1,842", QSUnits::metric, 1842},
        {u"12,5", QSUnits::metric, 125},  // a decimal comma goes like a thousands separator
        {u"6043", QSUnits::imperial, 6043 / 3.28084},
        {u"-500", QSUnits::metric, -500},
        {u"9000", QSUnits::metric, 9000},
        {u"-500.1", QSUnits::metric, -500.1},  // out of range is AppState's to judge
        {u"9,000.5", QSUnits::metric, 9000.5},
        {u"30000", QSUnits::imperial, 30000 / 3.28084},
        {u"29527.56", QSUnits::imperial, 29527.56 / 3.28084},
        {u"1e3", QSUnits::metric, 1000},
        {u"+100", QSUnits::metric, 100},
        {u".5", QSUnits::metric, 0.5},
        {u"7.", QSUnits::metric, 7},
        {u"1e-400", QSUnits::metric, 0},  // too small for a double: zero, as strtod reads it
        {u"-1e-400", QSUnits::imperial, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        const auto metres = ReferenceInput::metres(QString::fromUtf16(c.text), c.units);
        // Guards the dereference below, so a text that is wrongly rejected fails here under its
        // own trace.
        ASSERT_TRUE(metres);
        EXPECT_NEAR(*metres, *c.metres, 1e-9);
    }
    // A plain decimal beside the table, whose expected values use the same division: 6043 /
    // 3.28084 is about 1841.906.
    EXPECT_NEAR(*ReferenceInput::metres(u"6043", QSUnits::imperial), 1841.9, 0.05);
}

TEST(ReferenceInput, AnythingButOneWholeNumberIsRejected)
{
    const QString tooLong(10000, u'7');
    // Near misses on purpose: blanks and a line feed at the ends, a typographic minus, full-width
    // digits, a no-break space inside, hex, infinities and overflow. Commas alone leave nothing to
    // read once they are dropped.
    const char16_t* rejected[] = {
        u" 100",
        u"100 ",
        u"",
        u"abc",
        u"\u22125",
        u"0x10",
        u"inf",
        u"-inf",
        u"nan",
        u"infinity",
        u"1e400",
        u"-1e400",
        u",,,",
        u".",
        u"-",
        u"+",
        u"1e",
        u"\uFF11\uFF18\uFF14\uFF12",
        u"+-5",
        u"++5",
        u"--5",
        u"1.2.3",
        u"12m",
        u"1\u00A0000",
        u"5\n",
    };
    for (const char16_t* text : rejected) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        EXPECT_FALSE(ReferenceInput::number(QString::fromUtf16(text)));
    }
    // 10,000 digits overflow a double: no number, nothing to store.
    EXPECT_FALSE(ReferenceInput::number(tooLong));
    // metres passes the rejection on and does not convert a missing number to zero.
    EXPECT_FALSE(ReferenceInput::metres(u"abc", QSUnits::imperial));
}
