// The places tab in the app's real window, off screen, over isolated storage: no QML warning, the
// rows under their identifiers with their texts, taps, the menu, the route rows, and only the rows
// on screen built.
#include "AppWindow.h"
#include "InsetProbes.h"
#include "RowDividers.h"

#include "model/TypedName.h"
#include "state/MainTab.h"

#include <QQuickItem>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <vector>
#include <gtest/gtest.h>

namespace {

struct Window : AppWindow {
    using AppWindow::AppWindow;
    /// Lets bindings, the list's layout, its motion and a frame catch up.
    void settle() const { EXPECT_TRUE(ui.waitUntilStill()); }
};

QSPlace placeAt(const char* id, const char* name, double lat, double lon)
{
    QSPlace p = placeOf(id, name);
    p.lat = lat;
    p.lon = lon;
    return p;
}

}  // namespace

TEST(PlacesView, TargetCardAndRowsShowTheirTextsAndActOnTap)
{
    StateFixture f(Env{{"QS_SAMPLE", ""}});
    f.fixedClock = false;
    f.document.places = {placeAt("t", "Hut", 46.52, 9.85), placeAt("a", "<b>x</b>", 46.51, 9.84),
                         placeAt("u", "", 46.5, 9.9)};
    f.document.targetId = QStringLiteral("t");
    Window w(f);
    w.settle();

    ASSERT_NE(w.find("field.places.openCompass"), nullptr);
    EXPECT_EQ(w.text("field.places.targetName"), "Hut");
    EXPECT_TRUE(w.text("field.places.targetLine").contains(QStringLiteral("\u00B0 \u00B7 ")));
    EXPECT_EQ(w.text("field.places.starter.a"), "<b>x</b>");
    EXPECT_EQ(w.find("field.places.starter.a")->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(w.text("field.places.starter.u"), "Place 3");
    EXPECT_EQ(w.find("field.places.target.t"), nullptr);  // the target is not listed
    // The position line and the clear button's label stand on one baseline.
    const auto baseline = [&](const char* name) {
        QQuickItem* text = w.find(name);
        return text ? text->mapToScene(QPointF(0, text->baselineOffset())).y() : -1.0;
    };
    EXPECT_NEAR(baseline("field.places.targetLine"), baseline("field.places.clearTarget.label"), 0.01);

    // A tap on a row makes it the target; the former target moves into the list.
    w.ui.click("field.places.target.a");
    w.settle();
    EXPECT_EQ(w.state().document().targetId(), "a");
    EXPECT_EQ(w.text("field.places.targetName"), "<b>x</b>");
    EXPECT_NE(w.find("field.places.target.t"), nullptr);

    w.ui.click("field.places.clearTarget");
    w.settle();
    EXPECT_FALSE(w.state().document().targetId());
    EXPECT_EQ(w.find("field.places.openCompass"), nullptr);
    w.ui.expectNoWarnings();
}

TEST(PlacesView, MenuRenamesAndDeletesByIdAndLocationDeniedShowsOnEveryRow)
{
    StateFixture f;
    f.fixedClock = false;
    f.document.places = {placeAt("a", "", 46.51, 9.84), placeAt("b", "Camp", 46.5, 9.9)};
    Window w(f);
    w.state().sensors().startLocation();
    f.location->send(LocationAvailability::denied, std::nullopt);
    w.settle();

    QQuickItem* row = w.find("field.places.target.a");
    ASSERT_NE(row, nullptr);
    for (const char* id : {"a", "b"})
        EXPECT_TRUE(w.text(QStringLiteral("field.places.detail.") + id).endsWith(QStringLiteral(" \u00B7 Location\u00A0unavailable")))
            << id;
    // The Menu key opens the menu; Rename starts from the stored (empty) name.
    row->forceActiveFocus();
    w.ui.key(Qt::Key_Menu);
    ASSERT_NE(w.ui.waitFor("field.places.rename.a"), nullptr);
    w.ui.click("field.places.rename.a");
    w.settle();
    ASSERT_TRUE(w.state().shell().dialog());
    EXPECT_EQ(w.state().shell().dialog()->id(), "renamePlace-a");
    EXPECT_EQ(w.state().shell().savePlaceName(), "");
    w.state().shell().setDialog(std::nullopt);
    w.settle();

    // Right click, then Delete.
    QQuickItem* camp = w.find("field.places.target.b");
    ASSERT_NE(camp, nullptr);
    const QPointF centre = camp->mapToScene(QPointF(camp->width() / 2, camp->height() / 2));
    QTest::mouseClick(w.ui.window(), Qt::RightButton, {}, centre.toPoint());
    ASSERT_NE(w.ui.waitFor("field.places.delete.b"), nullptr);
    w.ui.click("field.places.delete.b");
    w.settle();
    ASSERT_TRUE(w.state().shell().dialog());
    EXPECT_EQ(w.state().shell().dialog()->id(), "deletePlace-b");
    w.ui.expectNoWarnings();
}

TEST(PlacesView, EmptyPageAndRouteRows)
{
    StateFixture f;
    f.fixedClock = false;
    Window w(f);
    w.settle();
    ASSERT_NE(w.find("field.places.savePlace"), nullptr);

    QSTrip route = tripOf("r", "imported", QSTripStatus::finished);
    route.kind = QStringLiteral("route");
    route.name = QStringLiteral("Ridge line");
    w.state().document().setTrips({route});
    w.settle();
    EXPECT_EQ(w.find("field.places.savePlace"), nullptr);
    ASSERT_NE(w.find("field.trip.row.r"), nullptr);
    EXPECT_EQ(w.find("field.trip.row.r")->property("title").toString(), "Ridge line");
    w.ui.click("field.trip.row.r");
    EXPECT_EQ(w.state().shell().path(MainTab::places), QList<Route>{Route::tripDetail("r")});
    EXPECT_TRUE(w.state().shell().path(MainTab::trail).isEmpty());
    w.ui.expectNoWarnings();
}

// A store edited by hand, with names of a million characters: the tabs open, and their rows and
// cards show each name's start. (Laid out whole, such a name held the first frame for 20 s.)
TEST(PlacesView, NamesOfAMillionCharactersShowTheirStart)
{
    StateFixture f(Env{{"QS_SAMPLE", ""}});
    f.fixedClock = false;
    const QString placeName = QStringLiteral("Gipfel ") + QString(1'000'000, u'g');
    const QString tripName = QStringLiteral("Grat ") + QString(1'000'000, u'r');
    f.document.places = {placeAt("t", "", 46.52, 9.85), placeAt("a", "", 46.51, 9.84)};
    for (QSPlace& place : f.document.places)
        place.name = placeName;
    f.document.targetId = QStringLiteral("t");
    QSTrip route = tripWithPoints("r", "", 3);
    route.kind = QStringLiteral("route");
    route.name = tripName;
    f.document.trips = {route};
    Window w(f);
    w.settle();

    const auto showsStartOf = [](const QString& shown, const QString& name) {
        return !shown.isEmpty() && shown.size() <= shownNameUnits && name.startsWith(shown);
    };
    EXPECT_TRUE(showsStartOf(w.text("field.places.targetName"), placeName));
    EXPECT_TRUE(showsStartOf(w.text("field.places.starter.a"), placeName));
    ASSERT_NE(w.find("field.trip.row.r"), nullptr);
    EXPECT_TRUE(showsStartOf(w.find("field.trip.row.r")->property("title").toString(), tripName));

    w.state().shell().setSelectedTab(MainTab::trail);
    w.settle();
    ASSERT_NE(w.find("field.trip.latest"), nullptr);
    EXPECT_TRUE(showsStartOf(w.find("field.trip.latest")->property("title").toString(), tripName));
    // What is stored stays whole.
    EXPECT_EQ(w.state().document().places().first().name, placeName);
    EXPECT_EQ(w.state().document().trips().first().name, tripName);
    w.ui.expectNoWarnings();
}

TEST(PlacesView, OnlyTheRowsOnScreenAreBuilt)
{
    StateFixture f;
    f.fixedClock = false;
    for (int i = 0; i < 1000; ++i)
        f.document.places.append(placeAt(qPrintable("p" + QString::number(i)), "", 46 + i * 0.001, 9.8));
    Window w(f);
    w.settle();
    EXPECT_NE(w.find("field.places.target.p0"), nullptr);
    EXPECT_EQ(w.ui.find("field.places.target.p999"), nullptr);
    QQuickItem* list = w.ui.find("field.places.list");
    ASSERT_NE(list, nullptr);
    EXPECT_LT(list->property("count").toInt(), 1010);
    int built = 0;
    for (QQuickItem* child : list->property("contentItem").value<QQuickItem*>()->childItems())
        built += child->isVisible() ? 1 : 0;
    EXPECT_LT(built, 40);

    // Scrolled to the end, the last rows are there and the first are gone.
    QQuickItem* scroll = w.ui.find("qsPageScroll");
    ASSERT_NE(scroll, nullptr);
    const double end = scroll->property("contentHeight").toDouble() - scroll->height();
    for (double y = 0; y <= end + 100; y += 400) {
        scroll->setProperty("contentY", std::min(y, end));
        ASSERT_TRUE(w.ui.waitForFrame());
    }
    scroll->setProperty("contentY", scroll->property("contentHeight").toDouble() - scroll->height());
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.find("field.places.target.p999") != nullptr; }, 2000));
    EXPECT_EQ(w.find("field.places.target.p0"), nullptr);
    w.ui.expectNoWarnings();
}

TEST(PlacesView, CompassHomeTargetCardAndItsButtons)
{
    StateFixture f(Env{{"QS_SAMPLE", ""}, {"QS_TAB", "home"}});
    f.fixedClock = false;
    f.document.places = {placeAt("e", "East", DocumentState::sampleLatitude, DocumentState::sampleLongitude + 0.02)};
    f.document.targetId = QStringLiteral("e");
    Window w(f);
    w.state().shell().setSelectedTab(MainTab::home);
    w.settle();
    ASSERT_NE(w.find("field.home.switchTarget"), nullptr);
    EXPECT_EQ(w.text("field.home.targetName"), "East");
    QQuickItem* arrow = w.find("field.home.targetArrow");
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->rotation(), -164);
    EXPECT_EQ(w.find("field.home.targetStatus"), nullptr);
    w.ui.click("field.home.switchTarget");
    EXPECT_EQ(w.state().shell().selectedTab(), MainTab::places);

    // No target: the choose button; with a place it reads "Switch" and opens the places tab.
    w.state().document().setTargetId(std::nullopt);
    w.state().shell().setSelectedTab(MainTab::home);
    w.settle();
    ASSERT_NE(w.find("field.home.chooseTarget"), nullptr);
    EXPECT_EQ(w.find("field.home.chooseTarget")->property("text").toString(), "Switch");
    EXPECT_EQ(w.find("field.home.targetReadings"), nullptr);
    w.ui.click("field.home.chooseTarget");
    EXPECT_EQ(w.state().shell().selectedTab(), MainTab::places);
    w.ui.expectNoWarnings();
}

// The room each target card leaves around its content: the places card 16 on every edge; on the
// compass home the readings 4 above and 14 below, and the switch button's label 12 in from its
// leading edge.
TEST(PlacesView, TargetCardsKeepTheirPaddings)
{
    StateFixture f(Env{{"QS_SAMPLE", ""}});
    f.fixedClock = false;
    f.document.places = {placeAt("t", "Hut", 46.52, 9.85), placeAt("a", "Alp", 46.51, 9.84)};
    f.document.targetId = QStringLiteral("t");
    Window w(f);
    w.settle();
    QQuickItem* open = w.find("field.places.openCompass");
    ASSERT_NE(open, nullptr);
    QQuickItem* card = insets::enclosing(open, "FieldPlacesTargetCard");
    QQuickItem* icon = insets::itemWith(card, "name", QStringLiteral("safari"));
    QQuickItem* tile = icon ? icon->parentItem() : nullptr;
    EXPECT_EQ(insets::box(tile).size(), QSizeF(52, 52));
    // The tile is the top row's tallest part and starts it; the buttons end both rows.
    std::vector<insets::Case> cases = {
        {"places target card", insets::box(card),
         insets::around({tile, open, w.find("field.places.clearTarget"), w.find("field.places.targetLine")}), 16, 16, 16, 16},
    };

    w.state().shell().setSelectedTab(MainTab::home);
    w.settle();
    QQuickItem* readings = w.find("field.home.targetReadings");
    QQuickItem* switchButton = w.find("field.home.switchTarget");
    ASSERT_TRUE(readings && switchButton);
    QQuickItem* switchLabel = insets::itemWith(switchButton->property("contentItem").value<QQuickItem*>(), "text",
                                               switchButton->property("text"));
    cases.push_back({"compass target readings", insets::box(readings),
                     insets::around({w.find("field.home.bearingCell"), w.find("field.home.distanceCell"),
                                     w.find("field.home.elevationCell")}),
                     0, 4, 0, 14});
    cases.push_back({"compass switch button", insets::box(switchButton), insets::box(switchLabel), 12, insets::any, 0,
                     insets::any});
    for (const insets::Case& c : cases)
        insets::expect(c);
    w.ui.expectNoWarnings();
}

// Each place row is drawn on its piece of the group's card, wherever the list stands: under the
// target card (which moves the list's content), without one, and scrolled into a long list.
TEST(PlacesView, EveryPlaceRowSitsOnItsPieceOfTheCard)
{
    // The visible rows (by their names) and the card's pieces (by their C++ type).
    const auto collect = [](QQuickItem* item, QList<QQuickItem*>& rows, QList<QQuickItem*>& pieces, auto& self) -> void {
        if (!item->isVisible())
            return;
        if (item->objectName().startsWith(QLatin1String("field.places.target.")))
            rows << item;
        if (item->inherits("QSCardSlice"))
            pieces << item;
        for (QQuickItem* child : item->childItems())
            self(child, rows, pieces, self);
    };
    const struct {
        const char* name;
        int places;
        bool target;
        double scrollTo;  // of the page's scroll range
    } cases[] = {{"with a target", 3, true, 0}, {"without a target", 3, false, 0}, {"scrolled", 300, true, 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StateFixture f;
        f.fixedClock = false;
        for (int i = 0; i < c.places; ++i)
            f.document.places.append(placeAt(qPrintable("p" + QString::number(i)), "", 46 + i * 0.001, 9.8));
        if (c.target)
            f.document.targetId = QStringLiteral("p0");
        Window w(f);
        w.settle();
        if (c.scrollTo > 0) {
            QQuickItem* scroll = w.ui.find("qsPageScroll");
            ASSERT_NE(scroll, nullptr);
            scroll->setProperty("contentY", (scroll->property("contentHeight").toDouble() - scroll->height()) * c.scrollTo);
            w.settle();
        }
        QList<QQuickItem*> rows, pieces;
        collect(w.ui.window()->contentItem(), rows, pieces, collect);
        ASSERT_FALSE(rows.isEmpty());
        for (QQuickItem* row : rows) {
            const QRectF r = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
            const bool onCard = std::any_of(pieces.begin(), pieces.end(), [&](QQuickItem* piece) {
                const QRectF card = piece->mapRectToScene(piece->property("card").toRectF());
                const QRectF drawn = piece->mapRectToScene(QRectF(0, 0, piece->width(), piece->height()));
                return card.adjusted(-0.5, -0.5, 0.5, 0.5).contains(r) && drawn.adjusted(-0.5, -0.5, 0.5, 0.5).contains(r);
            });
            EXPECT_TRUE(onCard) << row->objectName().toStdString() << " at y " << r.y();
        }
        w.ui.expectNoWarnings();
    }
}

// The invitation on an empty page keeps 18 around its contents: its icon on top, its button
// (as wide as the card's content) at the bottom.
TEST(PlacesView, TheEmptyCardKeepsItsPadding)
{
    StateFixture f;
    f.fixedClock = false;
    Window w(f);
    w.settle();
    QQuickItem* button = w.find("field.places.savePlace");
    ASSERT_NE(button, nullptr);
    QQuickItem* card = insets::enclosing(button, "FieldPlacesEmptyCard");
    QQuickItem* icon = insets::itemWith(card, "name", QStringLiteral("mappin.and.ellipse"));
    insets::expect({"empty places card", insets::box(card), insets::around({icon, button}), 18, 18, 18, 18});
    w.ui.expectNoWarnings();
}

// Place rows and route rows each form a card of their own: a divider under every row but the
// last of each, which ends its card.
TEST(PlacesView, DividersRunBetweenTheRowsOfEachGroupOnly)
{
    StateFixture f;
    f.fixedClock = false;
    f.document.places = {placeAt("a", "Alp", 46.51, 9.84), placeAt("b", "Bivouac", 46.5, 9.9),
                         placeAt("c", "Col", 46.49, 9.86)};
    for (const char* id : {"r1", "r2", "r3"}) {
        QSTrip route = tripWithPoints(id, id, 3);
        route.kind = QStringLiteral("route");
        f.document.trips.append(route);
    }
    Window w(f);
    w.settle();
    const QQuickItem* root = w.ui.window()->contentItem();
    dividers::expectBetweenRowsOnly(
        root, {w.find("field.places.target.a"), w.find("field.places.target.b"), w.find("field.places.target.c")}, 50);
    // The route card sits below the places: scrolled up to it, in case the page is short.
    QQuickItem* scroll = w.ui.find("qsPageScroll");
    ASSERT_NE(scroll, nullptr);
    scroll->setProperty("contentY", std::max(0.0, scroll->property("contentHeight").toDouble() - scroll->height()));
    w.settle();
    dividers::expectBetweenRowsOnly(
        root, {w.find("field.trip.row.r1"), w.find("field.trip.row.r2"), w.find("field.trip.row.r3")}, 62);
    w.ui.expectNoWarnings();
}

// The list's height follows the part of the page on screen, and the page's height follows the
// list's estimated content: as a binding, each wheel turn through a long list that builds rows of
// another height, or a window made taller or shorter, could make the list's height depend on
// itself (a binding loop, printed as a warning).
TEST(PlacesView, ALongListScrolledAndResizedPrintsNoWarning)
{
    StateFixture f;
    f.fixedClock = false;
    for (int i = 0; i < 60; ++i)
        f.document.places.append(placeAt(qPrintable("p" + QString::number(i)), i % 7 ? "Cairn" : "A cairn whose name takes two lines or more",
                                         46 + i * 0.001, 9.8));
    f.document.targetId = QStringLiteral("p7");
    Window w(f);
    w.settle();
    QQuickWindow* window = w.ui.window();
    for (const int height : {852, 480, 1400, 300, 852}) {
        window->resize(393, height);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->height() == height; }, 2000));
        for (const int notches : {-3, -3, -3, -3, -3, -3, 2, -3, -3, 6, -3, -3, -3, -3}) {
            const QPointF at(196, height / 2.0);
            QWheelEvent turn(at, window->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                             Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(window, &turn);
            QTest::qWait(10);
        }
    }
    EXPECT_NE(w.find("field.places.list"), nullptr);
    w.ui.expectNoWarnings();
}
