// The app as a desktop shows it: real X windows drawn with OpenGL. Run with FELLMARK_TEST_GL set
// under an X server (tools/gl-check.sh); without a server every test skips and says why.
#include "AppWindow.h"
#include "HairlineProbes.h"
#include "OverlayProbes.h"
#include "RecordBuilders.h"
#include "WindowProbes.h"
#include "PixelDistance.h"
#include "design/QSCardSlice.h"
#include "design/QSDirectPaintedItem.h"
#include "design/QSPalette.h"
#include "design/QSShape.h"
#include "model/TextTable.h"

#include <QPainter>
#include <QSGRendererInterface>
#include <algorithm>
#include <QTest>
#include <gtest/gtest.h>

namespace {

#define REQUIRE_OPENGL_WINDOWS()       \
    if (!QmlWindow::drawsWithOpenGL()) \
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
    w.state().shell().showToast(text);
    overlay::expectToastShows(w.ui, text, QSPalette::dark().ink, QSPalette::dark().paper);
    w.ui.expectNoWarnings();
}

TEST(OpenGLWindow, ATapOnTheLatestTripCardOpensTheTrip)
{
    REQUIRE_OPENGL_WINDOWS();
    for (const QPointF where : {QPointF(0.5, 0.2), QPointF(0.5, 0.8)}) {  // the cover, the text block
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
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.state().shell().path(MainTab::trail) == QList<Route>{Route::tripDetail("t1")}; }, 2000))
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
    const auto opened = [&] { return w.state().shell().path(MainTab::trail) == QList<Route>{Route::tripDetail("t1")}; };
    for (const char* round : {"first", "after going back"}) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(tap(w.ui, "field.trip.latest"));
        EXPECT_TRUE(QTest::qWaitFor(opened, 2000)) << "the card opened nothing";
        ASSERT_TRUE(tap(w.ui, "backButton"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.state().shell().path(MainTab::trail).isEmpty(); }, 2000));
    }
    w.ui.expectNoWarnings();
}

// Painted items whose image is mostly one opaque colour (a card's face) are drawn as that colour
// in a rectangle and the rest of the image around it: the window shows the image pixel for pixel.
// Pieces of a list's card (first, middle, last), a card-sized shape with its own image, and a
// shape too small for the split, at whole pixels, in each palette.
TEST(OpenGLWindow, PaintedCardsShowTheirImagesPixelForPixel)
{
    REQUIRE_OPENGL_WINDOWS();
    const std::pair<const char*, const QSPalette*> palettes[] = {
        {"light", &QSPalette::light()}, {"dark", &QSPalette::dark()}, {"red", &QSPalette::red()}};
    for (const auto& [name, pal] : palettes) {
        SCOPED_TRACE(name);
        QmlWindow w;
        const QString qml = QStringLiteral(R"(
Rectangle {
    width: 460; height: 420; color: QSAppearance.%1.paper
    QSCardSlice { x: 0; y: 0; width: 437; height: 86; pal: QSAppearance.%1; card: Qt.rect(12, 12, 413, 2000) }
    QSCardSlice { x: 0; y: 86; width: 437; height: 74; pal: QSAppearance.%1; card: Qt.rect(12, -86, 413, 2000) }
    QSCardSlice { x: 0; y: 160; width: 437; height: 86; pal: QSAppearance.%1; card: Qt.rect(12, -1914, 413, 1988) }
    QSShape { x: 20; y: 260; width: 300; height: 120; radius: 20; fill: QSAppearance.%1.surface
              stroke: QSAppearance.%1.line; strokeWidth: 1 / 3; rimColor: QSAppearance.%1.edge; rimWidth: 1 }
    QSShape { x: 340; y: 260; width: 48; height: 48; radius: 10; fill: QSAppearance.%1.surface2 }
}
)")
                                .arg(QString::fromLatin1(name));
        QQuickItem* root = w.load(qml.toUtf8());
        ASSERT_NE(root, nullptr);
        const double dpr = w.window()->effectiveDevicePixelRatio();
        ASSERT_EQ(dpr, 1.0) << "the expected picture is drawn at 1x";

        // The same drawings as the items make them, over the same paper.
        QImage expected(460, 420, QImage::Format_ARGB32_Premultiplied);
        expected.fill(pal->paper);
        {
            QPainter p(&expected);
            p.drawImage(QPointF(0, 0), cardSliceImage({437, 86}, QRectF(12, 12, 413, 2000), *pal, 20));
            p.drawImage(QPointF(0, 86), cardSliceImage({437, 74}, QRectF(12, -86, 413, 2000), *pal, 20));
            p.drawImage(QPointF(0, 160), cardSliceImage({437, 86}, QRectF(12, -1914, 413, 1988), *pal, 20));
            // Each shape in an image of the item's size, as the item draws it (cut at its box).
            const auto shape = [&p](QPointF at, QSizeF size, const QSShapeStyle& style) {
                QImage image = QSDirectPaintedItem::blankImage(size, 1);
                QPainter ip(&image);
                ip.setRenderHint(QPainter::Antialiasing);
                paintShape(ip, QRectF(QPointF(0, 0), size), style);
                ip.end();
                p.drawImage(at, image);
            };
            QSShapeStyle card;
            card.radius = 20;
            card.fill = pal->surface;
            card.stroke = pal->line;
            card.strokeWidth = 1.0 / 3;
            card.rimColor = pal->edge;
            card.rimWidth = 1;
            shape({20, 260}, {300, 120}, card);
            QSShapeStyle tile;
            tile.radius = 10;
            tile.fill = pal->surface2;
            shape({340, 260}, {48, 48}, tile);
        }
        // The pieces and the card have a face to draw apart; the small tile is drawn whole.
        const QImage middle = cardSliceImage({437, 74}, QRectF(12, -86, 413, 2000), *pal, 20);
        EXPECT_GE(QSDirectPaintedItem::opaqueCore(middle).pixels.width(), 405);
        const QImage shown = w.grab().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(shown.size(), expected.size());
        int worst = 0, differing = 0;
        QPoint worstAt;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) {
                const int d = channelDistance(shown.pixelColor(x, y), expected.pixelColor(x, y));
                differing += d > 2;
                if (d > worst) {
                    worst = d;
                    worstAt = {x, y};
                }
            }
        EXPECT_EQ(differing, 0) << "worst " << worst << " at " << worstAt.x() << "," << worstAt.y();
        w.expectNoWarnings();
    }
}
