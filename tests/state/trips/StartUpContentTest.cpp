// What start-up puts into the lists: demonstration scenarios, starter content on a first launch,
// the move of old starter items to "starter", and dropping duplicate copies of the sample track.
#include "TripsFixture.h"

#include "model/StarterContent.h"

#include <gtest/gtest.h>

namespace {

// Keeps the list's order, so comparing ids also checks the order of the items.
QStringList idsOf(const QList<QSPlace>& places)
{
    QStringList ids;
    for (const QSPlace& p : places)
        ids << p.id;
    return ids;
}

QStringList idsOf(const QList<QSTrip>& trips)
{
    QStringList ids;
    for (const QSTrip& t : trips)
        ids << t.id;
    return ids;
}

// Copies made here differ in id alone; source and points are the same, which is what makes them
// duplicates for normalizeTrips.
QSTrip sampleCopy(const char* id)
{
    return tripOf(id, "sample", QSTripStatus::finished, {sampleTrackPoints()});
}

}  // namespace

// Each row gives the environment and the stored places, and start-up must yield the listed ids
// both in the running state and in what is saved.
TEST(StartUpContent, ScenariosAndStarterContentFillTheLists)
{
    struct Case {
        const char* name;
        QList<std::pair<QString, QString>> env;
        // Takes effect just when the row stores no places; see the set-up in the loop.
        bool firstLaunch;
        QList<QSPlace> storedPlaces;
        QStringList places, trips;
        // Empty means that no id is set. A target, a selection and an active trip are separate: a
        // scenario may select a trip without making it active.
        std::optional<QString> target, selected, active;
    };
    const QString none;
    // An unknown or empty QS_SEED still seeds, with the default scenario. With tripsonly and the
    // starter switch together, starter places fill the empty place list while the scenario's trip
    // keeps the starter trips out. The preview row selects an id that is not in the trip list.
    const Case cases[] = {
        {"first launch", {}, true, {}, {"starter-morteratsch", "starter-camp", "starter-viewpoint"}, {"starter-ridge", "starter-glacier-walk"}, "starter-morteratsch", "starter-ridge", std::nullopt},
        {"places kept, first becomes target, trips added", {}, true, {placeOf("mine", "Hut"), placeOf("b", "B")}, {"mine", "b"}, {"starter-ridge", "starter-glacier-walk"}, "mine", "starter-ridge", std::nullopt},
        {"already seeded", {}, false, {}, {}, {}, std::nullopt, std::nullopt, std::nullopt},
        {"unknown scenario is the default one", {{"QS_SEED", "whatever"}}, true, {}, {"seed-car", "seed-camp"}, {"seed-trip-1"}, "seed-car", "seed-trip-1", std::nullopt},
        {"empty scenario value seeds too", {{"QS_SEED", ""}}, false, {}, {"seed-car", "seed-camp"}, {"seed-trip-1"}, "seed-car", "seed-trip-1", std::nullopt},
        {"active", {{"QS_SEED", "active"}}, false, {}, {"seed-car", "seed-camp"}, {"seed-trip-1"}, "seed-car", "seed-trip-1", "seed-trip-1"},
        {"tripsonly with starter: starter places only", {{"QS_SEED", "tripsonly"}, {"QS_STARTER", ""}}, false, {}, {"starter-morteratsch", "starter-camp", "starter-viewpoint"}, {"seed-trip-only"}, "starter-morteratsch", "seed-trip-only", std::nullopt},
        {"duplicate: the selected copy stays", {{"QS_SEED", "duplicate"}}, false, {}, {"seed-car", "seed-camp"}, {"seed-duplicate-b"}, "seed-car", "seed-duplicate-b", std::nullopt},
        {"mixed", {{"QS_SEED", "mixed"}}, false, {}, {"seed-car", "seed-camp"}, {"seed-mixed-sample", "seed-mixed-recorded"}, "seed-car", "seed-mixed-recorded", std::nullopt},
        {"single", {{"QS_SEED", "single"}}, false, {}, {"seed-car", "seed-camp"}, {"seed-single-point"}, "seed-car", "seed-single-point", std::nullopt},
        {"preview leaves the stored trips", {{"QS_SEED", "preview"}}, false, {}, {"seed-car", "seed-camp"}, {}, "seed-car", "seed-preview-trip", std::nullopt},
        {"reset: no starter content", {{"QS_RESET", ""}}, false, {}, {}, {}, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TripsFixture f(c.env);
        // A row with stored places cannot be a first launch, so the flag is held back for it.
        f.firstLaunch = c.firstLaunch && c.storedPlaces.isEmpty();
        if (!c.storedPlaces.isEmpty()) {
            f.document.places = c.storedPlaces;
            // With the seeded mark cleared, the stored document looks as if starter content was
            // never offered. The trips are then added, while the places already there are kept and
            // the first becomes the target.
            f.document.prefs.starterContentSeeded.reset();
        }
        auto state = f.make();
        EXPECT_EQ(idsOf(state->document().places()), c.places);
        EXPECT_EQ(idsOf(state->document().trips()), c.trips);
        EXPECT_EQ(state->document().targetId(), c.target);
        EXPECT_EQ(state->document().selectedTripId(), c.selected);
        EXPECT_EQ(state->document().activeTripId(), c.active);
        // The saves have to be written out before the store is read, or the checks below could see
        // an older document.
        state->document().flushSaves();
        EXPECT_EQ(idsOf(f.stored().places), c.places);
        EXPECT_EQ(idsOf(f.stored().trips), c.trips);
        EXPECT_EQ(f.stored().targetId, c.target);
    }
}

// Starter content must not come back once it has been removed, even though both lists are empty at
// the second start.
TEST(StartUpContent, StarterSeedingSwitchesDemoReadingsOnAndHappensOnce)
{
    TripsFixture f;
    f.firstLaunch = true;
    {
        auto state = f.make();
        EXPECT_EQ(state->document().prefs().showSampleData, true);
        EXPECT_EQ(state->document().prefs().starterContentSeeded, true);
        EXPECT_TRUE(state->document().isSampleMode());
        state->document().setPlaces({});
        state->document().setTrips({});
    }
    f.firstLaunch = false;
    // The second state starts from what the first one saved, including the seeded mark, which is
    // what tells empty lists from never seeded ones.
    f.document = f.stored();
    auto again = f.make();
    EXPECT_TRUE(again->document().places().isEmpty());
    EXPECT_TRUE(again->document().trips().isEmpty());
}

// Each block starts one scenario and checks the values that other code may depend on, beyond the
// ids checked above.
TEST(StartUpContent, ScenarioFixturesCarryTheirValues)
{
    {
        TripsFixture f(Env{{"QS_SEED", "scroll"}});
        auto state = f.make();
        ASSERT_EQ(state->document().places().size(), 20);
        EXPECT_EQ(state->document().places().first().name, "Place 1");
        EXPECT_EQ(state->document().places().last().name, "Place 20");
        EXPECT_EQ(state->document().places().first().ele, 1790.0);
        // Heights go up by 10 from place to place: 1790 + 19 * 10 = 1980 for the twentieth.
        EXPECT_EQ(state->document().places().last().ele, 1980.0);
        // Index 4 is the fifth place, hence the factor 5. EXPECT_EQ compares doubles exactly, so
        // the value is written as a calculation; a rounded literal could differ in the last bit.
        EXPECT_EQ(state->document().places().at(4).lat, 0.001 * 5 + 46.49);
        EXPECT_EQ(state->document().trips().size(), 8);
        EXPECT_EQ(state->document().trips().at(7).name, "Morteratsch ridge 8");
        EXPECT_EQ(state->document().targetId(), "seed-scroll-place-1");
        EXPECT_EQ(state->document().selectedTripId(), "seed-scroll-trip-1");
    }
    {
        TripsFixture f(Env{{"QS_SEED", "samepoint"}});
        // Set before make(), because the names of the seeded places are chosen in the document's
        // language at start-up.
        f.document.prefs.language = Lang::zh;
        auto state = f.make();
        const QSPlace car = state->document().places().first();
        EXPECT_EQ(car.name, "停车处");
        EXPECT_EQ(car.lat, 46.497);
        EXPECT_EQ(car.lon, 9.841);
        // The bearing must be missing and not 0, which would read as due north.
        EXPECT_EQ(state->sensors().targetGuidance(car).bearing, std::nullopt);
    }
    {
        TripsFixture f(Env{{"QS_SEED", "active"}});
        auto state = f.make();
        const QSTrip walk = state->document().trips().first();
        EXPECT_EQ(walk.status, QSTripStatus::active);
        // An active walk is one in progress: it holds the first three points of the sample walk
        // and has no end time yet.
        EXPECT_EQ(walk.segments, QList<QSSegment>{sampleWalkPoints().first(3)});
        EXPECT_EQ(walk.endedAt, std::nullopt);
        EXPECT_EQ(state->document().prefs().showSampleData, std::nullopt);  // sample mode comes from the switch
    }
    {
        TripsFixture f(Env{{"QS_SEED", "preview"}});
        // A trip of the user's own is stored so that the block can show the preview staying beside
        // the list and not replacing it.
        f.document.trips = {tripOf("mine", "recorded", QSTripStatus::finished)};
        auto state = f.make();
        ASSERT_TRUE(state->document().previewTrip());
        EXPECT_EQ(state->document().previewTrip()->segments, QList<QSSegment>{sampleTrackPoints()});
        EXPECT_EQ(idsOf(state->document().trips()), QStringList{"mine"});
        // The selection finds the preview trip although trips() does not contain it.
        EXPECT_EQ(state->document().selectedTrip()->id, "seed-preview-trip");
    }
}

// An item moves when it is a starter item and its source is "recorded". The camp fails the second
// condition, the own place and the own trip the first, so these three keep their source.
TEST(StartUpContent, OldStarterItemsMoveToTheStarterSource)
{
    TripsFixture f;
    QSPlace camp = starterPlaces(Lang::en).at(1);
    camp.source = "imported";
    QSPlace view = starterPlaces(Lang::en).at(2);
    view.source = "recorded";
    QSTrip ridge = starterTrips(Lang::en).at(0);
    ridge.source = "recorded";
    QSTrip mine = tripOf("mine", "recorded", QSTripStatus::finished);
    f.document.places = {camp, view, placeOf("own", "Own")};
    f.document.trips = {ridge, mine};
    auto state = f.make();
    EXPECT_EQ(state->document().places().at(0).source, "imported");
    EXPECT_EQ(state->document().places().at(1).source, "starter");
    EXPECT_EQ(state->document().places().at(2).source, "recorded");
    EXPECT_EQ(state->document().trips().at(0).source, "starter");
    EXPECT_EQ(state->document().trips().at(1).source, "recorded");
    // The new source has to reach the store too, not just the running state.
    state->document().flushSaves();
    EXPECT_EQ(f.stored().trips.at(0).source, "starter");
}

// Calls normalizeTrips directly with lists and a selection, without a fixture. The selected copy
// is kept, or the first one when no copy is selected.
TEST(StartUpContent, NormalisationKeepsOneCopyOfTheSampleTrack)
{
    // It has the sample track's points but the source "recorded", so it is not a copy and must
    // survive.
    QSTrip other = tripOf("other", "recorded", QSTripStatus::finished, {sampleTrackPoints()});
    QSTrip changed = sampleCopy("changed");
    // One differing time in one point is enough to make this a different track.
    changed.segments[0][3].time = "2026-09-05T09:41:01Z";
    QSTrip split = sampleCopy("split");
    // The same points in the same order, but cut after the sixth. The division into segments
    // counts in the comparison.
    split.segments = {sampleTrackPoints().first(6), sampleTrackPoints().sliced(6)};
    QSTrip sharesId = tripOf("b", "imported", QSTripStatus::finished);
    struct Case {
        const char* name;
        QList<QSTrip> trips;
        std::optional<QString> selected;
        QStringList expected;
        std::optional<QString> expectedSelected;
    };
    // Copies are dropped by id, which explains two rows. Two copies that share the id "a" both
    // stay, since dropping that id would take the kept one as well. When copy "b" is dropped, the
    // imported trip with the id "b" goes with it.
    const Case cases[] = {
        {"three copies, the second selected", {sampleCopy("a"), sampleCopy("b"), sampleCopy("c")}, "b", {"b"}, "b"},
        {"two copies, another trip selected", {sampleCopy("a"), other, sampleCopy("b")}, "other", {"a", "other"}, "other"},
        {"no selection keeps the first", {sampleCopy("a"), sampleCopy("b")}, std::nullopt, {"a"}, std::nullopt},
        {"two copies with one id", {sampleCopy("a"), sampleCopy("a")}, std::nullopt, {"a", "a"}, std::nullopt},
        {"one copy", {sampleCopy("a"), other}, "a", {"a", "other"}, "a"},
        {"near copies are not copies", {sampleCopy("a"), changed, split}, std::nullopt, {"a", "changed", "split"}, std::nullopt},
        {"a trip sharing a dropped id goes too", {sampleCopy("a"), sampleCopy("b"), sharesId}, std::nullopt, {"a"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = DocumentState::normalizeTrips(c.trips, c.selected);
        EXPECT_EQ(idsOf(result.trips), c.expected);
        EXPECT_EQ(result.selectedTripId, c.expectedSelected);
    }
}
