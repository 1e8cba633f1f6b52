/*
 * Turns a short colour text into an opaque QColor: both ends are stripped, the length is checked,
 * then the hex digits are read. Trimming and scanning work on views into the caller's text, and
 * only the length check copies it. A wrong length and a text with no leading hex digit both end as
 * the value 0, so callers cannot tell them from real black.
 */
#include "design/ColorHex.h"

#include <QChar>
#include <QString>
#include <QTextBoundaryFinder>

namespace {

bool isAlphanumeric(char32_t ucs4)
{
    return QChar::isLetterOrNumber(ucs4) || QChar::isMark(ucs4);
}

// The code point that ends at position `end` (exclusive), and its length in UTF-16 units.
std::pair<char32_t, int> codePointBefore(QStringView s, qsizetype end)
{
    const QChar low = s[end - 1];
    if (low.isLowSurrogate() && end >= 2 && s[end - 2].isHighSurrogate())
        return {QChar::surrogateToUcs4(s[end - 2], low), 2};
    return {low.unicode(), 1};
}

std::pair<char32_t, int> codePointAt(QStringView s, qsizetype at)
{
    const QChar high = s[at];
    if (high.isHighSurrogate() && at + 1 < s.size() && s[at + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(high, s[at + 1]), 2};
    return {high.unicode(), 1};
}

// Steps by whole code points, so a surrogate pair is judged as one character and never split. If
// nothing qualifies, the first loop reaches the end and the view is empty.
QStringView trimmed(QStringView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end) {
        const auto [cp, len] = codePointAt(s, begin);
        if (isAlphanumeric(cp))
            break;
        begin += len;
    }
    while (end > begin) {
        const auto [cp, len] = codePointBefore(s, end);
        if (isAlphanumeric(cp))
            break;
        end -= len;
    }
    return s.sliced(begin, end - begin);
}

// Characters as a reader counts them: user-perceived (grapheme clusters), so "é" written as "e"
// plus a combining accent is one character.
qsizetype characterCount(QStringView s)
{
    const QString copy = s.toString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, copy);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

quint64 scanHex(QStringView s)
{
    qsizetype i = 0;
    // The prefix is skipped only when a hex digit follows it: "0x12AB" has six characters and
    // reads as 0x12AB, while "0xZZZZ" stops at the x and reads 0.
    if (s.size() >= 3 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X') && hexDigit(s[2]) >= 0)
        i = 2;
    quint64 value = 0;
    for (; i < s.size(); ++i) {
        const int d = hexDigit(s[i]);
        if (d < 0)
            break;
        value = (value << 4) | quint64(d);
    }
    return value;
}

}  // namespace

QColor colorFromHex(QStringView text)
{
    const QStringView hex = trimmed(text);
    const quint64 value = characterCount(hex) == 6 ? scanHex(hex) : 0;
    // For 1E3A2F the shifts give 30, 58 and 47.
    return QColor::fromRgb(int((value >> 16) & 255), int((value >> 8) & 255), int(value & 255));
}
