#include "design/ColorHex.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <ostream>

namespace {

struct HexCase {
    const char* name;  ///< the case's name in the test's name
    const char16_t* text;
    int red, green, blue;
};

// How a case reads where a test fails: the text in quotes, with every character outside
// printable ASCII as U+XXXX.
void PrintTo(const HexCase& c, std::ostream* out)
{
    *out << '"';
    for (const char16_t* p = c.text; *p; ++p) {
        if (*p >= 0x20 && *p < 0x7F) {
            *out << char(*p);
        } else {
            char code[12];
            std::snprintf(code, sizeof code, "<U+%04X>", unsigned(*p));
            *out << code;
        }
    }
    char colour[8];
    std::snprintf(colour, sizeof colour, "%02X%02X%02X", c.red, c.green, c.blue);
    *out << "\" reads " << colour;
}

class ColorHexTable : public ::testing::TestWithParam<HexCase> {};

TEST_P(ColorHexTable, ReadsAsTheRuleSays)
{
    const HexCase& c = GetParam();
    const QColor color = colorFromHex(QStringView(c.text));
    EXPECT_EQ(color.red(), c.red);
    EXPECT_EQ(color.green(), c.green);
    EXPECT_EQ(color.blue(), c.blue);
    EXPECT_EQ(color.alpha(), 255);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ColorHexTable,
    ::testing::Values(
        // Hash, no hash, blanks and punctuation around: all the same colour.
        HexCase{"hash", u"#1E3A2F", 0x1E, 0x3A, 0x2F}, HexCase{"noHash", u"1E3A2F", 0x1E, 0x3A, 0x2F},
        HexCase{"blanksAround", u"  #1e3a2f \n", 0x1E, 0x3A, 0x2F}, HexCase{"semicolonAfter", u"#1E3A2F;", 0x1E, 0x3A, 0x2F},
        // Colour plus alpha, too short, empty: opaque black.
        HexCase{"withAlpha", u"#1E3A2F80", 0, 0, 0}, HexCase{"threeDigits", u"#FFF", 0, 0, 0},
        HexCase{"empty", u"", 0, 0, 0}, HexCase{"hashAlone", u"#", 0, 0, 0},
        // Six characters scanned up to the first that is not a hexadecimal digit.
        HexCase{"stopsAtG", u"12345G", 0x01, 0x23, 0x45}, HexCase{"noDigit", u"GGGGGG", 0, 0, 0},
        HexCase{"zeroX", u"0x1234", 0, 0x12, 0x34}, HexCase{"zeroXCapital", u"0XABCD", 0, 0xAB, 0xCD},
        // Letters of any script are kept by the trim, so they count towards the length.
        HexCase{"accentedLetterFirst", u"\u00E91E3A2F", 0, 0, 0}, HexCase{"accentedLetterAndFive", u"\u00E9E3A2F", 0, 0, 0},
        // Length counts what a reader sees: e plus a combining accent is one character, and the
        // scan stops at the accent.
        HexCase{"combiningAccentLast", u"1E3A2e\u0301", 0x1E, 0x3A, 0x2E},
        // Inner punctuation is not trimmed: six characters, scan stops at "-".
        HexCase{"innerDash", u"12-456", 0, 0, 0x12}),
    [](const ::testing::TestParamInfo<HexCase>& info) { return std::string(info.param.name); });

}  // namespace
