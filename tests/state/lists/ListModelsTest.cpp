// The list models of places and trips: their rows and roles follow every kind of change of the
// state's lists as the smallest model change (checked by QAbstractItemModelTester throughout), a
// recorded fix is one dataChanged of its row, and an import is one insertion per list.
#include "StateFixture.h"
#include "services/GPXImport.h"
#include "state/PlaceListModel.h"
#include "state/TripListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

namespace {

/// Every signal a model can send about its rows, counted.
struct ModelSpy {
    // The spies connect here and count only what is sent from now on, so a ModelSpy has to be made
    // just before the change it watches. The blocks below each make their own, which starts the
    // counts at zero again.
    explicit ModelSpy(QAbstractItemModel* m)
        : dataChanged(m, &QAbstractItemModel::dataChanged), inserted(m, &QAbstractItemModel::rowsInserted), removed(m, &QAbstractItemModel::rowsRemoved), reset(m, &QAbstractItemModel::modelReset), moved(m, &QAbstractItemModel::rowsMoved), layout(m, &QAbstractItemModel::layoutChanged)
    {
    }
    // Adds up what alters the set or order of rows, leaving dataChanged out. Signals are counted,
    // not rows: an insertion of 10000 rows in one go counts as 1. A result of 1 together with one
    // `removed` therefore proves that no reset, move or second removal came with it.
    int structural() const { return inserted.count() + removed.count() + reset.count() + moved.count() + layout.count(); }
    // Kept in the order of the constructor's initialisers, since members are initialised in the
    // order they are declared.
    QSignalSpy dataChanged, inserted, removed, reset, moved, layout;
};

// Reads a role by the name QML uses for it, by searching roleNames() backwards from value to key.
// A name the model lacks gives key 0, which is Qt::DisplayRole, so a misspelt role reads as that
// role instead of failing here.
QVariant roleOf(const QAbstractItemModel& m, int row, const char* role)
{
    return m.data(m.index(row, 0), m.roleNames().key(role));
}

// The empty name is what makes the display name fall back to a number.
QSPlace unnamed(const char* id) { return placeOf(id, ""); }

}  // namespace

// The blocks build on each other: each starts from the rows the one before left, so moving or
// removing one changes the row numbers and names expected further down.
TEST(PlaceListModel, RowsAndRolesFollowTheStateWithTheSmallestChange)
{
    StateFixture f;
    // One named and two unnamed places: the name is shown as it is, while "b" in row 1 shows as
    // "Place 2", its row plus one.
    f.document.places = {placeOf("a", "Alp"), unnamed("b"), unnamed("c")};
    f.document.places[0].ele = 2100;
    auto state = f.make();
    PlaceListModel* model = state->document().placeList();
    // Follows the model's signals from here to the end of the test and aborts the run at the first
    // one that breaks the model contract, for example a row count that does not fit an announced
    // insertion.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(roleOf(*model, 0, "placeId").toString(), "a");
    EXPECT_EQ(roleOf(*model, 0, "displayName").toString(), "Alp");
    EXPECT_EQ(roleOf(*model, 1, "displayName").toString(), "Place 2");
    EXPECT_EQ(roleOf(*model, 0, "ele").toDouble(), 2100);
    // A missing elevation comes through the role as NaN, not as 0, which would be a valid height;
    // hasElevation tells the two apart.
    EXPECT_TRUE(std::isnan(roleOf(*model, 1, "ele").toDouble()));
    EXPECT_FALSE(roleOf(*model, 1, "hasElevation").toBool());

    {
        SCOPED_TRACE("target");
        ModelSpy spy(model);
        state->document().setTargetId(QString("c"));
        EXPECT_TRUE(roleOf(*model, 2, "isTarget").toBool());
        EXPECT_EQ(spy.dataChanged.count(), 1);
        EXPECT_EQ(spy.structural(), 0);
    }
    {
        SCOPED_TRACE("rename: one row");
        ModelSpy spy(model);
        state->document().renamePlace(state->document().places().at(1), "Col");
        EXPECT_EQ(roleOf(*model, 1, "displayName").toString(), "Col");
        // An ASSERT, because first() on the next line needs a recorded signal.
        ASSERT_EQ(spy.dataChanged.count(), 1);
        EXPECT_EQ(spy.dataChanged.first().at(0).toModelIndex().row(), 1);
        EXPECT_EQ(spy.structural(), 0);
    }
    {
        SCOPED_TRACE("delete: one removal, the rows behind renumbered");
        ModelSpy spy(model);
        state->document().deletePlace(state->document().places().at(0));
        EXPECT_EQ(spy.removed.count(), 1);
        EXPECT_EQ(spy.structural(), 1);
        EXPECT_EQ(model->count(), 2);
        // "c" moved from row 2 to row 1, so its name went from "Place 3" to "Place 2"; "Col" now
        // leads the list.
        EXPECT_EQ(roleOf(*model, 1, "displayName").toString(), "Place 2");
    }
    {
        SCOPED_TRACE("save: one insertion at the end");
        ModelSpy spy(model);
        QSignalSpy count(model, &PlaceListModel::countChanged);
        // The save is begun before it is given its name.
        state->sensors().beginSavePlace(true);
        state->sensors().savePlace("New");
        EXPECT_EQ(spy.inserted.count(), 1);
        EXPECT_EQ(spy.structural(), 1);
        EXPECT_EQ(count.count(), 1);
        // Two rows were left after the deletion, so the new place lands in row 2.
        EXPECT_EQ(roleOf(*model, 2, "name").toString(), "New");
    }
    {
        SCOPED_TRACE("language: display names only");
        ModelSpy spy(model);
        // A preference that no row shows must stay silent, or views would read their rows again
        // for nothing.
        state->document().updatePrefs([](QSPreferences& p) { p.theme = QSTheme::dark; });
        EXPECT_EQ(spy.dataChanged.count(), 0);
        state->document().updatePrefs([](QSPreferences& p) { p.language = Lang::zh; });
        EXPECT_EQ(spy.dataChanged.count(), 1);
        // Row 1 is still the unnamed "c", whose text is made from the language; a named row would
        // read the same in both.
        EXPECT_NE(roleOf(*model, 1, "displayName").toString(), "Place 2");
    }
    {
        SCOPED_TRACE("replaced by other places: one reset");
        ModelSpy spy(model);
        // The new list has no place in common with the old one, so there are no rows to keep and a
        // single reset stands for the whole exchange.
        state->document().setPlaces({placeOf("x", "X")});
        EXPECT_EQ(spy.reset.count(), 1);
        EXPECT_EQ(spy.structural(), 1);
        EXPECT_EQ(model->idAt(0), "x");
        EXPECT_EQ(model->at(0).name, "X");
        // A row past the end yields an empty place, so the caller needs no range check first.
        EXPECT_EQ(model->at(5).id, "");
    }
}

// The trip is long on purpose: the cost of a fix in signals must not grow with the points already
// recorded.
TEST(TripListModel, AFixIntoATenThousandPointTripIsOneDataChangedAndNoReset)
{
    StateFixture f;
    QSTrip walk = tripWithPoints("walk", "", 10000);
    // The trip's own status and the document's activeTripId are both set, so that the stored state
    // describes one and the same trip as running.
    walk.status = QSTripStatus::active;
    f.document.trips = {tripWithPoints("old", "", 2), walk};
    f.document.activeTripId = QString("walk");
    auto state = f.makeLive(fixNorth(0, 0));
    TripListModel* model = state->document().tripList();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Recording has to be running before the fixes below are sent; the assertion after it keeps a
    // failed resume from showing up as missing signals.
    state->recording().resumeRecording();  // the walk was interrupted by a relaunch
    ASSERT_TRUE(state->recording().isRecording());
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        ModelSpy spy(model);
        f.location->send(LocationAvailability::active, fixNorth(10.0 * i, 5.0 * i));
        // The signals are counted only after the turn has ended, when the fix has reached the
        // model.
        endTurn();
        ASSERT_EQ(spy.dataChanged.count(), 1);
        // "old" holds row 0, so the walk is row 1.
        EXPECT_EQ(spy.dataChanged.first().at(0).toModelIndex().row(), 1);
        EXPECT_EQ(spy.structural(), 0);
        EXPECT_EQ(roleOf(*model, 1, "pointCount").toInt(), 10000);  // held at the cap
    }
}

// Unnamed trips are numbered by their place in the list: a trip removed or put in front of others
// renumbers exactly the rows behind it, told by one dataChanged of their display name (a view
// reads a row again only when told).
TEST(TripListModel, RowsBehindARemovalOrInsertionAreRenumberedByOneDataChanged)
{
    const auto unnamedTrips = [](std::initializer_list<const char*> ids) {
        QList<QSTrip> trips;
        for (const char* id : ids)
            trips << tripWithPoints(id, "", 2);
        return trips;
    };
    // One change to the list t1 to t4 with the signals and names it must lead to. Rows are those
    // after the change for insertions and renumbering, and the row before it for a removal.
    struct Case {
        const char* what;
        std::function<void(AppState&)> change;
        int removedRow, insertedRow;          // -1: none
        int firstRenumbered, lastRenumbered;  // -1: no dataChanged
        QStringList shown;
    };
    // Deleting t2 removes row 1; t3 and t4 slide from rows 2 and 3 to 1 and 2, hence dataChanged 1
    // to 2. Putting t0 in front inserts row 0 and pushes the old four to rows 1 to 4. Deleting the
    // last trip or appending one leaves nothing behind the change, so no dataChanged may follow.
    const Case cases[] = {
        {"delete the second of four", [](AppState& s) { s.document().deleteTrip(*s.document().trip("t2")); }, 1, -1, 1, 2, {"Trip 1", "Trip 2", "Trip 3"}},
        {"delete the first of four", [](AppState& s) { s.document().deleteTrip(*s.document().trip("t1")); }, 0, -1, 0, 2, {"Trip 1", "Trip 2", "Trip 3"}},
        {"delete the last of four", [](AppState& s) { s.document().deleteTrip(*s.document().trip("t4")); }, 3, -1, -1, -1, {"Trip 1", "Trip 2", "Trip 3"}},
        {"one put in front", [&](AppState& s) { s.document().setTrips(unnamedTrips({"t0"}) + s.document().trips()); }, -1, 0, 1, 4, {"Trip 1", "Trip 2", "Trip 3", "Trip 4", "Trip 5"}},
        {"one appended", [&](AppState& s) { s.document().setTrips(s.document().trips() + unnamedTrips({"t5"})); }, -1, 4, -1, -1, {"Trip 1", "Trip 2", "Trip 3", "Trip 4", "Trip 5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StateFixture f;
        f.document.trips = unnamedTrips({"t1", "t2", "t3", "t4"});
        // A new state for each case, so that the rows always start as t1 to t4.
        auto state = f.make();
        TripListModel* model = state->document().tripList();
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        ModelSpy spy(model);
        c.change(*state);

        EXPECT_EQ(spy.structural(), 1);
        ASSERT_EQ(spy.removed.count(), c.removedRow >= 0 ? 1 : 0);
        if (c.removedRow >= 0) {
            // rowsRemoved carries parent, first and last; first and last being equal means exactly
            // one row went. rowsInserted below is read the same way.
            EXPECT_EQ(spy.removed.first().at(1).toInt(), c.removedRow);
            EXPECT_EQ(spy.removed.first().at(2).toInt(), c.removedRow);
        }
        ASSERT_EQ(spy.inserted.count(), c.insertedRow >= 0 ? 1 : 0);
        if (c.insertedRow >= 0) {
            EXPECT_EQ(spy.inserted.first().at(1).toInt(), c.insertedRow);
            EXPECT_EQ(spy.inserted.first().at(2).toInt(), c.insertedRow);
        }
        ASSERT_EQ(spy.dataChanged.count(), c.firstRenumbered >= 0 ? 1 : 0);
        if (c.firstRenumbered >= 0) {
            const QList<QVariant>& changed = spy.dataChanged.first();
            EXPECT_EQ(changed.at(0).toModelIndex().row(), c.firstRenumbered);
            EXPECT_EQ(changed.at(1).toModelIndex().row(), c.lastRenumbered);
            // Only the display name role may be named, so a view does not fetch the other roles of
            // the renumbered rows again.
            EXPECT_EQ(changed.at(2).value<QList<int>>(), QList<int>{TripListModel::DisplayNameRole});
        }
        // The names are read back from the model as well, because correct signals alone would not
        // show that the numbers are right.
        QStringList shown;
        for (int row = 0; row < model->rowCount(); ++row)
            shown << roleOf(*model, row, "displayName").toString();
        EXPECT_EQ(shown, c.shown);
    }
}

// The number comes from looking the place up by value, not from a row handed in, so equal places
// share the number of the first.
TEST(PlaceListModel, DisplayNamesNumberByTheFirstEqualPlace)
{
    StateFixture f;
    auto state = f.make();
    const QSPlace twin = unnamed("t");
    // The two twins at indexes 1 and 2 are equal, so both read "Place 2". The fourth shares only
    // their id and shows its own name. "z" at index 4 still counts all those before it and is
    // "Place 5".
    state->document().setPlaces({unnamed("a"), twin, twin, placeOf("t", "Named twin"), unnamed("z")});
    const QList<QSPlace>& places = state->document().places();
    const char* expected[] = {"Place 1", "Place 2", "Place 2", "Named twin", "Place 5"};
    for (int i = 0; i < places.size(); ++i)
        EXPECT_EQ(state->document().placeDisplayName(places.at(i)), expected[i]) << i;
    // An unnamed place that is not in the list gets the number 1.
    EXPECT_EQ(state->document().placeDisplayName(unnamed("elsewhere")), "Place 1");
    // A copy of a place equal to one in the list is numbered like it.
    EXPECT_EQ(state->document().placeDisplayName(QSPlace(places.at(4))), "Place 5");
}

TEST(TripListModel, AFixChangesExactlyItsRowAndAnImportIsOneInsertion)
{
    StateFixture f;
    f.document.trips = {tripWithPoints("old", "Ridge", 3)};
    auto state = f.makeLive(fixNorth(0, 0));
    TripListModel* model = state->document().tripList();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Recording adds a trip behind "old" and makes it both active and selected; being unnamed in
    // row 1, it shows as "Trip 2".
    state->recording().startRecording();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_TRUE(roleOf(*model, 1, "isActive").toBool());
    EXPECT_TRUE(roleOf(*model, 1, "isSelected").toBool());
    EXPECT_EQ(roleOf(*model, 1, "status").toString(), "active");
    EXPECT_EQ(roleOf(*model, 1, "displayName").toString(), "Trip 2");

    {
        SCOPED_TRACE("a recorded fix");
        ModelSpy spy(model);
        // Counts the signal for the trips as a whole, which a single fix must not raise: its
        // listeners would go through the full list at each recorded point.
        QSignalSpy whole(&state->document(), &DocumentState::tripsChanged);
        f.location->send(LocationAvailability::active, fixNorth(10, 5));
        endTurn();
        ASSERT_EQ(spy.dataChanged.count(), 1);
        EXPECT_EQ(spy.dataChanged.first().at(0).toModelIndex().row(), 1);
        EXPECT_EQ(spy.dataChanged.first().at(1).toModelIndex().row(), 1);
        EXPECT_EQ(spy.structural(), 0);
        EXPECT_EQ(whole.count(), 0);
        EXPECT_EQ(roleOf(*model, 1, "pointCount").toInt(), 2);
    }
    {
        SCOPED_TRACE("finish: one row, the active flag with it");
        ModelSpy spy(model);
        // Finishing alters the row where it stands: status, active flag and end time change, but
        // the trip is neither removed nor moved.
        state->recording().finishTrip();
        EXPECT_EQ(spy.structural(), 0);
        EXPECT_EQ(roleOf(*model, 1, "status").toString(), "finished");
        EXPECT_FALSE(roleOf(*model, 1, "isActive").toBool());
        EXPECT_FALSE(roleOf(*model, 1, "endedAt").toString().isEmpty());
    }
    {
        SCOPED_TRACE("import: one insertion per list");
        PlaceListModel* places = state->document().placeList();
        QAbstractItemModelTester placeTester(places, QAbstractItemModelTester::FailureReportingMode::Fatal);
        GPXImportBundle bundle;
        for (int i = 0; i < 3; ++i)
            bundle.trips << tripWithPoints(qPrintable(QString("imp%1").arg(i)), "", 2);
        for (int i = 0; i < 10000; ++i)
            bundle.places << unnamed(qPrintable(QString("w%1").arg(i)));
        ModelSpy tripSpy(model), placeSpy(places);
        state->document().applyImport(bundle);
        EXPECT_EQ(tripSpy.inserted.count(), 1);
        EXPECT_EQ(tripSpy.structural(), 1);
        EXPECT_EQ(placeSpy.inserted.count(), 1);
        EXPECT_EQ(placeSpy.structural(), 1);
        // The place list was empty before, so no existing row is renumbered.
        EXPECT_EQ(placeSpy.dataChanged.count(), 0);
        EXPECT_EQ(places->count(), 10000);
        EXPECT_EQ(model->count(), 5);
        // The last of the imported trips becomes the selected one.
        EXPECT_EQ(state->document().selectedTripId(), QString("imp2"));
        // Two trips plus three imported make five rows; the last is unnamed and takes its number
        // from row 4.
        EXPECT_EQ(roleOf(*model, 4, "displayName").toString(), "Trip 5");
    }
    {
        SCOPED_TRACE("the same trips again: one change of every row");
        ModelSpy spy(model);
        // One more trip at the end, then the list cut back to the first five: rows already known
        // are matched, so the two calls give one insertion and one removal.
        state->document().setTrips(QList<QSTrip>(state->document().trips()) << tripWithPoints("more", "", 1));
        state->document().setTrips(state->document().trips().mid(0, 5));
        EXPECT_EQ(spy.inserted.count(), 1);
        EXPECT_EQ(spy.removed.count(), 1);
    }
}
