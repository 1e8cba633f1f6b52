#pragma once
// Names typed by the user (places, trips) keep a fixed number of user-perceived characters
// (grapheme clusters): an emoji or a letter with combining marks counts as one and is never split.
// Thread rule: pure functions.

#include <QString>

/// The first `count` user-perceived characters of `text` (all of it when it has fewer).
QString firstCharacters(const QString& text, int count);
