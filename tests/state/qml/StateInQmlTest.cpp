// What QML reads of the state is plain: a heading is a number (NaN without one), a position has a
// latitude, the places are a list model whose rows have texts, a record is a value with fields, and
// a page model of the screens' modules reads the same state; no warning on the way.
#include "QmlWindow.h"
#include "StateFixture.h"

#include <QTest>
#include <gtest/gtest.h>
#include <cmath>

namespace {

const QByteArray reader = R"(
import QtQuick
import Fellmark.State
import Fellmark.Pages

Item {
    width: 100
    height: 100
    readonly property real headingPlusOne: AppState.currentHeading + 1
    readonly property bool headingKnown: !isNaN(AppState.currentHeading)
    readonly property real latitude: AppState.currentPosition.lat
    readonly property bool elevationKnown: AppState.currentPosition.hasElevation
    readonly property int placeCount: AppState.places.count
    readonly property string targetName: AppState.targetPlace.name
    readonly property real targetLatitude: AppState.targetPlace.lat
    readonly property string language: AppState.language
    readonly property int activePoints: AppState.activeTrip.pointCount
    readonly property string pageTitle: page.content.title

    FieldTripDetailViewModel {
        id: page
        appState: AppState
        tripId: "t1"
    }
    Column {
        Repeater {
            model: AppState.places
            Text {
                required property string placeId
                required property string displayName
                required property bool isTarget
                objectName: "place." + placeId
                text: displayName + (isTarget ? " *" : "")
            }
        }
    }
}
)";

double number(QQuickItem* item, const char* name) { return item->property(name).toDouble(); }

}  // namespace

TEST(StateInQml, HeadingPositionPlacesRecordsAndAPageModelReadAsPlainValues)
{
    StateFixture f;
    f.withHeading = true;
    f.document.prefs.showSampleData = false;
    f.document.places = {placeOf("p1", "Summit"), placeOf("p2", "")};
    f.document.places[0].lat = 46.6;
    f.document.trips = {tripWithPoints("t1", "Ridge", 4)};
    f.document.targetId = QString("p1");
    auto state = f.make();
    state->startHeading();
    state->startLocation();

    QmlWindow w;
    QQuickItem* root = w.load(reader);
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->property("headingKnown").toBool());
    EXPECT_TRUE(std::isnan(number(root, "headingPlusOne")));
    EXPECT_EQ(root->property("placeCount").toInt(), 2);
    EXPECT_EQ(root->property("targetName").toString(), "Summit");
    EXPECT_DOUBLE_EQ(number(root, "targetLatitude"), 46.6);
    EXPECT_EQ(root->property("language").toString(), "en");
    EXPECT_EQ(root->property("activePoints").toInt(), 0);  // no active trip: an empty one
    EXPECT_EQ(root->property("pageTitle").toString(), "Ridge");
    ASSERT_NE(w.find("place.p2"), nullptr);
    EXPECT_EQ(w.find("place.p1")->property("text").toString(), "Summit *");
    EXPECT_EQ(w.find("place.p2")->property("text").toString(), "Place 2");

    f.heading->send(HeadingAvailability::active, HeadingReading{90, std::nullopt, 5.0, StateFixture::start});
    f.location->send(LocationAvailability::active, fixAt(46.51, 9.81));
    EXPECT_TRUE(root->property("headingKnown").toBool());
    EXPECT_NEAR(number(root, "headingPlusOne"), state->currentHeading().value() + 1, 1e-9);
    EXPECT_DOUBLE_EQ(number(root, "latitude"), 46.51);

    state->savePlace("Hut");  // a live fix: saved at it
    state->renameTrip(state->trips().first(), "Col");
    EXPECT_EQ(root->property("placeCount").toInt(), 3);
    EXPECT_EQ(root->property("pageTitle").toString(), "Col");
    QQuickItem* hut = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (hut = w.find(QStringLiteral("place.%1").arg(state->places().last().id))) != nullptr; }, 2000));
    EXPECT_EQ(hut->property("text").toString(), "Hut");
    w.expectNoWarnings();
}
