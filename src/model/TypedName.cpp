#include "model/TypedName.h"

#include <QTextBoundaryFinder>

QString firstCharacters(QStringView text, int count)
{
    if (text.size() <= count)  // never more characters than UTF-16 units
        return text.toString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), int(text.size()));
    qsizetype end = 0;
    for (int taken = 0; taken < count; ++taken) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text.toString();
        end = next;
    }
    return text.left(end).toString();
}

QString shownName(const QString& name)
{
    if (name.size() <= shownNameUnits)
        return name;
    // Whether a cluster ends at a position depends on the text before it and on the character
    // after it only: a window a little past the bound finds the same boundaries as the whole name,
    // without scanning a million characters.
    const QStringView window = QStringView(name).left(shownNameUnits + 16);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, window.data(), int(window.size()));
    finder.setPosition(int(shownNameUnits));
    qsizetype end = finder.isAtBoundary() ? shownNameUnits : finder.toPreviousBoundary();
    if (end <= 0) {
        end = shownNameUnits;
        if (name.at(end).isLowSurrogate() && name.at(end - 1).isHighSurrogate())
            --end;
    }
    return name.left(end);
}
