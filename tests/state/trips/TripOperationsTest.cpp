// Trip queries, rename and delete, GPX import, the sample preview and the demonstration walk.
#include "TripsFixture.h"

#include "model/StarterContent.h"
#include "model/TextTable.h"

#include <gtest/gtest.h>

namespace {

// Takes the trip by value, so the name lands on a copy and the stored trip it came from stays
// unnamed.
QSTrip named(QSTrip t, const char* name)
{
    t.name = name;
    return t;
}

}  // namespace

// Each row sets the list and the two ids directly, then compares the id of the trip that
// selectedTrip() resolves to. The order under test is the selected id, then the active id, then
// the last trip in the list, and nothing for an empty list.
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
    // The rows are built so that each fallback gives a different answer. In the first, "a" is
    // neither active nor last, so it can come only from the selection. In the second, "gone"
    // matches no trip, and the active "b" must win over the last trip "c".
    const Case cases[] = {
        {"selection", {a, b, c}, "b", "a", "a"},
        {"stale selection, active", {a, b, c}, "b", "gone", "b"},
        {"last", {a, b, c}, std::nullopt, std::nullopt, "c"},
        {"empty", {}, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        // A fresh fixture and state for each row keep the ids of one case from leaking into the
        // next.
        TripsFixture f;
        auto state = f.make();
        state->document().setTrips(cs.trips);
        state->document().setActiveTripId(cs.active);
        state->document().setSelectedTripId(cs.selected);
        const auto selected = state->document().selectedTrip();
        EXPECT_EQ(selected ? std::optional<QString>(selected->id) : std::nullopt, cs.expected);
    }
}

// Rename and delete are given a trip value but must find the stored trip by its id, so the test
// passes in values that no longer match what is stored. It also ties the fallback display name to
// the position in the list.
TEST(TripOperations, RenameByIdDeleteAndDisplayNames)
{
    TripsFixture f;
    f.document.trips = {tripOf("a", "recorded", QSTripStatus::finished), tripOf("b", "recorded", QSTripStatus::active),
                        tripOf("c", "imported", QSTripStatus::finished)};
    f.document.activeTripId = "b";
    f.document.selectedTripId = "c";
    auto state = f.make();

    // An unnamed trip is shown by its position counted from one, so "b" at index 1 reads "Trip 2".
    // A trip that is not in the list, such as "x" below, reads "Trip 1".
    EXPECT_EQ(state->document().tripDisplayName(state->document().trips().at(1)), "Trip 2");
    EXPECT_EQ(state->document().tripDisplayName(tripOf("x", "recorded", QSTripStatus::finished)), "Trip 1");
    EXPECT_EQ(state->document().tripDisplayName(named(state->document().trips().at(0), "Ridge")), "Ridge");

    // The trip changed after the dialog opened (a point was added): the rename still lands.
    const QSTrip asOpened = state->document().trips().at(1);
    // The list is copied, changed and set back whole, while asOpened keeps the old segments. A
    // rename that compared whole trips would no longer find "b". The append needs tripOf to give
    // the trip a first segment.
    QList<QSTrip> grown = state->document().trips();
    grown[1].segments[0].append(QSTripPoint{46.5, 9.8, {}, {}});
    state->document().setTrips(grown);
    // Fifty characters go in and forty are kept, so the stored name is cut to the limit and the
    // rename is not refused.
    state->document().renameTrip(asOpened, QString(50, 'n'));
    EXPECT_EQ(state->document().trips().at(1).name, QString(40, 'n'));
    EXPECT_EQ(state->shell().toast(), "Trip renamed.");
    // An empty name is accepted and brings back the numbered name.
    state->document().renameTrip(asOpened, "");
    EXPECT_EQ(state->document().tripDisplayName(state->document().trips().at(1)), "Trip 2");

    // Deleting the active trip clears the active id but must leave the selection on "c" alone.
    state->document().deleteTrip(state->document().trips().at(1));
    EXPECT_EQ(state->document().activeTripId(), std::nullopt);
    EXPECT_EQ(state->document().selectedTripId(), "c");
    // Only the id matches the stored trip; the source text and the status differ on purpose.
    // Deleting it clears the selection and leaves one trip, "a".
    state->document().deleteTrip(tripOf("c", "whatever", QSTripStatus::active));
    EXPECT_EQ(state->document().selectedTripId(), std::nullopt);
    EXPECT_EQ(state->document().trips().size(), 1);
    EXPECT_EQ(state->shell().toast(), "Trip deleted.");
    // The flush has to come before f.stored() is read, so that the comparison does not depend on
    // when a pending save would run.
    state->document().flushSaves();
    EXPECT_EQ(f.stored().trips, state->document().trips());
}

TEST(TripOperations, ImportAppendsSelectsTheLastTripAndSaysHowMany)
{
    TripsFixture f;
    f.document.trips = {tripOf("old", "recorded", QSTripStatus::finished)};
    f.document.selectedTripId = "old";
    auto state = f.make();
    // Starting from the home tab makes the switch to the trail tab visible.
    state->shell().setSelectedTab(MainTab::home);
    state->shell().requestGPXImport();
    EXPECT_EQ(state->shell().selectedTab(), MainTab::trail);
    EXPECT_EQ(state->shell().gpxImportRequest(), 1);

    // A preview is open when the import arrives, so the check below proves that importing closes
    // it.
    state->document().startSamplePreview();
    GPXImportBundle bundle;
    bundle.trips = {tripOf("t1", "imported", QSTripStatus::finished), tripOf("t2", "imported", QSTripStatus::finished)};
    bundle.places = {placeOf("p1", "1", "imported"), placeOf("p2", "2", "imported"), placeOf("p3", "3", "imported")};
    state->document().applyImport(bundle);
    EXPECT_EQ(state->document().previewTrip(), std::nullopt);
    // One trip was there before and two are appended, which gives three with "t2" last and
    // selected.
    EXPECT_EQ(state->document().trips().size(), 3);
    EXPECT_EQ(state->document().trips().last().id, "t2");
    EXPECT_EQ(state->document().selectedTripId(), "t2");
    EXPECT_EQ(state->document().places().size(), 3);
    EXPECT_EQ(state->shell().toast(), "Imported 2 trips and 3 places.");

    // With no trips in the bundle there is nothing new to select, so the selection stays on "t2".
    // The message still gives both counts, zero included.
    GPXImportBundle placesOnly;
    placesOnly.places = {placeOf("p4", "4", "imported")};
    state->document().applyImport(placesOnly);
    EXPECT_EQ(state->document().selectedTripId(), "t2");
    EXPECT_EQ(state->shell().toast(), "Imported 0 trips and 1 places.");
}

// Follows one sample trip from an unsaved preview to a stored trip and then through opening it
// from different pages. The steps build on each other: firstPreview is the id that the later
// checks expect to survive.
TEST(TripOperations, SamplePreviewKeepAndOpen)
{
    TripsFixture f;
    f.document.trips = {tripOf("mine", "recorded", QSTripStatus::finished)};
    auto state = f.make();
    state->shell().setSelectedTab(MainTab::home);

    state->document().openSampleTrip();  // nothing stored yet
    EXPECT_EQ(state->shell().selectedTab(), MainTab::home);

    state->document().startSamplePreview();
    // Asserted, not just expected, because the following lines dereference the preview.
    ASSERT_TRUE(state->document().previewTrip());
    const QString firstPreview = state->document().previewTrip()->id;
    EXPECT_EQ(state->document().previewTrip()->name, "Morteratsch ridge");
    EXPECT_EQ(state->shell().selectedTab(), MainTab::trail);
    EXPECT_EQ(state->shell().currentPath(), QList<Route>{Route::tripDetail(firstPreview)});
    EXPECT_EQ(state->document().selectedTrip()->id, firstPreview);
    // While it is a preview, the trip can be found by id and counts as the selected trip, yet the
    // stored list still holds just "mine".
    EXPECT_TRUE(state->document().isPreviewTrip(firstPreview));
    EXPECT_EQ(state->document().trip(firstPreview)->segments, QList<QSSegment>{sampleTrackPoints()});
    EXPECT_EQ(state->document().trips().size(), 1);
    EXPECT_EQ(state->shell().toast(), ::tr(Lang::en, K::fieldSamplePreviewReady));

    // Keeping the preview stores it under the id it already had, so the page opened for it stays
    // valid.
    state->document().keepPreviewTrip();
    EXPECT_EQ(state->document().trips().size(), 2);
    EXPECT_EQ(state->document().storedSampleTrip()->id, firstPreview);
    EXPECT_EQ(state->document().selectedTripId(), firstPreview);
    EXPECT_EQ(state->shell().toast(), ::tr(Lang::en, K::fieldSamplePreviewKept));

    // The second preview gets an id of its own, which lets the checks after keeping it tell the
    // stored copy from the discarded one.
    state->document().startSamplePreview();
    EXPECT_NE(state->document().previewTrip()->id, firstPreview);
    state->document().keepPreviewTrip();
    EXPECT_EQ(state->document().trips().size(), 2);  // the stored copy is selected, nothing is added
    EXPECT_EQ(state->document().selectedTripId(), firstPreview);
    EXPECT_EQ(state->document().previewTrip(), std::nullopt);

    // From the page of another trip: that page is replaced; from an empty path: pushed.
    state->shell().setCurrentPath({Route::settings(), Route::tripDetail("mine")});
    // Only the top page is exchanged; the settings page beneath it stays on the path.
    state->document().openSampleTrip();
    EXPECT_EQ(state->shell().currentPath(), (QList<Route>{Route::settings(), Route::tripDetail(firstPreview)}));
    state->shell().setSelectedTab(MainTab::places);
    state->document().openSampleTrip();
    EXPECT_EQ(state->shell().currentPath(), QList<Route>{Route::tripDetail(firstPreview)});

    // Recording drops an unsaved preview; a preview is refused while a trip is active.
    state->document().startSamplePreview();
    f.location->send(LocationAvailability::active, fixNorth(0, 0));
    state->recording().startRecording();
    EXPECT_EQ(state->document().previewTrip(), std::nullopt);
    // The preview was already gone, so its absence alone would prove little here; the message
    // shows that the request was refused.
    state->document().startSamplePreview();
    EXPECT_EQ(state->document().previewTrip(), std::nullopt);
    EXPECT_EQ(state->shell().toast(), "A trip is already in progress. Finish or delete it first.");
}

// Two sample trips share the list: "walk" starts with three points and "bare" with no segment at
// all. The active id decides which of them the calls act on.
TEST(TripOperations, SampleWalkAddsPointsUpToFiveAndFinishes)
{
    TripsFixture f;
    QSTrip walk = tripOf("walk", "sample", QSTripStatus::active, {sampleWalkPoints().first(3)});
    QSTrip bare = tripOf("bare", "sample", QSTripStatus::active, {});
    f.document.trips = {walk, bare};
    f.document.activeTripId = "walk";
    // The whole seconds are 12:00:00 UTC on 1 July 2026. The extra 0.9 shows that the end time
    // drops the fraction and does not round up to 12:00:01.
    f.clock = Instant::fromSecondsSince1970(1782907200.9);
    auto state = f.make();

    state->document().addNextSamplePoint();
    EXPECT_EQ(state->document().trips().at(0).segments.at(0), sampleWalkPoints().first(4));
    EXPECT_EQ(state->shell().toast(), "Next preview track point added.");
    // The first call took the walk from three points to four. Two more must end at exactly the
    // full list, with nothing added past its end.
    state->document().addNextSamplePoint();
    state->document().addNextSamplePoint();
    EXPECT_EQ(state->document().trips().at(0).segments.at(0), sampleWalkPoints());
    EXPECT_EQ(state->shell().toast(), "All preview points have been added.");
    EXPECT_EQ(state->sensors().currentPosition().lat, 46.497);  // the walk ends at the demonstration position

    state->document().finishSampleWalk();
    EXPECT_EQ(state->document().trips().at(0).status, QSTripStatus::finished);
    EXPECT_EQ(state->document().trips().at(0).endedAt, "2026-07-01T12:00:00Z");
    EXPECT_EQ(state->document().activeTripId(), std::nullopt);
    EXPECT_EQ(state->shell().toast(), "Preview trip finished.");
    // Finishing cleared the active id, so a further point is refused even though the finished walk
    // is still in the list.
    state->document().addNextSamplePoint();
    EXPECT_EQ(state->shell().toast(), "There is no trip in progress.");

    // An active walk without any point cannot be finished; its first point opens a segment.
    state->document().setActiveTripId(QString("bare"));
    state->document().finishSampleWalk();
    EXPECT_EQ(state->shell().toast(), "There is no trip in progress.");
    EXPECT_EQ(state->document().trips().at(1).status, QSTripStatus::active);
    // The segment list was empty, so this call has to create the first segment before it can hold
    // the point.
    state->document().addNextSamplePoint();
    EXPECT_EQ(state->document().trips().at(1).segments, QList<QSSegment>{sampleWalkPoints().first(1)});
}
