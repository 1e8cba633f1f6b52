/*
 * Steps through grapheme boundaries from the start and cuts at the last one reached, so a count of
 * zero gives an empty string.
 */
#include "state/TypedName.h"

#include <QTextBoundaryFinder>

QString firstCharacters(const QString& text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int taken = 0; taken < count; ++taken) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text;
        end = next;
    }
    return text.left(end);
}
