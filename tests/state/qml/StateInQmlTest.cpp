// What the screens read of the state in QML: the singleton hands out its parts, a page model made
// in QML is given the state and reads it, and a change of one part reaches QML through the page
// model; no warning on the way.
#include "QmlWindow.h"
#include "StateFixture.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

const QByteArray reader = R"(
import QtQuick
import Fellmark.State
import Fellmark.Pages

Item {
    width: 100
    height: 100
    readonly property bool partsShown: AppState.document !== null && AppState.sensors !== null
                                       && AppState.recording !== null && AppState.shell !== null
    readonly property string pageTitle: page.content.title
    readonly property string language: page.language

    FieldTripDetailViewModel {
        id: page
        document: AppState.document
        sensors: AppState.sensors
        recording: AppState.recording
        shell: AppState.shell
        tripId: "t1"
    }
}
)";

}  // namespace

TEST(StateInQml, APageModelMadeInQmlReadsTheStateAndFollowsAChangeOfOnePart)
{
    StateFixture f;
    f.document.trips = {tripWithPoints("t1", "Ridge", 4)};
    auto state = f.make();

    QmlWindow w;
    QQuickItem* root = w.load(reader);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->property("partsShown").toBool());
    EXPECT_EQ(root->property("pageTitle").toString(), "Ridge");
    EXPECT_EQ(root->property("language").toString(), "en");

    state->document().renameTrip(state->document().trips().first(), "Col");
    EXPECT_EQ(root->property("pageTitle").toString(), "Col");
    state->document().updatePrefs([](QSPreferences& p) { p.language = Lang::zh; });
    EXPECT_EQ(root->property("language").toString(), "zh");
    w.expectNoWarnings();
}
