#pragma once
// Probes of the root view's overlays in the app's real window: the toast shows its whole text in
// its own box, inside the window, drawn in the palette's colours (in any renderer).
#include "PixelDistance.h"
#include "QmlWindow.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace overlay {

/// The opacity an item is drawn with: its own times that of every item above it.
inline double drawnOpacity(const QQuickItem* item)
{
    double opacity = 1;
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

inline QRectF sceneBox(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

inline void visibleNamed(QQuickItem* item, const QString& name, QList<QQuickItem*>& found)
{
    if (!item->isVisible())
        return;
    if (item->objectName() == name)
        found << item;
    for (QQuickItem* child : item->childItems())
        visibleNamed(child, name, found);
}

/// The toast showing `text` once it has faded in fully, or nullptr.
inline QQuickItem* waitForToast(const QmlWindow& w, const QString& text, int ms = 3000)
{
    QQuickItem* shown = nullptr;
    const bool appeared = QTest::qWaitFor([&] {
        QList<QQuickItem*> toasts;
        visibleNamed(w.window()->contentItem(), QStringLiteral("toast"), toasts);
        for (QQuickItem* toast : toasts)
            if (toast->property("text").toString() == text && drawnOpacity(toast) == 1.0)
                shown = toast;
        return shown != nullptr;
    },
                                          ms);
    return appeared ? shown : nullptr;
}

/// The toast showing `text`: as tall as its text and padding, centred 110 above the window's
/// bottom, its text inside the window and drawn in `paper` on `ink`, and no ink above its box.
inline void expectToastShows(const QmlWindow& w, const QString& text, QColor ink, QColor paper)
{
    SCOPED_TRACE(text.toStdString());
    QQuickItem* toast = waitForToast(w, text);
    ASSERT_NE(toast, nullptr) << "no toast shows it";
    QQuickItem* label = findIn(toast, QStringLiteral("toast.text"), true);
    ASSERT_NE(label, nullptr);
    const QRectF window(0, 0, w.window()->width(), w.window()->height());
    const QRectF box = sceneBox(toast), textBox = sceneBox(label);
    constexpr double padding = 24;  // 12 above and below the text
    EXPECT_TRUE(window.contains(textBox)) << "text at " << textBox.y() << ".." << textBox.bottom();
    EXPECT_TRUE(box.contains(textBox));
    EXPECT_GE(label->height(), label->implicitHeight() - 0.01) << "the text is cut";
    EXPECT_LE(box.height(), label->implicitHeight() + padding + 0.01) << "the toast is taller than its text";
    EXPECT_NEAR(box.center().x(), window.center().x(), 0.5);
    EXPECT_NEAR(window.bottom() - box.bottom(), 110, 0.5);

    const QImage image = w.grab();
    ASSERT_FALSE(image.isNull());
    const double ratio = image.height() / window.height();  // a software grab carries no ratio
    const auto at = [&](double x, double y) { return image.pixelColor(int(x * ratio), int(y * ratio)); };
    int textPixels = 0;
    for (double y = textBox.top(); y < textBox.bottom(); y += 1 / ratio)
        for (double x = textBox.left(); x < textBox.right(); x += 1 / ratio)
            if (channelDistance(at(x, y), paper) < 48)
                ++textPixels;
    EXPECT_GT(textPixels, 20) << "no text drawn in " << qPrintable(paper.name());
    EXPECT_LT(channelDistance(at(box.left() + 6, box.center().y()), ink), 16) << "no ink behind the text";
    EXPECT_GT(channelDistance(at(box.center().x(), box.top() - 8), ink), 40) << "ink above the toast";
}

}  // namespace overlay
