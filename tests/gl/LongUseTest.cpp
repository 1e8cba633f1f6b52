// What a desktop user does again and again, by real input in a real X window drawn with OpenGL:
// changing the theme, recording walks and confirming imports. Each change rebuilds or re-textures
// many painted items at once, which only this renderer's nodes and textures see; every step waits
// for frames drawn after it, and the stored document holds the result at the end.
#include "AppWindow.h"
#include "WindowProbes.h"

#include "state/MainTab.h"
#include "state/Route.h"
#include "model/TextTable.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

#define REQUIRE_OPENGL_WINDOWS()       \
    if (!QmlWindow::drawsWithOpenGL()) \
    GTEST_SKIP() << "needs an X server in DISPLAY and FELLMARK_TEST_GL set (tools/xvfb-test.sh runs it so)"

constexpr int rounds = 20;

/// Waits until the window has drawn two frames that began after now: the scene graph has taken
/// over whatever the last input changed, and drawn it.
bool framesDrawn(QQuickWindow* window)
{
    // Counted on the GUI thread (the signal comes from the render thread); the counter is shared
    // so that a call queued after this returns still has somewhere to count.
    auto frames = std::make_shared<int>(0);
    const QMetaObject::Connection counting = QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [frames] { ++*frames; }, Qt::QueuedConnection);
    window->update();
    const bool drawn = QTest::qWaitFor([&] {
        if (*frames < 2)
            window->update();
        return *frames >= 2;
    },
                                       3000);
    QObject::disconnect(counting);
    return drawn;
}

/// A tap on the control, then its effect, then frames drawn after it.
void tapAndDraw(AppWindow& w, const QString& control, const std::function<bool()>& done, const char* effect)
{
    ASSERT_TRUE(tap(w.ui, control)) << effect;
    ASSERT_TRUE(QTest::qWaitFor(done, 3000)) << effect << " after a tap on " << control.toStdString();
    ASSERT_TRUE(framesDrawn(w.ui.window())) << "no frame drawn after " << effect;
}

/// Lets a toast go before the next tap: its layer takes the taps below it while it shows.
void toastGone(AppWindow& w)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.state().shell().toastText().isEmpty() && !w.find("toast"); }, 3000));
}

}  // namespace

// From each theme to each other one the settings page offers, twenty times, from a stored red
// theme too (the page shows it as dark).
TEST(OpenGLLongUse, EveryThemeChangeTwentyTimes)
{
    REQUIRE_OPENGL_WINDOWS();
    for (const QSTheme first : {QSTheme::system, QSTheme::light, QSTheme::dark, QSTheme::red}) {
        SCOPED_TRACE(rawValue(first).toStdString());
        StateFixture f(Env{{"QS_TAB", "home"}});
        f.document.prefs.theme = first;
        f.document.places = {placeNamed("p1", "Summit")};
        f.document.trips = {tripWithPoints("t1", "Ridge walk", 30)};
        AppWindow w(f);
        ASSERT_NE(w.ui.window(), nullptr);
        w.state().shell().setCurrentPath({Route::settings()});
        ASSERT_NE(w.ui.waitFor("page.settings", 3000), nullptr);
        // The segments in the order system, light, dark: each ordered pair once per round.
        const int order[] = {0, 1, 2, 0, 2, 1, 0};
        const QSTheme themes[] = {QSTheme::system, QSTheme::light, QSTheme::dark};
        for (int round = 0; round < (first == QSTheme::system ? rounds : 1); ++round) {
            for (const int segment : order) {
                const QSTheme wanted = themes[segment];
                tapAndDraw(
                    w, QStringLiteral("field.settings.theme/segment%1").arg(segment),
                    [&] { return w.state().document().prefs().theme == wanted; }, "the theme chosen");
                if (HasFatalFailure())
                    return;
            }
        }
        w.state().document().flushSaves();
        EXPECT_EQ(f.stored().prefs.theme, QSTheme::system);
        w.ui.expectNoWarnings();
    }
}

// Start, pause, resume and finish, twenty times, while the location walks on.
TEST(OpenGLLongUse, RecordPauseResumeFinishTwentyTimes)
{
    REQUIRE_OPENGL_WINDOWS();
    StateFixture f(Env{{"QS_TAB", "trail"}});
    f.fixedClock = false;
    f.toastMilliseconds = 200;
    f.document.places = {placeNamed("p1", "Summit"), placeNamed("p2", "Hut")};
    f.document.trips = {tripWithPoints("t1", "Ridge walk", 30), tripWithPoints("t2", "Lake loop", 12),
                        tripWithPoints("t3", "", 3)};
    AppWindow w(f);
    ASSERT_NE(w.ui.window(), nullptr);
    w.state().sensors().startLocation();
    double north = 0;
    const auto step = [&] {
        north += 12;
        f.location->send(LocationAvailability::active, fixNorth(north, north / 1.2));
    };
    step();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        tapAndDraw(
            w, "field.trail.record", [&] { return w.state().recording().isRecording(); }, "recording");
        step();
        tapAndDraw(
            w, "field.trail.pause", [&] { return w.state().recording().recordingPaused(); }, "paused");
        tapAndDraw(
            w, "field.trail.pause", [&] { return w.state().recording().isRecording() && !w.state().recording().recordingPaused(); },
            "recording again");
        step();
        tapAndDraw(
            w, "field.trail.finish", [&] { return !w.state().document().activeTrip(); }, "finished");
        toastGone(w);
        if (HasFatalFailure())
            return;
    }
    w.state().document().flushSaves();
    const SkerryStore stored = f.stored();
    EXPECT_EQ(stored.trips.size(), 3 + rounds);
    EXPECT_FALSE(stored.activeTripId.has_value());
    w.ui.expectNoWarnings();
}

// A picked file's review confirmed twenty times: each adds its track, and the window draws on.
TEST(OpenGLLongUse, ConfirmAnImportTwentyTimes)
{
    REQUIRE_OPENGL_WINDOWS();
    QTemporaryDir dir;
    const QString path = dir.filePath("walk.gpx");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<gpx version="1.1" xmlns="http://www.topografix.com/GPX/1/1"><trk><name>Lake loop</name><trkseg>)"
               R"(<trkpt lat="46.5" lon="9.8"><ele>1800</ele></trkpt><trkpt lat="46.51" lon="9.8"><ele>1850</ele></trkpt>)"
               R"(<trkpt lat="46.52" lon="9.81"><ele>1830</ele></trkpt></trkseg></trk></gpx>)");
    file.close();

    StateFixture f(Env{{"QS_TAB", "trail"}});
    f.toastMilliseconds = 200;
    AppWindow w(f);
    ASSERT_NE(w.ui.window(), nullptr);
    QQuickItem* slot = w.ui.find("field.trail.importSlot");
    ASSERT_NE(slot, nullptr);
    auto* model = slot->parentItem()->property("viewModel").value<QObject*>();
    ASSERT_NE(model, nullptr);
    const QString importLabel = ::tr(Lang::en, K::importAction);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        // What the picker hands over when a file is chosen.
        ASSERT_TRUE(QMetaObject::invokeMethod(model, "handleImportResult", Q_ARG(QUrl, QUrl::fromLocalFile(path))));
        QQuickItem* review = w.ui.waitFor("field.trail.importReview", 3000);
        ASSERT_NE(review, nullptr);
        QQuickItem* confirm = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (confirm = buttonShowing(review, importLabel)) != nullptr; }, 3000));
        ASSERT_TRUE(framesDrawn(w.ui.window()));
        const qsizetype before = w.state().document().trips().size();
        ASSERT_TRUE(tapFound(
            w.ui, [&] { return buttonShowing(review, importLabel); }, importLabel));
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.state().document().trips().size() == before + 1; }, 5000)) << "nothing imported";
        ASSERT_TRUE(framesDrawn(w.ui.window()));
        toastGone(w);
    }
    w.state().document().flushSaves();
    EXPECT_EQ(f.stored().trips.size(), rounds);
    w.ui.expectNoWarnings();
}
