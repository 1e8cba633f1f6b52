// The keyboard and the screen reader in the app's real window: Tab reaches the controls of a
// screen in turn and each shows its ring as it takes the focus, Space then acts on it; a control
// pressed by the screen reader's action does what a tap does.
#include "AppWindow.h"
#include "ImportReview.h"

#include "state/MainTab.h"
#include "state/Route.h"

#include <QAccessible>
#include <QFile>
#include <QAccessibleActionInterface>
#include <QQuickItem>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QQuickItem* ringOf(QQuickItem* control)
{
    for (QQuickItem* child : control->childItems())
        if (child->objectName() == u"qs.focusRing")
            return child;
    return nullptr;
}

/// Tabs round the window once (until the focus comes back to where it started, at most `limit`
/// stops) and gives the objectName of each stop whose ring showed as it took the focus.
QSet<QString> stopsWithRing(AppWindow& w, QSet<QString>* without, int limit = 60)
{
    QSet<QString> shown;
    QQuickItem* first = nullptr;
    for (int i = 0; i < limit; ++i) {
        w.ui.key(Qt::Key_Tab);
        QQuickItem* focused = w.ui.window()->activeFocusItem();
        if (!focused)
            continue;
        if (focused == first)
            break;
        if (!first)
            first = focused;
        QQuickItem* ring = ringOf(focused);
        (ring && ring->isVisible() ? shown : *without) << focused->objectName();
    }
    return shown;
}

void settle(AppWindow& w, const QString& name)
{
    ASSERT_NE(w.ui.waitFor(name, 3000), nullptr) << name.toStdString();
    ASSERT_TRUE(w.ui.waitUntilStill());
}

struct Screen {
    const char* name;
    Env env;
    QStringList controls;  // each must be a Tab stop that shows its ring
};

}  // namespace

TEST(FocusAndActions, TabReachesEveryControlOfAScreenAndEachShowsItsRing)
{
    const Screen screens[] = {
        {"places", Env{{"QS_TAB", "places"}}, {"field.tab.home", "field.tab.places", "field.tab.trail", "field.places.add", "field.topbar.settings", "field.places.target.p1", "field.places.target.p2"}},
        {"trail", Env{{"QS_TAB", "trail"}}, {"field.tab.trail", "field.topbar.settings", "field.trip.latest"}},
        {"settings", Env{{"QS_TAB", "places"}, {"QS_PUSH", "settings"}}, {"backButton", "segment0", "segment1"}},
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        StateFixture f(s.env);
        f.document.places = {placeOf("p1", "Summit"), placeOf("p2", "Col")};
        f.document.trips = {tripWithPoints("t1", "Ridge walk", 3)};
        AppWindow w(f);
        settle(w, s.controls.last());
        QSet<QString> without;
        const QSet<QString> shown = stopsWithRing(w, &without);
        for (const QString& c : s.controls)
            EXPECT_TRUE(shown.contains(c)) << c.toStdString() << " (stops without a ring: "
                                           << QStringList(without.values()).join(", ").toStdString() << ")";
        w.ui.expectNoWarnings();
    }
}

// Tab to a tab item: its ring shows and Space switches to its tab; a tap leaves no ring, and
// Space then does nothing.
TEST(FocusAndActions, SpaceActsOnTheTabItemWhoseRingShowsOnly)
{
    StateFixture f(Env{{"QS_TAB", "places"}});
    AppWindow w(f);
    settle(w, "field.tab.trail");
    w.ui.click("field.tab.home");
    ASSERT_EQ(w.state().shell().selectedTab(), MainTab::home);
    w.ui.click("field.tab.places");
    ASSERT_EQ(w.state().shell().selectedTab(), MainTab::places);
    ASSERT_TRUE(w.ui.waitUntilStill());
    // The tapped places item has the focus without its ring: Space leaves the tab alone.
    w.ui.key(Qt::Key_Space);
    ASSERT_TRUE(w.ui.waitUntilStill());  // a tab switch would have begun by now
    EXPECT_EQ(w.state().shell().selectedTab(), MainTab::places);

    QQuickItem* trail = w.find("field.tab.trail");
    for (int i = 0; i < 40 && w.ui.window()->activeFocusItem() != trail; ++i)
        w.ui.key(Qt::Key_Tab);
    ASSERT_EQ(w.ui.window()->activeFocusItem(), trail);
    EXPECT_TRUE(ringOf(trail)->isVisible());
    w.ui.key(Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.state().shell().selectedTab() == MainTab::trail; }, 1000));
    w.ui.expectNoWarnings();
}

namespace {

/// What a press on a control can change, as one text.
QString outcome(AppWindow& w)
{
    const AppState& s = w.state();
    QStringList path;
    for (const Route& r : s.shell().currentPath())
        path << QString::number(int(r.kind)) + ":" + r.tripId;
    return QStringLiteral("tab %1 | path %2 | target %3 | savePlace %4 | dialog %5 | toast %6")
        .arg(MainTabs::id(s.shell().selectedTab()), path.join(','), s.document().targetIdText())
        .arg(s.shell().showsSavePlace())
        .arg(s.shell().dialog() ? int(s.shell().dialog()->kind) : -1)
        .arg(s.shell().toastText());
}

struct Press {
    const char* control;
    Env env;
};

const Press presses[] = {
    {"field.tab.trail", Env{{"QS_TAB", "places"}}},
    {"field.topbar.settings", Env{{"QS_TAB", "places"}}},
    {"field.places.target.p2", Env{{"QS_TAB", "places"}}},
    {"field.places.add", Env{{"QS_TAB", "places"}}},
    {"field.places.clearTarget", Env{{"QS_TAB", "places"}}},
    {"backButton", Env{{"QS_TAB", "places"}, {"QS_PUSH", "settings"}}},
    {"field.trip.latest", Env{{"QS_TAB", "trail"}}},
};

/// The outcome of pressing `p` in a fresh window, by a tap or by the accessibility action.
QString pressed(const Press& p, bool byAction)
{
    StateFixture f(p.env);
    f.document.places = {placeOf("p1", "Summit"), placeOf("p2", "Col")};
    f.document.trips = {tripWithPoints("t1", "Ridge walk", 3)};
    f.document.targetId = QStringLiteral("p1");
    AppWindow w(f);
    [&] { settle(w, p.control); }();
    // A pushed page takes no tap while it slides in.
    (void)QTest::qWaitFor([&] {
        QQuickItem* stack = w.find("stack." + MainTabs::id(w.state().shell().selectedTab()));
        return stack && !stack->property("busy").toBool();
    },
                          3000);
    const QString before = outcome(w);
    if (byAction) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w.find(p.control));
        QAccessibleActionInterface* actions = iface ? iface->actionInterface() : nullptr;
        if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
            return QStringLiteral("<no press action>");
        actions->doAction(QAccessibleActionInterface::pressAction());
    } else {
        w.ui.click(p.control);
    }
    (void)QTest::qWaitFor([&] { return outcome(w) != before; }, 1000);
    EXPECT_TRUE(w.ui.waitUntilStill());
    w.ui.expectNoWarnings();
    const QString after = outcome(w);
    return after == before ? QStringLiteral("<unchanged>") : after;
}

}  // namespace

// The screen reader's press, through the control's accessibility interface as it comes over
// AT-SPI, does what a tap on the control does.
TEST(FocusAndActions, TheScreenReadersPressDoesWhatATapDoes)
{
    for (const Press& p : presses) {
        SCOPED_TRACE(p.control);
        const std::string tapped = pressed(p, false).toStdString();
        EXPECT_NE(tapped, "<unchanged>");
        EXPECT_EQ(pressed(p, true).toStdString(), tapped);
    }
}

namespace {

bool isInside(const QQuickItem* item, const QQuickItem* ancestor)
{
    return item && ancestor && (item == ancestor || ancestor->isAncestorOf(item));
}

struct Overlay {
    const char* name;
    Env env;
    const char* overlay;                                // the overlay's item, which every Tab stop must lie in
    const char* control;                                // one control of it that Tab must reach: its objectName (or an item's
                                                        // holding it), or its text where it carries no identifier
    void (*open)(AppWindow&, StateFixture&) = nullptr;  // what opens it, when no switch does
};

}  // namespace

// With an overlay open, Tab and Backtab stop only at its own controls (the first Tab too: the
// controls behind it were never reachable), and each stop shows its ring.
TEST(FocusAndActions, TabStaysInsideAnOpenOverlay)
{
    const Overlay overlays[] = {
        {"onboarding", Env{{"QS_TAB", "places"}, {"QS_WELCOME", ""}}, "welcome", "welcome.continue"},
        {"rename", Env{{"QS_TAB", "places"}, {"QS_DIALOG", "renamePlace"}}, "field.dialog.rename",
         "field.dialog.rename.field"},
        {"save place", Env{{"QS_TAB", "places"}, {"QS_DIALOG", "savePlace"}}, "field.dialog.savePlace",
         "field.savePlace.save"},
        {"location help", Env{{"QS_TAB", "places"}, {"QS_DIALOG", "saveNeedsFix"}}, "location.help.dialog",
         "location.help.close"},
        {"about", Env{{"QS_TAB", "places"}, {"QS_DIALOG", "about"}}, "about.dialog", "about.close"},
        {"confirm", Env{{"QS_TAB", "places"}, {"QS_DIALOG", "deleteTrip"}}, "field.dialog.confirm", "cancel"},
        {"reference", Env{{"QS_PUSH", "altimeter"}, {"QS_DIALOG", "reference"}}, "reference.dialog", "reference.apply"},
        {"sun details", Env{{"QS_PUSH", "celestial"}, {"QS_DIALOG", "sunDetails"}}, "sun.dialog", "sun.dialog.close"},
        {"share sheet", Env{{"QS_PUSH", "tripShare"}, {"QS_DIALOG", "shareSheet"}}, "field.share.sheet",
         "field.share.sheet.close"},
        {"reset alert", Env{{"QS_PUSH", "settings"}, {"QS_DIALOG", "resetAlert"}}, "field.settings.resetConfirm",
         "field.settings.resetConfirm.cancel"},
        {"import review", Env{{"QS_TAB", "trail"}}, "field.trail.importReview", "Import", openImportReview},
    };
    for (const Overlay& o : overlays) {
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            SCOPED_TRACE(std::string(o.name) + (key == Qt::Key_Tab ? " Tab" : " Backtab"));
            StateFixture f(o.env);
            f.withBarometer = true;
            f.document.places = {placeOf("p1", "Summit")};
            f.document.trips = {tripWithPoints("t1", "Ridge walk", 3)};
            AppWindow w(f);
            if (o.open)
                o.open(w, f);
            settle(w, o.overlay);
            QQuickItem* overlay = w.find(o.overlay);
            ASSERT_NE(overlay, nullptr);
            bool reached = false;
            for (int i = 0; i < 25; ++i) {
                w.ui.key(key);
                QQuickItem* focused = w.ui.window()->activeFocusItem();
                ASSERT_TRUE(isInside(focused, overlay))
                    << "stop " << i << ": " << (focused ? focused->objectName().toStdString() : "none");
                reached = reached || isInside(focused, w.find(o.control)) || focused->property("text") == o.control;
            }
            EXPECT_TRUE(reached);
            w.ui.expectNoWarnings();
        }
    }
}

// A control that opened an overlay from the keyboard has the focus, with its ring, once it
// closes: Space on the places tab's add button opens the location help, Escape closes it.
TEST(FocusAndActions, TheFocusComesBackToTheOpenerWhenAnOverlayCloses)
{
    StateFixture f(Env{{"QS_TAB", "places"}, {"QS_DIALOG", "renamePlace"}});
    f.document.places = {placeOf("p1", "Summit")};
    AppWindow w(f);
    settle(w, "field.dialog.rename.field");
    w.ui.key(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.find("field.dialog.rename") == nullptr; }, 2000));

    QQuickItem* add = w.find("field.places.add");
    for (int i = 0; i < 40 && w.ui.window()->activeFocusItem() != add; ++i)
        w.ui.key(Qt::Key_Tab);
    ASSERT_EQ(w.ui.window()->activeFocusItem(), add);
    w.ui.key(Qt::Key_Space);
    // Without a fix it says how to get one.
    ASSERT_NE(w.ui.waitFor("location.help.dialog", 2000), nullptr);
    ASSERT_TRUE(w.ui.waitUntilStill());
    EXPECT_NE(w.ui.window()->activeFocusItem(), add);
    w.ui.key(Qt::Key_Tab);
    EXPECT_TRUE(isInside(w.ui.window()->activeFocusItem(), w.find("location.help.dialog")));
    w.ui.key(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.state().shell().dialog().has_value(); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.ui.window()->activeFocusItem() == add; }, 1000))
        << (w.ui.window()->activeFocusItem() ? w.ui.window()->activeFocusItem()->metaObject()->className() : "none");
    EXPECT_TRUE(ringOf(add)->isVisible());
    w.ui.expectNoWarnings();
}

// The page dialogs opened from the keyboard give the focus back to their button as Escape closes
// them, with its ring.
TEST(FocusAndActions, APageDialogGivesTheFocusBackToItsButton)
{
    struct Case {
        const char* page;
        const char* opener;
        const char* dialog;
    };
    for (const Case& c : {Case{"altimeter", "altitude.setReference", "reference.dialog"},
                          Case{"celestial", "sun.details", "sun.dialog"}}) {
        SCOPED_TRACE(c.page);
        StateFixture f(Env{{"QS_PUSH", c.page}});
        f.withBarometer = true;
        AppWindow w(f);
        settle(w, c.opener);
        QQuickItem* opener = w.find(c.opener);
        for (int i = 0; i < 40 && w.ui.window()->activeFocusItem() != opener; ++i)
            w.ui.key(Qt::Key_Tab);
        ASSERT_EQ(w.ui.window()->activeFocusItem(), opener);
        w.ui.key(Qt::Key_Space);
        QQuickItem* dialog = w.ui.waitFor(c.dialog, 2000);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(w.ui.waitUntilStill());
        EXPECT_TRUE(isInside(w.ui.window()->activeFocusItem(), dialog));
        w.ui.key(Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.find(c.dialog) == nullptr; }, 2000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.ui.window()->activeFocusItem() == opener; }, 1000))
            << (w.ui.window()->activeFocusItem() ? w.ui.window()->activeFocusItem()->metaObject()->className() : "none");
        EXPECT_TRUE(ringOf(opener)->isVisible());
        w.ui.expectNoWarnings();
    }
}

// The import review takes the focus as it opens, so that Tab starts among its buttons and Return
// acts there; Escape cancels it as a tap on its scrim does, and nothing is imported.
TEST(FocusAndActions, TheImportReviewTakesTheFocusAndEscapeCancelsIt)
{
    StateFixture f(Env{{"QS_TAB", "trail"}});
    AppWindow w(f);
    settle(w, "field.tab.trail");
    openImportReview(w, f);
    QQuickItem* review = w.ui.waitFor("field.trail.importReview", 3000);
    ASSERT_NE(review, nullptr);
    ASSERT_TRUE(w.ui.waitUntilStill());
    EXPECT_TRUE(isInside(w.ui.window()->activeFocusItem(), review))
        << (w.ui.window()->activeFocusItem() ? w.ui.window()->activeFocusItem()->objectName().toStdString() : "none");
    w.ui.key(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.find("field.trail.importReview") == nullptr; }, 2000));
    EXPECT_TRUE(w.ui.waitUntilStill());
    EXPECT_TRUE(w.state().document().trips().isEmpty());
    EXPECT_TRUE(w.state().shell().currentPath().isEmpty()) << "Escape went on to the page behind";
    w.ui.expectNoWarnings();
}

// The rename field has the focus as its dialog opens, whatever opened it: typed keys edit it.
TEST(FocusAndActions, TheRenameFieldTakesTheKeysAsItsDialogOpens)
{
    StateFixture f(Env{{"QS_TAB", "places"}});
    f.document.places = {placeOf("p1", "Summit")};
    AppWindow w(f);
    settle(w, "field.places.target.p1");
    QQuickItem* row = w.find("field.places.target.p1");
    for (int i = 0; i < 40 && w.ui.window()->activeFocusItem() != row; ++i)
        w.ui.key(Qt::Key_Tab);
    ASSERT_EQ(w.ui.window()->activeFocusItem(), row);
    w.ui.key(Qt::Key_Menu);
    ASSERT_NE(w.ui.waitFor("field.places.rename.p1", 2000), nullptr);
    ASSERT_TRUE(w.ui.waitUntilStill());
    w.ui.click("field.places.rename.p1");
    QQuickItem* field = w.ui.waitFor("field.dialog.rename.field", 2000);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(w.ui.waitUntilStill());
    QTest::keyClick(w.ui.window(), Qt::Key_End);
    QTest::keyClick(w.ui.window(), 's');
    EXPECT_EQ(field->property("text").toString(), "Summits");
    w.ui.key(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.state().document().places().first().name == "Summits"; }, 1000));
    w.ui.expectNoWarnings();
}

// A toast is spoken once, with its text: the announcer names a notification of the window's own
// tree (one the bridge to the desktop's screen reader can reach and name) and shows it, which a
// screen reader speaks whatever has the focus.
TEST(FocusAndActions, EachToastIsAnnouncedOnceWithItsText)
{
    StateFixture f(Env{{"QS_TAB", "places"}});
    f.document.places = {placeOf("p1", "Summit"), placeOf("p2", "Col")};
    AppWindow w(f);
    settle(w, "field.places.target.p2");
    auto* notice = qobject_cast<QQuickItem*>(w.ui.find("toast.announcement"));
    ASSERT_NE(notice, nullptr);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(notice);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Notification);
    bool inWindow = false;
    for (QAccessibleInterface* up = iface->parent(); up && !inWindow; up = up->parent())
        inWindow = up->role() == QAccessible::Window;
    EXPECT_TRUE(inWindow);
    // The name it has each time it starts showing.
    QStringList shownWith;
    QObject::connect(notice, &QQuickItem::visibleChanged, notice, [&] {
        if (notice->isVisible())
            shownWith << iface->text(QAccessible::Name);
    });

    w.ui.click("field.places.target.p2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.state().shell().toastText().isEmpty(); }, 1000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownWith.isEmpty(); }, 2000));
    ASSERT_TRUE(w.ui.waitUntilStill());  // the toast settled in: a second showing would have come
    const QString first = w.state().shell().toastText();
    EXPECT_EQ(shownWith, QStringList{first});
    EXPECT_FALSE(iface->state().invisible);

    // The next toast says the same while the first still shows: it shows anew, so it is heard too.
    shownWith.clear();
    ASSERT_NE(w.ui.waitFor("field.places.target.p1", 2000), nullptr);
    ASSERT_TRUE(w.ui.waitUntilStill());
    w.ui.click("field.places.target.p1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.state().document().targetIdText() == "p1"; }, 1000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shownWith.isEmpty(); }, 2000));
    EXPECT_EQ(w.state().shell().toastText(), first);

    // It hides with the toast, so that the next one starts showing again; over the whole life of
    // the second toast it showed once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.state().shell().toastText().isEmpty(); }, 4000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !notice->isVisible(); }, 1000));
    EXPECT_EQ(shownWith, QStringList{first});
    w.ui.expectNoWarnings();
}
