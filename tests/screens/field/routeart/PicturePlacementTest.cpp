// Pictures drawn from images sit on whole device pixels under every renderer. The software path
// copies an item's image at its position rounded to the pixel; under OpenGL the image is a texture
// drawn at the item's exact position, and one at x 36.5 was filtered across two columns at each
// edge. Here the compass dial (its own texture), a route thumbnail (a texture shared through the
// atlas) and a card (an opaque core with blended edges) stand at fractional positions, the
// thumbnail inside a list that then scrolls by a fraction; the window must show each picture's
// own pixels over the background, placed at the rounded position, whichever renderer draws.
#include "screens/field/FieldCompassDial.h"
#include "screens/field/FieldRouteArt.h"

#include "QmlWindow.h"

#include <QPainter>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <cmath>

namespace {

constexpr const char* scene = R"(
Rectangle {
    width: 400; height: 480; color: "#f1f3ee"
    FieldCompassDial {
        objectName: "dial"; x: 36.5; y: 10.25; width: 320; height: 320
        pal: QSAppearance.light; side: 320; heading: 17; showsIndex: true
    }
    Flickable {
        objectName: "list"; x: 0; y: 340; width: 400; height: 120
        interactive: false; contentHeight: 400
        FieldRouteArt {
            objectName: "thumb"; x: 20.5; y: 13.67; width: 48; height: 48
            pal: QSAppearance.light; language: "en"; clipRadius: 12; background: "#ffffff"
        }
        QSShape { objectName: "card"; x: 200.5; y: 20.33; width: 120; height: 60; radius: 12; fill: "#2040c0" }
    }
}
)";

// The item's picture as the software path copies it: its image (drawn by `paint`) over the
// window's background at the item's scene position rounded to whole pixels.
struct Expected {
    QPoint at;
    QImage picture;
};

Expected expectedFor(QQuickItem* item, const std::function<void(QPainter&)>& paint)
{
    const QPointF scene = item->mapToScene({0, 0});
    QImage picture(item->size().toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        paint(p);
    }
    return {QPoint(int(std::floor(scene.x() + 0.5)), int(std::floor(scene.y() + 0.5))), picture};
}

// Pixels of `shown`, within 2 of the picture's box, farther than 2 levels from the picture over
// `background` (blending rounds a level either way); the worst one is described in `worst`.
int differing(const QImage& shown, const Expected& e, const QColor& background, std::string& worst)
{
    QImage want(shown.size(), QImage::Format_ARGB32_Premultiplied);
    want.fill(background);
    {
        QPainter p(&want);
        p.drawImage(e.at, e.picture);
    }
    const QRect box = QRect(e.at, e.picture.size()).adjusted(-2, -2, 2, 2);
    int count = 0, most = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor a = shown.pixelColor(x, y), b = want.pixelColor(x, y);
            const int d = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                    std::abs(a.blue() - b.blue())});
            if (d > 2)
                ++count;
            if (d > most) {
                most = d;
                worst = "(" + std::to_string(x) + ", " + std::to_string(y) + ") " + a.name().toStdString()
                        + " for " + b.name().toStdString();
            }
        }
    return count;
}

TEST(PicturePlacement, PicturesSitOnWholePixelsUnderEveryRendererAlsoWhileTheirListScrolls)
{
    QmlWindow w;
    ASSERT_TRUE(w.load(scene));
    auto* dial = w.find<FieldCompassDial>("dial");
    auto* thumb = w.find<FieldRouteArt>("thumb");
    QQuickItem* card = w.find("card");
    QQuickItem* list = w.find("list");
    ASSERT_TRUE(dial && thumb && card && list);
    QSSegment walk;
    for (int i = 0; i <= 20; ++i)
        walk.append(QSTripPoint{46.0 + 0.0004 * i, 9.0 + 0.0003 * i * (i % 3), std::nullopt, std::nullopt});
    thumb->setRoute(FieldRouteData{{walk}});
    const QColor background("#f1f3ee");

    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const QImage shown = w.grab().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QSPalette pal = QSPalette::light();
        // The dial's two layers, rings under the face, as two images.
        const Expected rings = expectedFor(dial, [&](QPainter& p) { paintCompassDialRings(p, dial->size(), 320, pal); });
        Expected face = expectedFor(dial, [&](QPainter& p) { paintCompassDialFace(p, dial->size(), dial->input(), pal); });
        {
            QPainter p(&face.picture);
            p.setCompositionMode(QPainter::CompositionMode_DestinationOver);
            p.drawImage(0, 0, rings.picture);
        }
        std::string worst;
        EXPECT_EQ(differing(shown, face, background, worst), 0) << "dial, worst at " << worst;
        const Expected route = expectedFor(thumb, [&](QPainter& p) { thumb->paint(&p); });
        EXPECT_EQ(differing(shown, route, background, worst), 0) << "thumbnail, worst at " << worst;
        const Expected shape = expectedFor(card, [&](QPainter& p) { static_cast<QSDirectPaintedItem*>(card)->paint(&p); });
        EXPECT_EQ(differing(shown, shape, background, worst), 0) << "card, worst at " << worst;
    };
    check("at rest");

    // Scrolled by a fraction: the list's content moves, the pictures in it are not drawn again.
    list->setProperty("contentY", 0.4);
    QSignalSpy swapped(w.window(), &QQuickWindow::frameSwapped);
    w.window()->update();
    swapped.wait(1000);
    check("scrolled by 0.4");
    w.expectNoWarnings();
}

}  // namespace
