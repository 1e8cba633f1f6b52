// Every tappable control of every screen, tapped as a user taps it: a press and a release of the
// mouse at the control's visible centre through the app's real window, once a probe has found the
// control topmost there (tap() in WindowProbes.h), then the effect the user gets: a page pushed,
// a dialog or sheet shown, a value changed. One table per screen; each row starts a window of its
// own, so rows never depend on each other.
#include "AppWindow.h"
#include "WindowProbes.h"

#include "state/MainTab.h"
#include "state/QSDialog.h"
#include "state/Route.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Prepare = std::function<void(AppWindow&, StateFixture&)>;
using Effect = std::function<bool(AppWindow&)>;

// One tap and what must follow it. The setup runs after the window is up and the screen's page is
// open, then the control is tapped, then done is polled. A setup may therefore use controls of the
// page, for example to open the menu that holds the control.
struct Row {
    const char* control;  ///< findPath(): an objectName, or names from the outside in
    Prepare setup;        ///< brings the control on screen (nullptr: the screen as it opens)
    // Words for the trace and the failure message only; the check itself is done.
    const char* effect;
    // Called repeatedly for up to 2 s after the tap, so it must only read state and must return
    // false, not fail, while the effect has yet to come.
    Effect done;
};

// The start shared by the rows of one table. It is applied afresh for each row: env and document
// go into the fixture before the window is built, open runs on the finished window.
struct Screen {
    // Handed to the row's StateFixture; QS_TAB names the tab the window starts on.
    Env env;
    std::function<void(StateFixture&)> document;  ///< the stored document (nullptr: empty)
    Prepare open;                                 ///< the screen's page (nullptr: the tab of QS_TAB)
};

/// Opens a pushed page on the current tab and waits until its push has ended.
void openPage(AppWindow& w, const Route& route)
{
    // Sets the whole path instead of adding to it, so the page is the only one on the tab. The
    // backButton rows count on this: one tap back must leave the path empty.
    w.state().shell().setCurrentPath({route});
    const QString stack = "stack." + MainTabs::id(w.state().shell().selectedTab());
    // Polls, because the stack may not be found on the first tries and the push takes time.
    // Without the wait the row's tap could come while the page is still moving.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        QQuickItem* s = w.ui.find(stack, true);
        return s && !s->property("busy").toBool() && s->property("depth").toInt() >= 1;
    },
                                3000));
}

// Wraps openPage() as a Screen's open step or a row's setup, for pages that need nothing else
// first.
Prepare page(Route route)
{
    // Takes the route by value: the returned function runs later, and once for every row of a
    // table, when a reference to the parameter would no longer be valid.
    return [route](AppWindow& w, StateFixture&) { openPage(w, route); };
}

// Runs the rows one after the other, each with a new fixture and window, in a fixed order:
// document, window, page, setup, tap, effect, warnings. A wrong effect is recorded with EXPECT, so
// the remaining rows still run.
void runTable(const Screen& screen, std::initializer_list<Row> rows)
{
    // Sends QStandardPaths to its test locations, so that files written during the rows stay out
    // of the user's own folders. It must come before the first window is made.
    QStandardPaths::setTestModeEnabled(true);
    for (const Row& row : rows) {
        // Names the row in any failure below, for example "field.tab.places: the places tab
        // shows". The effect is part of it because some tables tap the same control twice with
        // different setups.
        SCOPED_TRACE(std::string(row.control) + ": " + row.effect);
        // Declared before the window, so it is destroyed after it: the window is built on this
        // fixture and must not outlive it.
        StateFixture f(screen.env);
        f.fixedClock = false;
        // Fills the fixture before the window exists, so the app starts with this content instead
        // of having it changed under a running state.
        if (screen.document)
            screen.document(f);
        AppWindow w(f);
        // ASSERT returns from runTable(), so a missing window ends the whole table, not just this
        // row.
        ASSERT_NE(w.ui.window(), nullptr);
        // The page comes before the row's setup, as many setups tap controls of that page.
        if (screen.open)
            screen.open(w, f);
        // An ASSERT that fails inside a setup leaves only the setup's own function; the row still
        // goes on to its tap.
        if (row.setup)
            row.setup(w, f);
        // If the tap did not happen there is no effect to wait for, so the row ends here without
        // the 2 s wait and the next row starts.
        if (!tap(w.ui, QString::fromUtf8(row.control)))
            continue;
        // Waits while events are processed, since pages, dialogs and sheets appear some time after
        // the release. On failure the message adds the toast and the number of pushed pages, which
        // tell where the tap led instead.
        EXPECT_TRUE(QTest::qWaitFor([&] { return row.done(w); }, 2000))
            << row.effect << "; toast \"" << w.state().shell().toastText().toStdString() << "\", "
            << w.state().shell().currentPath().size() << " pages";
        // Checked last, so that warnings printed by the setup, the tap or its effect count against
        // this row.
        w.ui.expectNoWarnings();
    }
}

// Turns a missing item into false, so an effect can ask for something that has not appeared yet.
bool shows(AppWindow& w, const char* name) { return w.find(QString::fromUtf8(name)) != nullptr; }
// Looks at the kind of the topmost page only, not at its arguments. Rows that care which trip was
// opened compare the whole path with the expected Route instead.
bool pushed(AppWindow& w, Route::Kind kind)
{
    const QList<Route> path = w.state().shell().currentPath();
    // The empty check must come first, as constLast() needs a list with at least one route.
    return !path.isEmpty() && path.constLast().kind == kind;
}
// Tests that a dialog is open before reading its kind; with none open the answer is false, which
// lets the effect be polled from the moment of the tap.
bool dialogIs(AppWindow& w, QSDialog::Kind kind) { return w.state().shell().dialog() && w.state().shell().dialog()->kind == kind; }

// A trip still under way, with four points, so rows that add a point wait for a count of 5. The
// source matters: the tables look for add-point and finish-walk controls on an "imported" trip,
// and for toggle and finish on a "recorded" one. The caller must also store the same id as
// activeTripId.
QSTrip activeTrip(const char* id, const char* source)
{
    QSTrip t = tripWithPoints(id, "Today", 4);
    t.source = QString::fromLatin1(source);
    t.status = QSTripStatus::active;
    return t;
}

// The common journal: two places and two trips. Rows depend on these numbers, names and their
// order: saving a place gives 3, deleting a trip leaves 1, and the first entries are "Summit" and
// "Ridge walk". Change them together with the rows.
void withPlacesAndTrips(StateFixture& f)
{
    f.document.places = {placeNamed("p1", "Summit"), placeNamed("p2", "Hut")};
    f.document.trips = {tripWithPoints("t1", "Ridge walk", 3), tripWithPoints("t2", "Lake loop", 3)};
    // The end times differ on purpose: t1 ends on 1 June, t2 on 30 June. The Trail rows expect t2
    // on the latest card and t1 as a row in the list.
    f.document.trips[0].endedAt = QStringLiteral("2026-06-01T10:00:00Z");
    f.document.trips[1].endedAt = QStringLiteral("2026-06-30T10:00:00Z");
}

/// Opens the menu of the visible control `name` (a place or trip row, the latest trip card) with a
/// right click at its visible centre.
Prepare menuOf(const char* name)
{
    // Only the pointer is captured, so the name must live until the table has run; the callers
    // pass string literals, which do.
    return [name](AppWindow& w, StateFixture&) {
        QQuickItem* row = w.ui.waitFor(QString::fromLatin1(name));
        // Leaves this setup before the null row is used; the menu then stays shut and the row's
        // own tap has no entry to find.
        ASSERT_NE(row, nullptr);
        // The click needs a visible centre, which a row scrolled out of view does not have, so the
        // scroll must come first.
        scrollIntoView(row);
        // Only opens the menu. The entry in it is the row's control and gets its left tap from
        // runTable().
        QTest::mouseClick(w.ui.window(), Qt::RightButton, {}, visibleCentre(row)->toPoint());
    };
}

// Also compares the trip's id, so a menu that opens the right dialog for the wrong trip fails.
// dialogIs() stands first because its check guards the reading of dialog(); use this only with
// kinds that carry a trip.
bool tripDialogIs(AppWindow& w, QSDialog::Kind kind, const char* tripId)
{
    return dialogIs(w, kind) && w.state().shell().dialog()->trip()->id == QLatin1String(tripId);
}

/// A live fix, so that saving a place or recording has a position.
void live(AppWindow& w, StateFixture& f)
{
    // Location is started before the fix is sent. Rows that leave live() out use the same controls
    // to check the other case, where the app has no position and offers the location help.
    w.state().sensors().startLocation();
    f.location->send(LocationAvailability::active, fixAt(46.5, 9.8));
}

}  // namespace

// Covers the tab bar and the buttons at the top of the tabs. Controls that belong to another tab
// than home have a setup that switches to it first.
TEST(Taps, RootTabBarAndTopBar)
{
    // Starting on home, the row for field.tab.home first moves to the trail, or its effect would
    // be true before the tap. field.home.save stands twice: with a fix it opens the save dialog,
    // without one the location help.
    runTable({{{"QS_TAB", "home"}}, withPlacesAndTrips, nullptr},
             {
                 {"field.tab.places", nullptr, "the places tab shows",
                  [](AppWindow& w) { return w.state().shell().selectedTab() == MainTab::places && shows(w, "field.places.list"); }},
                 {"field.tab.trail", nullptr, "the trail tab shows",
                  [](AppWindow& w) { return w.state().shell().selectedTab() == MainTab::trail && shows(w, "field.trip.latest"); }},
                 {"field.tab.home", [](AppWindow& w, StateFixture&) { w.state().shell().setSelectedTab(MainTab::trail); },
                  "the compass tab shows",
                  [](AppWindow& w) { return w.state().shell().selectedTab() == MainTab::home && shows(w, "field.dial"); }},
                 {"field.topbar.settings", nullptr, "settings pushed",
                  [](AppWindow& w) { return pushed(w, Route::Kind::settings) && shows(w, "field.settings.appearanceCard"); }},
                 {"field.home.save", live, "the save-place dialog shows",
                  [](AppWindow& w) { return shows(w, "field.dialog.savePlace"); }},
                 {"field.home.save", nullptr, "without a fix: the location help shows",
                  [](AppWindow& w) { return dialogIs(w, QSDialog::Kind::saveNeedsFix) && shows(w, "location.help.dialog"); }},
                 {"field.places.add",
                  [](AppWindow& w, StateFixture& f) { w.state().shell().setSelectedTab(MainTab::places); live(w, f); },
                  "the save-place dialog shows", [](AppWindow& w) { return shows(w, "field.dialog.savePlace"); }},
                 {"field.trail.import", [](AppWindow& w, StateFixture&) { w.state().shell().setSelectedTab(MainTab::trail); },
                  "the import menu opens", [](AppWindow& w) { return shows(w, "field.trail.import.menu"); }},
                 {"field.trail.import.menu",
                  [](AppWindow& w, StateFixture&) {
                      // The import button is on the trail tab, so the tab must change before the
                      // button can be tapped.
                      w.state().shell().setSelectedTab(MainTab::trail);
                      // Opens the menu that holds the row's control. The effect waits for a
                      // request count of exactly 1, which works because the row has a state of its
                      // own and makes one request.
                      tap(w.ui, "field.trail.import");
                  },
                  "an import is requested", [](AppWindow& w) { return w.state().shell().gpxImportRequest() == 1; }},
                 {"backButton", page(Route::settings()), "the page is dropped",
                  [](AppWindow& w) { return w.state().shell().currentPath().isEmpty(); }},
             });
}

// Covers the controls of the compass tab, with sample mode on and a target already chosen.
TEST(Taps, Compass)
{
    // The clipboard is shared by the whole process, unlike the windows, so the copy row clears it
    // first; otherwise text left from earlier could contain "46" and pass without a copy.
    runTable({{{"QS_TAB", "home"}, {"QS_SAMPLE", "1"}},
              [](StateFixture& f) {
                  // Comes first so that the place p1 is in the document when it is named as the
                  // target.
                  withPlacesAndTrips(f);
                  // Needed by the switchTarget row. The chooseTarget row wants the opposite case
                  // and removes the target again in its setup.
                  f.document.targetId = QStringLiteral("p1");
              },
              nullptr},
             {
                 {"field.home.switchTarget", nullptr, "the places tab shows to choose",
                  [](AppWindow& w) { return w.state().shell().selectedTab() == MainTab::places; }},
                 {"field.home.chooseTarget", [](AppWindow& w, StateFixture&) { w.state().document().setTargetId(std::nullopt); },
                  "the places tab shows to choose", [](AppWindow& w) { return w.state().shell().selectedTab() == MainTab::places; }},
                 {"field.home.copyCoordinates", [](AppWindow&, StateFixture&) { QGuiApplication::clipboard()->clear(); },
                  "the coordinates are on the clipboard",
                  [](AppWindow&) { return QGuiApplication::clipboard()->text().contains("46"); }},
                 {"field.home.elevationTile", nullptr, "altitude pushed",
                  [](AppWindow& w) { return pushed(w, Route::Kind::altimeter) && shows(w, "field.altitude"); }},
                 {"field.home.pressureTile", nullptr, "altitude pushed",
                  [](AppWindow& w) { return pushed(w, Route::Kind::altimeter); }},
                 {"field.home.sunsetTile", nullptr, "sun pushed",
                  [](AppWindow& w) { return pushed(w, Route::Kind::celestial) && shows(w, "field.celestial"); }},
                 {"field.home.environmentChevron", nullptr, "altitude pushed",
                  [](AppWindow& w) { return pushed(w, Route::Kind::altimeter); }},
             });
}

// Uses three documents, as no single one shows all the controls: places with a target, a journal
// holding only a route, and an empty journal.
TEST(Taps, Places)
{
    // The row's menu opens on a right click (or a long press).
    const Prepare menuOfHut = [](AppWindow& w, StateFixture&) {
        // Waits for the row instead of looking once, since the list may not be filled yet when the
        // setup runs.
        QQuickItem* row = w.ui.waitFor("field.places.target.p2");
        ASSERT_NE(row, nullptr);
        // Brings the row into view before its visible centre is asked for.
        scrollIntoView(row);
        // The right button opens the menu; a left click on this row would make p2 the target
        // instead, as the first row of the table shows.
        QTest::mouseClick(w.ui.window(), Qt::RightButton, {}, visibleCentre(row)->toPoint());
    };
    // With p1 as the target at the start, tapping p2 makes a real change, and openCompass and
    // clearTarget have a target to work on.
    runTable({{{"QS_TAB", "places"}},
              [](StateFixture& f) {
                  // Both places are needed: p1 holds the target while p2 is the one tapped,
                  // renamed or deleted.
                  withPlacesAndTrips(f);
                  f.document.targetId = QStringLiteral("p1");
              },
              nullptr},
             {
                 {"field.places.target.p2", nullptr, "the tapped place is the target",
                  [](AppWindow& w) { return w.state().document().targetIdText() == "p2"; }},
                 {"field.places.openCompass", nullptr, "the compass tab shows",
                  [](AppWindow& w) { return w.state().shell().selectedTab() == MainTab::home; }},
                 {"field.places.clearTarget", nullptr, "no target",
                  [](AppWindow& w) { return !w.state().document().targetId().has_value(); }},
                 {"field.places.rename.p2",
                  menuOfHut,
                  "the rename dialog shows",
                  [](AppWindow& w) { return dialogIs(w, QSDialog::Kind::renamePlace) && shows(w, "field.dialog.rename"); }},
                 {"field.places.delete.p2",
                  menuOfHut,
                  "the delete confirmation shows",
                  [](AppWindow& w) { return dialogIs(w, QSDialog::Kind::deletePlace) && shows(w, "field.dialog.confirm"); }},
             });
    // A trip of kind "route" is listed on the places tab. Its first row reads the path of that tab
    // by name, so a page pushed on the trail tab would not pass.
    runTable({{{"QS_TAB", "places"}},
              [](StateFixture& f) {
                  f.document.trips = {tripWithPoints("r", "Ridge line", 3)};
                  // Without this kind the document would hold an ordinary trip, and the rows below
                  // look for it among the places.
                  f.document.trips[0].kind = QStringLiteral("route");
              },
              nullptr},
             {
                 {"field.trip.row.r", nullptr, "the route's page pushed on the places tab",
                  [](AppWindow& w) { return w.state().shell().path(MainTab::places) == QList<Route>{Route::tripDetail("r")}; }},
                 {"field.trip.rename.r", menuOf("field.trip.row.r"), "the route's rename dialog shows",
                  [](AppWindow& w) { return tripDialogIs(w, QSDialog::Kind::renameTrip, "r") && shows(w, "field.dialog.rename"); }},
                 {"field.trip.delete.r", menuOf("field.trip.row.r"), "the route's delete confirmation shows",
                  [](AppWindow& w) { return tripDialogIs(w, QSDialog::Kind::deleteTrip, "r") && shows(w, "field.dialog.confirm"); }},
             });
    // No document and no fix: the button offered here for saving a place must lead to the location
    // help.
    runTable({{{"QS_TAB", "places"}}, nullptr, nullptr},
             {
                 {"field.places.savePlace", nullptr, "without a fix: the location help shows",
                  [](AppWindow& w) { return shows(w, "location.help.dialog"); }},
             });
}

// Covers the trail tab in three states: finished trips, an imported walk under way, and an empty
// journal.
TEST(Taps, Trail)
{
    // The latest card stands for t2 and the list row for t1, so the menus of both are opened and
    // checked against the trip's id. Recording appears with a fix and without one.
    runTable({{{"QS_TAB", "trail"}}, withPlacesAndTrips, nullptr},
             {
                 {"field.trip.latest", nullptr, "the latest trip's page pushed",
                  [](AppWindow& w) {
                      return w.state().shell().currentPath() == QList<Route>{Route::tripDetail("t2")} && shows(w, "page.tripDetail");
                  }},
                 {"field.trip.row.t1", nullptr, "the row's trip page pushed",
                  [](AppWindow& w) { return w.state().shell().currentPath() == QList<Route>{Route::tripDetail("t1")}; }},
                 {"field.trip.rename.t1", menuOf("field.trip.row.t1"), "the row's rename dialog shows",
                  [](AppWindow& w) { return tripDialogIs(w, QSDialog::Kind::renameTrip, "t1") && shows(w, "field.dialog.rename"); }},
                 {"field.trip.delete.t1", menuOf("field.trip.row.t1"), "the row's delete confirmation shows",
                  [](AppWindow& w) { return tripDialogIs(w, QSDialog::Kind::deleteTrip, "t1") && shows(w, "field.dialog.confirm"); }},
                 {"field.trip.rename.t2", menuOf("field.trip.latest"), "the latest trip's rename dialog shows",
                  [](AppWindow& w) { return tripDialogIs(w, QSDialog::Kind::renameTrip, "t2"); }},
                 {"field.trip.delete.t2", menuOf("field.trip.latest"), "the latest trip's delete confirmation shows",
                  [](AppWindow& w) { return tripDialogIs(w, QSDialog::Kind::deleteTrip, "t2"); }},
                 {"field.trail.record", live, "recording",
                  [](AppWindow& w) { return w.state().recording().isRecording() && shows(w, "field.trail.pause"); }},
                 {"field.trail.record", nullptr, "without a fix: the location help shows",
                  [](AppWindow& w) { return dialogIs(w, QSDialog::Kind::recordingNeedsFix); }},
                 {"field.trail.pause",
                  [](AppWindow& w, StateFixture& f) {
                      // The fix must come before the recording starts; the row above shows that
                      // without one the app asks for a position instead.
                      live(w, f);
                      // Starts through the state, not by a tap, so this row depends on the pause
                      // button alone. Recording by tap has its own row.
                      w.state().recording().startRecording();
                  },
                  "paused", [](AppWindow& w) { return w.state().recording().recordingPaused(); }},
                 {"field.trail.finish",
                  [](AppWindow& w, StateFixture& f) {
                      // As for pause, a position is needed before recording can start.
                      live(w, f);
                      // Adds a trip to the two stored ones, so the effect expects 3 trips and no
                      // active one: finishing must keep the recording, not drop it.
                      w.state().recording().startRecording();
                  },
                  "finished", [](AppWindow& w) { return !w.state().document().activeTrip() && w.state().document().trips().size() == 3; }},
             });
    // An imported trip is walked by adding points by hand: the four points of activeTrip() become
    // 5 after one tap on addNext.
    runTable({{{"QS_TAB", "trail"}},
              [](StateFixture& f) {
                  f.document.trips = {activeTrip("walk", "imported")};
                  // Names the same trip as the one stored above. The finishWalk effect waits for
                  // activeTrip() to be empty, so the walk must be active at the start.
                  f.document.activeTripId = QStringLiteral("walk");
              },
              nullptr},
             {
                 {"field.trail.addNext", nullptr, "one more point",
                  [](AppWindow& w) { return w.state().document().trips().constFirst().pointCount() == 5; }},
                 {"field.trail.finishWalk", nullptr, "finished", [](AppWindow& w) { return !w.state().document().activeTrip(); }},
             });
    // The control is a path from the outside in: the record button inside the empty-journal card,
    // not a record button elsewhere on the tab.
    runTable({{{"QS_TAB", "trail"}}, nullptr, nullptr},
             {
                 {"field.trail.empty/field.trail.record", live, "recording", [](AppWindow& w) { return w.state().recording().isRecording(); }},
             });
}

// Covers the trip's page for a finished trip, an imported walk, an interrupted recording and the
// sample preview, since its buttons depend on the trip's state.
TEST(Taps, TripDetail)
{
    // The page is opened directly on t1, which is not the latest trip, so dialogs that took the
    // latest one by mistake would fail the id check.
    runTable({{{"QS_TAB", "trail"}}, withPlacesAndTrips, page(Route::tripDetail("t1"))},
             {
                 {"field.detail.createCard", nullptr, "the share page pushed",
                  [](AppWindow& w) { return pushed(w, Route::Kind::tripShare) && shows(w, "page.tripShare"); }},
                 {"field.detail.export", nullptr, "the share sheet shows on the GPX file",
                  [](AppWindow& w) { return shows(w, "field.share.sheet"); }},
                 {"field.detail.menu", nullptr, "the trip's menu opens",
                  [](AppWindow& w) { return shows(w, "field.trip.rename.t1") && shows(w, "field.trip.delete.t1"); }},
                 {"field.trip.rename.t1", [](AppWindow& w, StateFixture&) { tap(w.ui, "field.detail.menu"); },
                  "the rename dialog shows", [](AppWindow& w) { return tripDialogIs(w, QSDialog::Kind::renameTrip, "t1"); }},
                 {"field.trip.delete.t1", [](AppWindow& w, StateFixture&) { tap(w.ui, "field.detail.menu"); },
                  "the delete confirmation shows",
                  [](AppWindow& w) { return tripDialogIs(w, QSDialog::Kind::deleteTrip, "t1"); }},
                 {"field.dialog.confirm.footer/action",
                  [](AppWindow& w, StateFixture&) {
                      // Deleting takes three taps. The setup makes the first two, menu and then
                      // delete, and the row's own tap confirms.
                      tap(w.ui, "field.detail.menu");
                      // Opens the confirmation. The effect then asks for both results, the trip
                      // gone from the document and its page closed, as a page must not stay open
                      // on a deleted trip.
                      tap(w.ui, "field.trip.delete.t1");
                  },
                  "deleted, and the page closed",
                  [](AppWindow& w) { return !w.state().document().trip("t1") && w.state().shell().currentPath().isEmpty(); }},
                 {"backButton", nullptr, "back to the trail",
                  [](AppWindow& w) { return w.state().shell().currentPath().isEmpty(); }},
             });
    // The same walk as in the Trail table, but the point is added and the walk finished from the
    // trip's page: 4 points become 5.
    runTable({{{"QS_TAB", "trail"}},
              [](StateFixture& f) {
                  f.document.trips = {activeTrip("walk", "imported")};
                  // The id must match the trip above and the route the page is opened with.
                  f.document.activeTripId = QStringLiteral("walk");
              },
              page(Route::tripDetail("walk"))},
             {
                 {"field.detail.addPoint", nullptr, "one more point",
                  [](AppWindow& w) { return w.state().document().trips().constFirst().pointCount() == 5; }},
                 {"field.detail.finishWalk", nullptr, "finished", [](AppWindow& w) { return !w.state().document().activeTrip(); }},
             });
    // A stored active trip whose source is "recorded", while no recording has been started in this
    // window: the state the app finds after an interruption.
    runTable({{{"QS_TAB", "trail"}},
              [](StateFixture& f) {
                  // The source is what sets this trip apart from the imported walk above.
                  f.document.trips = {activeTrip("rec", "recorded")};
                  f.document.activeTripId = QStringLiteral("rec");
              },
              [](AppWindow& w, StateFixture& f) {
                  // Gives the position before the page opens, so that the toggle can resume
                  // recording. This is why the table has its own open function instead of page().
                  live(w, f);
                  // Must name the trip stored as active above, for the toggle and finish buttons
                  // belong to that trip's page.
                  openPage(w, Route::tripDetail("rec"));
              }},
             {
                 {"field.detail.toggle", nullptr, "the interrupted trip records again",
                  [](AppWindow& w) { return w.state().recording().isRecording(); }},
                 {"field.detail.finish", nullptr, "finished", [](AppWindow& w) { return !w.state().document().activeTrip(); }},
             });
    // The preview opens with a toast; while a toast shows, taps under its layer do nothing (its
    // layout is being mended apart from this), so the row waits for it to go.
    runTable({{{"QS_TAB", "trail"}, {"QS_PUSH", "sampleTrip"}}, nullptr, nullptr},
             {
                 {"field.preview.keep",
                  [](AppWindow& w, StateFixture&) {
                      // Waits for the state's text and the toast item both, since it is the item
                      // on screen that keeps taps from the button.
                      EXPECT_TRUE(QTest::qWaitFor([&] { return w.state().shell().toastText().isEmpty() && !w.find("toast"); }, 4000));
                  },
                  "the sample trip is kept",
                  [](AppWindow& w) { return w.state().document().trips().size() == 1; }},
             });
}

// Covers the share page and the sheet its save button opens.
TEST(Taps, Share)
{
    // The sheet exists only after the image has been saved, so rows for the sheet's own buttons
    // tap save first.
    const Prepare sheetOpen = [](AppWindow& w, StateFixture&) { tap(w.ui, "field.share.save"); };
    // The dusk row chooses dawn first, so that its tap has something to change back. The three
    // switches are read from the control's own "on" property after one tap each, starting from
    // off.
    runTable({{{"QS_TAB", "trail"}}, withPlacesAndTrips, page(Route::tripShare("t1"))},
             {
                 {"field.share.style.dawn", nullptr, "dawn chosen",
                  [](AppWindow& w) { return w.find("field.share.style.dawn")->property("selected").toBool(); }},
                 {"field.share.style.dusk",
                  [](AppWindow& w, StateFixture&) { tap(w.ui, "field.share.style.dawn"); }, "dusk chosen again",
                  [](AppWindow& w) { return w.find("field.share.style.dusk")->property("selected").toBool(); }},
                 {"field.share.hideStats", nullptr, "the switch is on",
                  [](AppWindow& w) { return w.find("field.share.hideStats")->property("on").toBool(); }},
                 {"field.share.hideBrand", nullptr, "the switch is on",
                  [](AppWindow& w) { return w.find("field.share.hideBrand")->property("on").toBool(); }},
                 {"field.share.hideEndpoints", nullptr, "the switch is on",
                  [](AppWindow& w) { return w.find("field.share.hideEndpoints")->property("on").toBool(); }},
                 {"field.share.save", nullptr, "the share sheet shows on the image",
                  [](AppWindow& w) { return shows(w, "field.share.sheet"); }},
                 {"field.share.sheet.copy", sheetOpen, "the file is on the clipboard",
                  [](AppWindow&) { return QGuiApplication::clipboard()->text().endsWith(".png"); }},
                 {"field.share.sheet.close", sheetOpen, "the sheet is gone",
                  [](AppWindow& w) { return !shows(w, "field.share.sheet"); }},
                 {"field.share.sheet.saveCopy", sheetOpen, "the save dialog opens",
                  [](AppWindow& w) {
                      // Looked up as an object, not as an item of the window as in the other rows.
                      QObject* dialog = findObject(w.ui, "field.share.sheet.saveDialog");
                      // Finding the dialog object does not prove that it is open, so its visible
                      // property is read too.
                      return dialog && dialog->property("visible").toBool();
                  }},
                 {"backButton", nullptr, "back to the trip",
                  [](AppWindow& w) { return w.state().shell().currentPath().isEmpty(); }},
             });
}

// Covers the altitude and the sun page, each opened directly with sample mode on.
TEST(Taps, AltitudeAndSun)
{
    // The apply row asks for two things, the dialog gone and a toast showing, because a dialog
    // that merely closed would not show that the value was taken.
    runTable({{{"QS_TAB", "home"}, {"QS_SAMPLE", "1"}}, nullptr, page(Route::altimeter())},
             {
                 {"altitude.setReference", nullptr, "the reference dialog shows",
                  [](AppWindow& w) { return shows(w, "reference.dialog"); }},
                 {"reference.apply",
                  [](AppWindow& w, StateFixture&) {
                      tap(w.ui, "altitude.setReference");
                      // The field belongs to the dialog opened by the tap above, so it is waited
                      // for before its text is set.
                      QQuickItem* field = w.ui.waitFor("reference.field");
                      // Sets the text as a property instead of typing it; the row is about the
                      // apply button, which needs a number in the field.
                      field->setProperty("text", "1500");
                  },
                  "the reference is set and the dialog closes",
                  [](AppWindow& w) { return !shows(w, "reference.dialog") && !w.state().shell().toastText().isEmpty(); }},
                 {"backButton", nullptr, "back to the compass", [](AppWindow& w) { return w.state().shell().currentPath().isEmpty(); }},
             });
    // The close row opens the details first, since its effect, no dialog showing, would otherwise
    // hold before the tap.
    runTable({{{"QS_TAB", "home"}, {"QS_SAMPLE", "1"}}, nullptr, page(Route::celestial())},
             {
                 {"sun.details", nullptr, "the sun details show", [](AppWindow& w) { return shows(w, "sun.dialog"); }},
                 {"sun.dialog.close", [](AppWindow& w, StateFixture&) { tap(w.ui, "sun.details"); }, "the details close",
                  [](AppWindow& w) { return !shows(w, "sun.dialog"); }},
                 {"backButton", nullptr, "back to the compass", [](AppWindow& w) { return w.state().shell().currentPath().isEmpty(); }},
             });
}

// Covers the settings page and the way back from the legal pages it links to.
TEST(Taps, SettingsAndLegalPages)
{
    // Segments count from 0, so segment2 is the third theme. Sample data has two rows because both
    // the switch and the row's text must turn it on. For the alert, action must empty trips and
    // places, while cancel must close it and leave the 2 trips.
    runTable({{{"QS_TAB", "home"}}, withPlacesAndTrips, page(Route::settings())},
             {
                 {"field.settings.language/segment0", nullptr, "Chinese chosen",
                  [](AppWindow& w) { return w.state().document().prefs().language == Lang::zh; }},
                 {"field.settings.theme/segment2", nullptr, "the dark theme chosen",
                  [](AppWindow& w) { return w.state().document().prefs().theme == QSTheme::dark; }},
                 {"field.settings.units/segment1", nullptr, "imperial units chosen",
                  [](AppWindow& w) { return w.state().document().prefs().units == QSUnits::imperial; }},
                 {"field.settings.sampleData.switch", nullptr, "sample data on",
                  [](AppWindow& w) { return w.state().document().prefs().showSampleData == true; }},
                 {"field.settings.sampleData", nullptr, "sample data on (the row's text)",
                  [](AppWindow& w) { return w.state().document().prefs().showSampleData == true; }},
                 {"field.settings.reset", nullptr, "the reset alert shows",
                  [](AppWindow& w) { return shows(w, "field.settings.resetConfirm.action"); }},
                 {"field.settings.resetConfirm.action", [](AppWindow& w, StateFixture&) { tap(w.ui, "field.settings.reset"); },
                  "everything reset", [](AppWindow& w) { return w.state().document().trips().isEmpty() && w.state().document().places().isEmpty(); }},
                 {"field.settings.resetConfirm.cancel", [](AppWindow& w, StateFixture&) { tap(w.ui, "field.settings.reset"); },
                  "nothing reset",
                  [](AppWindow& w) { return !shows(w, "field.settings.resetConfirm.action") && w.state().document().trips().size() == 2; }},
                 {"field.settings.link.0", nullptr, "the about dialog shows", [](AppWindow& w) { return shows(w, "about.dialog"); }},
                 {"field.settings.link.1", nullptr, "help pushed", [](AppWindow& w) { return pushed(w, Route::Kind::help); }},
                 {"field.settings.link.2", nullptr, "privacy pushed", [](AppWindow& w) { return pushed(w, Route::Kind::privacy); }},
                 {"field.settings.link.3", nullptr, "terms pushed", [](AppWindow& w) { return pushed(w, Route::Kind::terms); }},
             });
    // One table per page, as a table opens a single page for its rows. The links that lead here
    // are tapped in the settings table above.
    for (const Route& legal : {Route::help(), Route::privacy(), Route::terms()}) {
        runTable({{{"QS_TAB", "home"}}, nullptr, page(legal)},
                 {
                     {"backButton", nullptr, "the page is dropped",
                      [](AppWindow& w) { return w.state().shell().currentPath().isEmpty(); }},
                 });
    }
}

// Taps the buttons inside dialogs that are open from the start; the ways to open them by tap are
// in the other tables. Where a dialog changes the document, confirm and cancel both have a row, so
// that cancel is shown to change nothing.
TEST(Taps, Dialogs)
{
    // Builds the screen for a dialog named in QS_DIALOG, over the common two places and two trips.
    const auto dialog = [](const char* value) {
        return Screen{{{"QS_TAB", "home"}, {"QS_DIALOG", value}}, withPlacesAndTrips, nullptr};
    };
    // No dialog in the shell's state counts as closed.
    runTable(dialog("about"), {{"about.close", nullptr, "closed", [](AppWindow& w) { return !w.state().shell().dialog(); }}});
    // Both buttons must close the help, with no fix ever sent.
    runTable(dialog("recordingNeedsFix"),
             {{"location.help.close", nullptr, "closed", [](AppWindow& w) { return !w.state().shell().dialog(); }},
              {"recording.retry", nullptr, "closed",
               [](AppWindow& w) { return !w.state().shell().dialog(); }}});
    // The dialog works on the first place, so "Summit" becomes "Top" on action. The cancel row
    // checks the old name as well as the closing.
    runTable(dialog("renamePlace"),
             {{"field.dialog.rename.footer/action",
               [](AppWindow& w, StateFixture&) { w.ui.waitFor("field.dialog.rename.field")->setProperty("text", "Top"); },
               "renamed", [](AppWindow& w) { return w.state().document().places().constFirst().name == "Top"; }},
              {"field.dialog.rename.footer/cancel", nullptr, "closed, the name kept",
               [](AppWindow& w) { return !w.state().shell().dialog() && w.state().document().places().constFirst().name == "Summit"; }}});
    // Uses the same dialog names as for a place, but the effect reads the first trip: "Ridge walk"
    // becomes "Col", or stays on cancel.
    runTable(dialog("renameTrip"),
             {{"field.dialog.rename.footer/action",
               [](AppWindow& w, StateFixture&) { w.ui.waitFor("field.dialog.rename.field")->setProperty("text", "Col"); },
               "renamed", [](AppWindow& w) { return w.state().document().trips().constFirst().name == "Col"; }},
              {"field.dialog.rename.footer/cancel", nullptr, "closed, the name kept",
               [](AppWindow& w) { return !w.state().shell().dialog() && w.state().document().trips().constFirst().name == "Ridge walk"; }}});
    // Of the two trips one is left after the action, and both after cancel.
    runTable(dialog("deleteTrip"),
             {{"field.dialog.confirm.footer/action", nullptr, "deleted",
               [](AppWindow& w) { return w.state().document().trips().size() == 1; }},
              {"field.dialog.confirm.footer/cancel", nullptr, "closed, nothing deleted",
               [](AppWindow& w) { return !w.state().shell().dialog() && w.state().document().trips().size() == 2; }}});
    // The two places become 3 on save. Whether this dialog shows is read from showsSavePlace(),
    // not from dialog() as for the others above.
    runTable(dialog("savePlace"),
             {{"field.savePlace.save", nullptr, "saved", [](AppWindow& w) { return w.state().document().places().size() == 3; }},
              {"field.savePlace.cancel", nullptr, "closed, nothing saved",
               [](AppWindow& w) { return !w.state().shell().showsSavePlace() && w.state().document().places().size() == 2; }}});
}
