// The list models of places and trips: their rows and roles follow every kind of change of the
// state's lists as the smallest model change (checked by QAbstractItemModelTester throughout), a
// recorded fix is one dataChanged of its row, and an import is one insertion per list.
#include "StateFixture.h"
#include "services/GPXImport.h"
#include "state/PlaceListModel.h"
#include "state/TripListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

/// Every signal a model can send about its rows, counted.
struct ModelSpy {
    explicit ModelSpy(QAbstractItemModel* m)
        : dataChanged(m, &QAbstractItemModel::dataChanged), inserted(m, &QAbstractItemModel::rowsInserted),
          removed(m, &QAbstractItemModel::rowsRemoved), reset(m, &QAbstractItemModel::modelReset),
          moved(m, &QAbstractItemModel::rowsMoved), layout(m, &QAbstractItemModel::layoutChanged)
    {
    }
    int structural() const { return inserted.count() + removed.count() + reset.count() + moved.count() + layout.count(); }
    QSignalSpy dataChanged, inserted, removed, reset, moved, layout;
};

QVariant roleOf(const QAbstractItemModel& m, int row, const char* role)
{
    return m.data(m.index(row, 0), m.roleNames().key(role));
}

QSPlace unnamed(const char* id) { return placeOf(id, ""); }

}  // namespace

TEST(PlaceListModel, RowsAndRolesFollowTheStateWithTheSmallestChange)
{
    StateFixture f;
    f.document.places = {placeOf("a", "Alp"), unnamed("b"), unnamed("c")};
    f.document.places[0].ele = 2100;
    auto state = f.make();
    PlaceListModel* model = state->placeList();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(roleOf(*model, 0, "placeId").toString(), "a");
    EXPECT_EQ(roleOf(*model, 0, "displayName").toString(), "Alp");
    EXPECT_EQ(roleOf(*model, 1, "displayName").toString(), "Place 2");
    EXPECT_EQ(roleOf(*model, 0, "ele").toDouble(), 2100);
    EXPECT_TRUE(std::isnan(roleOf(*model, 1, "ele").toDouble()));
    EXPECT_FALSE(roleOf(*model, 1, "hasElevation").toBool());

    {
        SCOPED_TRACE("target");
        ModelSpy spy(model);
        state->setTargetId(QString("c"));
        EXPECT_TRUE(roleOf(*model, 2, "isTarget").toBool());
        EXPECT_EQ(spy.dataChanged.count(), 1);
        EXPECT_EQ(spy.structural(), 0);
    }
    {
        SCOPED_TRACE("rename: one row");
        ModelSpy spy(model);
        state->renamePlace(state->places().at(1), "Col");
        EXPECT_EQ(roleOf(*model, 1, "displayName").toString(), "Col");
        ASSERT_EQ(spy.dataChanged.count(), 1);
        EXPECT_EQ(spy.dataChanged.first().at(0).toModelIndex().row(), 1);
        EXPECT_EQ(spy.structural(), 0);
    }
    {
        SCOPED_TRACE("delete: one removal, the rows behind renumbered");
        ModelSpy spy(model);
        state->deletePlace(state->places().at(0));
        EXPECT_EQ(spy.removed.count(), 1);
        EXPECT_EQ(spy.structural(), 1);
        EXPECT_EQ(model->count(), 2);
        EXPECT_EQ(roleOf(*model, 1, "displayName").toString(), "Place 2");
    }
    {
        SCOPED_TRACE("save: one insertion at the end");
        ModelSpy spy(model);
        QSignalSpy count(model, &PlaceListModel::countChanged);
        state->beginSavePlace(true);
        state->savePlace("New");
        EXPECT_EQ(spy.inserted.count(), 1);
        EXPECT_EQ(spy.structural(), 1);
        EXPECT_EQ(count.count(), 1);
        EXPECT_EQ(roleOf(*model, 2, "name").toString(), "New");
    }
    {
        SCOPED_TRACE("language: display names only");
        ModelSpy spy(model);
        state->updatePrefs([](QSPreferences& p) { p.theme = QSTheme::dark; });
        EXPECT_EQ(spy.dataChanged.count(), 0);
        state->updatePrefs([](QSPreferences& p) { p.language = Lang::zh; });
        EXPECT_EQ(spy.dataChanged.count(), 1);
        EXPECT_NE(roleOf(*model, 1, "displayName").toString(), "Place 2");
    }
    {
        SCOPED_TRACE("replaced by other places: one reset");
        ModelSpy spy(model);
        state->setPlaces({placeOf("x", "X")});
        EXPECT_EQ(spy.reset.count(), 1);
        EXPECT_EQ(spy.structural(), 1);
        EXPECT_EQ(model->idAt(0), "x");
        EXPECT_EQ(model->at(0).name, "X");
        EXPECT_EQ(model->at(5).id, "");
    }
}

TEST(PlaceListModel, DisplayNamesNumberByTheFirstEqualPlace)
{
    StateFixture f;
    auto state = f.make();
    const QSPlace twin = unnamed("t");
    state->setPlaces({unnamed("a"), twin, twin, placeOf("t", "Named twin"), unnamed("z")});
    const QList<QSPlace>& places = state->places();
    const char* expected[] = {"Place 1", "Place 2", "Place 2", "Named twin", "Place 5"};
    for (int i = 0; i < places.size(); ++i)
        EXPECT_EQ(state->placeDisplayName(places.at(i)), expected[i]) << i;
    EXPECT_EQ(state->placeDisplayName(unnamed("elsewhere")), "Place 1");
    // A copy of a place equal to one in the list is numbered like it.
    EXPECT_EQ(state->placeDisplayName(QSPlace(places.at(4))), "Place 5");
}

TEST(TripListModel, AFixChangesExactlyItsRowAndAnImportIsOneInsertion)
{
    StateFixture f;
    f.document.trips = {tripWithPoints("old", "Ridge", 3)};
    auto state = f.makeLive(fixNorth(0, 0));
    TripListModel* model = state->tripList();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    state->startRecording();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_TRUE(roleOf(*model, 1, "isActive").toBool());
    EXPECT_TRUE(roleOf(*model, 1, "isSelected").toBool());
    EXPECT_EQ(roleOf(*model, 1, "status").toString(), "active");
    EXPECT_EQ(roleOf(*model, 1, "displayName").toString(), "Trip 2");

    {
        SCOPED_TRACE("a recorded fix");
        ModelSpy spy(model);
        QSignalSpy whole(state.get(), &AppState::tripsChanged);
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
        state->finishTrip();
        EXPECT_EQ(spy.structural(), 0);
        EXPECT_EQ(roleOf(*model, 1, "status").toString(), "finished");
        EXPECT_FALSE(roleOf(*model, 1, "isActive").toBool());
        EXPECT_FALSE(roleOf(*model, 1, "endedAt").toString().isEmpty());
    }
    {
        SCOPED_TRACE("import: one insertion per list");
        PlaceListModel* places = state->placeList();
        QAbstractItemModelTester placeTester(places, QAbstractItemModelTester::FailureReportingMode::Fatal);
        GPXImportBundle bundle;
        for (int i = 0; i < 3; ++i)
            bundle.trips << tripWithPoints(qPrintable(QString("imp%1").arg(i)), "", 2);
        for (int i = 0; i < 500; ++i)
            bundle.places << unnamed(qPrintable(QString("w%1").arg(i)));
        ModelSpy tripSpy(model), placeSpy(places);
        state->applyImport(bundle);
        EXPECT_EQ(tripSpy.inserted.count(), 1);
        EXPECT_EQ(tripSpy.structural(), 1);
        EXPECT_EQ(placeSpy.inserted.count(), 1);
        EXPECT_EQ(placeSpy.structural(), 1);
        EXPECT_EQ(placeSpy.dataChanged.count(), 0);
        EXPECT_EQ(places->count(), 500);
        EXPECT_EQ(model->count(), 5);
        EXPECT_EQ(state->selectedTripId(), QString("imp2"));
        EXPECT_EQ(roleOf(*model, 4, "displayName").toString(), "Trip 5");
    }
    {
        SCOPED_TRACE("the same trips again: one change of every row");
        ModelSpy spy(model);
        state->setTrips(QList<QSTrip>(state->trips()) << tripWithPoints("more", "", 1));
        state->setTrips(state->trips().mid(0, 5));
        EXPECT_EQ(spy.inserted.count(), 1);
        EXPECT_EQ(spy.removed.count(), 1);
    }
}
