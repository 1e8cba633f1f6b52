// The real window, off screen, over isolated storage: it loads without a single QML warning,
// every dialog shows under its identifier, and each tab's stack follows only its own path,
// whichever way back is taken.
#include "QmlWindow.h"
#include "ShellFixture.h"

#include <QQuickItem>
#include <QSGRendererInterface>
#include <QTest>
#include <gtest/gtest.h>

namespace {

/// The app's window over the fixture's state, shown and with its first frame drawn.
struct Window {
    explicit Window(ShellFixture& f) : shell(std::make_unique<AppShell>(f.setup())), ui(shell->engine(), [this] { return shell->load(); })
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
        }, 3000);
    }

    std::unique_ptr<AppShell> shell;
    QmlWindow ui;
    QQuickWindow* window = nullptr;
};

void expectNoWarnings() { EXPECT_TRUE(QmlWindow::warnings().isEmpty()) << QmlWindow::warnings().join('\n').toStdString(); }

QStringList keys(AppState& state, MainTab tab)
{
    QStringList list;
    for (const Route& r : state.path(tab))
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
    EXPECT_EQ(state.selectedTab(), MainTab::trail);
    state.setPath(MainTab::places, {Route::help()});
    ASSERT_TRUE(w.settled("places", 2));
    EXPECT_EQ(w.find("field.places.add"), nullptr);
    // The import menu's one entry asks for the file picker.
    const int requests = state.gpxImportRequest();
    w.click("field.trail.import");
    w.click("field.trail.import.menu");
    EXPECT_EQ(state.gpxImportRequest(), requests + 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.find("field.trail.import.menu") == nullptr; }, 1000));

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
    state.setPath(MainTab::trail, {Route::tripDetail("t1"), Route::tripShare("t1")});
    ASSERT_TRUE(w.settled("trail", 3));
    state.setPath(MainTab::trail, {Route::tripDetail("t1")});
    ASSERT_TRUE(w.settled("trail", 2));
    state.setPath(MainTab::trail, {});
    ASSERT_TRUE(w.settled("trail", 1));
    state.deleteTrip(state.trips().first());
    QTest::qWait(20);
    EXPECT_EQ(w.find("field.trail.import"), nullptr);
    EXPECT_NE(w.find("field.topbar.settings"), nullptr);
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
            EXPECT_FALSE(w.shell->state().dialog());
            EXPECT_FALSE(w.shell->state().showsSavePlace());
            EXPECT_EQ(w.shell->state().trips().size(), 1);
            EXPECT_EQ(w.shell->state().places().size(), 1);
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
    EXPECT_EQ(w.shell->state().places().first().name, "Summit Two");
    EXPECT_FALSE(w.shell->state().dialog());

    w.shell->state().setDialog(QSDialog::aboutPreview());
    w.shell->state().showToast("Saved.");
    EXPECT_EQ(w.shell->announcer().lastText(), "Saved.");
    QQuickItem* toast = w.waitFor("toast");
    ASSERT_NE(toast, nullptr);
    EXPECT_GT(toast->parentItem()->z(), w.find("about.dialog")->parentItem()->parentItem()->z());
    EXPECT_NEAR(w.window->height() - toast->mapToScene(QPointF(0, toast->height())).y(), 110, 0.5);
    expectNoWarnings();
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
    EXPECT_TRUE(f.defaults().boolValue(ContentViewModel::welcomeCompletedKey));
    EXPECT_GE(f.location->starts, 1);
    expectNoWarnings();
}

}  // namespace
