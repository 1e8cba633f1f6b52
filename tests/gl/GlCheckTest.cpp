// The app as a desktop shows it: real X windows drawn with OpenGL. Run with FELLMARK_TEST_GL set
// under an X server (tools/gl-check.sh); without a server every test skips and says why.
#include "AppWindow.h"
#include "HairlineProbes.h"
#include "OverlayProbes.h"
#include "RecordBuilders.h"
#include "WindowProbes.h"
#include "design/QSPalette.h"
#include "model/TextTable.h"

#include <QSGRendererInterface>
#include <algorithm>
#include <QTest>
#include <gtest/gtest.h>

namespace {

#define REQUIRE_OPENGL_WINDOWS()                                                                            \
    if (!QmlWindow::drawsWithOpenGL())                                                                      \
    GTEST_SKIP() << "needs an X server in DISPLAY and FELLMARK_TEST_GL set (tools/gl-check.sh runs it so)"

/// The deepest visible item at a scene point that draws something or takes presses: what is on
/// top there for the eye and for the mouse (plain layout items do neither).
QQuickItem* topmostAt(QQuickItem* item, QPointF scenePoint)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return nullptr;
    QList<QQuickItem*> children = item->childItems();
    std::stable_sort(children.begin(), children.end(), [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (QQuickItem* found = topmostAt(*it, scenePoint))
            return found;
    const bool counts = item->flags().testFlag(QQuickItem::ItemHasContents) || (item->acceptedMouseButtons() & Qt::LeftButton);
    return counts && item->parentItem() && item->contains(item->mapFromScene(scenePoint)) ? item : nullptr;
}

bool within(const QQuickItem* item, const QQuickItem* ancestor)
{
    for (; item; item = item->parentItem())
        if (item == ancestor)
            return true;
    return false;
}

}  // namespace

TEST(OpenGLWindow, DrawsWithOpenGL)
{
    REQUIRE_OPENGL_WINDOWS();
    QmlWindow w;
    ASSERT_NE(w.load("Item { width: 40; height: 40 }"), nullptr);
    ASSERT_NE(w.window()->rendererInterface(), nullptr);
    EXPECT_EQ(w.window()->rendererInterface()->graphicsApi(), QSGRendererInterface::OpenGL);
}

TEST(OpenGLWindow, HairlinesShowAsOneDevicePixelRowAtEveryTenthOfAPixelAlsoWhenScrolled)
{
    REQUIRE_OPENGL_WINDOWS();
    hairline::expectPresentAtEveryOffset();
}

TEST(OpenGLWindow, AToastShowsItsWholeTextInItsOwnBox)
{
    REQUIRE_OPENGL_WINDOWS();
    StateFixture f;
    f.document.prefs.theme = QSTheme::dark;
    AppWindow w(f);
    ASSERT_NE(w.ui.window(), nullptr);
    const QString text = tr(Lang::en, K::saveUnavailable);
    w.state().showToast(text);
    overlay::expectToastShows(w.ui, text, QSPalette::dark().ink, QSPalette::dark().paper);
    w.ui.expectNoWarnings();
}

TEST(OpenGLWindow, ATapOnTheLatestTripCardOpensTheTrip)
{
    REQUIRE_OPENGL_WINDOWS();
    for (const QPointF where : {QPointF(0.5, 0.2), QPointF(0.5, 0.8)}) {   // the cover, the text block
        SCOPED_TRACE(where.y());
        StateFixture f(Env{{"QS_TAB", "trail"}});
        f.document.trips = {tripWithPoints("t1", "Ridge", 3)};
        AppWindow w(f);
        ASSERT_NE(w.ui.window(), nullptr);
        QQuickItem* card = w.ui.waitFor("field.trip.latest");
        ASSERT_NE(card, nullptr);
        const QPointF point = card->mapToScene(QPointF(card->width() * where.x(), card->height() * where.y()));
        QQuickItem* top = topmostAt(w.ui.window()->contentItem(), point);
        ASSERT_TRUE(within(top, card)) << "the card is covered by " << (top ? top->metaObject()->className() : "nothing")
                                       << " " << (top ? qPrintable(top->objectName()) : "");
        w.ui.clickAt(point);
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.state().path(MainTab::trail) == QList<Route>{Route::tripDetail("t1")}; }, 2000))
            << "a tap at " << where.y() << " of the card's height opened nothing";
        w.ui.expectNoWarnings();
    }
}

// As a user goes: the trip from the card's cover, back through the top bar's button, and the same
// trip again from the card's text block, all in one window.
TEST(OpenGLWindow, TheLatestTripCardOpensAgainAfterGoingBack)
{
    REQUIRE_OPENGL_WINDOWS();
    StateFixture f(Env{{"QS_TAB", "trail"}});
    f.document.trips = {tripWithPoints("t1", "Ridge", 3)};
    AppWindow w(f);
    ASSERT_NE(w.ui.window(), nullptr);
    const auto opened = [&] { return w.state().path(MainTab::trail) == QList<Route>{Route::tripDetail("t1")}; };
    for (const char* round : {"first", "after going back"}) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(tap(w.ui, "field.trip.latest"));
        EXPECT_TRUE(QTest::qWaitFor(opened, 2000)) << "the card opened nothing";
        ASSERT_TRUE(tap(w.ui, "backButton"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.state().path(MainTab::trail).isEmpty(); }, 2000));
    }
    w.ui.expectNoWarnings();
}
