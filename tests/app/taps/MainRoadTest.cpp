// The main road through the app by input alone, in its real window: record on the trail tab while
// the scripted location provider walks north, finish, open the new trip from the latest card,
// export its GPX (the share sheet opens on the file), make the card, save a copy of the image
// through the picker into the pictures folder, and back twice to the trail. Every step is a tap at a control's visible centre
// (tap() in WindowProbes.h) and checks what the window shows.
#include "AppWindow.h"
#include "TemporaryHome.h"
#include "WindowProbes.h"

#include "design/QSFilePicker.h"
#include "model/TextTable.h"
#include "state/MainTab.h"
#include "state/Route.h"

#include <QFileInfo>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace {

/// The file the visible share sheet is open on ("" when no sheet shows).
QString sheetFile(AppWindow& w)
{
    QQuickItem* card = w.find("field.share.sheet");
    return card ? card->parentItem()->property("path").toString() : QString();
}

bool toastSays(AppWindow& w, K key) { return w.text("toast") == ::tr(Lang::en, key); }

/// Waits until the toast has gone. While a toast shows, its layer is stretched over most of the
/// window and taps under it do nothing (the toast's layout is being mended apart from this).
void waitForToastToGo(AppWindow& w)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.state().shell().toastText().isEmpty() && !w.find("toast"); }, 4000));
}

/// The page shows and its push (or pop) has ended.
bool pageSettled(AppWindow& w, const char* page)
{
    return QTest::qWaitFor([&] {
        QQuickItem* stack = w.find("stack." + MainTabs::id(w.state().shell().selectedTab()));
        return w.find(QString::fromLatin1(page)) && stack && !stack->property("busy").toBool();
    },
                           3000);
}

}  // namespace

TEST(MainRoad, RecordFinishOpenExportMakeTheCardSaveAndBack)
{
    QStandardPaths::setTestModeEnabled(true);
    TemporaryHome home;
    StateFixture f(Env{{"QS_TAB", "trail"}});
    f.fixedClock = false;
    AppWindow w(f);
    AppState& state = w.state();
    state.sensors().startLocation();
    f.location->send(LocationAvailability::active, fixNorth(0, 0));

    // An empty journal invites the first recording.
    ASSERT_TRUE(shows(w.ui, "field.trail.empty"));
    ASSERT_TRUE(tap(w.ui, "field.trail.empty/field.trail.record"));
    ASSERT_NE(w.ui.waitFor("field.trail.pause"), nullptr);
    ASSERT_NE(w.ui.waitFor("field.trip.latest"), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return toastSays(w, K::recordingStarted); }, 1000)) << w.text("toast").toStdString();
    waitForToastToGo(w);

    // The walk: a fix every 20 s, 60 m further north each time; the card's distance follows.
    const QString startDistance = w.find("field.trip.latest")->property("distance").toString();
    for (int i = 1; i <= 5; ++i) {
        f.location->send(LocationAvailability::active, fixNorth(60.0 * i, 20.0 * i));
        endTurn();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const QString now = w.find("field.trip.latest")->property("distance").toString();
        return now != startDistance && now.startsWith("3");
    },
                                2000))
        << w.find("field.trip.latest")->property("distance").toString().toStdString();

    ASSERT_TRUE(tap(w.ui, "field.trail.finish"));
    ASSERT_NE(w.ui.waitFor("field.trail.record"), nullptr);
    EXPECT_FALSE(shows(w.ui, "field.trail.pause"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return toastSays(w, K::recordingFinished); }, 1000)) << w.text("toast").toStdString();
    waitForToastToGo(w);
    ASSERT_EQ(state.document().trips().size(), 1);
    const QString tripId = state.document().trips().constFirst().id;

    // The latest card opens the trip's page.
    ASSERT_TRUE(tap(w.ui, "field.trip.latest"));
    ASSERT_TRUE(pageSettled(w, "page.tripDetail"));
    EXPECT_EQ(state.shell().currentPath(), QList<Route>{Route::tripDetail(tripId)});
    EXPECT_TRUE(shows(w.ui, "field.detail.distance"));

    // Export: the share sheet opens on the written GPX file.
    ASSERT_TRUE(tap(w.ui, "field.detail.export"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheetFile(w).endsWith(".gpx"); }, 2000))
        << sheetFile(w).toStdString() << " toast: " << w.text("toast").toStdString();
    EXPECT_TRUE(QFileInfo(sheetFile(w)).isFile());
    ASSERT_TRUE(tap(w.ui, "field.share.sheet.close"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shows(w.ui, "field.share.sheet"); }, 1000));

    // The card: the share page, then its image in the share sheet.
    ASSERT_TRUE(tap(w.ui, "field.detail.createCard"));
    ASSERT_TRUE(pageSettled(w, "page.tripShare"));
    ASSERT_NE(w.ui.waitFor("field.share.preview"), nullptr);
    ASSERT_TRUE(tap(w.ui, "field.share.save"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheetFile(w).endsWith(".png"); }, 3000)) << sheetFile(w).toStdString();
    EXPECT_TRUE(QFileInfo(sheetFile(w)).size() > 0);

    // Saving a copy opens the picker in the pictures folder on the suggested name; its Save
    // writes the image there, and the sheet stays on the image.
    ASSERT_TRUE(tap(w.ui, "field.share.sheet.saveCopy"));
    QQuickItem* name = w.ui.waitFor("fileNameTextField", 3000);
    ASSERT_NE(name, nullptr);
    const QString suggested = QFileInfo(sheetFile(w)).fileName();
    EXPECT_TRUE(QTest::qWaitFor([&] { return name->property("text").toString() == suggested; }, 2000))
        << name->property("text").toString().toStdString() << " / " << suggested.toStdString();
    QQuickItem* save = buttonShowing(w.ui.window()->contentItem(), QSFilePicker().saveLabel());
    ASSERT_NE(save, nullptr);
    const std::optional<QPointF> at = visibleCentre(save);
    ASSERT_TRUE(at.has_value());
    QString top;
    ASSERT_TRUE(reachesFirst(w.ui.window(), save, *at, &top)) << top.toStdString();
    QTest::mousePress(w.ui.window(), Qt::LeftButton, {}, at->toPoint());
    QTest::mouseRelease(w.ui.window(), Qt::LeftButton, {}, at->toPoint());
    const QString saved = home.pictures() + "/" + suggested;
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(saved).size() > 0; }, 3000)) << saved.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.find("fileNameTextField") == nullptr; }, 2000));
    EXPECT_TRUE(sheetFile(w).endsWith(".png"));
    ASSERT_TRUE(tap(w.ui, "field.share.sheet.close"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shows(w.ui, "field.share.sheet"); }, 1000));

    // Back twice: the trip's page, then the trail with the new trip as its latest card.
    ASSERT_TRUE(tap(w.ui, "backButton"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return state.shell().currentPath() == QList<Route>{Route::tripDetail(tripId)}; }, 2000));
    ASSERT_TRUE(pageSettled(w, "page.tripDetail"));
    ASSERT_TRUE(tap(w.ui, "backButton"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return state.shell().currentPath().isEmpty(); }, 2000));
    QQuickItem* latest = w.ui.waitFor("field.trip.latest", 3000);
    ASSERT_NE(latest, nullptr);
    EXPECT_EQ(latest->property("tripId").toString(), tripId);
    w.ui.expectNoWarnings();
}
