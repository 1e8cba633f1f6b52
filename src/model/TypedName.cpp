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
