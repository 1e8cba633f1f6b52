// The interface language switched by mouse on the settings page, pushed over a full places tab at
// the phone's width: every switch gives the page and the rows under it their texts anew, a line
// cut in the new language is widened anew, and none of it prints a QML error. (The stacks and
// their rows are kept through a switch; a cut line released before its widening is set is
// QSText's own test.)
#include "AppWindow.h"

#include "state/MainTab.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QQuickItem* visibleChild(QQuickItem* root, const QString& name)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = visibleChild(child, name))
            return found;
    return nullptr;
}

}  // namespace

TEST(LanguageSwitch, TenSwitchesOverAFullPlacesTabAtThePhoneWidthPrintNoError)
{
    StateFixture f(Env{{"QS_TAB", "places"}, {"QS_PUSH", "settings"}});
    for (int i = 0; i < 20; ++i) {
        const QByteArray n = QByteArray::number(i);
        f.document.places.append(placeOf(("p" + n).constData(), ("Place " + n).constData()));
        QSTrip trip = tripWithPoints(("t" + n).constData(), ("Walk " + n).constData(), 3);
        if (i % 2)
            trip.kind = QStringLiteral("route");
        f.document.trips.append(trip);
    }
    // The target card's texts are rebuilt with the page's at every switch.
    f.document.targetId = QStringLiteral("p3");
    AppWindow w(f);
    QQuickWindow* window = w.ui.window();
    window->resize(393, 852);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->width() == 393; }, 2000));
    ASSERT_TRUE(w.ui.waitUntilStill());
    ASSERT_EQ(w.state().shell().selectedTab(), MainTab::places);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const Lang next = i % 2 ? Lang::en : Lang::zh;
        QQuickItem* segment = visibleChild(w.find("field.settings.language"), next == Lang::zh ? "segment0" : "segment1");
        ASSERT_NE(segment, nullptr);
        const QPointF centre = segment->mapToScene(QPointF(segment->width() / 2, segment->height() / 2));
        ASSERT_TRUE(w.ui.reaches(segment, centre));
        w.ui.clickAt(centre);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.state().document().prefs().language == next; }, 2000));
        ASSERT_TRUE(w.ui.waitUntilStill());
    }
    w.ui.expectNoWarnings();
}
