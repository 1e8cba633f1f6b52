// The trail screen in the app's real window, off screen: no QML warning, the identifiers and texts
// of each state, pixel probes of the latest trip card, and a tap that opens a trip; the trip row's
// and the latest card's text layout.
#include "AppWindow.h"

#include "design/QSPalette.h"
#include "model/TextTable.h"
#include "screens/field/FieldRoutePaintedItem.h"
#include "state/MainTab.h"
#include "state/Route.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QSTrip named(QSTrip t, const char* name, const char* ended)
{
    t.name = QString::fromUtf8(name);
    if (ended)
        t.endedAt = QString::fromLatin1(ended);
    return t;
}

TEST(TrailView, ShowsTheLatestCardTheTotalsAndTheRowsOfALongTripInImperialUnits)
{
    StateFixture f(Env{{"QS_TAB", "trail"}});
    f.document.prefs.units = QSUnits::imperial;
    f.document.trips = {named(tripWithPoints("long", "", 10'000), "", "2026-06-30T10:00:00Z"),
                        named(tripWithPoints("b", "<b>x</b>", 3), "<b>x</b>", "2026-06-01T10:00:00Z"),
                        named(tripOf("c", "imported", QSTripStatus::finished), "Ridge", nullptr)};
    AppWindow w(f);
    AppState& state = w.shell->state();
    ASSERT_EQ(state.selectedTab(), MainTab::trail);

    QQuickItem* latest = w.find("field.trip.latest");
    ASSERT_NE(latest, nullptr);
    EXPECT_EQ(latest->property("title").toString(), ::tr(Lang::en, K::defaultTripName, {{"n", "1"}}));
    EXPECT_GE(latest->height(), 144);
    QQuickItem* count = w.find("field.trail.tripcount");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->property("value").toString(), "3");
    EXPECT_NE(w.find("field.trip.row.b"), nullptr);
    EXPECT_NE(w.find("field.trip.row.c"), nullptr);
    EXPECT_EQ(w.find("field.trail.empty"), nullptr);
    EXPECT_GE(w.find("field.trip.row.b")->height(), 44);

    // The trip runs straight north: the cover's route is a vertical line through its middle.
    const QColor accent = QSPalette::light().accent;
    QColor onRoute = Qt::white;
    for (double dx = -3; dx <= 3; dx += 0.5) {
        const QColor c = w.ui.pixel(latest->mapToScene(QPointF(latest->width() / 2 + dx, 72)));
        if (c.lightness() < onRoute.lightness())
            onRoute = c;
    }
    EXPECT_LT(std::abs(onRoute.red() - accent.red()) + std::abs(onRoute.green() - accent.green())
                  + std::abs(onRoute.blue() - accent.blue()), 40) << onRoute.name().toStdString();
    // Beside the route the cover shows its light gradient.
    EXPECT_GT(w.ui.pixel(latest->mapToScene(QPointF(latest->width() / 4 + 20, 72))).lightness(), 200);
    // The rounded top corner shows the page behind the card.
    const QColor corner = w.ui.pixel(latest->mapToScene(QPointF(1, 1)));
    const QColor paper = QSPalette::light().paper;
    EXPECT_LT(std::abs(corner.red() - paper.red()) + std::abs(corner.green() - paper.green()), 12)
        << corner.name().toStdString();

    // Scrolling moves the pictures; it draws none of them again.
    auto* cover = qobject_cast<FieldRoutePaintedItem*>(w.find("field.trip.latest.cover"));
    ASSERT_NE(cover, nullptr);
    const int drawn = cover->renderCount();
    EXPECT_GE(drawn, 1);
    QQuickItem* scroll = w.ui.find("qsPageScroll", true);
    ASSERT_NE(scroll, nullptr);
    const QVariant top = scroll->property("contentY");
    for (const double y : {40.0, 120.0, 0.0}) {
        scroll->setProperty("contentY", y);
        w.ui.grab();
    }
    EXPECT_EQ(cover->renderCount(), drawn);
    scroll->setProperty("contentY", top);
    w.ui.grab();

    // A tap on a row opens that trip on this tab.
    w.ui.click("field.trip.row.b");
    EXPECT_TRUE(QTest::qWaitFor([&] { return state.path(MainTab::trail).size() == 1; }, 2000));
    EXPECT_EQ(state.path(MainTab::trail), QList<Route>({Route::tripDetail("b")}));
    EXPECT_EQ(state.selectedTripId(), "b");
    w.ui.expectNoWarnings();
}

TEST(TrailView, EmptyStateUnderNoRecordOffersOnlyTheImport)
{
    for (const bool noRecord : {false, true}) {
        Env env{{"QS_TAB", "trail"}};
        if (noRecord)
            env.append(std::pair<QString, QString>("QS_NORECORD", "1"));
        StateFixture f(env);
        AppWindow w(f);
        ASSERT_NE(w.find("field.trail.empty"), nullptr);
        EXPECT_EQ(w.find("field.trail.record") != nullptr, !noRecord);
        EXPECT_EQ(w.find("field.trip.latest"), nullptr);
        EXPECT_EQ(w.find("field.trail.tripcount"), nullptr);
        w.ui.expectNoWarnings();
    }
}

// The first visible item under `item` (itself included) whose `property` is `value`.
QQuickItem* withProperty(QQuickItem* item, const char* property, const QVariant& value)
{
    if (!item->isVisible())
        return nullptr;
    if (item->property(property) == value)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = withProperty(child, property, value))
            return found;
    return nullptr;
}

TEST(TrailView, ATripRowKeepsItsTextsThirtyFromTheChevron)
{
    // 12 of spacing, the spacer's 6, 12 of spacing.
    StateFixture f(Env{{"QS_TAB", "trail"}});
    const QString longName(60, u'W');
    f.document.trips = {named(tripWithPoints("a", "Latest", 3), "Latest", "2026-06-30T10:00:00Z"),
                        named(tripWithPoints("b", "", 3), longName.toUtf8().constData(), "2026-06-01T10:00:00Z")};
    AppWindow w(f);
    QQuickItem* row = w.find("field.trip.row.b");
    ASSERT_NE(row, nullptr);
    QQuickItem* title = withProperty(row, "text", longName);
    QQuickItem* chevron = withProperty(row, "name", QStringLiteral("chevron.right"));
    ASSERT_TRUE(title && chevron);
    EXPECT_TRUE(title->property("truncated").toBool());
    EXPECT_DOUBLE_EQ(chevron->mapToScene(QPointF()).x() - title->mapToScene(QPointF(title->width(), 0)).x(), 30);
    w.ui.expectNoWarnings();
}

TEST(TrailView, TheLatestCardsCaptionAndFigureLabelsWrap)
{
    // At the largest text sizes a caption or a label outgrows its line; it takes another.
    QmlWindow w;
    w.load(R"(FieldLatestTripCard {
        width: 353
        pal: QSAppearance.light
        tripId: "t"
        caption: "Nov 29, 2026 · Recorded with a caption longer than the card is wide"
        title: "Ridge"
        distance: "1.2 km"; ascent: "120 m"; duration: "1 h"
        distanceLabel: "Distance walked today"; ascentLabel: "Ascent"; durationLabel: "Time"
    })");
    ASSERT_NE(w.root(), nullptr);
    for (const char* text : {"Nov 29, 2026 · Recorded with a caption longer than the card is wide", "Distance walked today"}) {
        SCOPED_TRACE(text);
        QQuickItem* item = withProperty(w.root(), "text", QString::fromUtf8(text));
        ASSERT_NE(item, nullptr);
        EXPECT_GE(item->property("lineCount").toInt(), 2);
        EXPECT_FALSE(item->property("truncated").toBool());
    }
    w.expectNoWarnings();
}

}  // namespace
