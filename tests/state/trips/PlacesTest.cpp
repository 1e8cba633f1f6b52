// Saving, naming, renaming and deleting places, and the target.
#include "TripsFixture.h"

#include <gtest/gtest.h>

namespace {

// Tests compare saved coordinates with this fix, or copy it and spoil one field.
const LocationFix kLive = fixNorth(1000, 0);

}  // namespace

// Saving takes two steps: beginSavePlace opens either the name dialog with a suggested name or the
// dialog that asks for a fix, and savePlace then stores the place.
TEST(Places, SaveFlowUsesTheLiveFixOrTheDemoPositionOrAsksForAFix)
{
    enum class Where {
        live,
        demo,
        needsFix
    };
    struct Case {
        const char* name;
        Env env;
        // Whether kLive is sent first as an active fix; the row's availability follows without a
        // fix, so a kept fix can meet a location that is no longer active.
        bool live;
        LocationAvailability availability;
        // Lets this one save fall back to the demo position when there is no live fix. Sample mode
        // uses the demo position without it.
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
        // Three places exist already, so the suggested name is number 3 + 1 = 4.
        f.document.places = {placeOf("a", "A"), placeOf("b", "B"), placeOf("c", "C")};
        auto state = f.make();
        if (c.live)
            f.location->send(LocationAvailability::active, kLive);
        f.location->send(c.availability);
        state->sensors().beginSavePlace(c.allowSample);
        if (c.where == Where::needsFix) {
            EXPECT_FALSE(state->shell().showsSavePlace());
            ASSERT_TRUE(state->shell().dialog());
            EXPECT_EQ(state->shell().dialog()->kind, QSDialog::Kind::saveNeedsFix);
            continue;
        }
        EXPECT_TRUE(state->shell().showsSavePlace());
        EXPECT_EQ(state->shell().savePlaceName(), "Place 4");
        state->sensors().savePlace(state->shell().savePlaceName());
        ASSERT_EQ(state->document().places().size(), 4);
        const QSPlace saved = state->document().places().last();
        EXPECT_EQ(saved.name, "Place 4");
        // The id is upper-case text of 36 characters, the length of a UUID with hyphens and
        // without braces.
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
        EXPECT_EQ(state->shell().toast(), "Place saved.");
        // The permission to fall back ends with the save, so it does not carry over to the next
        // one.
        EXPECT_FALSE(state->shell().savePlaceAllowsSample());
    }
}

// The position is looked up again when the name is confirmed, not remembered from when the dialog
// opened. If it is gone by then, the name dialog gives way to the one that asks for a fix.
TEST(Places, LosingTheFixWhileTheDialogIsOpenSavesNothing)
{
    TripsFixture f;
    auto state = f.makeLive(kLive);
    state->sensors().beginSavePlace(false);
    ASSERT_TRUE(state->shell().showsSavePlace());
    f.location->send(LocationAvailability::denied);
    state->sensors().savePlace("Hut");
    EXPECT_TRUE(state->document().places().isEmpty());
    EXPECT_FALSE(state->shell().showsSavePlace());
    EXPECT_EQ(state->shell().dialog()->kind, QSDialog::Kind::saveNeedsFix);
}

// A latitude that is not a number counts as no fix although location is active: without the
// fallback the user is asked for a fix, and with it the demo position is stored.
TEST(Places, ANonFiniteLiveFixIsNoFix)
{
    TripsFixture f;
    LocationFix broken = kLive;
    broken.lat = std::nan("");
    auto state = f.makeLive(broken);
    state->sensors().beginSavePlace(false);
    EXPECT_EQ(state->shell().dialog()->kind, QSDialog::Kind::saveNeedsFix);
    state->sensors().beginSavePlace(true);
    state->sensors().savePlace("Hut");
    EXPECT_EQ(state->document().places().last().lat, 46.497);
}

// Both paths cut a name at 40 characters, but only saving trims it and replaces a blank one with
// the suggested name; renaming keeps the spaces as typed.
TEST(Places, TypedNamesAreTrimmedAndCut)
{
    struct Case {
        QString typed;
        QString saved;
        QString renamed;
    };
    // Characters are counted as the user sees them, not as code units: 41 flags are 164 code units
    // and must become 40 whole flags, 160 units, with none cut in half.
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
        // Sample mode supplies a position, so no fix has to be sent.
        TripsFixture f(Env{{"QS_SAMPLE", ""}});
        f.document.places = {placeOf("a", "A"), placeOf("b", "B"), placeOf("c", "C")};
        auto state = f.make();
        state->sensors().beginSavePlace(false);
        state->sensors().savePlace(c.typed);
        EXPECT_EQ(state->document().places().last().name, c.saved);
        state->document().renamePlace(state->document().places().first(), c.typed);
        EXPECT_EQ(state->document().places().first().name, c.renamed);
    }
}

TEST(Places, TargetRenameDeleteAndDisplayNames)
{
    TripsFixture f;
    f.document.places = {placeOf("a", "A"), placeOf("b", "B"), placeOf("c", "")};
    auto state = f.make();
    // A copy, since the list is replaced and shortened before this place is deleted.
    const QSPlace a = state->document().places().at(0);

    state->document().toggleTarget(a);
    EXPECT_EQ(state->document().targetId(), "a");
    EXPECT_EQ(state->document().targetPlace()->name, "A");
    EXPECT_EQ(state->shell().toast(), "Target set.");
    state->document().toggleTarget(a);
    EXPECT_EQ(state->document().targetId(), std::nullopt);
    EXPECT_EQ(state->shell().toast(), "Target cleared.");

    // The fallback name comes from the position in the list: index 2 gives "Place 3". A place that
    // is not in the list gets "Place 1", and a single space counts as a name.
    EXPECT_EQ(state->document().placeDisplayName(state->document().places().at(2)), "Place 3");
    EXPECT_EQ(state->document().placeDisplayName(placeOf("elsewhere", "")), "Place 1");
    EXPECT_EQ(state->document().placeDisplayName(placeOf("x", " ")), " ");

    // The dialog holds the place as it was when it opened; a change meanwhile does not lose the rename.
    QList<QSPlace> moved = state->document().places();
    // Makes the stored b differ from the copy passed to renamePlace, so the rename succeeds only
    // if the place is found by its id.
    moved[1].lat = 47;
    state->document().setPlaces(moved);
    state->document().renamePlace(placeOf("b", "B"), "Hut");
    EXPECT_EQ(state->document().places().at(1).name, "Hut");
    EXPECT_EQ(state->shell().toast(), "Place renamed.");
    state->document().renamePlace(placeOf("gone", "Gone"), "Nothing");
    EXPECT_EQ(state->shell().toast(), "Place renamed.");  // silently nothing

    state->document().toggleTarget(state->document().places().at(1));
    // Deleting a place that is not the target leaves the target alone; deleting the target, below,
    // clears it. The second call passes a different name, so deletion goes by id too.
    state->document().deletePlace(a);
    EXPECT_EQ(state->document().targetId(), "b");
    state->document().deletePlace(placeOf("b", "changed meanwhile"));
    EXPECT_EQ(state->document().targetId(), std::nullopt);
    EXPECT_EQ(state->document().places().size(), 1);
    EXPECT_EQ(state->shell().toast(), "Place deleted.");

    state->shell().setSelectedTab(MainTab::home);
    state->shell().beginSelectingTargetFromHome();
    EXPECT_EQ(state->shell().selectedTab(), MainTab::places);
    // Writes pending saves out before the stored document is compared with the one in memory.
    state->document().flushSaves();
    EXPECT_EQ(f.stored().places, state->document().places());
}
