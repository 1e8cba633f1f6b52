// The real window, off screen, over isolated storage: it loads without a single QML warning,
// every dialog shows under its identifier, and each tab's stack follows only its own path,
// whichever way back is taken.
#include "OverlayProbes.h"
#include "QmlWindow.h"
#include "ShellFixture.h"
#include "design/QSAppearance.h"
#include "model/TextTable.h"

#include <QQuickItem>
#include <functional>
#include <QSGRendererInterface>
#include <QTest>
#include <gtest/gtest.h>

namespace {

/// The app's window over the fixture's state, shown and with its first frame drawn.
struct Window {
    /// With `readStoreMeanwhile`, the stored document is read on its own thread while the shell
    /// starts, as the app does.
    explicit Window(ShellFixture& f, bool readStoreMeanwhile = false)
        : shell(makeShell(f, readStoreMeanwhile)), ui(shell->engine(), [this] {
              placesBeforeAnyObject = shell->state().document().places();
              tripsPendingBeforeAnyObject = shell->state().document().tripsPending();
              return shell->load();
          })
    {
        window = ui.window();
    }
    QQuickItem* find(const QString& name) const { return ui.find(name, true); }
    QQuickItem* waitFor(const QString& name) const { return ui.waitFor(name); }
    void click(const QString& name, QPointF where = {0.5, 0.5}) { ui.click(name, where); }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { ui.key(key, modifiers); }
    void swipeFromLeftEdge() { ui.swipeFromLeftEdge(); }
    /// Waits until the tab's stack has `depth` items and no transition runs.
    bool settled(const QString& tab, int depth)
    {
        return QTest::qWaitFor([&] {
            QQuickItem* stack = ui.find("stack." + tab);
            return stack && stack->property("depth").toInt() == depth && !stack->property("busy").toBool();
        },
                               3000);
    }

    static std::unique_ptr<AppShell> makeShell(ShellFixture& f, bool readStoreMeanwhile)
    {
        AppState::Setup setup = f.setup();
        if (readStoreMeanwhile)
            setup.storeRead = DocumentState::readStoreInBackground(UserDefaults(f.defaultsDir()), /*deferTrips=*/true);
        return std::make_unique<AppShell>(std::move(setup));
    }

    std::unique_ptr<AppShell> shell;
    QList<QSPlace> placesBeforeAnyObject;  ///< the state's places when the window's objects were made
    bool tripsPendingBeforeAnyObject = false;
    QmlWindow ui;
    QQuickWindow* window = nullptr;
};

/// The layer of the root view that holds `item` (the tabs, a scrim, the dialog, the toast).
QQuickItem* rootLayer(QQuickItem* item)
{
    // The tabs, the onboarding and the toast are children of the root view; the save-place card
    // and the dialog with their scrims are children of the one item that holds those two.
    const auto isRoot = [](const QQuickItem* parent) {
        return parent->objectName() == u"contentView"
               || QLatin1String(parent->metaObject()->className()).startsWith(QLatin1String("RootLayers"));
    };
    while (item && item->parentItem() && !isRoot(item->parentItem()))
        item = item->parentItem();
    return item;
}

/// The opacity an item is drawn with: its own times that of every item above it.
double drawnOpacity(const QQuickItem* item)
{
    double opacity = 1;
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

/// Every visible item of that objectName, in tree order.
void findAll(QQuickItem* item, const QString& name, QList<QQuickItem*>& found)
{
    if (!item->isVisible())
        return;
    if (item->objectName() == name)
        found << item;
    for (QQuickItem* child : item->childItems())
        findAll(child, name, found);
}

void expectNoWarnings() { EXPECT_TRUE(QmlWindow::warnings().isEmpty()) << QmlWindow::warnings().join('\n').toStdString(); }

QStringList keys(AppState& state, MainTab tab)
{
    QStringList list;
    for (const Route& r : state.shell().path(tab))
        list << ContentViewModel::pageKey(r);
    return list;
}

struct RootView : ::testing::Test {
    RootView() { qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8()); }
    QTemporaryDir runtime;
};

TEST_F(RootView, EveryWayBackWritesOnlyItsTabsPath)
{
    ShellFixture f;
    f.document.trips = {tripWithPoints("t1", "Ridge", 3)};
    Window w(f);
    ASSERT_NE(w.window, nullptr);
    AppState& state = w.shell->state();
    EXPECT_EQ(w.window->width(), 393);
    EXPECT_EQ(w.window->height(), 852);

    EXPECT_NE(w.find("field.places.add"), nullptr);
    w.click("field.tab.trail");
    EXPECT_EQ(state.shell().selectedTab(), MainTab::trail);
    state.shell().setPath(MainTab::places, {Route::help()});
    ASSERT_TRUE(w.settled("places", 2));
    EXPECT_EQ(w.find("field.places.add"), nullptr);
    // The import menu's one entry asks for the file picker.
    const int requests = state.shell().gpxImportRequest();
    w.click("field.trail.import");
    w.click("field.trail.import.menu");
    EXPECT_EQ(state.shell().gpxImportRequest(), requests + 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.find("field.trail.import.menu") == nullptr; }, 1000));
    // The picker is modal: its Cancel closes it before the window is used again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.find("fileDialogListView") != nullptr; }, 2000));
    ASSERT_TRUE(w.ui.waitUntilStill());
    const std::function<QQuickItem*(QQuickItem*)> cancel = [&](QQuickItem* item) -> QQuickItem* {
        if (!item->isVisible())
            return nullptr;
        if (item->inherits("QQuickAbstractButton") && item->property("text").toString() == "Cancel")
            return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = cancel(child))
                return found;
        return nullptr;
    };
    QQuickItem* cancelButton = cancel(w.ui.window()->contentItem());
    ASSERT_NE(cancelButton, nullptr);
    w.ui.clickAt(cancelButton->mapToScene(QPointF(cancelButton->width() / 2, cancelButton->height() / 2)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.find("fileDialogListView") == nullptr; }, 2000));

    const std::function<void()> ways[] = {
        [&] { w.click("backButton"); },
        [&] { w.key(Qt::Key_Escape); },
        [&] { w.key(Qt::Key_Left, Qt::AltModifier); },
        [&] { w.swipeFromLeftEdge(); },
    };
    int way = 0;
    for (const auto& goBack : ways) {
        SCOPED_TRACE(way++);
        w.click("field.topbar.settings");
        ASSERT_TRUE(w.settled("trail", 2));
        EXPECT_EQ(keys(state, MainTab::trail), QStringList{"settings"});
        EXPECT_EQ(w.find("field.tab.trail"), nullptr);  // a pushed page hides the tab bar
        ASSERT_NE(w.find("page.settings"), nullptr);

        goBack();
        EXPECT_TRUE(w.settled("trail", 1));
        EXPECT_TRUE(keys(state, MainTab::trail).isEmpty());
        EXPECT_NE(w.find("field.tab.trail"), nullptr);
        EXPECT_EQ(keys(state, MainTab::places), QStringList{"help"});
        EXPECT_TRUE(keys(state, MainTab::home).isEmpty());
    }

    // A trip page follows the trips: the import menu goes with the last trip.
    state.shell().setPath(MainTab::trail, {Route::tripDetail("t1"), Route::tripShare("t1")});
    ASSERT_TRUE(w.settled("trail", 3));
    state.shell().setPath(MainTab::trail, {Route::tripDetail("t1")});
    ASSERT_TRUE(w.settled("trail", 2));
    state.shell().setPath(MainTab::trail, {});
    ASSERT_TRUE(w.settled("trail", 1));
    state.document().deleteTrip(state.document().trips().first());
    EXPECT_TRUE(w.ui.waitUntilGone("field.trail.import"));
    EXPECT_NE(w.find("field.topbar.settings"), nullptr);
    expectNoWarnings();
}

TEST_F(RootView, ATabIsMadeWhenFirstShownWithThePagesAlreadyOnItsPathOverItsRoot)
{
    ShellFixture f;
    Window w(f);
    ASSERT_NE(w.window, nullptr);
    EXPECT_NE(w.ui.find("stack.places"), nullptr);
    EXPECT_EQ(w.ui.find("stack.trail"), nullptr);

    AppState& state = w.shell->state();
    state.shell().setPath(MainTab::trail, {Route::settings(), Route::help()});
    w.click("field.tab.trail");
    ASSERT_TRUE(w.settled("trail", 3));
    QQuickItem* top = w.ui.find("stack.trail")->property("currentItem").value<QQuickItem*>();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->objectName().toStdString(), "page.help");
    EXPECT_EQ(w.find("tabRoot.trail"), nullptr);
    // Back goes down the same stack to the tab's root.
    w.click("backButton");
    ASSERT_TRUE(w.settled("trail", 2));
    EXPECT_EQ(keys(state, MainTab::trail), QStringList{"settings"});
    state.shell().setPath(MainTab::trail, {});
    ASSERT_TRUE(w.settled("trail", 1));
    EXPECT_NE(w.find("tabRoot.trail"), nullptr);
    expectNoWarnings();
}

TEST_F(RootView, EachDialogShowsUnderItsIdentifierInBothLanguages)
{
    struct Case {
        const char* value;
        const char* card;
        const char* control;
    } cases[] = {
        {"about", "about.dialog", "about.close"},
        {"recordingNeedsFix", "location.help.dialog", "recording.retry"},
        {"saveNeedsFix", "location.help.dialog", "recording.retry"},
        {"savePlace", "field.dialog.savePlace", "field.savePlace.name"},
        {"renamePlace", "field.dialog.rename", "field.dialog.rename.field"},
        {"deleteTrip", "field.dialog.confirm", "field.dialog.confirm.footer"},
    };
    for (const Lang lang : {Lang::en, Lang::zh}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.value) + " " + rawValue(lang).toStdString());
            ShellFixture f(Env{{"QS_DIALOG", c.value}});
            f.document.prefs.language = lang;
            f.document.places = {placeNamed("p1", "Summit")};
            f.document.trips = {tripWithPoints("t1", "Ridge", 3)};
            Window w(f);
            ASSERT_NE(w.window, nullptr);
            EXPECT_NE(w.waitFor(c.card), nullptr);
            EXPECT_NE(w.find(c.control), nullptr);
            if (QQuickItem* field = w.find("field.dialog.rename.field")) {
                EXPECT_EQ(field->property("text").toString(), "Summit");
            }
            // The scrim cancels: nothing is deleted or saved.
            w.click(c.value == std::string("savePlace") ? "savePlace.scrim" : "dialog.scrim", {0.5, 0.03});
            EXPECT_FALSE(w.shell->state().shell().dialog());
            EXPECT_FALSE(w.shell->state().shell().showsSavePlace());
            EXPECT_EQ(w.shell->state().document().trips().size(), 1);
            EXPECT_EQ(w.shell->state().document().places().size(), 1);
            expectNoWarnings();
        }
    }
}

TEST_F(RootView, RenameCommitsTheTrimmedTextAndAToastShowsAboveEverything)
{
    ShellFixture f(Env{{"QS_DIALOG", "renamePlace"}});
    f.document.places = {placeNamed("p1", "Summit")};
    Window w(f);
    ASSERT_NE(w.window, nullptr);
    QQuickItem* field = w.waitFor("field.dialog.rename.field");
    ASSERT_NE(field, nullptr);
    field->setProperty("text", "  Summit Two  ");
    QQuickItem* footer = w.find("field.dialog.rename.footer");
    ASSERT_NE(footer, nullptr);
    QMetaObject::invokeMethod(footer, "action");
    EXPECT_EQ(w.shell->state().document().places().first().name, "Summit Two");
    EXPECT_FALSE(w.shell->state().shell().dialog());

    w.shell->state().shell().setDialog(QSDialog::aboutPreview());
    w.shell->state().shell().showToast("Saved.");
    EXPECT_EQ(w.shell->announcer().lastText(), "Saved.");
    QQuickItem* toast = w.waitFor("toast");
    ASSERT_NE(toast, nullptr);
    EXPECT_GT(rootLayer(toast)->z(), rootLayer(w.find("about.dialog"))->z());
    EXPECT_NEAR(w.window->height() - toast->mapToScene(QPointF(0, toast->height())).y(), 110, 0.5);
    expectNoWarnings();
}

TEST_F(RootView, AToastIsAsTallAsItsTextAndShowsItInsideTheWindowInEveryThemeAndLanguage)
{
    for (const QSTheme theme : {QSTheme::light, QSTheme::dark, QSTheme::red}) {
        for (const Lang lang : {Lang::zh, Lang::en}) {
            SCOPED_TRACE(rawValue(theme).toStdString() + " " + rawValue(lang).toStdString());
            ShellFixture f;
            f.document.prefs.theme = theme;
            f.document.prefs.language = lang;
            Window w(f);
            ASSERT_NE(w.window, nullptr);
            const QSPalette pal = QSAppearance::paletteFor(rawValue(theme), false);
            // One line, then one that wraps, shown over a dialog.
            for (const K key : {K::targetSet, K::saveUnavailable}) {
                w.shell->state().shell().showToast(tr(lang, key));
                overlay::expectToastShows(w.ui, tr(lang, key), pal.ink, pal.paper);
                w.shell->state().shell().setDialog(QSDialog::aboutPreview());
            }
            // The dialog under it is no taller than its own card either.
            QQuickItem* about = w.waitFor("about.dialog");
            ASSERT_NE(about, nullptr);
            EXPECT_NEAR(about->height(), about->implicitHeight(), 0.5);
            EXPECT_LT(about->height(), w.window->height() / 2.0);
            expectNoWarnings();
        }
    }
}

TEST_F(RootView, OnboardingShowsOverTheTabsAndFinishingItStoresTheFlag)
{
    ShellFixture f(Env{{"QS_WELCOME", ""}});
    Window w(f);
    ASSERT_NE(w.window, nullptr);
    QQuickItem* welcome = w.find("welcome");
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(f.location->starts, 0);
    QMetaObject::invokeMethod(welcome, "finished");
    EXPECT_FALSE(w.shell->model().showsWelcome());
    EXPECT_EQ(w.find("welcome"), nullptr);
    EXPECT_NE(w.find("field.places.add"), nullptr);  // the tabs it covered show
    // The tab bar, made after the onboarding's first frame, shows and switches tabs.
    w.click("field.tab.trail");
    EXPECT_TRUE(w.settled("trail", 1));
    EXPECT_TRUE(f.defaults().boolValue(ContentViewModel::welcomeCompletedKey));
    EXPECT_GE(f.location->starts, 1);
    expectNoWarnings();
}

TEST_F(RootView, DialogsAndToastsCrossFadeAndARenameShownAgainStartsFromTheStoredName)
{
    ShellFixture f(Env{{"QS_DIALOG", "renamePlace"}});
    f.document.places = {placeNamed("p1", "Summit")};
    Window w(f);
    ASSERT_NE(w.window, nullptr);
    AppState& state = w.shell->state();
    const auto visible = [&](const char* name) {
        QList<QQuickItem*> found;
        findAll(w.window->contentItem(), name, found);
        return found;
    };

    // An edit abandoned by cancel is gone when the same dialog shows again, at once or later.
    for (const bool waitForFadeOut : {false, true}) {
        SCOPED_TRACE(waitForFadeOut ? "after the fade-out" : "during the fade-out");
        ASSERT_TRUE(QTest::qWaitFor([&] { return visible("field.dialog.rename.field").size() == 1; }, 2000));
        QQuickItem* field = w.find("field.dialog.rename.field");
        field->setProperty("text", "Half typed");
        QMetaObject::invokeMethod(w.find("field.dialog.rename.footer"), "cancel");
        EXPECT_FALSE(state.shell().dialog());
        if (waitForFadeOut) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return visible("field.dialog.rename.field").isEmpty(); }, 2000));
        }
        state.shell().setDialog(QSDialog::renamePlace(state.document().places().first()));
        QQuickItem* shown = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            for (QQuickItem* candidate : visible("field.dialog.rename.field"))
                if (candidate->isEnabled() && drawnOpacity(candidate) == 1.0)
                    shown = candidate;
            return shown != nullptr;
        },
                                    2000));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->property("text").toString(), "Summit");
    }

    // One dialog straight to another: the old one fades out while the new one fades in.
    EXPECT_TRUE(QTest::qWaitFor([&] { return visible("field.dialog.rename").size() == 1; }, 2000));
    QQuickItem* rename = visible("field.dialog.rename").first();
    state.shell().setDialog(QSDialog::aboutPreview());
    QQuickItem* about = findIn(w.window->contentItem(), "about.dialog", false);
    ASSERT_NE(about, nullptr);
    EXPECT_LT(drawnOpacity(about), 0.5);
    EXPECT_TRUE(rename->isVisible());
    EXPECT_GT(drawnOpacity(rename), 0.5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return drawnOpacity(about) == 1.0 && !rename->isVisible(); }, 2000));

    // A new toast text while one shows: the same cross-fade.
    state.shell().showToast("Saved.");
    EXPECT_TRUE(QTest::qWaitFor([&] { return visible("toast").size() == 1 && drawnOpacity(visible("toast").first()) == 1.0; }, 2000));
    QQuickItem* first = visible("toast").first();
    state.shell().showToast("Copied.");
    QQuickItem* second = nullptr;
    for (QQuickItem* layer : rootLayer(first)->childItems())
        if (QQuickItem* toast = findIn(layer, "toast", false); toast && toast != first)
            second = toast;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->property("text").toString(), "Saved.");
    EXPECT_EQ(second->property("text").toString(), "Copied.");
    EXPECT_GT(drawnOpacity(first), 0.5);
    EXPECT_LT(drawnOpacity(second), 0.5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !first->isVisible() && drawnOpacity(second) == 1.0; }, 2000));
    expectNoWarnings();
}

TEST_F(RootView, MenusFollowThePaletteInEveryTheme)
{
    for (const QSTheme theme : {QSTheme::dark, QSTheme::red, QSTheme::light}) {
        SCOPED_TRACE(rawValue(theme).toStdString());
        ShellFixture f;
        f.document.prefs.theme = theme;
        f.document.trips = {tripWithPoints("t1", "Ridge", 3)};
        Window w(f);
        ASSERT_NE(w.window, nullptr);
        const QSPalette pal = QSAppearance::paletteFor(rawValue(theme), false);
        w.click("field.tab.trail");
        w.click("field.trail.import");
        QQuickItem* entry = w.waitFor("field.trail.import.menu");
        ASSERT_NE(entry, nullptr);
        // The popup has faded in when its entry is drawn at full opacity.
        EXPECT_TRUE(QTest::qWaitFor([&] { return drawnOpacity(entry) == 1.0; }, 2000));
        ASSERT_TRUE(w.ui.waitForFrame());
        const QImage frame = w.window->grabWindow();
        const qreal ratio = frame.devicePixelRatio();
        // Beside the entry's label, inside the menu: the menu's own card, raised above the page.
        const QPointF probe = entry->mapToScene(QPointF(entry->width() - 3, entry->height() / 2));
        EXPECT_EQ(frame.pixelColor((probe * ratio).toPoint()).name(), pal.raised.name());
        w.key(Qt::Key_Escape);
        expectNoWarnings();
    }
}

TEST_F(RootView, TabBarMinimisesWhileTheContentScrollsDownAndComesBackOnScrollUp)
{
    ShellFixture f;
    Window w(f);
    ASSERT_NE(w.window, nullptr);
    QQuickItem* bar = w.find("tabBar");
    ASSERT_NE(bar, nullptr);
    const qreal fullHeight = bar->height();
    EXPECT_FALSE(bar->property("minimised").toBool());

    // Drag the page's content up (scrolling down), then back, without letting go.
    const QPoint start(w.window->width() / 2, 400);
    QTest::mousePress(w.window, Qt::LeftButton, {}, start);
    for (int dy = 10; dy <= 160; dy += 10)
        QTest::mouseMove(w.window, start - QPoint(0, dy), 8);
    EXPECT_TRUE(bar->property("minimised").toBool());
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->height() < fullHeight; }, 2000));
    for (int dy = 150; dy >= 60; dy -= 10)
        QTest::mouseMove(w.window, start - QPoint(0, dy), 8);
    EXPECT_FALSE(bar->property("minimised").toBool());
    QTest::mouseRelease(w.window, Qt::LeftButton, {}, start - QPoint(0, 60), 8);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->height() == fullHeight; }, 2000));
    expectNoWarnings();
}

}  // namespace

TEST_F(RootView, TheStoredDocumentReadWhileTheWindowLoadsIsThereBeforeItsFirstObject)
{
    ShellFixture f;
    f.document.places = {placeNamed("p1", "Summit hut")};
    Window w(f, true);
    ASSERT_NE(w.window, nullptr);
    ASSERT_EQ(w.placesBeforeAnyObject.size(), 1);
    EXPECT_EQ(w.placesBeforeAnyObject.first().name, "Summit hut");
    EXPECT_TRUE(w.shell->state().document().hadExistingStore());
    expectNoWarnings();
}

TEST_F(RootView, TheStoredTripsAreReadOnceTheFirstFrameIsUpAndTheJournalShowsThem)
{
    ShellFixture f;
    f.document.places = {placeNamed("p1", "Summit hut")};
    f.document.trips = {tripWithPoints("w1", "Ridge walk", 3)};
    Window w(f, true);
    ASSERT_NE(w.window, nullptr);
    // The places page was made before the trips were in: it shows no route, so it did not wait.
    EXPECT_TRUE(w.tripsPendingBeforeAnyObject);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.shell->state().document().tripsPending(); }, 5000));
    w.click("field.tab.trail");
    QQuickItem* latest = w.waitFor("field.trip.latest");
    ASSERT_NE(latest, nullptr);
    EXPECT_EQ(latest->property("title").toString(), "Ridge walk");
    expectNoWarnings();
}

TEST_F(RootView, AWideWindowKeepsTheScreensAtAPhonesWidthCentredWithThePaperBeside)
{
    ShellFixture f;
    f.document.prefs.theme = QSTheme::dark;
    Window w(f);
    ASSERT_NE(w.window, nullptr);
    const QSPalette pal = QSAppearance::paletteFor(rawValue(QSTheme::dark), false);
    QQuickItem* content = w.find("contentView");
    ASSERT_NE(content, nullptr);
    const struct {
        QSize window;
        double width, left;
    } cases[] = {
        {{1920, 1080}, 430, 745},  // maximised on a desktop
        {{430, 900}, 430, 0},
        {{393, 852}, 393, 0},  // the phone's own size: unchanged
        {{320, 700}, 320, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window.width());
        w.window->resize(c.window);
        ASSERT_TRUE(QTest::qWaitFor([&] { return content->width() == c.width && content->x() == c.left; }, 3000))
            << content->x() << " " << content->width();
        EXPECT_EQ(content->height(), c.window.height());
        // The tab bar lies inside the column, whatever the window's width.
        QQuickItem* tab = w.find("field.tab.trail");
        ASSERT_NE(tab, nullptr);
        const QRectF bar = tab->mapRectToScene(QRectF(0, 0, tab->width(), tab->height()));
        EXPECT_GE(bar.left(), c.left);
        EXPECT_LE(bar.right(), c.left + c.width);
    }
    // Beside the column, the page's paper; the window has been drawn at its new size.
    w.window->resize(1920, 1080);
    ASSERT_TRUE(QTest::qWaitFor([&] { return content->x() == 745; }, 3000));
    QImage frame;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        frame = w.window->grabWindow();
        return frame.width() >= 1920 * frame.devicePixelRatio();
    },
                                3000));
    const qreal ratio = frame.devicePixelRatio();
    for (const QPointF beside : {QPointF(20, 540), QPointF(1900, 200)})
        EXPECT_EQ(frame.pixelColor((beside * ratio).toPoint()).name(), pal.paper.name()) << beside.x();
    // The tab bar's surface goes on to the window's edges beside the column, as tall as the bar.
    QQuickItem* bar = w.find("tabBar");
    ASSERT_NE(bar, nullptr);
    const double barTop = bar->mapToScene(QPointF(0, 0)).y();
    for (const QPointF beside : {QPointF(20, 1075), QPointF(1900, barTop + bar->height() / 2)})
        EXPECT_EQ(frame.pixelColor((beside * ratio).toPoint()).name().toStdString(), pal.surface.name().toStdString())
            << beside.x();
    EXPECT_EQ(frame.pixelColor((QPointF(20, barTop - 2) * ratio).toPoint()).name().toStdString(),
              pal.paper.name().toStdString());
    expectNoWarnings();
}

TEST_F(RootView, AWideWindowIsDimmedWholeBehindADialogAndATapBesideTheColumnActsAsOnTheScrim)
{
    const struct {
        const char* dialog;
        const char* scrim;
    } cases[] = {{"about", "dialog.scrim"}, {"savePlace", "savePlace.scrim"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        ShellFixture f(Env{{"QS_DIALOG", c.dialog}});
        f.document.prefs.theme = QSTheme::light;
        Window w(f);
        ASSERT_NE(w.window, nullptr);
        const QSPalette pal = QSAppearance::paletteFor(rawValue(QSTheme::light), false);
        QQuickItem* content = w.find("contentView");
        ASSERT_NE(content, nullptr);
        w.window->resize(1920, 1080);
        ASSERT_TRUE(QTest::qWaitFor([&] { return content->x() == 745; }, 3000));
        QQuickItem* scrim = w.ui.waitFor(c.scrim, 3000);
        ASSERT_NE(scrim, nullptr);
        ASSERT_TRUE(w.ui.waitForOpacity(scrim));
        QImage frame;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            frame = w.window->grabWindow();
            return frame.width() >= 1920 * frame.devicePixelRatio();
        },
                                    3000));
        // Beside the column, the paper under the same 45 % black as inside it.
        const qreal ratio = frame.devicePixelRatio();
        const QColor dimmed = QColor::fromRgbF(pal.paper.redF() * 0.55f, pal.paper.greenF() * 0.55f,
                                               pal.paper.blueF() * 0.55f);
        for (const QPointF beside : {QPointF(20, 540), QPointF(1900, 200), QPointF(744, 30)}) {
            const QColor seen = frame.pixelColor((beside * ratio).toPoint());
            EXPECT_LE(std::abs(seen.red() - dimmed.red()) + std::abs(seen.green() - dimmed.green())
                          + std::abs(seen.blue() - dimmed.blue()),
                      6)
                << beside.x() << ": " << seen.name().toStdString() << " for " << dimmed.name().toStdString();
        }
        // A tap on the dimmed paper reaches the scrim and dismisses the dialog.
        EXPECT_TRUE(w.ui.reaches(scrim, QPointF(20, 540)));
        w.ui.clickAt(QPointF(1900, 200));
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return !w.shell->state().shell().dialog() && !w.shell->state().shell().showsSavePlace();
        },
                                    3000));
        ASSERT_TRUE(w.ui.waitUntilGone(c.scrim));
        // Nothing is taken beside the column once it is gone.
        EXPECT_EQ(w.ui.topmostAt(QPointF(20, 540)), nullptr);
        expectNoWarnings();
    }
}
