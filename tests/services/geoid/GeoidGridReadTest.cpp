/*
 * Feeds hand-written PGM bytes to GeoidGrid::read and checks either the one error it reports or
 * the offset, scale, size and samples it yields. Malformed inputs are mostly a valid header with
 * one thing changed, so a case shows which error that change leads to. Accepted inputs fix how
 * freely the header may be written and where the samples begin. A file that is not there is tried
 * through GeoidGrid::load instead.
 */
#include "GeoidPgm.h"
#include "services/GeoidGrid.h"

#include <gtest/gtest.h>

namespace {

// Gives failures a readable error name instead of a bare enum value. The switch has no default, so
// compilers that warn about unhandled enumerators can point out a new error missing here; the
// fallback covers values outside the enum.
const char* name(GeoidModelError e)
{
    switch (e) {
    case GeoidModelError::missing: return "missing";
    case GeoidModelError::unreadableHeader: return "unreadableHeader";
    case GeoidModelError::unsupportedFormat: return "unsupportedFormat";
    case GeoidModelError::dimensionsMismatch: return "dimensionsMismatch";
    case GeoidModelError::truncated: return "truncated";
    }
    return "?";
}

// The text ends at its first zero byte, so zero samples cannot be written inside it and are added
// by count: 8 bytes fill a 2 by 2 grid at two bytes a sample.
QByteArray bytes(const char* text, qsizetype extraZeroBytes = 0)
{
    return QByteArray(text) + QByteArray(extraZeroBytes, '\0');
}

}  // namespace

TEST(GeoidGridRead, EachMalformedInputHasItsOneError)
{
    struct Case {
        const char* what;
        QByteArray data;
        GeoidModelError expected;
    };
    // Where two faults meet, the table fixes which is reported: one column of three rows needs 6
    // bytes, so with 5 it is truncated, and only with all 6 a dimensions mismatch. A width too
    // large for 64 bits is an unsupported format, while one that fits goes on to the size check.
    // There the byte count must not wrap: 4611686018427387904 is 2^62, and times 4 rows times 2
    // bytes it would wrap to 0 in 64 bits, making the 8 bytes present look like enough.
    const Case cases[] = {
        // the magic and the numbers of the header
        {"other PGM kind", bytes("P2\n# Offset 0\n# Scale 1\n2 2\n65535\n", 8), GeoidModelError::unsupportedFormat},
        {"lower case magic", bytes("p5\n# Offset 0\n# Scale 1\n2 2\n65535\n", 8), GeoidModelError::unsupportedFormat},
        {"magic with more characters", bytes("P5x\n# Offset 0\n# Scale 1\n2 2\n65535\n", 8), GeoidModelError::unsupportedFormat},
        {"hash inside the magic", bytes("P5#\n# Offset 0\n# Scale 1\n2 2\n65535\n", 8), GeoidModelError::unsupportedFormat},
        {"maximum 255", bytes("P5\n# Offset 0\n# Scale 1\n2 2\n255\n", 8), GeoidModelError::unsupportedFormat},
        {"maximum 65536", bytes("P5\n# Offset 0\n# Scale 1\n2 2\n65536\n", 8), GeoidModelError::unsupportedFormat},
        {"maximum not a number", bytes("P5\n# Offset 0\n# Scale 1\n2 2\n65535#\n", 8), GeoidModelError::unsupportedFormat},
        {"width 0", bytes("P5\n# Offset 0\n# Scale 1\n0 2\n65535\n", 8), GeoidModelError::unsupportedFormat},
        {"height negative", bytes("P5\n# Offset 0\n# Scale 1\n2 -2\n65535\n", 8), GeoidModelError::unsupportedFormat},
        {"width with a fraction", bytes("P5\n# Offset 0\n# Scale 1\n2.0 2\n65535\n", 8), GeoidModelError::unsupportedFormat},
        {"width with two signs", bytes("P5\n# Offset 0\n# Scale 1\n+-2 2\n65535\n", 8), GeoidModelError::unsupportedFormat},
        {"width overflows", bytes("P5\n# Offset 0\n# Scale 1\n99999999999999999999 2\n65535\n", 8), GeoidModelError::unsupportedFormat},
        // the header itself
        {"empty file", bytes(""), GeoidModelError::unreadableHeader},
        {"only separators and comments", bytes(" \t\r\n# Offset 0\n# Scale 1\n"), GeoidModelError::unreadableHeader},
        {"maximum value missing", bytes("P5\n# Offset 0\n# Scale 1\n2 2"), GeoidModelError::unreadableHeader},
        {"no separator after the maximum", bytes("P5\n# Offset 0\n# Scale 1\n2 2\n65535"), GeoidModelError::unreadableHeader},
        {"no scale", bytes("P5\n# Offset 0\n2 2\n65535\n", 8), GeoidModelError::unreadableHeader},
        {"no offset", bytes("P5\n# Scale 1\n2 2\n65535\n", 8), GeoidModelError::unreadableHeader},
        {"scale 0", bytes("P5\n# Offset 0\n# Scale 0\n2 2\n65535\n", 8), GeoidModelError::unreadableHeader},
        {"scale -0", bytes("P5\n# Offset 0\n# Scale -0.0\n2 2\n65535\n", 8), GeoidModelError::unreadableHeader},
        {"scale not a number", bytes("P5\n# Offset 0\n# Scale x\n2 2\n65535\n", 8), GeoidModelError::unreadableHeader},
        {"scale without a value", bytes("P5\n# Offset 0\n# Scale\n2 2\n65535\n", 8), GeoidModelError::unreadableHeader},
        {"scale NaN", bytes("P5\n# Offset 0\n# Scale nan\n2 2\n65535\n", 8), GeoidModelError::unreadableHeader},
        {"offset infinite", bytes("P5\n# Offset inf\n# Scale 1\n2 2\n65535\n", 8), GeoidModelError::unreadableHeader},
        {"offset too large for a double", bytes("P5\n# Offset 1e999\n# Scale 1\n2 2\n65535\n", 8), GeoidModelError::unreadableHeader},
        {"comment line not starting with a hash", bytes("P5\n # Offset 0\n# Scale 1\n2 2\n65535\n", 8), GeoidModelError::unreadableHeader},
        // the sizes
        {"one row", bytes("P5\n# Offset 0\n# Scale 1\n3 1\n65535\n", 6), GeoidModelError::dimensionsMismatch},
        {"one column", bytes("P5\n# Offset 0\n# Scale 1\n1 3\n65535\n", 6), GeoidModelError::dimensionsMismatch},
        {"one column, too little data", bytes("P5\n# Offset 0\n# Scale 1\n1 3\n65535\n", 5), GeoidModelError::truncated},
        {"one sample short", bytes("P5\n# Offset 0\n# Scale 1\n2 2\n65535\n", 7), GeoidModelError::truncated},
        {"no samples", bytes("P5\n# Offset 0\n# Scale 1\n2 2\n65535\n"), GeoidModelError::truncated},
        {"dimensions whose byte count overflows", bytes("P5\n# Offset 0\n# Scale 1\n4611686018427387904 4\n65535\n", 8), GeoidModelError::truncated},
        {"largest dimensions", bytes("P5\n# Offset 0\n# Scale 1\n9223372036854775807 9223372036854775807\n65535\n", 8), GeoidModelError::truncated},
    };
    for (const Case& c : cases) {
        const GeoidGridResult result = GeoidGrid::read(c.data);
        // Stops the test at the first input wrongly accepted, since there is then no error to
        // compare.
        ASSERT_FALSE(result.ok()) << c.what;
        // Compares the names by their text, so a failure prints both errors in words.
        EXPECT_STREQ(name(result.error()), name(c.expected)) << c.what;
    }
}

TEST(GeoidGridRead, MissingFile)
{
    // The leading colon is Qt's resource prefix, so the result does not depend on the disk of the
    // machine.
    const GeoidGridResult result = GeoidGrid::load(QStringLiteral(":/no/such/grid.pgm"));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), GeoidModelError::missing);
}

TEST(GeoidGridRead, AcceptedHeaders)
{
    struct Case {
        const char* what;
        const char* header;
        double offset;
        double scale;
    };
    // A hash after a separator starts a comment even in mid-line, but Offset and Scale count only
    // on lines that begin with the hash. A later readable value replaces an earlier one and an
    // unreadable one is passed over: 2, 3, bad leaves 3. The key must match as a whole word, so
    // Offsets 9 does not touch the offset. Numbers may carry a plus sign, an exponent or
    // hexadecimal form: 0x1p-2 is 0.25.
    const Case cases[] = {
        {"maximum 256", "P5\n# Offset 1\n# Scale 2\n2 2\n256\n", 1, 2},
        {"maximum 65535", "P5\n# Offset 1\n# Scale 2\n2 2\n65535\n", 1, 2},
        {"no space after the hash", "P5\n#Offset -108\n#Scale 0.003\n2 2\n65535\n", -108, 0.003},
        {"comments between the numbers", "P5 2\n# Scale 0.5\n2 # not a header line\n# Offset -7\n65535\n", -7, 0.5},
        {"comments before the magic", "# Offset 1\n# Scale 2\nP5 2 2 65535\n", 1, 2},
        {"tabs and carriage returns between tokens", "# Offset 1\n# Scale 2\nP5\t2\r2\t65535\n", 1, 2},
        {"last readable value counts", "P5\n# Scale 2\n# Scale 3\n# Scale bad\n# Offset 1\n2 2\n65535\n", 1, 3},
        {"extra words and signs", "P5\n#  Offset   +1.5e1  metres\n# Scale 0x1p-2\n2 2 +65535\n", 15, 0.25},
        {"other comments ignored", "P5\n# Description EGM96\n# Offset 1\n# Scale 2\n# Offsets 9\n2 2\n65535\n", 1, 2},
    };
    for (const Case& c : cases) {
        const GeoidGridResult result = GeoidGrid::read(geoidPgm(c.header, {1, 2, 3, 4}));
        ASSERT_TRUE(result.ok()) << c.what << ": " << name(result.error());
        // Exact comparison is meant: the text 0.003 must be read as the same double the compiler
        // makes of it.
        EXPECT_EQ(result.value().offset(), c.offset) << c.what;
        EXPECT_EQ(result.value().scale(), c.scale) << c.what;
        EXPECT_EQ(result.value().samples(), QList<quint16>({1, 2, 3, 4})) << c.what;
    }
}

TEST(GeoidGridRead, SamplesStartAfterExactlyOneSeparator)
{
    // The first sample's bytes look like separators; samples are not compared with the maximum.
    QByteArray data = bytes("P5\n# Offset 0\n# Scale 1\n3 2\n256\n");
    // The length is given because the data holds zero bytes, at which a plain C string would end:
    // 3 by 2 samples at 2 bytes make 12. The first two bytes are a line feed and a space, so a
    // reader that skipped all white space after the maximum would start at 0x1234 and lose the
    // first sample. The third sample, 65535, lies above the stated maximum of 256 and is kept.
    data.append("\x0a\x20\x12\x34\xff\xff\x00\x00\x00\x01\x80\x00", 12);
    data.append("trailing bytes are ignored");
    const GeoidGridResult result = GeoidGrid::read(data);
    ASSERT_TRUE(result.ok()) << name(result.error());
    const GeoidGrid& grid = result.value();
    EXPECT_EQ(grid.width(), 3);
    EXPECT_EQ(grid.height(), 2);
    // The high byte comes first: 0x12 0x34 is 4660 and 0x80 0x00 is 32768, which also shows that
    // samples are unsigned.
    EXPECT_EQ(grid.samples(), QList<quint16>({0x0a20, 4660, 65535, 0, 1, 32768}));
}

TEST(GeoidGridRead, GridsCompareByValue)
{
    const QByteArray a = geoidPgm("P5\n# Offset 0\n# Scale 1\n2 2\n65535\n", {1, 2, 3, 4});
    // Bytes after the last sample are not part of the grid, so they do not affect equality.
    EXPECT_EQ(GeoidGrid::read(a).value(), GeoidGrid::read(a + "tail").value());
    // Only the last sample differs here, and only the scale in the next check, so equality has to
    // cover both the data and the header values.
    EXPECT_FALSE(GeoidGrid::read(a).value() == GeoidGrid::read(geoidPgm("P5\n# Offset 0\n# Scale 1\n2 2\n65535\n", {1, 2, 3, 5})).value());
    EXPECT_FALSE(GeoidGrid::read(a).value() == GeoidGrid::read(geoidPgm("P5\n# Offset 0\n# Scale 2\n2 2\n65535\n", {1, 2, 3, 4})).value());
}
