// Shapes, shadows, symbols and the onboarding photo drawn straight into the window: what the window
// shows frame by frame (its backing store, repainted only where something changed) against a full
// repaint and pixel probes, while a clipped list scrolls and items are dimmed and shrunk as a
// pressed button is.
#include "PixelDistance.h"
#include "app/WelcomePhoto.h"
#include "QmlWindow.h"

#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The list: cards of 36 with their shadows, 4 apart, blue and red in turn, in a clipped view of
// 120 by 100 at (20, 20). Two cards beside it change only by opacity and scale.
constexpr const char* scene = R"(
Rectangle {
    width: 300; height: 200; color: "white"
    Flickable {
        objectName: "list"; x: 20; y: 20; width: 120; height: 100
        clip: true; interactive: false; contentHeight: column.height
        Column {
            id: column; spacing: 4
            Repeater {
                model: 8
                Item {
                    width: 120; height: 36
                    QSShadow { anchors.fill: card; anchors.margins: -bleed; radius: 8; color: "#80000000"; blur: 6; offsetY: 2 }
                    QSShape { id: card; anchors.fill: parent; radius: 8; fill: index % 2 ? "#c03020" : "#2040c0" }
                }
            }
        }
    }
    QSShape { objectName: "dimmed"; x: 160; y: 20; width: 100; height: 60; fill: "black" }
    QSShape { objectName: "pressed"; x: 160; y: 100; width: 100; height: 60; fill: "#20a040"; capsule: true }
}
)";

// What the window shows now: the offscreen platform keeps the window's backing store, which the
// software renderer paints only where the scene changed.
QImage shown(QQuickWindow* window)
{
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

void nextFrame(QQuickWindow* window)
{
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    window->update();
    EXPECT_TRUE(swapped.wait(2000));
}

// Pixels of the shown window that differ from a full repaint of the same scene.
int staleAgainstFullRepaint(const QmlWindow& w)
{
    const QImage now = shown(w.window());
    const QImage full = w.grab().convertToFormat(QImage::Format_RGB32);
    if (now.size() != full.size())
        return -1;
    int stale = 0;
    for (int y = 0; y < now.height(); ++y)
        for (int x = 0; x < now.width(); ++x)
            stale += now.pixel(x, y) != full.pixel(x, y);
    return stale;
}

QColor at(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

TEST(DirectPainting, ClipsScrollingOpacityAndScaleApplyAndOnlyChangedPartsAreRepainted)
{
    QmlWindow w;
    QQuickItem* root = w.load(scene);
    ASSERT_NE(root, nullptr);
    w.show();
    nextFrame(w.window());
    const QColor blue(0x20, 0x40, 0xC0), red(0xC0, 0x30, 0x20), green(0x20, 0xA0, 0x40);
    const auto expectAtRest = [&](const char* when) {
        const QImage image = shown(w.window());
        EXPECT_EQ(at(image, 80, 38), blue) << when;
        EXPECT_EQ(at(image, 80, 78), red) << when;
        EXPECT_EQ(at(image, 210, 50), QColor(Qt::black)) << when;
        EXPECT_EQ(at(image, 170, 110), green) << when;
        EXPECT_EQ(staleAgainstFullRepaint(w), 0) << when;
    };
    expectAtRest("first frame");

    // Scrolled by a fraction of a pixel past the first card: the second card is cut at the view's
    // top edge, the fourth at its bottom edge, and neither shows outside.
    w.find("list")->setProperty("contentY", 41.5);
    // Pressed and dimmed: the same drawing, only moved through the items' scale and opacity.
    w.find("pressed")->setScale(0.5);
    w.find("dimmed")->setOpacity(0.5);
    nextFrame(w.window());
    const QImage image = shown(w.window());
    EXPECT_EQ(at(image, 80, 21), red);
    EXPECT_EQ(at(image, 80, 19), QColor(Qt::white));
    EXPECT_EQ(at(image, 80, 118), red);  // the fourth card, content 120-156
    EXPECT_EQ(at(image, 80, 121), QColor(Qt::white));
    EXPECT_LE(channelDistance(at(image, 210, 50), QColor(128, 128, 128)), 1);
    EXPECT_EQ(at(image, 210, 130), green);              // the middle stays
    EXPECT_EQ(at(image, 180, 110), QColor(Qt::white));  // the ends drew in
    EXPECT_EQ(at(image, 200, 117), green);              // a capsule of half the radius
    EXPECT_EQ(staleAgainstFullRepaint(w), 0);

    // Back to rest, and the list back to the top: nothing of the pressed or scrolled frames stays.
    w.find("list")->setProperty("contentY", 0);
    w.find("pressed")->setScale(1);
    w.find("dimmed")->setOpacity(1);
    nextFrame(w.window());
    expectAtRest("back at rest");

    // A new colour alone is drawn at the next frame.
    w.find("pressed")->setProperty("fill", blue);
    nextFrame(w.window());
    EXPECT_EQ(at(shown(w.window()), 170, 110), blue);
    w.expectNoWarnings();
}

// Pixels of `box` (window pixels) within 40 per channel of `colour`.
int pixelsNear(const QImage& image, const QRect& box, QColor colour)
{
    int near = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            near += channelDistance(image.pixelColor(x, y), colour) <= 40;
    return near;
}

// A symbol and the photo keep one image each, made when they change and copied at whole pixels
// from fractional positions.
TEST(DirectPainting, SymbolsAndThePhotoShowTheirLatestDrawingAndMatchAFullRepaint)
{
    QmlWindow w;
    QQuickItem* root = w.load(R"(
import QtQuick
import Fellmark.Design
import Fellmark.App
Rectangle {
    width: 300; height: 200; color: "white"
    QSIcon { objectName: "icon"; x: 10.5; y: 10.25; size: 40; name: "play.fill"; color: "#c03020" }
    WelcomePhoto { objectName: "photo"; x: 100.5; y: 20; width: 150; height: 150; part: "picture"; lineColor: "black" }
    WelcomePhoto { objectName: "overlay"; x: 10; y: 60; width: 80; height: 120; part: "overlay" }
}
)");
    ASSERT_NE(root, nullptr);
    w.show();
    nextFrame(w.window());
    const QColor blue(0x20, 0x40, 0xC0), red(0xC0, 0x30, 0x20);
    const QRect iconBox(10, 10, 42, 42);
    QImage image = shown(w.window());
    EXPECT_GT(pixelsNear(image, iconBox, red), 200);
    EXPECT_EQ(at(image, 102, 21), QColor(Qt::white));  // the frame's rounded corner
    EXPECT_NE(at(image, 175, 95), QColor(Qt::white));  // the picture
    EXPECT_EQ(staleAgainstFullRepaint(w), 0);
    const QRect overlayBox(10, 60, 80, 120);
    const QImage firstOverlay = image.copy(overlayBox);
    EXPECT_GT(pixelsNear(image, overlayBox, welcomeDrawingColor()), 50);  // the marker's ring

    // A new colour, the photo moved by a fraction of a pixel and given its drawing: each shows the
    // change at the next frame, and nothing of the old drawings stays.
    w.find("icon")->setProperty("color", blue);
    w.find("photo")->setX(110.3);
    w.find("photo")->setProperty("part", "photo");
    w.find("overlay")->setProperty("page", 2);  // a route instead of one marker
    nextFrame(w.window());
    image = shown(w.window());
    EXPECT_NE(image.copy(overlayBox), firstOverlay);
    EXPECT_EQ(pixelsNear(image, iconBox, red), 0);
    EXPECT_GT(pixelsNear(image, iconBox, blue), 200);
    EXPECT_EQ(at(image, 101, 95), QColor(Qt::white));  // where the photo's edge was
    EXPECT_EQ(staleAgainstFullRepaint(w), 0);
    w.expectNoWarnings();
}

// Hidden painted items get no image under OpenGL (a new page synchronises every item, hidden
// ones too): shown again, directly or through a parent, and after their drawing changed while
// hidden, they show their latest drawing at once.
TEST(DirectPainting, HiddenItemsShowTheirLatestDrawingWhenShown)
{
    QmlWindow w;
    QQuickItem* root = w.load(R"(
Rectangle {
    width: 200; height: 100; color: "white"
    QSShape { objectName: "shape"; visible: false; x: 10; y: 10; width: 80; height: 80; radius: 8; fill: "#c03020" }
    Item {
        objectName: "parent"; visible: false
        QSShadow { x: 100; y: 0; width: 100; height: 100; radius: 8; color: "#ff2040c0"; blur: 4 }
    }
}
)");
    ASSERT_NE(root, nullptr);
    w.show();
    nextFrame(w.window());
    EXPECT_EQ(w.pixel({50, 50}), QColor(Qt::white));
    EXPECT_EQ(w.pixel({150, 50}), QColor(Qt::white));

    w.find("shape")->setProperty("fill", QColor(0x20, 0xA0, 0x40));  // changed while hidden
    nextFrame(w.window());
    w.find("shape")->setVisible(true);
    w.find("parent")->setVisible(true);
    nextFrame(w.window());
    EXPECT_EQ(w.pixel({50, 50}), QColor(0x20, 0xA0, 0x40));
    EXPECT_EQ(w.pixel({150, 50}), QColor(0x20, 0x40, 0xC0));
    w.expectNoWarnings();
}

}  // namespace
