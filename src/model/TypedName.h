#pragma once
// Names typed by the user (places, trips) and names read from files keep a fixed number of user-perceived characters
// (grapheme clusters): an emoji or a letter with combining marks counts as one and is never split.
// Thread rule: pure functions.

#include <QString>
#include <QStringView>
#include <QtGlobal>

/// The first `count` user-perceived characters of `text` (all of it when it has fewer).
QString firstCharacters(QStringView text, int count);

/// Most UTF-16 units of a stored name that a screen lays out. Far more than any row or title shows
/// (a name typed here keeps 40 characters, a long one 40 emoji sequences of up to 11 units), and so
/// few that a name of a million characters (a store edited by hand or written by another program)
/// costs no more to show than an ordinary one: shrinking to fit and eliding lay out all they get.
inline constexpr qsizetype shownNameUnits = 512;

/// `name` as a screen shows it: all of it within shownNameUnits, else its first whole
/// user-perceived characters within that bound (one cluster longer than the bound is cut after a
/// whole code point). What is stored stays as it is.
QString shownName(const QString& name);
