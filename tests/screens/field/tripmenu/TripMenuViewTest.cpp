// Every trip a user sees in a list, renamed and deleted as a user does it, in the app's real
// window: the menu of an older trip row, of the latest trip card and of a route row on the places
// screen, opened by a right click, a long press of the mouse, a long press of a finger and the
// Menu key; each item raising its dialog; the dialogs confirmed through their buttons, with the
// lists, the latest card and the totals following at once; the trip being recorded deleted; the
// trip page's own menu renaming its title and closing the page when its trip is deleted.
#include "AppWindow.h"
#include "WindowProbes.h"

#include "model/TextTable.h"
#include "screens/field/FieldTrailViewModel.h"
#include "state/MainTab.h"
#include "state/QSDialog.h"
#include "state/Route.h"

#include <QGuiApplication>
#include <QPointingDevice>
#include <QQuickItem>
#include <QStyleHints>
#include <QTest>
#include <gtest/gtest.h>

namespace {

enum class Input {
    rightClick,
    mouseLongPress,
    fingerLongPress,
    menuKey
};

const char* nameOf(Input input)
{
    switch (input) {
    case Input::rightClick: return "right click";
    case Input::mouseLongPress: return "mouse long press";
    case Input::fingerLongPress: return "finger long press";
    case Input::menuKey: return "Menu key";
    }
    return "";
}

QPointingDevice* touchScreen()
{
    static QPointingDevice* device = QTest::createTouchDevice();
    return device;
}

/// Opens the menu of the visible control `name` by `input`, at the control's visible centre (or,
/// for the Menu key, with the keyboard focus on it). Fails when something else would take the press.
void openMenuBy(AppWindow& w, const QString& name, Input input)
{
    QQuickItem* control = w.ui.waitFor(name, 2000);
    ASSERT_NE(control, nullptr) << name.toStdString();
    scrollIntoView(control);
    ASSERT_TRUE(w.ui.waitUntilStill());
    const std::optional<QPointF> centre = visibleCentre(control);
    ASSERT_TRUE(centre);
    QString top;
    ASSERT_TRUE(reachesFirst(w.ui.window(), control, *centre, &top)) << top.toStdString();
    const QPoint at = centre->toPoint();
    const int hold = QGuiApplication::styleHints()->mousePressAndHoldInterval() + 200;
    switch (input) {
    case Input::rightClick:
        QTest::mouseClick(w.ui.window(), Qt::RightButton, {}, at);
        break;
    case Input::mouseLongPress:
        QTest::mousePress(w.ui.window(), Qt::LeftButton, {}, at);
        QTest::qWait(hold);
        QTest::mouseRelease(w.ui.window(), Qt::LeftButton, {}, at);
        break;
    case Input::fingerLongPress:
        QTest::touchEvent(w.ui.window(), touchScreen()).press(0, at);
        QTest::qWait(hold);
        QTest::touchEvent(w.ui.window(), touchScreen()).release(0, at);
        break;
    case Input::menuKey:
        control->forceActiveFocus(Qt::TabFocusReason);
        w.ui.key(Qt::Key_Menu);
        break;
    }
}

bool dialogIs(AppWindow& w, QSDialog::Kind kind, const QString& tripId)
{
    const auto& d = w.state().shell().dialog();
    return d && d->kind == kind && d->trip() && d->trip()->id == tripId;
}

QSTrip trip(const char* id, const char* name, const char* ended, int points = 3)
{
    QSTrip t = tripWithPoints(id, name, points);
    if (ended)
        t.endedAt = QString::fromLatin1(ended);
    return t;
}

/// Two recorded trips (t2 the latest, t1 the older row), a starter trip and a route.
void journal(StateFixture& f)
{
    QSTrip starter = trip("starter-lake", "Lake", "2026-05-01T10:00:00Z");
    starter.source = QStringLiteral("starter");
    QSTrip route = trip("r", "Ridge line", nullptr);
    route.kind = QStringLiteral("route");
    route.source = QStringLiteral("imported");
    f.document.trips = {trip("t1", "Ridge walk", "2026-06-01T10:00:00Z", 3),
                        trip("t2", "Lake loop", "2026-06-30T10:00:00Z", 2001), starter, route};
}

/// Types `text` (ASCII) over the whole of the rename field's text.
void typeName(AppWindow& w, const char* text)
{
    ASSERT_TRUE(tap(w.ui, "field.dialog.rename.field"));
    w.ui.key(Qt::Key_A, Qt::ControlModifier);
    for (const char* c = text; *c; ++c)
        QTest::keyClick(w.ui.window(), *c);
}

FieldTrailViewModel* trailModel(AppWindow& w)
{
    QQuickItem* slot = w.ui.find("field.trail.importSlot");
    return slot ? qvariant_cast<FieldTrailViewModel*>(slot->parentItem()->property("viewModel")) : nullptr;
}

/// The trip page itself, inside its host (both carry the page's name).
QQuickItem* tripPage(AppWindow& w)
{
    QQuickItem* host = w.find("page.tripDetail");
    if (!host)
        return nullptr;
    QList<QQuickItem*> items = host->childItems();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i]->objectName() == "page.tripDetail")
            return items[i];
        items << items[i]->childItems();
    }
    return nullptr;
}

QString titleOf(AppWindow& w, const char* name)
{
    QQuickItem* item = w.find(name);
    return item ? item->property("title").toString() : QStringLiteral("<missing>");
}

TEST(TripMenu, EveryListedTripOpensItsMenuByPointerFingerAndKeyAndEachItemRaisesItsDialog)
{
    const struct {
        MainTab tab;
        const char* control;
        const char* tripId;
    } targets[] = {
        {MainTab::trail, "field.trip.row.t1", "t1"},
        {MainTab::trail, "field.trip.row.starter-lake", "starter-lake"},
        {MainTab::trail, "field.trip.latest", "t2"},
        {MainTab::places, "field.trip.row.r", "r"},
    };
    const Input inputs[] = {Input::rightClick, Input::mouseLongPress, Input::fingerLongPress, Input::menuKey};
    for (const auto& target : targets) {
        for (Input input : inputs) {
            // Rename and Delete take turns, so that each item of each menu is tapped.
            const bool renames = input == Input::rightClick || input == Input::fingerLongPress;
            SCOPED_TRACE(std::string(target.control) + ", " + nameOf(input) + (renames ? ", rename" : ", delete"));
            StateFixture f(Env{{"QS_TAB", MainTabs::id(target.tab)}});
            f.fixedClock = false;
            journal(f);
            AppWindow w(f);
            const QString id = QString::fromLatin1(target.tripId);
            openMenuBy(w, QString::fromLatin1(target.control), input);
            ASSERT_NE(w.ui.waitFor("field.trip.rename." + id), nullptr);
            ASSERT_NE(w.ui.waitFor("field.trip.delete." + id), nullptr);
            // Opening the menu is not a tap: no page, no dialog yet.
            EXPECT_TRUE(w.state().shell().currentPath().isEmpty());
            EXPECT_FALSE(w.state().shell().dialog());
            ASSERT_TRUE(tap(w.ui, (renames ? "field.trip.rename." : "field.trip.delete.") + id));
            if (renames) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return dialogIs(w, QSDialog::Kind::renameTrip, id); }, 2000));
                EXPECT_NE(w.ui.waitFor("field.dialog.rename"), nullptr);
            } else {
                EXPECT_TRUE(QTest::qWaitFor([&] { return dialogIs(w, QSDialog::Kind::deleteTrip, id); }, 2000));
                EXPECT_NE(w.ui.waitFor("field.dialog.confirm"), nullptr);
            }
            EXPECT_EQ(w.find("field.trip.rename." + id), nullptr);  // the menu closed
            w.ui.expectNoWarnings();
        }
    }
}

TEST(TripMenu, RenamingAndDeletingShowAtOnceInTheRowsTheLatestCardAndTheTotals)
{
    StateFixture f(Env{{"QS_TAB", "trail"}});
    f.fixedClock = false;
    journal(f);
    AppWindow w(f);
    QQuickItem* count = w.find("field.trail.tripcount");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->property("value").toString(), "3");  // the starter trip is not counted
    FieldTrailViewModel* model = trailModel(w);
    ASSERT_NE(model, nullptr);
    const QString distanceBefore = model->totalDistanceText();

    // An older row: its new name shows in the row at once, the card keeps its own.
    openMenuBy(w, "field.trip.row.t1", Input::rightClick);
    ASSERT_TRUE(tap(w.ui, "field.trip.rename.t1"));
    ASSERT_NE(w.ui.waitFor("field.dialog.rename.field"), nullptr);
    EXPECT_EQ(w.ui.find("field.dialog.rename.field")->property("text").toString(), "Ridge walk");
    typeName(w, "Col de la Croix");
    ASSERT_TRUE(tap(w.ui, "field.dialog.rename.footer/action"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return titleOf(w, "field.trip.row.t1") == "Col de la Croix"; }, 1000));
    EXPECT_EQ(w.state().shell().toastText(), ::tr(Lang::en, K::tripRenamed));
    EXPECT_EQ(titleOf(w, "field.trip.latest"), "Lake loop");

    // The latest card: renamed in place.
    openMenuBy(w, "field.trip.latest", Input::menuKey);
    ASSERT_TRUE(tap(w.ui, "field.trip.rename.t2"));
    typeName(w, "Evening lake");
    w.ui.key(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return titleOf(w, "field.trip.latest") == "Evening lake"; }, 1000));

    // Deleting the latest trip: the next one becomes the card, its row goes, the totals drop.
    openMenuBy(w, "field.trip.latest", Input::rightClick);
    ASSERT_TRUE(tap(w.ui, "field.trip.delete.t2"));
    ASSERT_TRUE(tap(w.ui, "field.dialog.confirm.footer/action"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return titleOf(w, "field.trip.latest") == "Col de la Croix"; }, 1000));
    EXPECT_EQ(w.state().shell().toastText(), ::tr(Lang::en, K::tripDeleted));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.find("field.trip.row.t1") == nullptr; }, 1000));
    EXPECT_EQ(count->property("value").toString(), "2");
    EXPECT_NE(model->totalDistanceText(), distanceBefore);
    QQuickItem* older = w.find("field.trail.olderLabel");
    ASSERT_NE(older, nullptr);
    EXPECT_EQ(older->property("count").toInt(), 2);

    // A starter trip is deleted as the state allows; the totals never counted it.
    openMenuBy(w, "field.trip.row.starter-lake", Input::fingerLongPress);
    ASSERT_TRUE(tap(w.ui, "field.trip.delete.starter-lake"));
    ASSERT_TRUE(tap(w.ui, "field.dialog.confirm.footer/action"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.find("field.trip.row.starter-lake") == nullptr; }, 1000));
    EXPECT_EQ(count->property("value").toString(), "2");
    EXPECT_EQ(w.find("field.trail.starterNote"), nullptr);

    // Cancelling changes nothing.
    openMenuBy(w, "field.trip.latest", Input::rightClick);
    ASSERT_TRUE(tap(w.ui, "field.trip.delete.t1"));
    ASSERT_TRUE(tap(w.ui, "field.dialog.confirm.footer/cancel"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.state().shell().dialog(); }, 1000));
    EXPECT_EQ(w.state().document().trips().size(), 2);
    w.ui.expectNoWarnings();
}

TEST(TripMenu, DeletingTheTripBeingRecordedStopsTheRecording)
{
    StateFixture f(Env{{"QS_TAB", "trail"}});
    f.fixedClock = false;
    f.document.trips = {trip("t1", "Ridge walk", "2026-06-01T10:00:00Z")};
    AppWindow w(f);
    w.state().sensors().startLocation();
    f.location->send(LocationAvailability::active, fixAt(46.5, 9.8));
    ASSERT_TRUE(tap(w.ui, "field.trail.record"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.state().recording().isRecording(); }, 1000));
    const QString recording = w.state().document().activeTrip()->id;

    // The trip being recorded is the latest.
    openMenuBy(w, "field.trip.latest", Input::fingerLongPress);
    ASSERT_TRUE(tap(w.ui, "field.trip.delete." + recording));
    ASSERT_TRUE(tap(w.ui, "field.dialog.confirm.footer/action"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.state().recording().isRecording(); }, 1000));
    EXPECT_FALSE(w.state().document().activeTrip());
    EXPECT_FALSE(w.state().document().trip(recording));
    EXPECT_TRUE(QTest::qWaitFor([&] { return titleOf(w, "field.trip.latest") == "Ridge walk"; }, 1000));
    EXPECT_EQ(w.find("field.trail.pause"), nullptr);
    EXPECT_NE(w.find("field.trail.record"), nullptr);
    // Later fixes add nothing anywhere.
    f.location->send(LocationAvailability::active, fixAt(46.51, 9.8));
    QTest::qWait(50);  // a time in which the later fix is not recorded
    EXPECT_EQ(w.state().document().trips().size(), 1);
    EXPECT_EQ(pointCount(w.state().document().trips().first()), 3);
    w.ui.expectNoWarnings();
}

TEST(TripMenu, TheTripPagesMenuRenamesItsTitleAndDeletingClosesThePage)
{
    StateFixture f(Env{{"QS_TAB", "trail"}});
    f.fixedClock = false;
    journal(f);
    AppWindow w(f);
    ASSERT_TRUE(tap(w.ui, "field.trip.row.t1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.find("page.tripDetail") != nullptr; }, 2000));

    // Its bar's trailing square: the title stays centred between it and the back button.
    QQuickItem* menu = w.ui.waitFor("field.detail.menu");
    QQuickItem* back = w.find("backButton");
    ASSERT_TRUE(menu && back);
    const QRectF m = menu->mapRectToScene(menu->boundingRect());
    const QRectF b = back->mapRectToScene(back->boundingRect());
    EXPECT_EQ(m.size(), b.size());
    EXPECT_DOUBLE_EQ(m.top(), b.top());
    EXPECT_DOUBLE_EQ(w.ui.window()->width() - m.right(), b.left());

    ASSERT_TRUE(tap(w.ui, "field.detail.menu"));
    ASSERT_TRUE(tap(w.ui, "field.trip.rename.t1"));
    typeName(w, "Col de la Croix");
    ASSERT_TRUE(tap(w.ui, "field.dialog.rename.footer/action"));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        QQuickItem* page = tripPage(w);
        return page && page->property("title").toString() == "Col de la Croix";
    },
                                1000));

    ASSERT_TRUE(tap(w.ui, "field.detail.menu"));
    ASSERT_TRUE(tap(w.ui, "field.trip.delete.t1"));
    ASSERT_TRUE(tap(w.ui, "field.dialog.confirm.footer/action"));
    // The page returns to the trail, where the trip is gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.state().shell().currentPath().isEmpty(); }, 1000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.find("page.tripDetail") == nullptr; }, 2000));
    EXPECT_FALSE(w.state().document().trip("t1"));
    EXPECT_EQ(w.find("field.trip.row.t1"), nullptr);
    w.ui.expectNoWarnings();
}

TEST(TripMenu, TheUnsavedPreviewHasNoMenu)
{
    StateFixture f(Env{{"QS_TAB", "trail"}, {"QS_PUSH", "sampleTrip"}});
    f.fixedClock = false;
    AppWindow w(f);
    ASSERT_NE(w.ui.waitFor("field.preview.keep", 2000), nullptr);
    EXPECT_EQ(w.find("field.detail.menu"), nullptr);
    w.ui.expectNoWarnings();
}

}  // namespace
