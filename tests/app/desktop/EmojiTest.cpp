// A name typed with emoji shows them in colour (the system's emoji font, found by font fallback
// when such a text is drawn), not as empty boxes.
#include "AppWindow.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString shotPath(const QString& name)
{
    const QString dir = QStringLiteral(FELLMARK_BINARY_DIR "/screenshots/desktop");
    QDir().mkpath(dir);
    return dir + "/" + name;
}

QQuickItem* textItem(QQuickItem* item, const QString& text)
{
    if (item->inherits("QQuickText") && item->property("text").toString() == text && item->isVisible())
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = textItem(child, text))
            return found;
    return nullptr;
}

}  // namespace

TEST(Emoji, APlaceNamedWithEmojiShowsThemInColour)
{
    const QString name = QStringLiteral("Summit \U0001F3D4\U0001F6A9");
    StateFixture f(Env{{"QS_TAB", "places"}});
    f.document.places = {placeOf("p1", name.toUtf8().constData())};
    AppWindow w(f);
    ASSERT_NE(w.ui.waitFor("field.places.target.p1", 2000), nullptr);
    ASSERT_TRUE(w.ui.waitUntilStill());
    QQuickItem* text = textItem(w.ui.window()->contentItem(), name);
    ASSERT_NE(text, nullptr);
    w.ui.writeScreenshot(shotPath("emoji-place"));

    // The emoji are drawn after "Summit ": somewhere there a strongly coloured pixel (the flag's
    // red, the mountain's blue or grey-green), which neither ink nor paper is.
    const QImage shot = w.ui.grab();
    const qreal dpr = shot.devicePixelRatio();
    const QRectF box = text->mapRectToScene(QRectF(0, 0, text->property("contentWidth").toDouble(), text->height()));
    int coloured = 0;
    for (int y = int(box.top() * dpr); y < int(box.bottom() * dpr); ++y)
        for (int x = int(box.left() * dpr); x < int(box.right() * dpr); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.hsvSaturation() > 120 && c.value() > 80)
                ++coloured;
        }
    EXPECT_GT(coloured, 20);
    w.ui.expectNoWarnings();
}
