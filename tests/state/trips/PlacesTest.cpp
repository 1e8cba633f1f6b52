// Saving, naming, renaming and deleting places, and the target.
#include "TripsFixture.h"

#include <gtest/gtest.h>

namespace {

const LocationFix kLive = fixNorth(1000, 0);

}  // namespace

TEST(Places, SaveFlowUsesTheLiveFixOrTheDemoPositionOrAsksForAFix)
{
    enum class Where { live, demo, needsFix };
    struct Case {
        const char* name;
        Env env;
        bool live;
        LocationAvailability availability;
        bool allowSample;
        Where where;
    };
    const Case cases[] = {
        {"live fix", {}, true, LocationAvailability::active, false, Where::live},
        {"sample mode wins over a live fix", {{"QS_SAMPLE", ""}}, true, LocationAvailability::active, false, Where::demo},
        {"denied, no fallback", {}, false, LocationAvailability::denied, false, Where::needsFix},
        {"denied, fallback allowed", {}, false, LocationAvailability::denied, true, Where::demo},
        {"fix kept but location not active", {}, true, LocationAvailability::unavailable, false, Where::needsFix},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TripsFixture f(c.env);
        f.document.places = {placeOf("a", "A"), placeOf("b", "B"), placeOf("c", "C")};
        auto state = f.make();
        if (c.live)
            f.location->send(LocationAvailability::active, kLive);
        f.location->send(c.availability);
        state->beginSavePlace(c.allowSample);
        if (c.where == Where::needsFix) {
            EXPECT_FALSE(state->showsSavePlace());
            ASSERT_TRUE(state->dialog());
            EXPECT_EQ(state->dialog()->kind, QSDialog::Kind::saveNeedsFix);
            continue;
        }
        EXPECT_TRUE(state->showsSavePlace());
        EXPECT_EQ(state->savePlaceName(), "Place 4");
        state->savePlace(state->savePlaceName());
        ASSERT_EQ(state->places().size(), 4);
        const QSPlace saved = state->places().last();
        EXPECT_EQ(saved.name, "Place 4");
        EXPECT_EQ(saved.id.size(), 36);
        EXPECT_EQ(saved.id, saved.id.toUpper());
        if (c.where == Where::live) {
            EXPECT_EQ(saved.lat, kLive.lat);
            EXPECT_EQ(saved.lon, kLive.lon);
            EXPECT_EQ(saved.ele, std::nullopt);
            EXPECT_EQ(saved.source, "recorded");
        } else {
            EXPECT_EQ(saved.lat, 46.497);
            EXPECT_EQ(saved.lon, 9.841);
            EXPECT_EQ(saved.ele, 1842.0);
            EXPECT_EQ(saved.source, "sample");
        }
        EXPECT_EQ(state->toast(), "Place saved.");
        EXPECT_FALSE(state->savePlaceAllowsSample());
    }
}

TEST(Places, LosingTheFixWhileTheDialogIsOpenSavesNothing)
{
    TripsFixture f;
    auto state = f.makeLive(kLive);
    state->beginSavePlace(false);
    ASSERT_TRUE(state->showsSavePlace());
    f.location->send(LocationAvailability::denied);
    state->savePlace("Hut");
    EXPECT_TRUE(state->places().isEmpty());
    EXPECT_FALSE(state->showsSavePlace());
    EXPECT_EQ(state->dialog()->kind, QSDialog::Kind::saveNeedsFix);
}

TEST(Places, ANonFiniteLiveFixIsNoFix)
{
    TripsFixture f;
    LocationFix broken = kLive;
    broken.lat = std::nan("");
    auto state = f.makeLive(broken);
    state->beginSavePlace(false);
    EXPECT_EQ(state->dialog()->kind, QSDialog::Kind::saveNeedsFix);
    state->beginSavePlace(true);
    state->savePlace("Hut");
    EXPECT_EQ(state->places().last().lat, 46.497);
}

TEST(Places, TypedNamesAreTrimmedAndCut)
{
    struct Case {
        QString typed;
        QString saved;
        QString renamed;
    };
    const QString emoji40 = QString("🏔️").repeated(40);
    const QString flag = QString::fromUtf8("\xF0\x9F\x87\xA8\xF0\x9F\x87\xAD");  // one character, four code units
    const Case cases[] = {
        {"   \n\t ", "Place 4", "   \n\t "},
        {"", "Place 4", ""},
        {"  Hut  ", "Hut", "  Hut  "},
        {QString(45, 'x'), QString(40, 'x'), QString(40, 'x')},
        {emoji40 + "!", emoji40, emoji40},
        {flag.repeated(41), flag.repeated(40), flag.repeated(40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        TripsFixture f(Env{{"QS_SAMPLE", ""}});
        f.document.places = {placeOf("a", "A"), placeOf("b", "B"), placeOf("c", "C")};
        auto state = f.make();
        state->beginSavePlace(false);
        state->savePlace(c.typed);
        EXPECT_EQ(state->places().last().name, c.saved);
        state->renamePlace(state->places().first(), c.typed);
        EXPECT_EQ(state->places().first().name, c.renamed);
    }
}

TEST(Places, TargetRenameDeleteAndDisplayNames)
{
    TripsFixture f;
    f.document.places = {placeOf("a", "A"), placeOf("b", "B"), placeOf("c", "")};
    auto state = f.make();
    const QSPlace a = state->places().at(0);

    state->toggleTarget(a);
    EXPECT_EQ(state->targetId(), "a");
    EXPECT_EQ(state->targetPlace()->name, "A");
    EXPECT_EQ(state->toast(), "Target set.");
    state->toggleTarget(a);
    EXPECT_EQ(state->targetId(), std::nullopt);
    EXPECT_EQ(state->toast(), "Target cleared.");

    EXPECT_EQ(state->placeDisplayName(state->places().at(2)), "Place 3");
    EXPECT_EQ(state->placeDisplayName(placeOf("elsewhere", "")), "Place 1");
    EXPECT_EQ(state->placeDisplayName(placeOf("x", " ")), " ");

    // The dialog holds the place as it was when it opened; a change meanwhile does not lose the rename.
    QList<QSPlace> moved = state->places();
    moved[1].lat = 47;
    state->setPlaces(moved);
    state->renamePlace(placeOf("b", "B"), "Hut");
    EXPECT_EQ(state->places().at(1).name, "Hut");
    EXPECT_EQ(state->toast(), "Place renamed.");
    state->renamePlace(placeOf("gone", "Gone"), "Nothing");
    EXPECT_EQ(state->toast(), "Place renamed.");  // silently nothing

    state->toggleTarget(state->places().at(1));
    state->deletePlace(a);
    EXPECT_EQ(state->targetId(), "b");
    state->deletePlace(placeOf("b", "changed meanwhile"));
    EXPECT_EQ(state->targetId(), std::nullopt);
    EXPECT_EQ(state->places().size(), 1);
    EXPECT_EQ(state->toast(), "Place deleted.");

    state->setSelectedTab(MainTab::home);
    state->beginSelectingTargetFromHome();
    EXPECT_EQ(state->selectedTab(), MainTab::places);
    state->flushSaves();
    EXPECT_EQ(f.stored().places, state->places());
}
