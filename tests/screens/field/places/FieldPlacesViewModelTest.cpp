// The places page model without a window: its rows and their texts over a scripted state, how the
// rows follow fixes, lists and languages (checked by QAbstractItemModelTester throughout), and the
// page's actions.
#include "StateFixture.h"
#include "AttachParts.h"
#include "screens/field/FieldPlacesViewModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

QSPlace placeAt(const char* id, const char* name, double lat, double lon)
{
    QSPlace p = placeOf(id, name);
    p.lat = lat;
    p.lon = lon;
    return p;
}

// The kind is what gets a trip into the routes section; the trip in these tests that keeps the
// kind tripOf gives it gets no row.
QSTrip routeOf(const char* id)
{
    QSTrip t = tripOf(id, "imported", QSTripStatus::finished);
    t.kind = QStringLiteral("route");
    return t;
}

// The page model attached to a state, with Qt's model tester watching its rows. In Fatal mode a
// row signal that doesn't match the model's contents aborts the run, so each test also checks the
// insert, remove and change signals it causes. The model is attached to the caller's state, which
// therefore has to outlive the page; the tests declare the state first.
struct Page {
    explicit Page(AppState& state)
    {
        attachParts(model, &state);
        tester.emplace(model.rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    // Reads a row's value by role name, as a view's delegate would. Everything comes back as text,
    // so flags read "true" or "false" and counts read as digits. A misspelt name finds no key and
    // falls back to role 0, Qt's display role, instead of failing.
    QString role(int row, const char* name) const
    {
        const FieldPlacesRowModel& rows = *const_cast<FieldPlacesViewModel&>(model).rows();
        return rows.data(rows.index(row), rows.roleNames().key(name)).toString();
    }
    QStringList column(const char* name) const
    {
        QStringList out;
        for (int row = 0; row < model.rows()->count(); ++row)
            out << role(row, name);
        return out;
    }
    // Mutable lets the const helpers above reach the row model through a non-const page model.
    mutable FieldPlacesViewModel model;
    // Optional because the tester can only be built once the model is attached, in the
    // constructor's body. Declared after the model, it is destroyed first and never watches a dead
    // one.
    std::optional<QAbstractItemModelTester> tester;
};

/// The row signals of one model, counted.
struct RowSignals {
    explicit RowSignals(QAbstractItemModel* m)
        : changed(m, &QAbstractItemModel::dataChanged), inserted(m, &QAbstractItemModel::rowsInserted), removed(m, &QAbstractItemModel::rowsRemoved), reset(m, &QAbstractItemModel::modelReset)
    {
    }
    QSignalSpy changed, inserted, removed, reset;
};

const QString nbsp = QStringLiteral("\u00A0");

}  // namespace

TEST(FieldPlacesViewModel, RowsShowTargetPlacesAndRoutesWithTheirTexts)
{
    StateFixture f;
    // b has no name and is titled by its position in the stored list, "Place 2", although it is
    // shown first as the target. The markup in c's name must come through unchanged as plain text.
    f.document.places = {placeAt("a", "Alp", 46.51, 9.84), placeAt("b", "", 46.5, 9.85),
                         placeAt("c", "<b>x</b>", 46.497, 9.841)};
    f.document.targetId = QStringLiteral("b");
    f.document.trips = {tripOf("t", "recorded", QSTripStatus::finished), routeOf("r1"), routeOf("r2")};
    // The first fix has the same coordinates as c, which is why c reads "At this position" below.
    auto state = f.makeLive(fixAt(46.497, 9.841));
    Page page(*state);

    EXPECT_EQ(page.column("kind"), (QStringList{"heading", "sourceLine", "targetCard", "groupLabel", "place", "place",
                                                "groupLabel", "route", "route"}));
    // Rows that stand for no stored record, such as headings and group labels, have an empty id.
    EXPECT_EQ(page.column("recordId"), (QStringList{"", "", "b", "", "a", "c", "", "r1", "r2"}));
    EXPECT_EQ(page.column("title").mid(2, 5), (QStringList{"Place 2", "Other places", "Alp", "<b>x</b>", "Routes"}));
    // Group labels carry the size of their group; place rows report 0.
    EXPECT_EQ(page.column("count").mid(3, 4), (QStringList{"2", "0", "0", "2"}));
    EXPECT_EQ(page.column("isLast"), (QStringList{"false", "false", "false", "false", "false", "true", "false",
                                                  "false", "true"}));
    // b is 0.003 degrees north and 0.009 degrees east of the fix, about 334 m and 689 m: together
    // 765 m at 64 degrees.
    EXPECT_EQ(page.role(2, "detail"), "64\u00B0 \u00B7 765 m");
    EXPECT_EQ(page.role(4, "detail"), "46.51000\u00B0 N \u00B7 9.84000\u00B0 E \u00B7 1.45" + nbsp + "km");
    EXPECT_EQ(page.role(5, "detail"), "46.49700\u00B0 N \u00B7 9.84100\u00B0 E \u00B7 At" + nbsp + "this" + nbsp + "position");
    EXPECT_EQ(page.role(4, "accessibleName"), "Set as target \u00B7 Alp");
    EXPECT_EQ(page.role(4, "accessibleDescription"), "Rename / Delete place");
    EXPECT_EQ(page.model.title(), "Places");

    // Location denied outside sample mode: no distance anywhere.
    f.location->send(LocationAvailability::denied, std::nullopt);
    // No endTurn comes before these checks: the texts have to be right as soon as the location
    // changes, unlike list changes, which wait for the end of the turn.
    EXPECT_EQ(page.role(2, "detail"), "Location unavailable; direction cannot be shown.");
    EXPECT_TRUE(page.role(4, "detail").endsWith(" \u00B7 Location" + nbsp + "unavailable"));
    EXPECT_TRUE(page.role(5, "detail").endsWith(" \u00B7 Location" + nbsp + "unavailable"));
}

TEST(FieldPlacesViewModel, TripsStillBeingReadAreWaitedForOnlyWhenTheyMayShow)
{
    const struct {
        const char* name;
        QList<QSPlace> places;
        QList<QSTrip> trips;
        // Whether building the page has to finish the deferred reading of the trips. With places
        // and no route the trips add no row, so they must still be pending afterwards.
        bool waits;
        QStringList kinds;
    } cases[] = {
        {"places and no route", {placeOf("a", "Alp")}, {tripOf("t", "recorded", QSTripStatus::finished)}, false, {"heading", "sourceLine", "groupLabel", "place"}},
        {"a route", {placeOf("a", "Alp")}, {tripOf("t", "recorded", QSTripStatus::finished), routeOf("r")}, true, {"heading", "sourceLine", "groupLabel", "place", "groupLabel", "route"}},
        {"no place: the trips decide whether the page is empty", {}, {tripOf("t", "recorded", QSTripStatus::finished)}, true, {"heading", "sourceLine"}},
    };
    for (const auto& c : cases) {
        StateFixture f;
        f.deferTrips = true;
        f.document.places = c.places;
        f.document.trips = c.trips;
        auto state = f.make();
        // Without trips still pending here, the check after the page is built would prove nothing.
        ASSERT_TRUE(state->document().tripsPending()) << c.name;
        Page page(*state);
        EXPECT_EQ(page.column("kind"), c.kinds) << c.name;
        EXPECT_EQ(state->document().tripsPending(), !c.waits) << c.name;
    }
}

TEST(FieldPlacesViewModel, SampleModeMeasuresFromTheSamplePosition)
{
    StateFixture f(Env{{"QS_SAMPLE", ""}});
    f.document.places = {placeAt("here", "Here", DocumentState::sampleLatitude, DocumentState::sampleLongitude)};
    f.document.targetId = QStringLiteral("here");
    auto state = f.make();
    Page page(*state);
    // The only place is the target, so neither a group label nor a place row follows the card.
    EXPECT_EQ(page.column("kind"), (QStringList{"heading", "sourceLine", "targetCard"}));
    EXPECT_EQ(page.role(2, "detail"), "At this position");
    EXPECT_TRUE(page.model.positionAvailable());
}

TEST(FieldPlacesViewModel, AFixIsOneDataChangedOfThePlaceRows)
{
    StateFixture f;
    // Many unnamed places, each 0.001 degrees further north, so that one signal per row would show
    // up clearly in the count.
    for (int i = 0; i < 1000; ++i)
        f.document.places.append(placeAt(qPrintable(QString::number(i)), "", 46 + i * 0.001, 9.8));
    f.document.trips = {routeOf("r")};
    auto state = f.makeLive(fixAt(46.497, 9.841));
    Page page(*state);
    // The five others are heading, source line, places label, routes label and the route. Places
    // therefore fill rows 3 to 1002.
    ASSERT_EQ(page.model.rows()->count(), 1000 + 5);
    EXPECT_EQ(page.role(1002, "title"), "Place 1000");
    const QString before = page.role(3, "detail");

    RowSignals spy(page.model.rows());
    f.location->send(LocationAvailability::active, fixAt(46.6, 9.841));
    // Lets work queued for the end of the turn run, so a late second signal would be counted too.
    endTurn();
    // One signal spans exactly the place rows; the labels and the route don't depend on the
    // position and stay out of it.
    ASSERT_EQ(spy.changed.count(), 1);
    EXPECT_EQ(spy.changed[0][0].toModelIndex().row(), 3);
    EXPECT_EQ(spy.changed[0][1].toModelIndex().row(), 1002);
    EXPECT_EQ(spy.inserted.count() + spy.removed.count() + spy.reset.count(), 0);
    EXPECT_NE(page.role(3, "detail"), before);
}

TEST(FieldPlacesViewModel, ListChangesAreOneRebuildPerTurnWithoutAReset)
{
    StateFixture f;
    f.document.places = {placeOf("a", "A"), placeOf("b", "B")};
    auto state = f.make();
    Page page(*state);
    RowSignals spy(page.model.rows());

    // An import's burst: many list changes in one turn, one rebuild after it.
    QList<QSPlace> places = state->document().places();
    for (int i = 0; i < 200; ++i) {
        places.append(placeOf(qPrintable("i" + QString::number(i)), ""));
        state->document().setPlaces(places);
    }
    // Still heading, source line, label, A and B: the 200 calls to setPlaces have not touched the
    // rows yet.
    EXPECT_EQ(page.model.rows()->count(), 5);
    EXPECT_EQ(page.role(3, "title"), "A");  // stale rows still find their records
    endTurn();
    ASSERT_EQ(spy.inserted.count(), 1);
    // The two rows already shown stay, and the new ones arrive as one range: 5 to 204 is 200 rows.
    EXPECT_EQ(spy.inserted[0][1].toInt(), 5);
    EXPECT_EQ(spy.inserted[0][2].toInt(), 204);
    // Places start at row 3, so row 204 holds place 204 - 3 + 1 = 202.
    EXPECT_EQ(page.role(205 - 1, "title"), "Place 202");

    // Targeting a place: the card comes, the place's row goes, the title turns "Other places".
    page.model.toggleTarget("b");
    endTurn();
    EXPECT_EQ(page.column("kind").mid(0, 5), (QStringList{"heading", "sourceLine", "targetCard", "groupLabel", "place"}));
    EXPECT_EQ(page.role(2, "title"), "B");
    EXPECT_EQ(page.role(3, "title"), "Other places");
    EXPECT_EQ(page.role(4, "recordId"), "a");
    EXPECT_EQ(page.role(5, "recordId"), "i0");
    EXPECT_EQ(*state->shell().toast(), "Target set.");
    // A reset would make an attached view rebuild all its rows, so even a change of sections has
    // to go out as inserts, removes and changes.
    EXPECT_EQ(spy.reset.count(), 0);

    // Everything gone: the empty card.
    state->document().setPlaces({});
    endTurn();
    EXPECT_EQ(page.column("kind"), (QStringList{"heading", "sourceLine", "emptyCard"}));
    EXPECT_EQ(spy.reset.count(), 0);
}

TEST(FieldPlacesViewModel, LanguageChangeRefreshesEveryRow)
{
    StateFixture f;
    f.document.places = {placeOf("a", "")};
    auto state = f.make();
    Page page(*state);
    RowSignals spy(page.model.rows());
    // Checked without endTurn: a language change leaves the rows in place and refreshes their
    // texts at once.
    state->document().updatePrefs([](QSPreferences& p) { p.language = Lang::zh; });
    ASSERT_GE(spy.changed.count(), 1);
    // Row 3 is the last one, after heading, source line and label, so the change reaches the end
    // of the list.
    EXPECT_EQ(spy.changed.last()[1].toModelIndex().row(), 3);
    EXPECT_EQ(page.column("title").mid(2), (QStringList{"全部地点", "地点 1"}));
    EXPECT_EQ(page.model.title(), "地点");
}

TEST(FieldPlacesViewModel, ActionsFindTheirRecordsById)
{
    StateFixture f;
    f.document.places = {placeOf("a", "Alp"), placeOf("u", "")};
    f.document.targetId = QStringLiteral("a");
    f.document.trips = {routeOf("r")};
    auto state = f.make();
    Page page(*state);

    // The rename field gets the stored name, here empty, and not the "Place 2" that the list shows
    // as a title.
    page.model.askRename("u");
    EXPECT_EQ(state->shell().savePlaceName(), "");
    // Asserted because the next line reads through the dialog, which would be undefined if none
    // were open.
    ASSERT_TRUE(state->shell().dialog());
    EXPECT_EQ(state->shell().dialog()->id(), "renamePlace-u");
    page.model.askRename("a");
    EXPECT_EQ(state->shell().savePlaceName(), "Alp");
    // The rename dialog is still open here; the delete dialog takes its place.
    page.model.askDelete("u");
    EXPECT_EQ(state->shell().dialog()->id(), "deletePlace-u");

    // A place removed while its menu was open: nothing opens.
    state->shell().setDialog(std::nullopt);
    // A marker value: a rename that wrote the name before finding the place would overwrite it.
    state->shell().setSavePlaceName("kept");
    page.model.askRename("gone");
    page.model.askDelete("gone");
    page.model.toggleTarget("gone");
    EXPECT_FALSE(state->shell().dialog());
    EXPECT_EQ(state->shell().savePlaceName(), "kept");
    // An unknown id must neither become the target nor clear the present one.
    EXPECT_EQ(state->document().targetId(), "a");

    page.model.clearTarget();
    EXPECT_FALSE(state->document().targetId());
    EXPECT_EQ(*state->shell().toast(), "Target cleared.");

    state->shell().setSelectedTab(MainTab::home);
    QSignalSpy tab(&state->shell(), &ShellState::selectedTabChanged);
    // Home is already selected, so the call must not signal a tab change.
    page.model.openCompass();
    EXPECT_EQ(tab.count(), 0);
    state->shell().setSelectedTab(MainTab::places);
    page.model.openCompass();
    EXPECT_EQ(state->shell().selectedTab(), MainTab::home);

    state->shell().setSelectedTab(MainTab::places);
    // The route's detail page goes onto the path of the places tab, so going back returns to this
    // list; the trail tab's path stays empty.
    page.model.openRoute("r");
    EXPECT_EQ(state->document().selectedTripId(), "r");
    EXPECT_EQ(state->shell().path(MainTab::places), QList<Route>{Route::tripDetail("r")});
    EXPECT_TRUE(state->shell().path(MainTab::trail).isEmpty());
    page.model.openRoute("gone");
    // The unknown id adds nothing, so the one entry is the detail page of r from before.
    EXPECT_EQ(state->shell().path(MainTab::places).size(), 1);
}
