/*
 * Attaches a CelestialViewModel to a running state and checks that its texts follow later changes
 * of fix and language without being attached again. Whether the dialog shows is held apart from
 * the readings, so a lost fix changes the dialog's content but does not close it. The launch
 * switch takes effect when openRequestedDialog is called after attaching.
 */
#include "../InstrumentFixture.h"
#include "AttachParts.h"

#include "screens/pages/CelestialViewModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(CelestialViewModel, FollowsTheFixAndKeepsTheDialogOpenWhenItIsLost)
{
    InstrumentFixture f;
    auto state = f.makeStarted();
    state->document().updatePrefs([](QSPreferences& p) { p.language = Lang::en; });
    CelestialViewModel model;
    QSignalSpy changed(&model, &InstrumentPageModel::readingsChanged);
    attachParts(model, state.get());
    EXPECT_TRUE(model.isNoFix());
    EXPECT_EQ(model.sunset(), "—");

    // Drops signals sent while attaching, so the count covers the fix alone. At least one is
    // required, as a fix may change more than one input.
    changed.clear();
    f.location->send(LocationAvailability::active, fixAt(46.5, 9.8));
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(model.isLive());
    EXPECT_EQ(model.detailsTitle(), "Current sun position");
    EXPECT_EQ(model.detailsBody(), model.detailsText());
    EXPECT_EQ(model.sunriseEast(), "East · sunrise");

    model.setShowsDialog(true);
    f.location->send(LocationAvailability::denied);
    EXPECT_TRUE(model.isNoFix());
    EXPECT_TRUE(model.showsDialog());
    EXPECT_EQ(model.detailsTitle(), "Sun position");
    EXPECT_TRUE(model.detailsBody().startsWith("Azimuth: 248° from true north"));
    EXPECT_EQ(model.detailsNote(), "These are illustrative values, not live astronomy calculations.");

    state->document().updatePrefs([](QSPreferences& p) { p.language = Lang::zh; });
    EXPECT_EQ(model.sunElevationLabel(), "高 24°");
    EXPECT_EQ(model.sunsetWest(), "西 · 日落");
}

TEST(CelestialViewModel, OnlyTheExactSwitchOpensTheDialog)
{
    // The value is compared whole and by case: a trailing space or a capital S leaves the dialog
    // closed.
    for (auto [value, opens] : {std::pair{"sunDetails", true}, {"SunDetails", false}, {"sunDetails ", false}, {"reference", false}}) {
        SCOPED_TRACE(value);
        InstrumentFixture f(Env{{"QS_DIALOG", value}});
        auto state = f.makeStarted();
        CelestialViewModel model;
        attachParts(model, state.get());
        model.openRequestedDialog();
        EXPECT_EQ(model.showsDialog(), opens);
    }
}
