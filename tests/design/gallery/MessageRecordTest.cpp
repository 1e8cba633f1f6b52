// The window programs' message record: a warning a test names is allowed however often it comes
// and however often it is named (a warning each launch of a loop names it each time).
#include "QmlWindow.h"

#include <QtGlobal>
#include <gtest/gtest.h>

TEST(MessageRecord, AWarningNamedBeforeEachTimeItComesPassesEachTime)
{
    for (int launch = 0; launch < 3; ++launch) {
        QmlWindow::expectWarning(QStringLiteral("stored document has version"));
        qWarning("stored document has version 4; a copy is kept aside");
    }
    // Named once more, after what it names came: still met.
    QmlWindow::expectWarning(QStringLiteral("stored document has version"));
}
