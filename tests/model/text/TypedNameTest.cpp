// Names keep their first 40 characters as the user sees them: an emoji, a joined emoji, a flag or
// a letter with its combining marks is one character and is kept whole or not at all.
#include "model/TypedName.h"

#include <gtest/gtest.h>

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

TEST(TypedName, KeepsTheFirstFortyUserPerceivedCharacters)
{
    const QString mountain = u("\xF0\x9F\x8F\x94\xEF\xB8\x8F");  // U+1F3D4 U+FE0F: three code units
    // Man, ZWJ, woman, ZWJ, girl: eight code units, one character.
    const QString family = u("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
    const QString flag = u("\xF0\x9F\x87\xA8\xF0\x9F\x87\xAD");   // regional indicators C H
    const QString thumb = u("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");  // thumbs up, medium skin tone
    const QString accented = u("e\xCC\x81");                      // e, combining acute
    const QString stacked = u("a\xCC\x88\xCC\x81\xCC\xA3");       // a with three combining marks
    const QString han = u("\xE5\xB1\xB1");                        // 山

    struct Case {
        const char* what;
        QString name;
        QString kept;
    };
    const Case cases[] = {
        {"empty", QString(), QString()},
        {"40 letters", QString(40, u'x'), QString(40, u'x')},
        {"45 letters", QString(45, u'x'), QString(40, u'x')},
        {"41 Chinese characters", han.repeated(41), han.repeated(40)},
        {"40 emoji, 120 code units", mountain.repeated(40), mountain.repeated(40)},
        {"41 emoji", mountain.repeated(41), mountain.repeated(40)},
        {"20 emoji: fewer characters than code units", mountain.repeated(20), mountain.repeated(20)},
        {"41 joined emoji", family.repeated(41), family.repeated(40)},
        {"41 flags", flag.repeated(41), flag.repeated(40)},
        {"41 skin-toned emoji", thumb.repeated(41), thumb.repeated(40)},
        {"39 letters, then a joined emoji is the fortieth", QString(39, u'x') + family + u("yz"),
         QString(39, u'x') + family},
        {"41 accented letters", accented.repeated(41), accented.repeated(40)},
        {"40 letters whose last carries a mark", QString(40, u'e') + u("\xCC\x81"), QString(40, u'e') + u("\xCC\x81")},
        {"41 letters with three marks each", stacked.repeated(41), stacked.repeated(40)},
        {"the cut falls after the marks, never between them", QString(39, u'x') + stacked + u("z"), QString(39, u'x') + stacked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(firstCharacters(c.name, 40), c.kept);
    }
}
