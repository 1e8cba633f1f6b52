// The trail screen in the app's real window, off screen: no QML warning, the identifiers and texts
// of each state, pixel probes of the latest trip card, and a tap that opens a trip; the trip row's
// and the latest card's text layout.
#include "AppWindow.h"
#include "InsetProbes.h"
#include "PixelDistance.h"
#include "RowDividers.h"
#include "WindowProbes.h"

#include "design/QSPalette.h"
#include "model/TextTable.h"
#include "screens/field/FieldRoutePaintedItem.h"
#include "state/MainTab.h"
#include "state/Route.h"

#include "services/GPXImport.h"

#include <QQuickItem>
#include <algorithm>
#include <functional>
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
    ASSERT_EQ(state.shell().selectedTab(), MainTab::trail);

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
                  + std::abs(onRoute.blue() - accent.blue()),
              40)
        << onRoute.name().toStdString();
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
    EXPECT_TRUE(QTest::qWaitFor([&] { return state.shell().path(MainTab::trail).size() == 1; }, 2000));
    EXPECT_EQ(state.shell().path(MainTab::trail), QList<Route>({Route::tripDetail("b")}));
    EXPECT_EQ(state.document().selectedTripId(), "b");
    w.ui.expectNoWarnings();
}

// The older trips form one card: a divider under each row but the last.
TEST(TrailView, DividersRunBetweenTheOlderTripsOnly)
{
    StateFixture f(Env{{"QS_TAB", "trail"}});
    f.document.trips = {named(tripWithPoints("a", "", 3), "Latest", "2026-06-30T10:00:00Z"),
                        named(tripWithPoints("b", "", 3), "Bravo", "2026-06-20T10:00:00Z"),
                        named(tripWithPoints("c", "", 3), "Charlie", "2026-06-10T10:00:00Z"),
                        named(tripWithPoints("d", "", 3), "Delta", "2026-06-01T10:00:00Z")};
    AppWindow w(f);
    ASSERT_NE(w.find("field.trip.latest"), nullptr);
    QQuickItem* scroll = w.ui.find("qsPageScroll", true);
    ASSERT_NE(scroll, nullptr);
    scroll->setProperty("contentY", std::max(0.0, scroll->property("contentHeight").toDouble() - scroll->height()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.find("field.trip.row.d") != nullptr; }, 2000));
    dividers::expectBetweenRowsOnly(w.ui.window()->contentItem(),
                                    {w.find("field.trip.row.b"), w.find("field.trip.row.c"), w.find("field.trip.row.d")}, 62);
    w.ui.expectNoWarnings();
}

TEST(TrailView, ARowReusedDeepInALongListOpensItsOwnTrip)
{
    StateFixture f(Env{{"QS_TAB", "trail"}});
    for (int i = 0; i < 40; ++i) {
        const QByteArray id = "t" + QByteArray::number(i), name = "Walk " + QByteArray::number(i);
        const QByteArray ended = QStringLiteral("2026-05-%1T10:00:00Z").arg(31 - i % 28, 2, 10, QChar('0')).toLatin1();
        f.document.trips.append(named(tripWithPoints(id.constData(), name.constData(), 3), name.constData(), ended.constData()));
    }
    AppWindow w(f);
    AppState& state = w.shell->state();
    // To the end of the page: the rows shown there are the first rows, scrolled out and reused.
    QQuickItem* scroll = w.ui.find("qsPageScroll", true);
    ASSERT_NE(scroll, nullptr);
    scroll->setProperty("contentY", scroll->property("contentHeight").toDouble() - scroll->height());
    w.ui.grab();
    QQuickItem* deep = nullptr;
    for (int i = 39; i >= 0 && !deep; --i) {
        QQuickItem* row = w.ui.find(QStringLiteral("field.trip.row.t%1").arg(i), true);
        if (row && visibleCentre(row))
            deep = row;
    }
    ASSERT_NE(deep, nullptr);
    const QString id = deep->objectName().mid(QStringLiteral("field.trip.row.").size());
    // The row shows that trip's name, and a tap at its centre opens that trip.
    EXPECT_EQ(deep->property("title").toString(), "Walk " + id.mid(1));
    ASSERT_TRUE(tap(w.ui, deep->objectName()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return state.shell().path(MainTab::trail).size() == 1; }, 2000));
    EXPECT_EQ(state.shell().path(MainTab::trail), QList<Route>({Route::tripDetail(id)}));
    w.ui.expectNoWarnings();
}

TEST(TrailView, TheTopOfThePageScrolledOutIsLeftOutOfTheDrawingAndComesBackWhole)
{
    StateFixture f(Env{{"QS_TAB", "trail"}});
    for (int i = 0; i < 40; ++i) {
        const QByteArray id = "t" + QByteArray::number(i), name = "Walk " + QByteArray::number(i);
        f.document.trips.append(named(tripWithPoints(id.constData(), name.constData(), 3), name.constData(),
                                      "2026-05-01T10:00:00Z"));
    }
    AppWindow w(f);
    QQuickItem* scroll = w.ui.find("qsPageScroll", true);
    QQuickItem* upper = w.find("field.trail.upper");
    ASSERT_NE(scroll, nullptr);
    ASSERT_NE(upper, nullptr);
    const QImage atTop = w.ui.grab();
    const double top = scroll->property("contentY").toDouble();
    const double bottom =
        upper->mapToItem(scroll->property("contentItem").value<QQuickItem*>(), QPointF(0, upper->height())).y();
    // Drawn while any of it, or of its cards' shadows, can be in the window; left out beyond.
    for (const auto& [y, drawn] : {std::pair{bottom - 1, true}, {bottom + 20, true}, {bottom + 30, false}}) {
        scroll->setProperty("contentY", y);
        w.ui.grab();
        EXPECT_EQ(upper->opacity() > 0, drawn) << "contentY " << y;
    }
    scroll->setProperty("contentY", scroll->property("contentHeight").toDouble() - scroll->height());
    w.ui.grab();
    EXPECT_EQ(upper->opacity(), 0);
    // Back at the top the page looks as it did, pixel for pixel; OpenGL draws the text's edges
    // again from its glyph cache, a few levels apart at a few pixels (a page that did not come
    // back whole is a hundred levels or more apart).
    scroll->setProperty("contentY", top);
    EXPECT_LE(imageDistance(w.ui.grab(), atTop), QmlWindow::drawsWithOpenGL() ? 16 : 0);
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
    QQuickItem* title = insets::itemWith(row, "text", longName);
    QQuickItem* chevron = insets::itemWith(row, "name", QStringLiteral("chevron.right"));
    ASSERT_TRUE(title && chevron);
    EXPECT_TRUE(title->property("truncated").toBool());
    // The title's box as its row lays it out (a cut title is drawn shrunk within it).
    const double titleEnd = title->parentItem()->mapToScene(QPointF(title->x() + title->width(), 0)).x();
    EXPECT_DOUBLE_EQ(chevron->mapToScene(QPointF()).x() - titleEnd, 30);
    w.ui.expectNoWarnings();
}

// The room the latest card and a trip row leave around their content: the card's caption and
// title 16 in from its sides and 16 below the cover's hairline, its figures 16 further in and 16
// above its bottom; a row's thumbnail and chevron 10 in from its sides and 7 from top and bottom.
TEST(TrailView, TheLatestCardAndATripRowKeepTheirPaddings)
{
    StateFixture f(Env{{"QS_TAB", "trail"}});
    // Elevations and times, so that the three figures differ.
    QSTrip latestTrip = named(tripWithPoints("a", "Latest", 3), "Latest", "2026-06-30T10:00:00Z");
    for (int i = 0; i < 3; ++i) {
        latestTrip.segments[0][i].ele = 1800 + 10 * i;
        latestTrip.segments[0][i].time = QStringLiteral("2026-06-30T0%1:00:00Z").arg(8 + i);
    }
    f.document.trips = {latestTrip, named(tripWithPoints("b", "Older", 3), "Older", "2026-06-01T10:00:00Z")};
    AppWindow w(f);
    QQuickItem* latest = w.find("field.trip.latest");
    QQuickItem* row = w.find("field.trip.row.b");
    ASSERT_TRUE(latest && row);
    const auto text = [&](const char* property) { return insets::itemWith(latest, "text", latest->property(property)); };
    QQuickItem* caption = text("caption");
    QQuickItem* cover = w.find("field.trip.latest.cover");
    // The hairline under the cover: the item that starts where the cover ends, as wide as the card.
    QQuickItem* line = nullptr;
    for (QQuickItem* sibling : cover ? cover->parentItem()->childItems() : QList<QQuickItem*>())
        if (sibling != cover && sibling->isVisible() && qAbs(sibling->y() - (cover->y() + cover->height())) < 0.01)
            line = sibling;
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(cover->height(), 144);
    QRectF belowLine = insets::box(latest);
    belowLine.setTop(insets::box(line).bottom());

    QQuickItem* thumb = insets::itemWith(row, "showsEndpoints", true);
    const insets::Case cases[] = {
        {"latest card: caption and title", belowLine, insets::around({caption, text("title")}), 16, 16, 16, insets::any},
        {"latest card: figures", insets::box(latest),
         insets::around({text("distance"), text("ascent"), text("duration"), text("distanceLabel"), text("ascentLabel"),
                         text("durationLabel")}),
         32, insets::any, 32, 16},
        {"trip row", insets::box(row),
         insets::around({thumb, insets::itemWith(row, "name", QStringLiteral("chevron.right"))}), 10, 7, 10, 7},
    };
    for (const insets::Case& c : cases)
        insets::expect(c);
    EXPECT_EQ(insets::box(thumb).size(), QSizeF(48, 48));
    w.ui.expectNoWarnings();
}

// The latest card's figures in both languages: the three values on one baseline, the three labels
// on another, though a duration in Chinese ("4 分") is set partly in the Chinese font.
TEST(TrailView, TheLatestCardsFiguresAndLabelsStandOnOneBaselineInBothLanguages)
{
    for (const Lang language : {Lang::en, Lang::zh}) {
        SCOPED_TRACE(language == Lang::en ? "English" : "Chinese");
        StateFixture f(Env{{"QS_TAB", "trail"}});
        f.document.prefs.language = language;
        QSTrip trip = named(tripWithPoints("a", "Latest", 3), "Latest", "2026-06-30T10:00:00Z");
        for (int i = 0; i < 3; ++i) {
            trip.segments[0][i].ele = 1800 + 50 * i;
            trip.segments[0][i].time = QStringLiteral("2026-06-30T08:0%1:00Z").arg(2 * i);
        }
        f.document.trips = {trip};
        AppWindow w(f);
        QQuickItem* latest = w.find("field.trip.latest");
        ASSERT_TRUE(latest);
        const auto baseline = [&](const char* property) {
            QQuickItem* text = insets::itemWith(latest, "text", latest->property(property));
            EXPECT_TRUE(text) << property;
            return text ? text->mapToScene(QPointF(0, text->baselineOffset())).y() : 0.0;
        };
        if (language == Lang::zh) {
            EXPECT_TRUE(latest->property("duration").toString().contains(QString::fromUtf8("分")))
                << latest->property("duration").toString().toStdString();
        }
        EXPECT_DOUBLE_EQ(baseline("distance"), baseline("duration"));
        EXPECT_DOUBLE_EQ(baseline("ascent"), baseline("duration"));
        EXPECT_DOUBLE_EQ(baseline("distanceLabel"), baseline("durationLabel"));
        EXPECT_DOUBLE_EQ(baseline("ascentLabel"), baseline("durationLabel"));
        w.ui.expectNoWarnings();
    }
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
        QQuickItem* item = insets::itemWith(w.root(), "text", QString::fromUtf8(text));
        ASSERT_NE(item, nullptr);
        EXPECT_GE(item->property("lineCount").toInt(), 2);
        EXPECT_FALSE(item->property("truncated").toBool());
    }
    w.expectNoWarnings();
}

/// Trips t1 .. tn, one a day from June 1, named "Walk 1" .. "Walk n" or, when `unnamed`, shown
/// with the numbered default names.
QList<QSTrip> dailyTrips(int n, bool unnamed = false)
{
    QList<QSTrip> trips;
    for (int i = 1; i <= n; ++i) {
        QSTrip t = tripWithPoints("", "", 3);
        t.id = QStringLiteral("t%1").arg(i);
        if (!unnamed)
            t.name = QStringLiteral("Walk %1").arg(i);
        t.endedAt = QStringLiteral("2026-06-%1T10:00:00Z").arg(i, 2, 10, QLatin1Char('0'));
        trips << t;
    }
    return trips;
}

/// The titles of the older rows that show, top to bottom; a row without a title or a detail
/// shows as "<empty>".
QStringList shownOlderRows(AppWindow& w)
{
    QList<QQuickItem*> rows;
    QQuickItem* older = w.find("field.trail.older");
    if (!older)
        return {};
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (!item->isVisible())
            return;
        if (item->objectName().startsWith("field.trip.row."))
            rows << item;
        for (QQuickItem* child : item->childItems())
            collect(child);
    };
    collect(older);
    std::sort(rows.begin(), rows.end(),
              [](QQuickItem* a, QQuickItem* b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
    QStringList titles;
    for (QQuickItem* row : rows) {
        const QString title = row->property("title").toString();
        titles << (title.isEmpty() || row->property("detail").toString().isEmpty() ? QStringLiteral("<empty>") : title);
    }
    return titles;
}

// Each change of the trips shows complete in the window at the next frame: the earlier-trips label
// and its count, every row with its title, the card as tall as its rows, the latest card.
TEST(TrailView, EveryChangeOfTheTripsShowsCompleteAtTheNextFrame)
{
    struct Case {
        const char* what;
        int storedTrips;
        std::function<void(AppState&)> change;
        QStringList older;  // the titles of the older rows, newest first
        const char* latest;
        bool unnamed = false;  // the stored trips have no names
    };
    const Case cases[] = {
        {"import three into an empty journal", 0, [](AppState& s) { GPXImportBundle b; b.trips = dailyTrips(3); s.document().applyImport(b); }, {"Walk 2", "Walk 1"}, "Walk 3"},
        {"delete one of eight", 8, [](AppState& s) { s.document().deleteTrip(*s.document().trip("t4")); }, {"Walk 7", "Walk 6", "Walk 5", "Walk 3", "Walk 2", "Walk 1"}, "Walk 8"},
        {"delete one of four unnamed trips: the trips behind it are numbered anew", 4, [](AppState& s) { s.document().deleteTrip(*s.document().trip("t2")); }, {"Trip 2", "Trip 1"}, "Trip 3", true},
        {"rename an older trip", 3, [](AppState& s) { s.document().renameTrip(*s.document().trip("t1"), "Ridge"); }, {"Walk 2", "Ridge"}, "Walk 3"},
        {"finish the recorded trip", 2, [](AppState& s) {
             s.recording().startRecording();
             s.document().renameTrip(*s.document().activeTrip(), "Today");
             s.recording().finishTrip();
         },
         {"Walk 2", "Walk 1"},
         "Today"},
        {"reset", 5, [](AppState& s) { s.document().resetPreview(); }, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StateFixture f(Env{{"QS_TAB", "trail"}});
        f.document.trips = dailyTrips(c.storedTrips, c.unnamed);
        AppWindow w(f);
        w.state().sensors().startLocation();
        f.location->send(LocationAvailability::active, fixAt(46.5, 9.8));
        c.change(w.state());
        w.ui.grab();
        EXPECT_EQ(shownOlderRows(w), c.older);
        QQuickItem* label = w.find("field.trail.olderLabel");
        EXPECT_EQ(label != nullptr, !c.older.isEmpty());
        if (label) {
            EXPECT_EQ(label->property("count").toInt(), c.older.size());
        }
        if (QQuickItem* older = w.find("field.trail.older"); older && !c.older.isEmpty()) {
            QQuickItem* row = w.find("field.trip.row." + w.state().document().trips().constFirst().id);
            if (row) {
                EXPECT_DOUBLE_EQ(older->height(), row->height() * c.older.size());
            }
        }
        QQuickItem* latest = w.find("field.trip.latest");
        EXPECT_EQ(latest ? latest->property("title").toString() : QString(), QString::fromUtf8(c.latest ? c.latest : ""));
        w.ui.expectNoWarnings();
    }
}

}  // namespace
