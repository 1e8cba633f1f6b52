#pragma once
// The hairline's pixel probes, shared by the software-rendered tests and the OpenGL ones: ten
// lines at the ten tenths of a logical pixel, each in its own column of a white window, placed by
// layout and then moved by scrolling alone. A line shows as exactly one device pixel row of its
// colour, with nothing of it in the rows around.
#include "PixelDistance.h"
#include "QmlWindow.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace hairline {

/// Device rows of the column at scene x that differ from white, between scene y from and to:
/// how many are fully the line's black, and how many are only tinted.
struct Rows {
    int solid = 0;
    int tinted = 0;
};

inline Rows rowsAt(const QImage& image, double ratio, double x, double from, double to)
{
    Rows rows;
    const int column = int(x * ratio);
    for (int y = int(from * ratio); y < int(to * ratio); ++y) {
        const int distance = channelDistance(image.pixelColor(column, y), Qt::white);
        if (distance > 240)
            ++rows.solid;
        else if (distance > 12)
            ++rows.tinted;
    }
    return rows;
}

constexpr const char* tenLines = R"(
Item {
    width: 320; height: 120
    Rectangle { anchors.fill: parent; color: "white" }
    Flickable {
        objectName: "scroller"
        anchors.fill: parent
        contentWidth: width; contentHeight: 400
        interactive: false
        Repeater {
            model: 10
            QSLine {
                required property int index
                x: 10 + index * 30; y: 40 + index / 10
                width: 20
                color: "black"
            }
        }
    }
}
)";

/// Each of the ten lines shows as one solid device row with nothing around it.
inline void expectOneRowEach(const QmlWindow& w, const char* when)
{
    SCOPED_TRACE(when);
    const QImage image = w.grab();
    ASSERT_FALSE(image.isNull());
    // (The software renderer's grab does not carry its device pixel ratio.)
    const double ratio = image.height() / double(w.window()->height());
    QQuickItem* scroller = w.find(QStringLiteral("scroller"));
    ASSERT_NE(scroller, nullptr);
    const double shift = scroller->property("contentY").toDouble();
    for (int i = 0; i < 10; ++i) {
        const double top = 40 + i / 10.0 - shift;
        const Rows rows = rowsAt(image, ratio, 20 + i * 30, top - 3, top + 4);
        EXPECT_EQ(rows.solid, 1) << "line at +" << i << "/10, scrolled by " << shift;
        EXPECT_EQ(rows.tinted, 0) << "line at +" << i << "/10, scrolled by " << shift;
    }
}

/// The ten lines as laid out, then scrolled by every tenth of a pixel without a new layout.
inline void expectPresentAtEveryOffset()
{
    QmlWindow w;
    ASSERT_NE(w.load(tenLines), nullptr);
    EXPECT_GT(w.window()->width(), 0);
    expectOneRowEach(w, "as laid out");
    QQuickItem* scroller = w.find(QStringLiteral("scroller"));
    ASSERT_NE(scroller, nullptr);
    for (int tenth = 1; tenth <= 10; ++tenth) {
        QSignalSpy frames(w.window(), &QQuickWindow::frameSwapped);
        scroller->setProperty("contentY", 7 + tenth / 10.0);
        // What a user sees: a frame drawn after the move, as scrolling draws them.
        ASSERT_TRUE(frames.wait(2000));
        expectOneRowEach(w, "scrolled");
    }
    w.expectNoWarnings();
}

}  // namespace hairline
