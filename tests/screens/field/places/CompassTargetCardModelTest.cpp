// The target card's values and actions as the compass home's model gives them over a scripted
// state: the three display states, the readings' sources and the two buttons.
#include "StateFixture.h"
#include "AttachParts.h"
#include "screens/field/FieldCompassViewModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Leaving out ele gives a place without an elevation; the sample mode test passes one because it
// checks the elevation difference.
QSPlace placeAt(const char* id, const char* name, double lat, double lon, std::optional<double> ele = {})
{
    QSPlace p = placeOf(id, name);
    p.lat = lat;
    p.lon = lon;
    p.ele = ele;
    return p;
}

}  // namespace

TEST(CompassTargetCard, WithoutTargetTheButtonSavesOrChooses)
{
    StateFixture f;
    auto state = f.make();
    FieldCompassViewModel model;
    attachParts(model, state.get());
    state->shell().setSelectedTab(MainTab::home);
    EXPECT_FALSE(model.targetCard()["hasTarget"].toBool());
    EXPECT_EQ(model.targetCard()["chooseText"].toString(), "Save this position");
    EXPECT_EQ(model.targetStatusText(), "");
    model.chooseTarget();
    EXPECT_EQ(state->shell().selectedTab(), MainTab::places);
    EXPECT_FALSE(state->shell().showsSavePlace());  // it only shows the places tab

    // A stored place is enough to turn the button from saving to choosing, even though no target
    // is set yet.
    state->document().setPlaces({placeOf("a", "Alp")});
    EXPECT_EQ(model.targetCard()["chooseText"].toString(), "Switch");
    state->shell().setSelectedTab(MainTab::home);
    model.chooseTarget();
    EXPECT_EQ(state->shell().selectedTab(), MainTab::places);
    // -125 lies exactly on the bound of the side band and still reads "Left"; only past it does
    // the text become "Back left".
    EXPECT_EQ(model.turnGuidance(-125), "Left");
}

TEST(CompassTargetCard, TargetWithoutReadingsThenWithALiveFixWithoutHeading)
{
    StateFixture f;
    // The empty name makes the card fall back to the place's position in the list, "Place 1". The
    // place lies 0.01 degrees north of the fix sent below, on the same longitude: bearing 0 and
    // about 1.11 km.
    f.document.places = {placeAt("t", "", 46.51, 9.841, 2000)};
    f.document.targetId = QStringLiteral("t");
    f.document.prefs.north = QSNorth::magnetic;
    auto state = f.make();
    FieldCompassViewModel model;
    attachParts(model, state.get());
    QVariantMap card = model.targetCard();
    EXPECT_TRUE(card["hasTarget"].toBool());
    EXPECT_EQ(card["targetName"].toString(), "Place 1");
    EXPECT_FALSE(card["readingsShown"].toBool());
    EXPECT_EQ(model.targetStatusText(), "Allow location to show bearing and distance.");

    QSignalSpy changed(&model, &FieldCompassViewModel::targetCardChanged);
    state->sensors().startLocation();
    f.location->send(LocationAvailability::active, fixAt(46.5, 9.841));
    EXPECT_GE(changed.count(), 1);
    // The card is a map of values taken at the time of the call, so it has to be fetched again
    // after the fix.
    card = model.targetCard();
    EXPECT_TRUE(card["readingsShown"].toBool());
    EXPECT_EQ(model.targetStatusText(), "");
    // Due north for the great circle; magnetic north takes 3 off.
    EXPECT_EQ(model.targetBearing()["bearingLabel"].toString(), "Bearing");
    EXPECT_FALSE(model.targetBearing()["bearingArrow"].toBool());
    // 0 - 3 gives -3, which is wrapped into the circle as 357.
    EXPECT_EQ(model.targetBearing()["bearingNumber"].toString(), "357");
    EXPECT_EQ(card["distanceNumber"].toString(), "1.11");
    EXPECT_EQ(card["distanceUnit"].toString(), "km");
    EXPECT_FALSE(card["elevationKnown"].toBool());  // no elevation anchor outside sample mode
    EXPECT_EQ(card["elevationNumber"].toString(), "\u2014");

    model.switchTarget();
    EXPECT_EQ(state->shell().selectedTab(), MainTab::places);
}

TEST(CompassTargetCard, SampleModeTurnsByTheSampleHeading)
{
    // Sample mode supplies both position and heading, so this test sends no fix and still expects
    // the arrow.
    StateFixture f(Env{{"QS_SAMPLE", ""}});
    // Due east of the sample position, 100 m above the sample elevation.
    f.document.places = {placeAt("e", "East", DocumentState::sampleLatitude, DocumentState::sampleLongitude + 0.02, 1942)};
    f.document.targetId = QStringLiteral("e");
    auto state = f.make();
    FieldCompassViewModel model;
    attachParts(model, state.get());
    const QVariantMap card = model.targetCard();
    EXPECT_TRUE(card["readingsShown"].toBool());
    EXPECT_TRUE(model.targetBearing()["bearingArrow"].toBool());
    // Bearing 90 against the sample heading 254: 90 - 254 = -164, back left.
    EXPECT_EQ(model.targetBearing()["bearingRotation"].toDouble(), -164);
    EXPECT_EQ(model.targetBearing()["bearingLabel"].toString(), "Back left");
    EXPECT_EQ(model.targetBearing()["bearingNumber"].toString(), "164");
    // A positive difference carries an explicit plus sign.
    EXPECT_EQ(card["elevationNumber"].toString(), "+100");
}
