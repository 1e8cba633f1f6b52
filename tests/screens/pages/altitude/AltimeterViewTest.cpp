// The altitude page in a window: what each state shows, the profile drawn in the accent, and the
// reference dialog over the page's scrim.
#include "../InstrumentFixture.h"
#include "PixelDistance.h"
#include "WindowProbes.h"

#include "design/QSPalette.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace {

QQuickItem* loadPage(QmlWindow& w) { return loadPhonePage(w, "AltimeterView"); }

}  // namespace

TEST(AltimeterView, SampleModeDrawsTheProfileInTheAccent)
{
    InstrumentFixture f(Env{{"QS_SEED", "1"}});
    auto state = f.makeStarted();
    QmlWindow w;
    ASSERT_TRUE(loadPage(w));
    EXPECT_EQ(textOf(w, "altitude.readout"), "1,842 m");
    EXPECT_FALSE(shows(w, "altitude.caption"));
    EXPECT_FALSE(shows(w, "altitude.barometer"));
    EXPECT_FALSE(shows(w, "instrument.noFix"));
    ASSERT_TRUE(shows(w, "altitude.elevationBlock"));

    QQuickItem* chart = w.find("altitude.chart");
    ASSERT_TRUE(chart);
    EXPECT_NEAR(chart->width() / chart->height(), 400.0 / 210, 0.01);
    const auto design = [&](double x, double y) {
        return chart->mapToScene({x * chart->width() / 400, y * chart->height() / 210});
    };
    const QSPalette& pal = QSPalette::light();
    EXPECT_LE(channelDistance(w.pixel(design(200, 94)), pal.accent), 16);
    const QColor under = w.pixel(design(200, 180));
    EXPECT_NE(under, w.pixel(chart->mapToScene({chart->width() / 2, chart->height() + 30})))
        << "the tint under the line differs from the card fill";

    QQuickItem* ascent = w.find("altitude.ascent");
    QQuickItem* pressure = w.find("altitude.pressure");
    ASSERT_TRUE(ascent && pressure);
    EXPECT_DOUBLE_EQ(ascent->width(), pressure->width());
    w.expectNoWarnings();
}

TEST(AltimeterView, NoFixShowsTheBadgeAndADash)
{
    InstrumentFixture f;
    auto state = f.makeStarted();
    state->document().updatePrefs([](QSPreferences& p) { p.language = Lang::zh; });
    QmlWindow w;
    ASSERT_TRUE(loadPage(w));
    EXPECT_TRUE(shows(w, "instrument.noFix"));
    EXPECT_EQ(w.find("instrument.noFix")->property("text").toString(), "未定位");
    EXPECT_EQ(textOf(w, "altitude.readout"), "—");
    EXPECT_FALSE(shows(w, "altitude.elevationBlock"));

    f.barometer->send(EnvironmentAvailability::active, pressureOf(850));
    QCoreApplication::processEvents();
    EXPECT_TRUE(shows(w, "altitude.barometer"));
    EXPECT_TRUE(shows(w, "altitude.elevationBlock"));
    EXPECT_FALSE(shows(w, "instrument.noFix"));
    w.expectNoWarnings();
}

TEST(AltimeterView, ReferenceDialogOverBothScrims)
{
    InstrumentFixture f(Env{{"QS_SEED", "1"}});
    auto state = f.makeStarted();
    QmlWindow w;
    QQuickItem* page = loadPage(w);
    ASSERT_TRUE(page);
    const QColor corner = w.pixel({2, 850});
    EXPECT_FALSE(shows(w, "reference.dialog"));
    EXPECT_FALSE(page->property("overlayShown").toBool()) << "the closed dialog leaves the edge swipe on";
    w.click("altitude.setReference");
    ASSERT_TRUE(w.waitFor("reference.dialog"));
    EXPECT_TRUE(page->property("overlayShown").toBool());
    EXPECT_TRUE(shows(w, "altitude.scrim"));
    EXPECT_TRUE(shows(w, "reference.scrim"));
    EXPECT_LT(w.pixel({2, 850}).lightness(), corner.lightness() * 0.6) << "two dimming layers";
    EXPECT_EQ(textOf(w, "reference.label"), "Elevation (m)");
    QQuickItem* field = w.find("reference.field");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->property("inputMethodHints").toInt(), int(Qt::ImhPreferNumbers));
    EXPECT_FALSE(field->property("validator").value<QObject*>());

    // Letters reach the toast and the dialog stays open with its text.
    w.click("reference.field");
    for (Qt::Key k : {Qt::Key_A, Qt::Key_B})
        w.key(k);
    EXPECT_EQ(field->property("text").toString(), "ab");
    w.click("reference.apply");
    EXPECT_EQ(state->shell().toast(), QString("Enter an elevation within the allowed range."));
    EXPECT_TRUE(shows(w, "reference.dialog"));

    // Escape closes the dialog, not the page.
    w.key(Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shows(w, "reference.dialog"));
    EXPECT_TRUE(shows(w, "altitude.readout"));

    // Opened anew, the text is empty; a number is applied and closes it.
    w.click("altitude.setReference");
    ASSERT_TRUE(w.waitFor("reference.dialog"));
    EXPECT_EQ(w.find("reference.field")->property("text").toString(), "");
    w.click("reference.field");
    for (Qt::Key k : {Qt::Key_2, Qt::Key_0, Qt::Key_0, Qt::Key_0})
        w.key(k);
    w.click("reference.apply");
    QCoreApplication::processEvents();
    EXPECT_FALSE(shows(w, "reference.dialog"));
    EXPECT_EQ(state->document().calibration(), std::optional<double>(2000));
    EXPECT_EQ(textOf(w, "altitude.readout"), "2,000 m");

    // The page's scrim closes without a change; restore clears the reference.
    w.click("altitude.setReference");
    ASSERT_TRUE(w.waitFor("reference.dialog"));
    w.clickAt({10, 10});
    QCoreApplication::processEvents();
    EXPECT_FALSE(shows(w, "reference.dialog"));
    EXPECT_EQ(state->document().calibration(), std::optional<double>(2000));
    w.click("altitude.setReference");
    ASSERT_TRUE(w.waitFor("reference.dialog"));
    w.click("reference.restore");
    QCoreApplication::processEvents();
    EXPECT_FALSE(shows(w, "reference.dialog"));
    EXPECT_FALSE(state->document().calibration());
    w.expectNoWarnings();
}

// The centred card can end a few points above the bottom of the page's own button, which then
// showed under the card as a dark band, a hard shadow (the app's English layout). Here the page is
// scrolled to put the button's last 10 points under the card's edge: below the card there must
// be only the card's soft shadow over the dimmed page, as beside the button.
TEST(AltimeterView, ThePagesButtonShowsNoStripUnderTheDialog)
{
    InstrumentFixture f(Env{{"QS_SEED", "1"}});
    auto state = f.makeStarted();
    QmlWindow w;
    ASSERT_TRUE(loadPage(w));
    w.click("altitude.setReference");
    ASSERT_TRUE(w.waitFor("reference.dialog"));
    QQuickItem* restore = w.find("reference.restore");
    QQuickItem* button = w.find("altitude.setReference");
    QQuickItem* scroll = w.find("pageScroll");
    ASSERT_TRUE(restore && button && scroll);
    const double cardBottom = restore->mapToScene({0, restore->height()}).y() + 24;  // the card's padding
    const double buttonBottom = button->mapToScene({0, button->height()}).y();
    scroll->setProperty("contentY", scroll->property("contentY").toDouble() + buttonBottom - (cardBottom + 10));
    ASSERT_NEAR(button->mapToScene({0, button->height()}).y(), cardBottom + 10, 0.5);
    const QImage frame = w.grab();
    const int y = int(cardBottom) + 5;
    const int beside = frame.pixelColor(8, y).lightness();  // left of the button, in the card's shadow
    for (const double x : {60.0, 196.0, 330.0})
        EXPECT_GE(frame.pixelColor(int(x), y).lightness(), beside * 0.8) << "at (" << x << ", " << y << ")";
    w.expectNoWarnings();
}

TEST(AltimeterView, TheSwitchOpensTheDialogWhenThePageAppears)
{
    for (auto [value, opens] : {std::pair{"reference", true}, {"Reference", false}}) {
        InstrumentFixture f(Env{{"QS_SEED", "1"}, {"QS_DIALOG", value}});
        auto state = f.makeStarted();
        QmlWindow w;
        ASSERT_TRUE(loadPage(w));
        QCoreApplication::processEvents();
        EXPECT_EQ(shows(w, "reference.dialog"), opens) << value;
        w.expectNoWarnings();
    }
}
