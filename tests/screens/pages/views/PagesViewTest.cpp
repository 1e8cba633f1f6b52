// The pushed pages in the real window: each route kind opens its page with its title on paper
// and without a scroll bar, and a kind without a page warns; the settings page's rows, switch,
// reset confirmation, links and red-theme fix through taps and keys; the static text pages'
// sections and hairlines in both languages. No QML warning anywhere.
#include "InsetProbes.h"
#include "QmlWindow.h"
#include "StateFixture.h"

#include "app/AppShell.h"
#include "design/QSPalette.h"
#include "model/TextTable.h"
#include "screens/pages/LegalPages.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Runs the app shell on a fixture's document and treats navigation as data: a test writes routes
// to the shell's path, or taps, and waits until the tab's stack has the matching depth and rests.
// The static helpers then search the visible item tree by object name, type or text, and taps go
// to scene coordinates taken from the items found. Results are read back from the app state, the
// stored data or drawn pixels. The document is filled before Page is built, since the constructor
// sets the fixture up.
struct Page {
    explicit Page(StateFixture& f) : shell(f.setup()), w(shell.engine(), [this] { return shell.load(); }) {}
    AppState& state() { return shell.state(); }

    /// Opens `routes` on the selected tab and waits until the stack shows them all.
    bool open(const QList<Route>& routes)
    {
        state().shell().setCurrentPath(routes);
        // The tab's root page counts in the stack's depth but not in the path: two routes mean a
        // depth of 3, and an empty list waits for the bare root at 1.
        return settled(int(routes.size()) + 1);
    }
    // Waits up to 3 seconds until the selected tab's stack has exactly this depth and no
    // transition is running, and returns false if it never does. Tests call it directly after a
    // tap, key or swipe has changed the path. The stack is looked up anew on each try, so it may
    // appear late.
    bool settled(int depth)
    {
        const QString stack = "stack." + MainTabs::id(state().shell().selectedTab());
        return QTest::qWaitFor([&] {
            QQuickItem* s = w.find(stack);
            return s && s->property("depth").toInt() == depth && !s->property("busy").toBool();
        },
                               3000);
    }
    /// The visible items under `root` (itself included) that `keep` accepts, in tree order.
    static QList<QQuickItem*> items(QQuickItem* root, const std::function<bool(QQuickItem*)>& keep)
    {
        QList<QQuickItem*> out;
        // A hidden item drops its whole subtree, since nothing below it can be seen. A null root
        // gives an empty list, so the result of a failed search can be passed in unchecked.
        if (!root || !root->isVisible())
            return out;
        if (keep(root))
            out << root;
        for (QQuickItem* child : root->childItems())
            out << items(child, keep);
        return out;
    }
    /// The first visible item of that objectName under `root`.
    static QQuickItem* child(QQuickItem* root, const QString& name)
    {
        // value(0) gives a null pointer when nothing matched, where first() would not allow an
        // empty list.
        return items(root, [&](QQuickItem* i) { return i->objectName() == name; }).value(0);
    }
    // The strings of the visible text items, subclasses included, in tree order: a parent before
    // its children and siblings as they are listed. The legal pages' test relies on this order to
    // get a heading before its body.
    static QStringList texts(QQuickItem* root)
    {
        QStringList out;
        for (QQuickItem* t : items(root, [](QQuickItem* i) { return i->inherits("QQuickText"); }))
            out << t->property("text").toString();
        return out;
    }

    // Comes before w because w is built from its engine; in reverse order, the window is destroyed
    // first.
    AppShell shell;
    QmlWindow w;
};

// The sum of the three channel differences, from 0 for equal colours to 765 for black against
// white; alpha is left out. The tests allow 6, for example 2 in each channel, to absorb small
// differences in drawing.
int difference(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

TEST(PushedPages, EveryRouteKindOpensItsPageWithItsTitleOnPaper)
{
    StateFixture f;
    f.document.trips = {tripWithPoints("t1", "Ridge walk", 3)};
    Page p(f);
    const struct {
        Route route;
        const char* kind;
        QString title;
    } cases[] = {
        {Route::tripDetail("t1"), "tripDetail", "Ridge walk"},
        {Route::tripShare("t1"), "tripShare", ::tr(Lang::en, K::fieldShareTitle)},
        {Route::altimeter(), "altimeter", ::tr(Lang::en, K::navAltitude)},
        {Route::celestial(), "celestial", ::tr(Lang::en, K::navSun)},
        {Route::settings(), "settings", "Settings"},
        {Route::help(), "help", "Help"},
        {Route::privacy(), "privacy", "Privacy"},
        {Route::terms(), "terms", "Terms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(p.open({c.route}));
        // Each page's object name ends in its kind, so finding it shows that the route led to the
        // right page and not just to some page.
        QQuickItem* page = p.w.find(QStringLiteral("page.%1").arg(c.kind), true);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(Page::texts(page).contains(c.title));
        EXPECT_TRUE(Page::items(page, [](QQuickItem* i) { return i->inherits("QQuickScrollBar"); }).isEmpty());
        EXPECT_LE(difference(p.w.pixel({4, 4}), QSPalette::light().paper), 6);
        // Back to the root, so the next page is pushed from an empty path and not swapped in over
        // this one.
        ASSERT_TRUE(p.open({}));
    }
    p.w.expectNoWarnings();
}

TEST(PushedPages, AKindWithoutAPageIsAFault)
{
    StateFixture f;
    auto state = f.make();
    QmlWindow w;
    w.load("import QtQuick\nimport Fellmark.Design\nimport Fellmark.App\n"
           "PushedPage { width: 393; height: 852; pal: QSAppearance.light; tabIndex: 0; pageKey: \"k\";"
           " kind: \"unheardOf\"; tripId: \"\" }");
    // Exactly one: the fault is reported, and it is reported once.
    ASSERT_EQ(QmlWindow::warnings().size(), 1);
    EXPECT_TRUE(QmlWindow::warnings().first().contains("unheardOf")) << QmlWindow::warnings().first().toStdString();
    // The list of warnings is static and outlives the window. This expected one must go, or it
    // would still be there for a later test's check.
    QmlWindow::warnings().clear();
}

TEST(PushedPages, GoingBackDropsOnlyTheTopPageOfItsOwnTab)
{
    StateFixture f;
    Page p(f);
    AppState& s = p.state();
    s.shell().setSelectedTab(MainTab::trail);
    s.shell().setPath(MainTab::places, {Route::help()});
    // Empty: nothing is written.
    int writes = 0;
    // Counts the writes to the paths, so that going back on an empty tab can be told from writing
    // the same empty path again.
    QObject::connect(&s.shell(), &ShellState::navPathsChanged, [&] { ++writes; });
    p.shell.model().goBack(int(MainTab::home));
    EXPECT_EQ(writes, 0);
    s.shell().setPath(MainTab::trail, {Route::tripDetail("t1"), Route::tripShare("t1")});
    // The setPath above was a write too; the count starts afresh for goBack.
    writes = 0;
    p.shell.model().goBack(int(MainTab::trail));
    EXPECT_EQ(writes, 1);
    // The share page is gone and the detail page under it stays. The places tab keeps its help
    // page, since goBack touches only the tab it is given.
    EXPECT_EQ(s.shell().path(MainTab::trail), QList<Route>{Route::tripDetail("t1")});
    EXPECT_EQ(s.shell().path(MainTab::places), QList<Route>{Route::help()});
    EXPECT_TRUE(s.shell().path(MainTab::home).isEmpty());
    p.w.expectNoWarnings();
}

TEST(SettingsPage, RowsWriteThePreferencesAndTheThemeRowSaysSo)
{
    StateFixture f;
    Page p(f);
    ASSERT_TRUE(p.open({Route::settings()}));
    QQuickItem* theme = p.w.find("field.settings.theme", true);
    ASSERT_NE(theme, nullptr);
    // Side by side at the standard text size: at least 56 high, the control exactly 184 wide.
    for (const char* row : {"theme", "language", "north", "units", "coords", "pressure"}) {
        QQuickItem* item = p.w.find(QStringLiteral("field.settings.%1").arg(row), true);
        ASSERT_NE(item, nullptr) << row;
        EXPECT_GE(item->height(), 56) << row;
        QQuickItem* control = Page::child(item, "control");
        ASSERT_NE(control, nullptr);
        // Exact and the same in all six rows, so the controls line up whatever the length of their
        // labels.
        EXPECT_EQ(control->width(), 184) << row;
        QQuickItem* label = Page::child(item, "label");
        EXPECT_EQ(label->property("maximumLineCount").toInt(), 1);
        // Shrinks to 0.8 of its size and never past it, and is cut only there.
        EXPECT_GE(label->scale(), 0.8) << row;
        EXPECT_LE(label->scale(), 1) << row;
        // With 125 of room a label 140 wide shrinks to about 0.89 and fits. One 160 wide would
        // still take 128 at 0.8, so it stops there and is cut. A cut label at a larger scale would
        // have given up too early.
        if (label->property("truncated").toBool()) {
            EXPECT_DOUBLE_EQ(label->scale(), 0.8) << row;
        }
    }
    // "Interface language" is too wide for its 125 at full size and fits shrunk, uncut.
    QQuickItem* languageLabel = Page::child(p.w.find("field.settings.language", true), "label");
    EXPECT_LT(languageLabel->scale(), 1);
    EXPECT_FALSE(languageLabel->property("truncated").toBool());
    // Night, twice: each tap writes and shows the toast.
    for (int i = 0; i < 2; ++i) {
        // Read anew in each round: the second tap hits the choice already selected and must still
        // submit exactly one save and show the toast.
        const int saves = p.state().document().savesSubmitted();
        QQuickItem* night = Page::child(theme, "segment2");
        ASSERT_NE(night, nullptr);
        p.w.clickAt(night->mapToScene(QPointF(night->width() / 2, night->height() / 2)));
        endTurn();
        EXPECT_EQ(p.state().document().prefs().theme, QSTheme::dark);
        EXPECT_EQ(p.state().document().savesSubmitted(), saves + 1);
        EXPECT_EQ(p.state().shell().toast(), std::optional<QString>("Preference saved."));
    }
    // 中文: the whole page at once, the fixed labels unchanged.
    QQuickItem* language = p.w.find("field.settings.language", true);
    QQuickItem* zh = Page::child(language, "segment0");
    p.w.clickAt(zh->mapToScene(QPointF(zh->width() / 2, zh->height() / 2)));
    QQuickItem* page = p.w.find("page.settings", true);
    // Read right after the tap without waiting for the page to settle, from the page that was
    // already open: the switch has to change its texts in place.
    const QStringList texts = Page::texts(page);
    for (K key : {K::settingsTitle, K::appearanceTitle, K::themeLight, K::northTrueShort, K::unitsMetricShort, K::fieldSettingsNote})
        EXPECT_TRUE(texts.contains(::tr(Lang::zh, key))) << rawValue(key).toStdString();
    // These labels read the same in both languages, so they must still be there after the switch.
    for (const char* fixed : {"中文", "English", "DD", "DMS", "hPa", "mmHg"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(fixed))) << fixed;
    p.w.expectNoWarnings();
}

// The room each card of the page leaves around its rows: the preference cards 16 on both sides,
// the data card none of its own, its demo-readings row 16 on the sides and 12 above and below, its
// reset row 16 and 10; the links card 14 on both sides.
TEST(SettingsPage, CardsKeepTheirPaddings)
{
    StateFixture f;
    Page p(f);
    ASSERT_TRUE(p.open({Route::settings()}));
    QQuickItem* page = p.w.find("page.settings", true);
    ASSERT_NE(page, nullptr);
    // Searches only within the settings page, so an item of the same name elsewhere in the window
    // is not picked up.
    const auto named = [&](const char* name) { return Page::child(page, QString::fromLatin1(name)); };
    // The title and help of a row, found by its title.
    const auto copy = [&](K title) {
        QQuickItem* text = insets::itemWith(page, "text", ::tr(Lang::en, title));
        return text ? text->parentItem() : nullptr;
    };
    QQuickItem* sampleRow = named("field.settings.sampleData");
    QQuickItem* resetButton = named("field.settings.reset");
    // The row is taken to be the button's direct parent; wrapping the button in another item would
    // change what is measured here.
    QQuickItem* resetRow = resetButton ? resetButton->parentItem() : nullptr;
    QQuickItem* links = insets::enclosing(named("field.settings.link.0"), "FieldCard");
    // Each case has a name, the outer box, the box around its contents and the room expected on
    // the four sides, starting at one side edge: 16, 12, 16, 12 is 16 at the sides and 12 above
    // and below. A 0 means that the rows reach the card's edge and bring their own height.
    const insets::Case cases[] = {
        {"appearance card", insets::box(named("field.settings.appearanceCard")),
         insets::around({named("field.settings.theme"), named("field.settings.language"), named("field.settings.north")}),
         16, 0, 16, 0},
        {"units card", insets::box(named("field.settings.unitsCard")),
         insets::around({named("field.settings.units"), named("field.settings.coords"), named("field.settings.pressure")}),
         16, 0, 16, 0},
        {"data card", insets::box(insets::enclosing(sampleRow, "FieldCard")), insets::around({sampleRow, resetRow}), 0, 0, 0, 0},
        {"demo readings row", insets::box(sampleRow),
         insets::around({copy(K::fieldSampleDataTitle), named("field.settings.sampleData.switch")}), 16, 12, 16, 12},
        {"reset row", insets::box(resetRow), insets::around({copy(K::resetPreview), resetButton}), 16, 10, 16, 10},
        {"links card", insets::box(links),
         insets::around({named("field.settings.link.0"), named("field.settings.link.1"), named("field.settings.link.2"),
                         named("field.settings.link.3")}),
         14, 0, 14, 0},
    };
    for (const insets::Case& c : cases)
        insets::expect(c);
    p.w.expectNoWarnings();
}

TEST(SettingsPage, DemoReadingsFromTheSwitchAndFromItsTitle)
{
    StateFixture f;
    Page p(f);
    ASSERT_TRUE(p.open({Route::settings()}));
    ASSERT_NE(p.w.find("field.settings.sampleData", true), nullptr);
    QQuickItem* sw = p.w.find("field.settings.sampleData.switch", true);
    ASSERT_NE(sw, nullptr);
    EXPECT_FALSE(sw->property("on").toBool());
    p.w.click("field.settings.sampleData", {0.2, 0.4});  // the title
    // Compared as an optional, so a preference that was never set does not pass for one set to
    // false.
    EXPECT_EQ(p.state().document().prefs().showSampleData, std::optional<bool>(true));
    EXPECT_TRUE(sw->property("on").toBool());
    EXPECT_EQ(p.state().shell().toast(), std::optional<QString>("Demo readings turned on."));
    // The row takes taps as well. If both the switch and the row answered this one, the value
    // would flip twice and end up true again.
    p.w.click("field.settings.sampleData.switch");
    EXPECT_EQ(p.state().document().prefs().showSampleData, std::optional<bool>(false));
    EXPECT_FALSE(sw->property("on").toBool());
    p.w.expectNoWarnings();
}

TEST(SettingsPage, OnAFirstLaunchTheSwitchShowsDemoReadingsOnAndOneTapTurnsThemOff)
{
    StateFixture f;
    f.firstLaunch = true;  // the starter content switches demo readings on
    Page p(f);
    // Finishing the welcome puts the starter content in place, so the preference is already on
    // before the settings page is created.
    p.shell.model().finishWelcome();
    ASSERT_EQ(p.state().document().prefs().showSampleData, std::optional<bool>(true));
    p.state().shell().setCurrentPath({Route::settings()});
    // As soon as the page exists, before it is drawn: no frame shows the switch off.
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.w.find("field.settings.sampleData.switch") != nullptr; }, 3000));
    QQuickItem* sw = p.w.find("field.settings.sampleData.switch");
    EXPECT_TRUE(sw->property("on").toBool());
    ASSERT_TRUE(p.settled(2));
    // 8 in from the left end at half height is the switch's track, which is in the accent colour
    // when on. The drawn pixel has to agree with the property.
    EXPECT_LE(difference(p.w.pixel(sw->mapToScene({8, sw->height() / 2})), QSPalette::light().accent), 6);

    const QPointF centre = sw->mapToScene({sw->width() / 2, sw->height() / 2});
    // Checks that a press at this point arrives at the switch and is not caught by something lying
    // over it.
    ASSERT_TRUE(p.w.reaches(sw, centre));
    p.w.clickAt(centre);
    EXPECT_FALSE(sw->property("on").toBool());
    // Saves are written later, so they are flushed before the stored document is read back.
    p.state().document().flushSaves();
    EXPECT_EQ(f.stored().prefs.showSampleData, std::optional<bool>(false));
    p.w.expectNoWarnings();
}

TEST(SettingsPage, ResetConfirmationKeysCancelAndConfirm)
{
    StateFixture f;
    f.document.places = {placeOf("p1", "Hut")};
    f.document.prefs.units = QSUnits::imperial;
    Page p(f);
    // The settings page lies over a second page, so one step back too many shows as a path of 1
    // and not as an empty one.
    ASSERT_TRUE(p.open({Route::help(), Route::settings()}));
    // Flushed first, so the bytes kept in before are complete and can be compared exactly after
    // cancelling.
    p.state().document().flushSaves();
    const std::optional<QByteArray> before = f.defaults().data(DocumentState::storeKey);
    ASSERT_TRUE(before);

    // Escape and Alt+Left close the confirmation and keep the page.
    for (const auto modifiers : {Qt::KeyboardModifiers{}, Qt::KeyboardModifiers{Qt::AltModifier}}) {
        p.w.click("field.settings.reset");
        ASSERT_NE(p.w.waitFor("field.settings.resetConfirm.action"), nullptr);
        // The empty modifiers stand for plain Escape; the other round sends Alt with the left
        // arrow.
        p.w.key(modifiers ? Qt::Key_Left : Qt::Key_Escape, modifiers);
        EXPECT_TRUE(QTest::qWaitFor([&] { return p.w.find("field.settings.resetConfirm.action", true) == nullptr; }, 1000));
        EXPECT_EQ(p.state().shell().currentPath().size(), 2);
    }
    // The edge swipe rests while the confirmation shows, and the swipe's touches on the scrim
    // leave it open: only its two buttons close it.
    p.w.click("field.settings.reset");
    ASSERT_NE(p.w.waitFor("field.settings.resetConfirm.action"), nullptr);
    p.w.swipeFromLeftEdge();
    p.w.clickAt({196, 60});
    // A back transition set off by the swipe would take a moment to show, so the path is checked
    // only when the window is at rest.
    ASSERT_TRUE(p.w.waitUntilStill());
    EXPECT_EQ(p.state().shell().currentPath().size(), 2);
    EXPECT_NE(p.w.find("field.settings.resetConfirm.action", true), nullptr);
    p.w.click("field.settings.resetConfirm.cancel");
    endTurn();
    // A save caused by mistake might still be waiting. Flushing it now brings it into the stored
    // bytes, where the comparison would find it.
    p.state().document().flushSaves();
    EXPECT_EQ(f.defaults().data(DocumentState::storeKey), before);

    p.w.click("field.settings.reset");
    p.w.click("field.settings.resetConfirm.action");
    EXPECT_TRUE(p.state().document().places().isEmpty());
    EXPECT_EQ(p.state().document().prefs().units, QSUnits::metric);
    // The toast is in Chinese because the reset also puts the language back to its default, along
    // with the units.
    EXPECT_EQ(p.state().shell().toast(), std::optional<QString>("数据已重置。"));
    EXPECT_NE(p.w.find("page.settings", true), nullptr);

    // With nothing open, Escape goes back.
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.w.find("field.settings.resetConfirm.action", true) == nullptr; }, 1000));
    // The confirmation has to be gone by now, or Escape would close it instead of leaving the
    // page.
    p.w.key(Qt::Key_Escape);
    EXPECT_TRUE(p.settled(2));
    EXPECT_EQ(p.state().shell().currentPath(), QList<Route>{Route::help()});
    p.w.expectNoWarnings();
}

TEST(SettingsPage, LinksOpenTheAboutDialogAndTheTextPagesOnTheTab)
{
    StateFixture f;
    f.document.prefs.theme = QSTheme::red;
    Page p(f);
    p.state().shell().setSelectedTab(MainTab::home);
    ASSERT_TRUE(p.open({Route::altimeter(), Route::settings()}));
    // Opening the page turned the red theme into dark, with no toast.
    EXPECT_EQ(p.state().document().prefs().theme, QSTheme::dark);
    EXPECT_FALSE(p.state().shell().toast());
    QQuickItem* page = p.w.find("page.settings", true);
    // Finds a link by its English text and searches anew on each call. The cast at the end gives
    // both returns the same type, which the lambda's deduced return type needs.
    const auto link = [&](K key) {
        for (QQuickItem* t : Page::items(page, [](QQuickItem* i) { return i->inherits("QQuickText"); }))
            if (t->property("text").toString() == ::tr(Lang::en, key))
                return t;
        return static_cast<QQuickItem*>(nullptr);
    };
    // Scrolls to a link and taps it. A failed ASSERT here leaves only this lambda, not the test
    // around it.
    const auto tap = [&](K key) {
        QQuickItem* t = link(key);
        ASSERT_NE(t, nullptr) << rawValue(key).toStdString();
        // The link rows lie below the fold: scroll them into view first.
        QQuickItem* flick = Page::child(page, "pageScroll");
        // Measured within the scrolled content, so the result does not depend on how far the page
        // is scrolled already. The link is brought to 300 below the top of the view: at 900 the
        // page scrolls to 600, at 200 it stays at 0.
        const double y = t->mapToItem(flick->childItems().first(), QPointF()).y();
        flick->setProperty("contentY", std::max(0.0, y - 300));
        EXPECT_TRUE(p.w.waitUntilStill());
        p.w.clickAt(t->mapToScene(QPointF(t->width() / 2, t->height() / 2)));
    };
    tap(K::aboutPreviewLink);
    ASSERT_TRUE(p.state().shell().dialog());
    EXPECT_EQ(p.state().shell().dialog()->id(), "aboutPreview");
    EXPECT_NE(p.w.waitFor("about.dialog"), nullptr);
    // This link opens a dialog and no page, so the path keeps its two routes. The dialog is then
    // taken away so that the next taps reach the page.
    EXPECT_EQ(p.state().shell().currentPath().size(), 2);
    p.state().shell().setDialog(std::nullopt);

    const struct {
        K link;
        Route route;
    } links[] = {{K::usingPreview, Route::help()}, {K::privacy, Route::privacy()}, {K::terms, Route::terms()}};
    for (const auto& l : links) {
        SCOPED_TRACE(rawValue(l.link).toStdString());
        ASSERT_TRUE(p.w.waitUntilStill());
        tap(l.link);
        // Root, altimeter, settings and the text page make 4; after the back button 3 are left.
        ASSERT_TRUE(p.settled(4));
        EXPECT_EQ(p.state().shell().path(MainTab::home), (QList<Route>{Route::altimeter(), Route::settings(), l.route}));
        p.w.click("backButton");
        ASSERT_TRUE(p.settled(3));
    }
    // Back from settings returns to the tab's previous page; the theme stayed dark throughout.
    p.w.swipeFromLeftEdge();
    ASSERT_TRUE(p.settled(2));
    EXPECT_EQ(p.state().shell().path(MainTab::home), QList<Route>{Route::altimeter()});
    EXPECT_EQ(p.state().document().prefs().theme, QSTheme::dark);
    // The links push onto the tab they were tapped on, so the places tab still has nothing open.
    EXPECT_TRUE(p.state().shell().path(MainTab::places).isEmpty());
    p.w.expectNoWarnings();
}

TEST(LegalPages, SectionsAndHairlinesInTableOrderInBothLanguages)
{
    for (Lang lang : {Lang::en, Lang::zh}) {
        StateFixture f;
        f.document.prefs.language = lang;
        Page p(f);
        for (LegalPageKind kind : {LegalPageKind::help, LegalPageKind::privacy, LegalPageKind::terms}) {
            const QString name = legalPageName(kind);
            SCOPED_TRACE(name.toStdString() + " " + rawValue(lang).toStdString());
            // The kind's numeric value picks the route, so the array has to keep the order of
            // LegalPageKind. It is static because the lambda returns a pointer into it that is
            // read after the lambda has ended.
            ASSERT_TRUE(p.open({*[&] {
                static const Route routes[] = {Route::help(), Route::privacy(), Route::terms()};
                return &routes[int(kind)];
            }()}));
            QQuickItem* page = p.w.find("page." + name, true);
            ASSERT_NE(page, nullptr);
            const LegalPageText text = makeLegalPage(lang, kind);
            // Sections and lines are searched for only in the scrolled column, which leaves out
            // the bar with the title.
            QQuickItem* scroll = Page::child(page, "pageScroll");
            ASSERT_NE(scroll, nullptr);
            // In the column: the subtitle, then the sections in order, one hairline per section.
            const auto sections = Page::items(scroll, [](QQuickItem* i) { return i->objectName().startsWith("legal.section."); });
            // The counts must agree first, because the loop uses one index for both lists.
            ASSERT_EQ(sections.size(), text.sections.size());
            // Starts above the window, and each section must then lie strictly below the one
            // before it: the order on screen is checked, not just the order in the tree.
            qreal lastY = -1;
            for (qsizetype i = 0; i < sections.size(); ++i) {
                EXPECT_EQ(sections[i]->objectName(), "legal.section." + text.sections[i].id);
                // The whole list is compared, so an extra text in a section fails as much as a
                // missing one.
                EXPECT_EQ(Page::texts(sections[i]), (QStringList{text.sections[i].heading, text.sections[i].body}));
                const qreal y = sections[i]->mapToScene(QPointF()).y();
                EXPECT_GT(y, lastY);
                lastY = y;
            }
            // A hairline is told from other lines by its height, above 0 and below 0.5; a line of
            // 0.5 or more is not counted.
            const auto lines = Page::items(scroll, [](QQuickItem* i) { return i->height() > 0 && i->height() < 0.5 && i->inherits("QSLine"); });
            ASSERT_EQ(lines.size(), text.sections.size());
            QQuickItem* subtitle = p.w.find("legal.subtitle", true);
            ASSERT_NE(subtitle, nullptr);
            EXPECT_EQ(subtitle->property("text").toString(), text.subtitle);
            // The first hairline lies between the subtitle and the first section, so the lines
            // stand above their sections and none is left over at the end.
            EXPECT_LT(lines.first()->mapToScene(QPointF()).y(), sections.first()->mapToScene(QPointF()).y());
            EXPECT_GT(lines.first()->mapToScene(QPointF()).y(), subtitle->mapToScene(QPointF()).y());
            // Plain text everywhere, and the title only in the bar.
            for (QQuickItem* t : Page::items(page, [](QQuickItem* i) { return i->inherits("QQuickText"); }))
                EXPECT_EQ(t->property("textFormat").toInt(), 0) << t->property("text").toString().toStdString();
            EXPECT_EQ(Page::texts(page).count(text.title), 1);
            // Back to the root after each page, so the next search cannot find the sections of the
            // page before.
            ASSERT_TRUE(p.open({}));
        }
        p.w.expectNoWarnings();
    }
}

}  // namespace
