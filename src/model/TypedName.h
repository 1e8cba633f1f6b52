#pragma once
// Names typed by the user (places, trips) and names read from files keep a fixed number of user-perceived characters
// (grapheme clusters): an emoji or a letter with combining marks counts as one and is never split.
// Thread rule: pure functions.

#include <QString>
#include <QStringView>

/// The first `count` user-perceived characters of `text` (all of it when it has fewer).
QString firstCharacters(QStringView text, int count);
