// Tab round every screen, page, dialog and sheet of the app's real window, with 20 places and 21
// trips, twice, and Shift+Tab back round once, each round meeting every stop once and the same
// stops in the same order (the lists make only the rows they show): each stop lies where it is seen (inside the window, every scrolling page and clipping
// item around it, not under a page's pinned bar) and shows its ring there, a press of Space
// reaches it, and the stops follow the screen (the page from top to bottom, the tab bar last).
// Then what the keys do beside Tab: Return and Enter act as Space, switches and the chevron take
// the keys, a page with nothing focused scrolls by the page keys, and the focus comes back to
// the control that opened an overlay which stays in the window once Escape closes it.
#include "AppWindow.h"
#include "ImportReview.h"
#include "OverlayProbes.h"
#include "TemporaryHome.h"

#include "state/MainTab.h"
#include "state/Route.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

bool isInside(const QQuickItem* item, const QQuickItem* ancestor)
{
    return item && ancestor && (item == ancestor || ancestor->isAncestorOf(item));
}

QQuickItem* ringOf(const QQuickItem* control)
{
    for (QQuickItem* child : control->childItems())
        if (child->objectName() == u"qs.focusRing")
            return child;
    return nullptr;
}

bool isEditor(const QQuickItem* item)
{
    return item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

/// A scrolling page (not a list, which follows the page it lies in): its top margin is the room
/// its pinned bar covers.
bool isPage(const QQuickItem* item)
{
    return item->inherits("QQuickFlickable") && !item->inherits("QQuickItemView")
           && item->property("interactive").toBool();
}

QQuickItem* pageOf(const QQuickItem* item)
{
    for (QQuickItem* p = item->parentItem(); p; p = p->parentItem())
        if (isPage(p))
            return p;
    return nullptr;
}

std::string nameOf(const QQuickItem* item)
{
    if (!item)
        return "none";
    const QString text = item->property("text").toString();
    return (item->objectName().isEmpty() ? QString(item->metaObject()->className()) : item->objectName()).toStdString()
           + (text.isEmpty() ? "" : " \"" + text.toStdString() + "\"");
}

/// Where `item` (scene box `box`) is cut off from view: empty when it is seen whole.
std::string cutOff(const QQuickItem* item, QRectF box)
{
    const QRectF window(0, 0, item->window()->width(), item->window()->height());
    if (!window.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box))
        return "outside the window";
    for (const QQuickItem* p = item->parentItem(); p; p = p->parentItem()) {
        const bool view = p->inherits("QQuickFlickable");
        if (!view && !p->clip())
            continue;
        QRectF seen = overlay::sceneBox(p);
        if (isPage(p))
            seen.setTop(seen.top() + p->property("topMargin").toReal());
        if (!seen.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box))
            return "cut off by " + nameOf(p) + QStringLiteral(" (%1..%2 of %3..%4)").arg(box.top()).arg(box.bottom()).arg(seen.top()).arg(seen.bottom()).toStdString();
    }
    return {};
}

/// Waits until `name` shows at full opacity and no stack slides.
bool settled(AppWindow& w, const QString& name)
{
    return QTest::qWaitFor([&] {
        QQuickItem* item = w.find(name);
        if (!item || overlay::drawnOpacity(item) < 1)
            return false;
        QQuickItem* stack = w.find("stack." + MainTabs::id(w.state().shell().selectedTab()));
        return !stack || !stack->property("busy").toBool();
    },
                           5000);
}

/// Tabs until `item` has the focus (at most `limit` stops); whether it has.
bool tabTo(AppWindow& w, const QQuickItem* item, int limit = 40)
{
    for (int i = 0; i < limit && w.ui.window()->activeFocusItem() != item; ++i)
        w.ui.key(Qt::Key_Tab);
    return item && w.ui.window()->activeFocusItem() == item;
}

/// One stop of a walk: what took the focus, and where it lay in its page's content.
struct Stop {
    QPointer<QQuickItem> item;  // a list's row may be gone by the end of the round
    std::string name;
    bool inTabBar;
    QPointer<QQuickItem> page;
    QRectF inPage;
    QRectF inWindow;
};

/// Checks the stop that has the focus, reached by Tab or Backtab: inside the scope, in view with
/// its ring (not under a page's pinned bar), and, when `press`, held down by Space. Gives it.
Stop checkStop(AppWindow& w, QQuickItem* scope, bool press)
{
    QQuickWindow* window = w.ui.window();
    QQuickItem* focused = window->activeFocusItem();
    if (!focused) {
        ADD_FAILURE() << "nothing has the focus";
        return {};
    }
    QQuickItem* page = pageOf(focused);
    const Stop stop{focused, nameOf(focused), focused->objectName().startsWith(u"field.tab."), page,
                    page ? focused->mapRectToItem(page->property("contentItem").value<QQuickItem*>(), focused->boundingRect())
                         : QRectF(),
                    overlay::sceneBox(focused)};
    EXPECT_TRUE(isInside(focused, scope));
    if (isEditor(focused)) {
        (void)QTest::qWaitFor([&] { return cutOff(focused, overlay::sceneBox(focused)).empty(); }, 1000);
        EXPECT_EQ(cutOff(focused, overlay::sceneBox(focused)), "");
        return stop;
    }
    QQuickItem* ring = ringOf(focused);
    if (!ring) {
        ADD_FAILURE() << "a stop without a ring";
        return stop;
    }
    EXPECT_TRUE(ring->isVisible() && overlay::drawnOpacity(ring) > 0.99);
    // In view by the next frame (a list lays its rows out as the frame is prepared).
    (void)QTest::qWaitFor([&] { return cutOff(ring, overlay::sceneBox(ring)).empty(); }, 1000);
    EXPECT_EQ(cutOff(ring, overlay::sceneBox(ring)), "");
    if (!press)
        return stop;
    // Space reaches it: the control is held down, as under a finger. It is let go before the
    // key comes up, so that the round goes on without a click.
    if (!focused->inherits("QQuickAbstractButton") && !focused->inherits("QSLightButton")) {
        ADD_FAILURE() << "not a button";
        return stop;
    }
    EXPECT_TRUE(focused->isEnabled());
    QSignalSpy clicked(focused, SIGNAL(clicked()));
    QTest::keyPress(window, Qt::Key_Space);
    EXPECT_TRUE(focused->property("down").toBool());
    {
        QQuickItem parking(scope);  // takes the key as it comes up
        parking.forceActiveFocus();
        focused->setProperty("pressed", false);
        QTest::keyRelease(window, Qt::Key_Space);
    }
    focused->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_FALSE(focused->property("down").toBool());
    EXPECT_EQ(window->activeFocusItem(), focused);
    return stop;
}

/// Tabs round `scope` (the window, or the overlay that holds the focus) twice and then back once
/// with Shift+Tab, checking every stop (checkStop). The first round ends where its first stop
/// comes again; it may hold no stop twice, the second must meet the same stops in the same order,
/// and the way back the same in reverse: a stop skipped or met twice in any round fails. Gives
/// the first round's stops in order.
QList<Stop> walk(AppWindow& w, QQuickItem* scope, int limit = 140)
{
    QList<Stop> stops;
    QStringList names;
    for (int i = 0;; ++i) {
        if (i == limit) {
            ADD_FAILURE() << "Tab did not come round in " << limit << " stops: " << names.join(", ").toStdString();
            return stops;
        }
        w.ui.key(Qt::Key_Tab);
        const std::string name = nameOf(w.ui.window()->activeFocusItem());
        if (!stops.isEmpty() && name == stops.first().name)
            break;
        SCOPED_TRACE("round 1, stop " + std::to_string(i) + ": " + name);
        EXPECT_FALSE(names.contains(QString::fromStdString(name))) << "met twice";
        stops << checkStop(w, scope, true);
        names << QString::fromStdString(name);
    }
    const qsizetype n = stops.size();
    // The focus is on the first stop again: the second round starts after it and ends on it.
    for (qsizetype i = 1; i <= n; ++i) {
        w.ui.key(Qt::Key_Tab);
        const std::string& expected = stops[i % n].name;
        SCOPED_TRACE("round 2, stop " + std::to_string(i % n) + ": " + expected);
        const Stop s = checkStop(w, scope, false);
        if (s.name != expected) {
            ADD_FAILURE() << "round 2 went to " << s.name << " after " << stops[i - 1].name;
            return stops;
        }
    }
    for (qsizetype i = n - 1; i >= 0; --i) {
        w.ui.key(Qt::Key_Backtab, Qt::ShiftModifier);
        const std::string& expected = stops[i].name;
        SCOPED_TRACE("back, stop " + std::to_string(i) + ": " + expected);
        const Stop s = checkStop(w, scope, false);
        if (s.name != expected) {
            ADD_FAILURE() << "Shift+Tab went to " << s.name << " before " << stops[(i + 1) % n].name;
            return stops;
        }
    }
    return stops;
}

/// The stops of one round of the window follow the screen: what lies above a page's visible part
/// (its bar) before the page, the page's stops from its top down (left to right within a line),
/// and the tab bar last.
void expectScreenOrder(const QList<Stop>& stops)
{
    bool inTabBar = false;
    const Stop* pageStop = nullptr;
    for (const Stop& s : stops) {
        SCOPED_TRACE(s.name);
        const bool tab = s.inTabBar;
        EXPECT_TRUE(tab || !inTabBar) << "after the tab bar";
        inTabBar = inTabBar || tab;
        if (s.page) {
            if (pageStop && pageStop->page == s.page) {
                EXPECT_GE(s.inPage.center().y(), pageStop->inPage.top()) << "above " << pageStop->name;
            }
            pageStop = &s;
        } else if (pageStop && !tab) {
            const qreal pageTop = pageStop->page->mapToScene(QPointF(0, pageStop->page->property("topMargin").toReal())).y();
            EXPECT_GE(s.inWindow.top(), pageTop) << "above the page, after its content";
        }
    }
}

void seed(StateFixture& f)
{
    f.withBarometer = true;
    for (int i = 1; i <= 20; ++i) {
        const QByteArray place = "p" + QByteArray::number(i);
        f.document.places.append(placeOf(place.constData(), ("Place " + QByteArray::number(i)).constData()));
    }
    for (int i = 1; i <= 21; ++i) {
        const QByteArray trip = "t" + QByteArray::number(i);
        f.document.trips.append(tripWithPoints(trip.constData(), ("Walk " + QByteArray::number(i)).constData(), 3));
    }
    f.document.targetId = QStringLiteral("p1");
}

struct Screen {
    const char* name;
    Env env;
    const char* shows;    // an item the screen shows once it is there
    const char* overlay;  // the overlay that holds the focus, or null for the whole window
    void (*open)(AppWindow&, StateFixture&) = nullptr;
};

const Screen screens[] = {
    {"places", Env{{"QS_TAB", "places"}}, "field.places.target.p2", nullptr},
    {"compass", Env{{"QS_TAB", "home"}}, "field.home.environmentChevron", nullptr},
    {"journal", Env{{"QS_TAB", "trail"}}, "field.trip.latest", nullptr},
    {"settings", Env{{"QS_TAB", "places"}, {"QS_PUSH", "settings"}}, "field.settings.reset", nullptr},
    {"trip detail", Env{{"QS_TAB", "trail"}, {"QS_PUSH", "tripDetail"}}, "page.tripDetail", nullptr},
    {"share card", Env{{"QS_TAB", "trail"}, {"QS_PUSH", "tripShare"}}, "field.share.save", nullptr},
    {"altitude", Env{{"QS_PUSH", "altimeter"}}, "altitude.setReference", nullptr},
    {"sun", Env{{"QS_PUSH", "celestial"}}, "sun.details", nullptr},
    {"help", Env{{"QS_TAB", "places"}, {"QS_PUSH", "help"}}, "page.help", nullptr},
    {"privacy", Env{{"QS_TAB", "places"}, {"QS_PUSH", "privacy"}}, "page.privacy", nullptr},
    {"terms", Env{{"QS_TAB", "places"}, {"QS_PUSH", "terms"}}, "page.terms", nullptr},
    {"onboarding", Env{{"QS_TAB", "places"}, {"QS_WELCOME", ""}}, "welcome.continue", "welcome"},
    {"rename", Env{{"QS_TAB", "places"}, {"QS_DIALOG", "renamePlace"}}, "field.dialog.rename.field", "field.dialog.rename"},
    {"save place", Env{{"QS_TAB", "places"}, {"QS_DIALOG", "savePlace"}}, "field.savePlace.save", "field.dialog.savePlace"},
    {"location help", Env{{"QS_TAB", "places"}, {"QS_DIALOG", "saveNeedsFix"}}, "location.help.close", "location.help.dialog"},
    {"about", Env{{"QS_TAB", "places"}, {"QS_DIALOG", "about"}}, "about.close", "about.dialog"},
    {"confirm", Env{{"QS_TAB", "trail"}, {"QS_DIALOG", "deleteTrip"}}, "field.dialog.confirm", "field.dialog.confirm"},
    {"reference", Env{{"QS_PUSH", "altimeter"}, {"QS_DIALOG", "reference"}}, "reference.apply", "reference.dialog"},
    {"sun details", Env{{"QS_PUSH", "celestial"}, {"QS_DIALOG", "sunDetails"}}, "sun.dialog.close", "sun.dialog"},
    {"share sheet", Env{{"QS_TAB", "trail"}, {"QS_PUSH", "tripShare"}, {"QS_DIALOG", "shareSheet"}}, "field.share.sheet.close",
     "field.share.sheet"},
    {"reset alert", Env{{"QS_PUSH", "settings"}, {"QS_DIALOG", "resetAlert"}}, "field.settings.resetConfirm.cancel",
     "field.settings.resetConfirm"},
    {"import review", Env{{"QS_TAB", "trail"}}, "field.trail.importReview", "field.trail.importReview", openImportReview},
};

}  // namespace

TEST(TabWalk, EveryStopIsInViewWithItsRingAndSpaceReachesIt)
{
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        StateFixture f(s.env);
        seed(f);
        AppWindow w(f);
        if (s.open) {
            ASSERT_TRUE(settled(w, "field.trip.latest"));
            s.open(w, f);
        }
        ASSERT_TRUE(settled(w, s.shows));
        QQuickItem* scope = s.overlay ? w.find(s.overlay) : w.ui.window()->contentItem();
        ASSERT_NE(scope, nullptr);
        if (!s.overlay)
            w.ui.window()->contentItem()->forceActiveFocus();  // a round from the top
        const QList<Stop> stops = walk(w, scope);
        EXPECT_GE(stops.size(), 1);
        if (!s.overlay)
            expectScreenOrder(stops);
        w.ui.expectNoWarnings();
    }
}

// Space on a row makes it the target: the list shows its rows again, reusing the ones it had.
// A round after that meets only rows that show, with their rings, in the order of the screen.
TEST(TabWalk, ThePlacesListKeepsOnlyItsShownRowsInTheRoundAfterATarget)
{
    StateFixture f(Env{{"QS_TAB", "places"}});
    seed(f);
    f.document.targetId.reset();
    AppWindow w(f);
    ASSERT_TRUE(settled(w, "field.places.target.p2"));
    QQuickItem* row = w.find("field.places.target.p2");
    ASSERT_TRUE(tabTo(w, row));
    w.ui.key(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.state().document().targetIdText() == "p2"; }, 1000));
    ASSERT_TRUE(settled(w, "field.places.clearTarget"));
    w.ui.window()->contentItem()->forceActiveFocus();
    const QList<Stop> stops = walk(w, w.ui.window()->contentItem());
    expectScreenOrder(stops);
    QStringList rows;
    for (const Stop& s : stops)
        if (QString::fromStdString(s.name).startsWith(u"field.places.target.p"))
            rows << QString::fromStdString(s.name).mid(int(qstrlen("field.places.target.")));
    QStringList expected;
    for (int i = 1; i <= 20; ++i)
        if (i != 2)
            expected << "p" + QString::number(i);
    EXPECT_EQ(rows.join(' ').toStdString(), expected.join(' ').toStdString());
    EXPECT_EQ(w.state().document().targetIdText(), "p2") << "a stop of the round cleared the target";
    w.ui.expectNoWarnings();
}

// From a fresh launch, whose list has made only its first rows, Shift+Tab past the tab bar meets
// the last place first and then each place in turn up to the first, each in view with its ring.
TEST(TabWalk, ShiftTabFromAFreshLaunchMeetsThePlacesFromTheLast)
{
    StateFixture f(Env{{"QS_TAB", "places"}});
    seed(f);
    f.document.targetId.reset();
    AppWindow w(f);
    ASSERT_TRUE(settled(w, "field.places.target.p2"));
    w.ui.window()->contentItem()->forceActiveFocus();
    QStringList rows;
    for (int i = 0; i < 60 && !rows.contains(u"p1"); ++i) {
        w.ui.key(Qt::Key_Backtab, Qt::ShiftModifier);
        const QString name = w.ui.window()->activeFocusItem() ? w.ui.window()->activeFocusItem()->objectName() : QString();
        if (!name.startsWith(u"field.places.target.p"))
            continue;
        rows << name.mid(int(qstrlen("field.places.target.")));
        SCOPED_TRACE(name.toStdString());
        checkStop(w, w.ui.window()->contentItem(), false);
    }
    QStringList expected;
    for (int i = 20; i >= 1; --i)
        expected << "p" + QString::number(i);
    EXPECT_EQ(rows.join(' ').toStdString(), expected.join(' ').toStdString());
    w.ui.expectNoWarnings();
}

namespace {

/// A control the keys act on, and what acting did.
struct Acts {
    const char* name;
    Env env;
    const char* control;
    bool (*done)(AppWindow&);
};

bool demoOff(AppWindow& w) { return !w.state().document().isSampleMode(); }
bool onPage(AppWindow& w, Route::Kind kind)
{
    const QList<Route> path = w.state().shell().currentPath();
    return !path.isEmpty() && path.last().kind == kind;
}

const Acts acts[] = {
    {"demo switch", Env{{"QS_TAB", "places"}, {"QS_PUSH", "settings"}}, "field.settings.sampleData.switch", demoOff},
    {"environment chevron", Env{{"QS_TAB", "home"}}, "field.home.environmentChevron",
     [](AppWindow& w) { return onPage(w, Route::Kind::altimeter); }},
    {"settings link", Env{{"QS_TAB", "places"}, {"QS_PUSH", "settings"}}, "field.settings.link.1",
     [](AppWindow& w) { return w.state().shell().currentPath().size() == 2; }},
    {"tab item", Env{{"QS_TAB", "places"}}, "field.tab.trail",
     [](AppWindow& w) { return w.state().shell().selectedTab() == MainTab::trail; }},
    {"onboarding's continue", Env{{"QS_TAB", "places"}, {"QS_WELCOME", ""}}, "welcome.continue",
     [](AppWindow& w) { return w.find("welcome")->property("model").value<QObject*>()->property("page") == 1; }},
};

}  // namespace

// Space, Return and the keypad's Enter each act on the control Tab brought the focus to.
TEST(TabWalk, SpaceReturnAndEnterActOnTheFocusedControl)
{
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Space, {}}, {Qt::Key_Return, {}}, {Qt::Key_Enter, Qt::KeypadModifier}};
    for (const Acts& a : acts) {
        for (const auto& [key, modifiers] : keys) {
            // QTest::toString gives a copy of its own for the caller to free.
            SCOPED_TRACE(std::string(a.name) + " key " + std::unique_ptr<char[]>(QTest::toString(key)).get());
            StateFixture f(a.env);
            f.withBarometer = true;
            f.document.places = {placeOf("p1", "Summit")};
            f.document.trips = {tripWithPoints("t1", "Ridge walk", 3)};
            f.document.prefs.showSampleData = true;
            AppWindow w(f);
            ASSERT_TRUE(settled(w, a.control));
            ASSERT_FALSE(a.done(w));
            QQuickItem* control = w.find(a.control);
            ASSERT_TRUE(tabTo(w, control));
            ASSERT_TRUE(ringOf(control) && ringOf(control)->isVisible());
            w.ui.key(key, modifiers);
            EXPECT_TRUE(QTest::qWaitFor([&] { return a.done(w); }, 1000));
            w.ui.expectNoWarnings();
        }
    }
}

// With nothing focused, the page keys scroll the shown page (the help page has no control in
// its text); Home and End go to its ends. A tapped control, whose focus does not show, leaves
// Space to the page too.
TEST(TabWalk, ThePageKeysScrollAPageWithNothingFocused)
{
    struct Page {
        const char* name;
        Env env;
        const char* shows;
    };
    for (const Page& p : {Page{"help", Env{{"QS_TAB", "places"}, {"QS_PUSH", "help"}}, "page.help"},
                          Page{"journal", Env{{"QS_TAB", "trail"}}, "field.trip.latest"}}) {
        SCOPED_TRACE(p.name);
        StateFixture f(p.env);
        seed(f);
        AppWindow w(f);
        ASSERT_TRUE(settled(w, p.shows));
        w.ui.window()->contentItem()->forceActiveFocus();
        QQuickItem* page = nullptr;
        QList<QQuickItem*> pages;
        std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
            if (!item->isVisible())
                return;
            if (isPage(item))
                pages << item;
            for (QQuickItem* child : item->childItems())
                collect(child);
        };
        collect(w.ui.window()->contentItem());
        ASSERT_FALSE(pages.isEmpty());
        page = pages.last();
        const auto y = [&] { return page->property("contentY").toReal(); };
        const qreal top = y();
        const qreal bottom = page->property("originY").toReal() + page->property("contentHeight").toReal()
                             + page->property("bottomMargin").toReal() - page->height();
        ASSERT_GT(bottom - top, 200) << "the page does not scroll";

        w.ui.key(Qt::Key_Down);
        const qreal down = y();
        EXPECT_GT(down, top);
        w.ui.key(Qt::Key_PageDown);
        const qreal pageDown = y();
        EXPECT_GT(pageDown - down, 200);
        w.ui.key(Qt::Key_Up);
        EXPECT_LT(y(), pageDown);
        w.ui.key(Qt::Key_PageUp);
        EXPECT_LT(y(), down);
        w.ui.key(Qt::Key_Space);
        EXPECT_GT(y(), top + 200);
        w.ui.key(Qt::Key_Space, Qt::ShiftModifier);
        EXPECT_NEAR(y(), top, 1);
        w.ui.key(Qt::Key_End);
        EXPECT_NEAR(y(), bottom, 1);
        w.ui.key(Qt::Key_Home);
        EXPECT_NEAR(y(), top, 1);

        // A tap on the tab item puts the focus there without its ring: Space scrolls, not taps.
        if (QQuickItem* tab = w.find("field.tab.trail")) {
            w.ui.click("field.tab.trail");
            ASSERT_EQ(w.ui.window()->activeFocusItem(), tab);
            QSignalSpy clicked(tab, SIGNAL(clicked()));
            w.ui.key(Qt::Key_Space);
            EXPECT_GT(y(), top + 200);
            EXPECT_EQ(clicked.count(), 0);
        }
        w.ui.expectNoWarnings();
    }
}

// An overlay that stays in the window (the share sheet, the import review) gives the focus back,
// with its ring, to the control that had it once Escape closes it; on the journal, shown again
// after another tab, the open review has the keys at once.
TEST(TabWalk, EscapeClosesAnOverlayAndTheFocusGoesBackToItsOpener)
{
    {
        SCOPED_TRACE("share sheet");
        StateFixture f(Env{{"QS_TAB", "trail"}, {"QS_PUSH", "tripShare"}});
        f.document.trips = {tripWithPoints("t1", "Ridge walk", 3)};
        AppWindow w(f);
        ASSERT_TRUE(settled(w, "field.share.save"));
        QQuickItem* opener = w.find("field.share.save");
        ASSERT_TRUE(tabTo(w, opener));
        w.ui.key(Qt::Key_Return);
        ASSERT_TRUE(settled(w, "field.share.sheet"));
        // The sheet's card lies in the overlay that holds the focus.
        QQuickItem* sheet = w.find("field.share.sheet");
        while (sheet && !sheet->property("holdsFocus").toBool())
            sheet = sheet->parentItem();
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return isInside(w.ui.window()->activeFocusItem(), sheet); }, 1000))
            << nameOf(w.ui.window()->activeFocusItem());
        w.ui.key(Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.find("field.share.sheet") == nullptr; }, 2000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.ui.window()->activeFocusItem() == opener; }, 1000))
            << nameOf(w.ui.window()->activeFocusItem());
        EXPECT_TRUE(ringOf(opener)->isVisible());
        EXPECT_TRUE(onPage(w, Route::Kind::tripShare)) << "Escape went on to the page";
        w.ui.expectNoWarnings();
    }
    {
        SCOPED_TRACE("import review");
        StateFixture f(Env{{"QS_TAB", "trail"}});
        f.document.trips = {tripWithPoints("t1", "Ridge walk", 3)};
        AppWindow w(f);
        ASSERT_TRUE(settled(w, "field.trip.latest"));
        QQuickItem* opener = w.find("field.trip.latest");
        ASSERT_TRUE(tabTo(w, opener));
        openImportReview(w, f);
        ASSERT_TRUE(settled(w, "field.trail.importReview"));
        QQuickItem* review = w.find("field.trail.importReview");

        // Away to another tab and back: the review has the keys, and Escape cancels it at once.
        w.ui.click("field.tab.places");
        ASSERT_TRUE(settled(w, "field.places.add"));
        w.ui.click("field.tab.trail");
        ASSERT_TRUE(settled(w, "field.trail.importReview"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return isInside(w.ui.window()->activeFocusItem(), review); }, 1000))
            << nameOf(w.ui.window()->activeFocusItem());
        w.ui.key(Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.find("field.trail.importReview") == nullptr; }, 2000));
        EXPECT_EQ(w.state().document().trips().size(), 1);

        // Opened from the keyboard and closed by Escape: the focus is back on its opener.
        ASSERT_TRUE(tabTo(w, opener));
        openImportReview(w, f);
        ASSERT_TRUE(settled(w, "field.trail.importReview"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return isInside(w.ui.window()->activeFocusItem(), review); }, 1000));
        w.ui.key(Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.find("field.trail.importReview") == nullptr; }, 2000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.ui.window()->activeFocusItem() == opener; }, 1000))
            << nameOf(w.ui.window()->activeFocusItem());
        EXPECT_TRUE(ringOf(opener)->isVisible());
        EXPECT_EQ(w.state().document().trips().size(), 1);
        w.ui.expectNoWarnings();
    }
}

namespace {

double luminance(QColor c)
{
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(QColor a, QColor b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

// In the built-in file picker the row the keyboard is on stands out from the rows beside it,
// drawn, in every theme: at least 3:1 against them.
TEST(TabWalk, ThePickersKeyboardRowStandsOutInEveryTheme)
{
    for (const QSTheme theme : {QSTheme::light, QSTheme::dark, QSTheme::red}) {
        SCOPED_TRACE(int(theme));
        TemporaryHome home;
        QDir(home.dir.path()).mkpath("Downloads");
        for (const char* name : {"a.gpx", "b.gpx", "c.gpx", "d.gpx"}) {
            QFile file(home.dir.path() + "/Downloads/" + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("<gpx/>");
        }
        StateFixture f(Env{{"QS_TAB", "trail"}});
        f.document.prefs.theme = theme;
        AppWindow w(f);
        ASSERT_TRUE(settled(w, "field.tab.trail"));
        w.state().shell().requestGPXImport();
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QQuickItem* last = w.find("fileDialogDelegate3");
            return last && overlay::drawnOpacity(last) > 0.99;
        },
                                    3000));
        QQuickItem* row = nullptr;
        for (int i = 0; i < 16 && !row; ++i) {
            w.ui.key(Qt::Key_Tab);
            QQuickItem* focused = w.ui.window()->activeFocusItem();
            if (focused && focused->objectName().startsWith(u"fileDialogDelegate") && focused->property("visualFocus").toBool())
                row = focused;
        }
        ASSERT_NE(row, nullptr) << "Tab never reached a row";
        const int index = row->objectName().mid(int(qstrlen("fileDialogDelegate"))).toInt();
        const QRectF box = overlay::sceneBox(row);
        int measured = 0;
        for (const int beside : {index - 1, index + 1}) {
            QQuickItem* other = w.find("fileDialogDelegate" + QString::number(beside));
            if (!other)
                continue;
            ++measured;
            const QRectF otherBox = overlay::sceneBox(other);
            double best = 0;
            for (double x = box.left() + 1; x <= box.left() + 8; x += 1)
                best = std::max(best, contrast(w.ui.pixel({x, box.center().y()}), w.ui.pixel({x, otherBox.center().y()})));
            EXPECT_GE(best, 3.0) << "row " << beside;
        }
        EXPECT_GE(measured, 1);
        w.ui.expectNoWarnings();
    }
}
