// The sun page in a window: the three states, the disc drawn in sample mode only, the live marker,
// and the details dialog.
#include "../InstrumentFixture.h"
#include "WindowProbes.h"

#include "design/QSPalette.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace {

QQuickItem* loadPage(QmlWindow& w) { return loadPhonePage(w, "CelestialView"); }

// Scales the disc's place in the 400 by 240 drawing to the chart's real size, then maps it to the
// scene, the coordinates used for reading a pixel. A chart of 200 by 120 gives 153, 41.5 inside
// the item.
QPointF discCentre(QQuickItem* chart)
{
    return chart->mapToScene({306 * chart->width() / 400, 83 * chart->height() / 240});
}

}  // namespace

TEST(CelestialView, SampleModeShowsTheDiscAndTheFixedTimes)
{
    InstrumentFixture f(Env{{"QS_SEED", "1"}});
    auto state = f.makeStarted();
    QmlWindow w;
    ASSERT_TRUE(loadPage(w));
    EXPECT_EQ(textOf(w, "sun.readout"), "19:54");
    EXPECT_FALSE(shows(w, "field.sun.live"));
    EXPECT_FALSE(shows(w, "instrument.noFix"));
    EXPECT_FALSE(shows(w, "sun.footer"));
    QQuickItem* chart = w.find("sun.chart");
    ASSERT_TRUE(chart && chart->isVisible());
    // Both axes must scale alike, or the disc would be stretched.
    EXPECT_NEAR(chart->width() / chart->height(), 400.0 / 240, 0.01);
    EXPECT_EQ(w.pixel(discCentre(chart)), QSPalette::light().accent);
    w.expectNoWarnings();
}

TEST(CelestialView, LiveShowsTheInvisibleMarkerAndNoDisc)
{
    InstrumentFixture f;
    auto state = f.makeStarted();
    f.location->send(LocationAvailability::active, fixAt(46.5, 9.8));
    QmlWindow w;
    ASSERT_TRUE(loadPage(w));
    // The marker carries text and takes up height but is painted with zero alpha: it can be looked
    // up by name while the user sees nothing.
    QQuickItem* marker = w.find("field.sun.live", true);
    ASSERT_TRUE(marker);
    EXPECT_GT(marker->height(), 0);
    EXPECT_EQ(marker->property("color").value<QColor>().alpha(), 0);
    EXPECT_EQ(textOf(w, "field.sun.live"), "GPS position");
    EXPECT_EQ(textOf(w, "sun.footer"), "Calculated for your GPS position and today's date; terrain blocking not included.");
    QQuickItem* chart = w.find("sun.chart");
    ASSERT_TRUE(chart);
    // The property tells what the page asked for, and the pixel tells what was painted; both are
    // needed to show that the disc is gone.
    EXPECT_FALSE(chart->property("showsSunDisc").toBool());
    EXPECT_NE(w.pixel(discCentre(chart) + QPointF(0, -7)), QSPalette::light().accent);
    w.expectNoWarnings();
}

TEST(CelestialView, NoFixHidesTheChart)
{
    InstrumentFixture f;
    auto state = f.makeStarted();
    state->document().updatePrefs([](QSPreferences& p) { p.language = Lang::zh; });
    QmlWindow w;
    ASSERT_TRUE(loadPage(w));
    EXPECT_EQ(w.find("instrument.noFix")->property("text").toString(), "未定位");
    EXPECT_EQ(textOf(w, "sun.readout"), "—");
    EXPECT_FALSE(shows(w, "sun.chartCard"));
    EXPECT_EQ(textOf(w, "sun.footer"), QString::fromUtf8("未获取定位时按预设地点与今天日期推算；获取定位后自动切换为按你的位置推算。"));
    w.expectNoWarnings();
}

TEST(CelestialView, DetailsDialogOpensClosesAndFollowsALostFix)
{
    InstrumentFixture f(Env{{"QS_DIALOG", "sunDetails"}});
    auto state = f.makeStarted();
    // Sent before the page loads, so the dialog requested at launch opens with live content.
    f.location->send(LocationAvailability::active, fixAt(46.5, 9.8));
    QmlWindow w;
    ASSERT_TRUE(loadPage(w));
    ASSERT_TRUE(w.waitFor("sun.dialog"));
    EXPECT_TRUE(shows(w, "sun.scrim"));
    EXPECT_EQ(textOf(w, "sun.dialog.title"), "Current sun position");
    EXPECT_TRUE(textOf(w, "sun.dialog.body").startsWith("Azimuth: "));
    EXPECT_FALSE(shows(w, "sun.dialog.note"));

    f.location->send(LocationAvailability::denied);
    // Lets queued updates run before the page is read. The dialog remains open while its title
    // changes and the note appears.
    QCoreApplication::processEvents();
    EXPECT_TRUE(shows(w, "instrument.noFix"));
    EXPECT_EQ(textOf(w, "sun.dialog.title"), "Sun position");
    EXPECT_TRUE(shows(w, "sun.dialog.note"));

    // Three ways to close are tried in turn: Escape, the close button and a click outside. The
    // details button reopens the dialog between them, which also shows that closing leaves it
    // usable.
    w.key(Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shows(w, "sun.dialog"));
    EXPECT_TRUE(shows(w, "sun.readout"));

    w.click("sun.details");
    ASSERT_TRUE(w.waitFor("sun.dialog"));
    w.click("sun.dialog.close");
    QCoreApplication::processEvents();
    EXPECT_FALSE(shows(w, "sun.dialog"));
    w.click("sun.details");
    ASSERT_TRUE(w.waitFor("sun.dialog"));
    // The window's corner lies outside the dialog, so this click lands on the scrim.
    w.clickAt({10, 10});
    QCoreApplication::processEvents();
    EXPECT_FALSE(shows(w, "sun.dialog"));
    w.expectNoWarnings();
}
