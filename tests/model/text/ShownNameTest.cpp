// The part of a stored name that screens lay out: all of an ordinary name, and of a name longer
// than any screen shows only its first whole characters within the bound.
#include "model/TypedName.h"

#include <QTextBoundaryFinder>
#include <gtest/gtest.h>

namespace {

// Whether `part` ends where a user-perceived character of `whole` ends.
bool endsOnABoundary(const QString& whole, const QString& part)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, whole);
    finder.setPosition(int(part.size()));
    return finder.isAtBoundary();
}

TEST(ShownName, KeepsWholeCharactersWithinTheBound)
{
    const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");  // 8 units
    const QString flag = QString::fromUtf8("\xF0\x9F\x87\xA8\xF0\x9F\x87\xAD");                                            // 4 units, two regional indicators
    const QString stem = QString::fromUtf8("\xF0\x9D\x85\xA5");                                                            // a combining mark outside the BMP: a pair
    struct Case {
        const char* what;
        QString name;
        qsizetype shownUnits;
    };
    const QString filler = QString(shownNameUnits - 3, u'a');
    const Case cases[] = {
        {"a short name", QStringLiteral("Summit"), 6},
        {"exactly the bound", QString(shownNameUnits, u'x'), shownNameUnits},
        {"a million letters", QString(1'000'000, u'x'), shownNameUnits},
        {"a family emoji across the bound", filler + family + QString(100, u'b'), shownNameUnits - 3},
        {"flags across the bound", QString(shownNameUnits - 2, u'a') + flag + flag, shownNameUnits - 2},
        {"letters with a combining mark", QString(shownNameUnits - 1, u'a') + u'e' + QChar(0x0301) + u'z', shownNameUnits - 1},
        // One character of a base and a million marks: cut after a whole code point.
        {"one endless cluster", u'e' + QString(1'000'000, QChar(0x0301)), shownNameUnits},
        {"one endless cluster of pairs", u'e' + stem.repeated(600'000), shownNameUnits - 1},
    };
    for (const Case& c : cases) {
        const QString shown = shownName(c.name);
        EXPECT_EQ(shown.size(), c.shownUnits) << c.what;
        EXPECT_TRUE(c.name.startsWith(shown)) << c.what;
        EXPECT_FALSE(shown.back().isHighSurrogate()) << c.what;
        if (!QByteArray(c.what).startsWith("one endless")) {
            EXPECT_TRUE(endsOnABoundary(c.name, shown)) << c.what;
        }
    }
}

}  // namespace
