// Trip queries, rename and delete, GPX import, the sample preview and the demonstration walk.
#include "TripsFixture.h"

#include "model/StarterContent.h"
#include "model/TextTable.h"

#include <gtest/gtest.h>

namespace {

QSTrip named(QSTrip t, const char* name)
{
    t.name = name;
    return t;
}

}  // namespace

TEST(TripOperations, SelectedTripFallsBackToActiveThenLast)
{
    struct Case {
        const char* name;
        QList<QSTrip> trips;
        std::optional<QString> active, selected;
        std::optional<QString> expected;
    };
    const QSTrip a = tripOf("a", "recorded", QSTripStatus::finished);
    const QSTrip b = tripOf("b", "recorded", QSTripStatus::active);
    const QSTrip c = tripOf("c", "imported", QSTripStatus::finished);
    const Case cases[] = {
        {"selection", {a, b, c}, "b", "a", "a"},
        {"stale selection, active", {a, b, c}, "b", "gone", "b"},
        {"last", {a, b, c}, std::nullopt, std::nullopt, "c"},
        {"empty", {}, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        TripsFixture f;
        auto state = f.make();
        state->setTrips(cs.trips);
        state->setActiveTripId(cs.active);
        state->setSelectedTripId(cs.selected);
        const auto selected = state->selectedTrip();
        EXPECT_EQ(selected ? std::optional<QString>(selected->id) : std::nullopt, cs.expected);
    }
}

TEST(TripOperations, RenameByIdDeleteAndDisplayNames)
{
    TripsFixture f;
    f.document.trips = {tripOf("a", "recorded", QSTripStatus::finished), tripOf("b", "recorded", QSTripStatus::active),
                        tripOf("c", "imported", QSTripStatus::finished)};
    f.document.activeTripId = "b";
    f.document.selectedTripId = "c";
    auto state = f.make();

    EXPECT_EQ(state->tripDisplayName(state->trips().at(1)), "Trip 2");
    EXPECT_EQ(state->tripDisplayName(tripOf("x", "recorded", QSTripStatus::finished)), "Trip 1");
    EXPECT_EQ(state->tripDisplayName(named(state->trips().at(0), "Ridge")), "Ridge");

    // The trip changed after the dialog opened (a point was added): the rename still lands.
    const QSTrip asOpened = state->trips().at(1);
    QList<QSTrip> grown = state->trips();
    grown[1].segments[0].append(QSTripPoint{46.5, 9.8, {}, {}});
    state->setTrips(grown);
    state->renameTrip(asOpened, QString(50, 'n'));
    EXPECT_EQ(state->trips().at(1).name, QString(40, 'n'));
    EXPECT_EQ(state->toast(), "Trip renamed.");
    state->renameTrip(asOpened, "");
    EXPECT_EQ(state->tripDisplayName(state->trips().at(1)), "Trip 2");

    state->deleteTrip(state->trips().at(1));
    EXPECT_EQ(state->activeTripId(), std::nullopt);
    EXPECT_EQ(state->selectedTripId(), "c");
    state->deleteTrip(tripOf("c", "whatever", QSTripStatus::active));
    EXPECT_EQ(state->selectedTripId(), std::nullopt);
    EXPECT_EQ(state->trips().size(), 1);
    EXPECT_EQ(state->toast(), "Trip deleted.");
    state->flushSaves();
    EXPECT_EQ(f.stored().trips, state->trips());
}

TEST(TripOperations, ImportAppendsSelectsTheLastTripAndSaysHowMany)
{
    TripsFixture f;
    f.document.trips = {tripOf("old", "recorded", QSTripStatus::finished)};
    f.document.selectedTripId = "old";
    auto state = f.make();
    state->setSelectedTab(MainTab::home);
    state->requestGPXImport();
    EXPECT_EQ(state->selectedTab(), MainTab::trail);
    EXPECT_EQ(state->gpxImportRequest(), 1);

    state->startSamplePreview();
    GPXImportBundle bundle;
    bundle.trips = {tripOf("t1", "imported", QSTripStatus::finished), tripOf("t2", "imported", QSTripStatus::finished)};
    bundle.places = {placeOf("p1", "1", "imported"), placeOf("p2", "2", "imported"), placeOf("p3", "3", "imported")};
    state->applyImport(bundle);
    EXPECT_EQ(state->previewTrip(), std::nullopt);
    EXPECT_EQ(state->trips().size(), 3);
    EXPECT_EQ(state->trips().last().id, "t2");
    EXPECT_EQ(state->selectedTripId(), "t2");
    EXPECT_EQ(state->places().size(), 3);
    EXPECT_EQ(state->toast(), "Imported 2 trips and 3 places.");

    GPXImportBundle placesOnly;
    placesOnly.places = {placeOf("p4", "4", "imported")};
    state->applyImport(placesOnly);
    EXPECT_EQ(state->selectedTripId(), "t2");
    EXPECT_EQ(state->toast(), "Imported 0 trips and 1 places.");
}

TEST(TripOperations, SamplePreviewKeepAndOpen)
{
    TripsFixture f;
    f.document.trips = {tripOf("mine", "recorded", QSTripStatus::finished)};
    auto state = f.make();
    state->setSelectedTab(MainTab::home);

    state->openSampleTrip();  // nothing stored yet
    EXPECT_EQ(state->selectedTab(), MainTab::home);

    state->startSamplePreview();
    ASSERT_TRUE(state->previewTrip());
    const QString firstPreview = state->previewTrip()->id;
    EXPECT_EQ(state->previewTrip()->name, "Morteratsch ridge");
    EXPECT_EQ(state->selectedTab(), MainTab::trail);
    EXPECT_EQ(state->currentPath(), QList<Route>{Route::tripDetail(firstPreview)});
    EXPECT_EQ(state->selectedTrip()->id, firstPreview);
    EXPECT_TRUE(state->isPreviewTrip(firstPreview));
    EXPECT_EQ(state->trip(firstPreview)->segments, QList<QSSegment>{sampleTrackPoints()});
    EXPECT_EQ(state->trips().size(), 1);
    EXPECT_EQ(state->toast(), ::tr(Lang::en, K::fieldSamplePreviewReady));

    state->keepPreviewTrip();
    EXPECT_EQ(state->trips().size(), 2);
    EXPECT_EQ(state->storedSampleTrip()->id, firstPreview);
    EXPECT_EQ(state->selectedTripId(), firstPreview);
    EXPECT_EQ(state->toast(), ::tr(Lang::en, K::fieldSamplePreviewKept));

    state->startSamplePreview();
    EXPECT_NE(state->previewTrip()->id, firstPreview);
    state->keepPreviewTrip();
    EXPECT_EQ(state->trips().size(), 2);  // the stored copy is selected, nothing is added
    EXPECT_EQ(state->selectedTripId(), firstPreview);
    EXPECT_EQ(state->previewTrip(), std::nullopt);

    // From the page of another trip: that page is replaced; from an empty path: pushed.
    state->setCurrentPath({Route::settings(), Route::tripDetail("mine")});
    state->openSampleTrip();
    EXPECT_EQ(state->currentPath(), (QList<Route>{Route::settings(), Route::tripDetail(firstPreview)}));
    state->setSelectedTab(MainTab::places);
    state->openSampleTrip();
    EXPECT_EQ(state->currentPath(), QList<Route>{Route::tripDetail(firstPreview)});

    // Recording drops an unsaved preview; a preview is refused while a trip is active.
    state->startSamplePreview();
    f.location->send(LocationAvailability::active, fixNorth(0, 0));
    state->startRecording();
    EXPECT_EQ(state->previewTrip(), std::nullopt);
    state->startSamplePreview();
    EXPECT_EQ(state->previewTrip(), std::nullopt);
    EXPECT_EQ(state->toast(), "A trip is already in progress. Finish or delete it first.");
}

TEST(TripOperations, SampleWalkAddsPointsUpToFiveAndFinishes)
{
    TripsFixture f;
    QSTrip walk = tripOf("walk", "sample", QSTripStatus::active, {sampleWalkPoints().first(3)});
    QSTrip bare = tripOf("bare", "sample", QSTripStatus::active, {});
    f.document.trips = {walk, bare};
    f.document.activeTripId = "walk";
    f.clock = Instant::fromSecondsSince1970(1782907200.9);
    auto state = f.make();

    state->addNextSamplePoint();
    EXPECT_EQ(state->trips().at(0).segments.at(0), sampleWalkPoints().first(4));
    EXPECT_EQ(state->toast(), "Next preview track point added.");
    state->addNextSamplePoint();
    state->addNextSamplePoint();
    EXPECT_EQ(state->trips().at(0).segments.at(0), sampleWalkPoints());
    EXPECT_EQ(state->toast(), "All preview points have been added.");
    EXPECT_EQ(state->currentPosition().lat, 46.497);  // the walk ends at the demonstration position

    state->finishSampleWalk();
    EXPECT_EQ(state->trips().at(0).status, QSTripStatus::finished);
    EXPECT_EQ(state->trips().at(0).endedAt, "2026-07-01T12:00:00Z");
    EXPECT_EQ(state->activeTripId(), std::nullopt);
    EXPECT_EQ(state->toast(), "Preview trip finished.");
    state->addNextSamplePoint();
    EXPECT_EQ(state->toast(), "There is no trip in progress.");

    // An active walk without any point cannot be finished; its first point opens a segment.
    state->setActiveTripId(QString("bare"));
    state->finishSampleWalk();
    EXPECT_EQ(state->toast(), "There is no trip in progress.");
    EXPECT_EQ(state->trips().at(1).status, QSTripStatus::active);
    state->addNextSamplePoint();
    EXPECT_EQ(state->trips().at(1).segments, QList<QSSegment>{sampleWalkPoints().first(1)});
}
