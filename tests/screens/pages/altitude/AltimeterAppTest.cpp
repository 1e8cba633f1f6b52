// The altitude page in the app's own window: Escape closes the reference dialog, not the page.
#include "../InstrumentFixture.h"
#include "AppWindow.h"
#include "WindowProbes.h"

#include <QTest>
#include <gtest/gtest.h>

TEST(AltimeterApp, EscapeClosesTheDialogNotThePage)
{
    InstrumentFixture f(Env{{"QS_SEED", "1"}, {"QS_PUSH", "altimeter"}, {"QS_DIALOG", "reference"}});
    AppWindow w(f);
    ASSERT_TRUE(w.ui.waitFor("reference.dialog", 3000));
    w.ui.key(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shows(w.ui, "reference.dialog"); }, 2000));
    EXPECT_TRUE(w.ui.waitUntilStill());
    EXPECT_TRUE(shows(w.ui, "field.altitude"));
    EXPECT_EQ(w.shell->state().currentPath().size(), 1);
    w.ui.key(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.shell->state().currentPath().isEmpty(); }, 2000))
        << "with the dialog closed, Escape goes back";
    w.ui.expectNoWarnings();
}
