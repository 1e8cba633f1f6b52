// The sun page in the app's own window: Escape closes the details dialog, not the page.
#include "../InstrumentFixture.h"
#include "AppWindow.h"
#include "WindowProbes.h"

#include <QTest>
#include <gtest/gtest.h>

TEST(CelestialApp, EscapeClosesTheDialogNotThePage)
{
    InstrumentFixture f(Env{{"QS_SEED", "1"}, {"QS_PUSH", "celestial"}, {"QS_DIALOG", "sunDetails"}});
    AppWindow w(f);
    ASSERT_TRUE(w.ui.waitFor("sun.dialog", 3000));
    w.ui.key(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shows(w.ui, "sun.dialog"); }, 2000));
    EXPECT_TRUE(w.ui.waitUntilStill());
    EXPECT_TRUE(shows(w.ui, "field.celestial"));
    EXPECT_EQ(w.shell->state().shell().currentPath().size(), 1);
    w.ui.expectNoWarnings();
}
