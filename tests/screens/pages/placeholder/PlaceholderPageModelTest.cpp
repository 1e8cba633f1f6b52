// The title of a page still to come follows its route, the trip's name and the language.
#include "StateFixture.h"
#include "screens/pages/PlaceholderPageModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(PlaceholderPageModel, TitleOfEachRouteFollowsTheTripAndTheLanguage)
{
    StateFixture f;
    // The trip is put into the document before the state is made, so the state starts with it and
    // the id "t1" can be resolved.
    f.document.trips = {tripWithPoints("t1", "Ridge", 2)};
    auto state = f.make();
    PlaceholderPageModel model;
    model.setAppState(state.get());

    // Covers a trip's own name, fixed titles that need no trip, an id without a trip, which falls
    // back to "Untitled trip", and an unknown kind, which gives an empty title.
    const struct {
        const char* kind;
        const char* tripId;
        const char* title;
    } cases[] = {
        {"tripDetail", "t1", "Ridge"},         {"tripShare", "t1", "Share card"}, {"tripDetail", "gone", "Untitled trip"},
        {"altimeter", "", "Altitude"},         {"celestial", "", "Sun"},          {"settings", "", "Settings"},
        {"unknown", "", ""},
    };
    for (const auto& c : cases) {
        // One model serves all cases, so each title must come from the current kind and id and
        // nothing may linger from the case before.
        model.setKind(c.kind);
        model.setTripId(c.tripId);
        EXPECT_EQ(model.title(), QString::fromUtf8(c.title)) << c.kind << " " << c.tripId;
    }

    model.setKind("tripDetail");
    model.setTripId("t1");
    QSignalSpy title(&model, &PlaceholderPageModel::titleChanged);
    state->renameTrip(state->trips().first(), "Col");
    EXPECT_EQ(model.title(), "Col");
    // The model still holds the id "t1". With its trip gone the title takes the same fallback as
    // an id that never existed.
    state->deleteTrip(state->trips().first());
    EXPECT_EQ(model.title(), "Untitled trip");
    // One change for the rename and one for the deletion at the least.
    EXPECT_GE(title.count(), 2);
    EXPECT_EQ(model.backLabel(), "Back");
    state->updatePrefs([](QSPreferences& p) { p.language = Lang::zh; });
    EXPECT_NE(model.backLabel(), "Back");
}
