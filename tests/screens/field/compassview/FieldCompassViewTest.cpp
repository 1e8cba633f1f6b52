// The compass home screen in a window: its states, identifiers and accessibility labels, the
// dial's pixels, the rolling readout, the taps, and a screenshot of the live page with a target.
#include "AppWindow.h"
#include "QmlWindow.h"
#include "StateFixture.h"
#include "WindowProbes.h"
#include "app/AppShell.h"
#include "design/QSPalette.h"
#include "model/TextTable.h"
#include "screens/field/FieldCompassDial.h"
#include "screens/field/FieldCompassViewModel.h"
#include "screens/field/QSFlowRow.h"

#include <QDir>
#include <QQmlContext>
#include <QQmlProperty>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The screen as its tab hosts it: inside a scroll view as wide as the phone window.
QByteArray page(int width = 393, int height = 760, const char* theme = "light")
{
    return QStringLiteral(R"(
Flickable {
    id: scroll
    width: %1
    height: %2
    contentWidth: width
    contentHeight: screen.height
    FieldCompassView {
        id: screen
        objectName: "screen"
        width: scroll.width
        pal: QSAppearance.paletteFor("%3", false)
        flickable: scroll
    }
})")
        .arg(width)
        .arg(height)
        .arg(QLatin1String(theme))
        .toUtf8();
}

HeadingReading headingOf(double magnetic, std::optional<double> trueDegrees = {})
{
    return HeadingReading{magnetic, trueDegrees, 5.0, records::start};
}

// An attached property such as "Accessible.name", read as QML reads it.
QVariant attached(QObject* o, const char* name)
{
    return o ? QQmlProperty(o, QString::fromLatin1(name), qmlContext(o)).read() : QVariant();
}
QString accessibleName(QQuickItem* item) { return attached(item, "Accessible.name").toString(); }

struct CompassView : testing::Test {
    explicit CompassView(Env env = {}) : fixture(std::move(env)) { fixture.withHeading = true; }
    StateFixture fixture;
    std::unique_ptr<AppState> state;
};

QQuickItem* dialOf(QmlWindow& w) { return w.find("field.dial"); }

QString readoutName(QmlWindow& w)
{
    return accessibleName(w.find("field.dial.readout"));
}

TEST_F(CompassView, NoFixShowsTheWaitingCardAndNoHeading)
{
    state = fixture.make();
    state->sensors().startLocation();
    fixture.location->send(LocationAvailability::waitingPermission);
    QmlWindow w;
    ASSERT_TRUE(w.load(page()));
    EXPECT_TRUE(w.find("field.home.locationWaiting", true));
    EXPECT_TRUE(w.find("field.home.allowLocation", true));
    EXPECT_FALSE(w.find("field.source.live", true));
    EXPECT_EQ(readoutName(w), "Heading unavailable");
    // North up, no index: nothing in the index triangle's place.
    QQuickItem* dial = dialOf(w);
    ASSERT_TRUE(dial);
    const QPointF top = dial->mapToScene(QPointF(dial->width() / 2, 7));
    EXPECT_EQ(w.pixel(top), w.pixel(dial->mapToScene(QPointF(2, 2))));
    EXPECT_TRUE(attached(dial, "Accessible.ignored").toBool());

    // Denied: the button says so, and with no settings page it asks for the permission again.
    fixture.location->send(LocationAvailability::denied);
    fixture.journal->calls.clear();
    w.click("field.home.allowLocation");
    EXPECT_EQ(fixture.journal->calls, QStringList{"location.requestAuthorization"});
    w.expectNoWarnings();
}

TEST_F(CompassView, LiveFixAndHeadingTurnTheDial)
{
    fixture.document.places = {QSPlace{"hut", "Hut", 46.6, 9.841, std::nullopt, "recorded"}};
    fixture.document.targetId = QStringLiteral("hut");
    state = fixture.makeLive(fixAt(46.497, 9.841));
    state->sensors().startHeading();
    fixture.heading->send(HeadingAvailability::active, headingOf(0, 0));
    QmlWindow w;
    ASSERT_TRUE(w.load(page()));
    EXPECT_FALSE(w.find("field.home.locationWaiting", true));
    EXPECT_TRUE(w.find("field.source.live", true));
    EXPECT_EQ(readoutName(w), "0° · N");
    QQuickItem* dial = dialOf(w);
    ASSERT_TRUE(dial);
    EXPECT_EQ(dial->property("side").toDouble(), 320);
    // The target due north: the wedge across the top, the index over it.
    const QSPalette& p = QSPalette::light();
    EXPECT_EQ(w.pixel(dial->mapToScene(QPointF(166, 20))), p.signal);
    EXPECT_EQ(w.pixel(dial->mapToScene(QPointF(160, 6))), p.ink);

    const QString bearingAhead = accessibleName(w.find("field.home.bearingCell"));
    EXPECT_TRUE(bearingAhead.endsWith(" 0\u00B0")) << qPrintable(bearingAhead);

    fixture.heading->send(HeadingAvailability::active, headingOf(90, 90));
    EXPECT_EQ(readoutName(w), "90° · E");
    // The wedge has gone to the left with the target, and the target card's bearing cell with it.
    EXPECT_EQ(w.pixel(dial->mapToScene(QPointF(20, 166))), p.signal);
    const QString bearingLeft = accessibleName(w.find("field.home.bearingCell"));
    EXPECT_TRUE(bearingLeft.endsWith(" 90\u00B0")) << qPrintable(bearingLeft);
    EXPECT_NE(bearingLeft, bearingAhead);
    w.expectNoWarnings();
}

TEST_F(CompassView, ReadoutRollsOnlyBetweenTheOldAndTheNewValue)
{
    fixture.document.prefs.showSampleData = true;
    state = fixture.make();
    state->sensors().setSampleHeading(359);
    QmlWindow w;
    ASSERT_TRUE(w.load(page()));
    EXPECT_EQ(readoutName(w), "359° · N");
    state->sensors().setSampleHeading(0.2);
    QQuickItem* current = w.find("field.dial.degrees.current");
    QQuickItem* previous = w.find("field.dial.degrees.previous");
    ASSERT_TRUE(current && previous);
    QSet<QString> seen;
    for (int i = 0; i < 30; ++i) {
        seen << current->property("text").toString();
        if (previous->isVisible())
            seen << previous->property("text").toString();
        QTest::qWait(10);
    }
    EXPECT_EQ(seen, (QSet<QString>{"359", "0"}));
    QTRY_VERIFY_WITH_TIMEOUT(!previous->isVisible(), 2000);
    EXPECT_EQ(current->property("text").toString(), "0");
    w.expectNoWarnings();
}

TEST_F(CompassView, TilesAndChevronPushOneRouteEach)
{
    fixture.document.prefs.showSampleData = true;
    state = fixture.make();
    state->shell().setSelectedTab(MainTab::home);
    QmlWindow w;
    ASSERT_TRUE(w.load(page()));
    const std::pair<const char*, Route> taps[] = {
        {"field.home.elevationTile", Route::altimeter()},
        {"field.home.pressureTile", Route::altimeter()},
        {"field.home.sunsetTile", Route::celestial()},
        {"field.home.environmentChevron", Route::altimeter()},
    };
    QList<Route> expected;
    for (const auto& [name, route] : taps) {
        w.click(name);
        expected << route;
        EXPECT_EQ(state->shell().path(MainTab::home), expected) << name;
    }
    EXPECT_EQ(accessibleName(w.find("field.home.elevationTile")), "Environment Elevation 1,842 m");
    EXPECT_EQ(accessibleName(w.find("field.home.copyCoordinates")), "Copy coordinates");
    w.expectNoWarnings();
}

TEST_F(CompassView, NarrowPagesWrapTheTilesAndKeepTheChevron)
{
    fixture.document.prefs.showSampleData = true;
    state = fixture.make();
    QmlWindow w;
    ASSERT_TRUE(w.load(page(393)));
    auto* tiles = w.find<QSFlowRow>("field.home.environmentTiles");
    ASSERT_TRUE(tiles);
    const int wide = tiles->rowCount();
    QmlWindow narrow;
    ASSERT_TRUE(narrow.load(page(230)));
    tiles = narrow.find<QSFlowRow>("field.home.environmentTiles");
    ASSERT_TRUE(tiles);
    EXPECT_GT(tiles->rowCount(), wide);
    QQuickItem* chevron = narrow.find("field.home.environmentChevron");
    ASSERT_TRUE(chevron);
    EXPECT_GE(chevron->width(), 44);
    // The dial is 200 wide at the least.
    EXPECT_EQ(dialOf(narrow)->property("side").toDouble(), 200);
    narrow.expectNoWarnings();
}

// Found by the input soak: without a compass (a desktop has none) and in demo mode, the note that
// no heading can be read is made hidden; turning demo mode off in settings and going back showed
// it with "Binding loop detected for property \"height\"" (its height read its own implicit
// height, which a text works out only when first asked).
TEST(CompassViewInTheApp, TurningDemoModeOffWithoutACompassShowsTheHeadingNoteWithoutAWarning)
{
    StateFixture f(Env{{"QS_TAB", "home"}});
    f.fixedClock = false;
    f.document.prefs.showSampleData = true;
    AppWindow w(f);
    ASSERT_NE(w.ui.window(), nullptr);
    EXPECT_FALSE(w.find("field.home.headingNote"));
    ASSERT_TRUE(tap(w.ui, "field.topbar.settings"));
    ASSERT_TRUE(tap(w.ui, "field.settings.sampleData.switch"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.state().document().isSampleMode(); }, 2000));
    ASSERT_TRUE(tap(w.ui, "backButton"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.state().shell().currentPath().isEmpty() && w.find("field.home.headingNote"); }, 2000));
    EXPECT_EQ(w.text("field.home.headingNote"), ::tr(Lang::en, K::headingUnavailableReal));
    w.ui.expectNoWarnings();
}

// Launched without a compass and with demo readings off, the note shows from the first frame and
// the page lays out around it without a binding loop, in both languages.
TEST(CompassViewInTheApp, WithoutACompassAndDemoReadingsTheHeadingNoteShowsWithoutAWarning)
{
    for (const Lang language : {Lang::en, Lang::zh}) {
        SCOPED_TRACE(language == Lang::en ? "English" : "Chinese");
        StateFixture f(Env{{"QS_TAB", "home"}});
        f.document.prefs.language = language;
        f.document.prefs.showSampleData = false;
        AppWindow w(f);
        ASSERT_NE(w.ui.window(), nullptr);
        EXPECT_FALSE(w.state().document().isSampleMode());
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.find("field.home.headingNote"); }, 2000));
        QQuickItem* note = w.find("field.home.headingNote");
        ASSERT_TRUE(note);
        EXPECT_GT(note->height(), 8);
        EXPECT_TRUE(w.ui.waitUntilStill());
        w.ui.expectNoWarnings();
    }
}

// The live page with a live heading and a target, in the real window, as the screenshot tool
// writes it (build/screenshots).
TEST_F(CompassView, ScreenshotOfTheLivePageWithATarget)
{
    for (const char* lang : {"en", "zh"}) {
        StateFixture f;
        f.withHeading = true;
        f.withBarometer = true;
        f.document.prefs.language = QString::fromLatin1(lang) == "en" ? Lang::en : Lang::zh;
        f.document.prefs.theme = QString::fromLatin1(lang) == "en" ? QSTheme::dark : QSTheme::light;
        f.document.places = {QSPlace{"hut", "Hut", 46.52, 9.88, std::nullopt, "recorded"}};
        f.document.targetId = QStringLiteral("hut");
        AppShell shell(f.setup());
        shell.state().shell().setSelectedTab(MainTab::home);
        QmlWindow w(shell.engine(), [&] { return shell.load(); });
        shell.state().sensors().startHeading();
        shell.state().sensors().startLocation();
        shell.state().sensors().startEnvironment();
        f.location->send(LocationAvailability::active, fixAt(46.497, 9.841));
        f.barometer->send(EnvironmentAvailability::active, pressureOf(811.9));
        f.heading->send(HeadingAvailability::active, headingOf(27, 30));
        ASSERT_TRUE(w.waitUntilStill());
        ASSERT_TRUE(w.find("field.source.live", true));
        const QString dir = QStringLiteral(FELLMARK_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        EXPECT_TRUE(w.writeScreenshot(dir + "/compass_live_target_" + lang));
        w.expectNoWarnings();
    }
}

}  // namespace
