// The onboarding as the user meets it: taps on its buttons and dots, drags across it, and the
// start-page switch, through the QML view and its model together. Any QML warning fails.
#include "AppWindow.h"
#include "QmlWindow.h"
#include "StateFixture.h"
#include "design/QSPalette.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqml.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

/// The onboarding view alone, over a state of its own, in a phone-sized window.
struct ViewFixture {
    explicit ViewFixture(Env env = {}) : fixture(std::move(env)), state(fixture.make())
    {
        root = ui.loadUrl(QUrl("qrc:/Fellmark/App/WelcomeView.qml"), {{"pal", QVariant::fromValue(QSPalette::light())}},
                          QSize(393, 852));
        EXPECT_NE(root, nullptr);
    }
    ~ViewFixture() { ui.expectNoWarnings(); }

    QQuickItem* item(const char* name) const { return ui.find(QString::fromLatin1(name)); }
    int page() const { return root->property("model").value<QObject*>()->property("page").toInt(); }
    QString text(const char* name) const { return item(name)->property("text").toString(); }
    void tap(const char* name)
    {
        QQuickItem* target = item(name);
        ASSERT_NE(target, nullptr) << name;
        ui.clickAt(target->mapToScene(QPointF(target->width() / 2, target->height() / 2)));
        QTest::qWait(10);  // a turn of the event loop: the tests look at the cross-fade while it runs
    }
    void drag(QPoint from, QPoint by)
    {
        ui.drag(from, by);
        QTest::qWait(10);  // a turn of the event loop, as after a tap
    }

    StateFixture fixture;
    std::unique_ptr<AppState> state;  // the one the AppState singleton hands out
    QmlWindow ui;
    QQuickItem* root = nullptr;
};

}  // namespace

TEST(WelcomeView, ButtonsAndDotsMoveThePagesAndSkipAndLastContinueFinish)
{
    ViewFixture f;
    ASSERT_NE(f.root, nullptr);
    QSignalSpy finished(f.root, SIGNAL(finished()));
    EXPECT_EQ(f.page(), 0);
    EXPECT_FALSE(f.item("welcome.back")->isEnabled());
    EXPECT_EQ(f.text("welcome.continue"), "Continue");

    f.tap("welcome.continue");
    EXPECT_EQ(f.page(), 1);
    // One cross-fade: the new page's texts and drawing are there at once and fade in while the
    // first page's fade out over them, never a blank step in between.
    const QString second = QString::fromUtf8("\u2461 Let the dial\npoint the way.");
    EXPECT_EQ(f.text("welcome.title").toStdString(), second.toStdString());
    QQuickItem* leaving = f.item("welcome.title.leaving");
    ASSERT_NE(leaving, nullptr);
    EXPECT_TRUE(leaving->property("text").toString().startsWith(QString::fromUtf8("\u2460")));
    const double turn = f.root->property("turn").toDouble();
    if (turn < 1) {  // a loaded machine may have let the whole fade pass already
        EXPECT_TRUE(leaving->isVisible());
        for (const char* name : {"welcome.title", "welcome.drawing"})
            EXPECT_NEAR(f.item(name)->parentItem()->opacity() * f.item(name)->opacity(), turn, 1e-9) << name;
        EXPECT_NEAR(leaving->parentItem()->opacity(), 1 - turn, 1e-9);
        EXPECT_NEAR(f.item("welcome.drawing.leaving")->opacity(), 1 - turn, 1e-9);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !leaving->isVisible(); }, 2000));
    EXPECT_EQ(f.root->property("turn").toDouble(), 1.0);

    // Set by the model without any event in between: the fade starts from the leaving page alone.
    QMetaObject::invokeMethod(f.root->property("model").value<QObject*>(), "showPage", Q_ARG(int, 0));
    EXPECT_EQ(f.root->property("turn").toDouble(), 0.0);
    EXPECT_TRUE(leaving->isVisible());
    EXPECT_EQ(leaving->property("text").toString().toStdString(), second.toStdString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !leaving->isVisible(); }, 2000));
    f.tap("welcome.page.2");
    EXPECT_EQ(f.page(), 1);
    f.tap("welcome.page.3");
    EXPECT_EQ(f.page(), 2);
    EXPECT_EQ(f.text("welcome.continue"), "Start your first outing");
    f.tap("welcome.back");
    EXPECT_EQ(f.page(), 1);
    f.tap("welcome.page.2");
    EXPECT_EQ(f.page(), 1);
    EXPECT_EQ(finished.count(), 0);

    f.tap("welcome.skip");
    EXPECT_EQ(finished.count(), 1);
    f.tap("welcome.page.3");
    f.tap("welcome.continue");
    EXPECT_EQ(finished.count(), 2);
}

TEST(WelcomeView, DragsAcrossTheViewSwipeOnlyWhenMostlyHorizontal)
{
    ViewFixture f;
    const QPoint middle(196, 300);  // over the photo
    f.drag(middle, {-60, 10});
    EXPECT_EQ(f.page(), 1);
    f.drag(middle, {-60, -80});  // more vertical: nothing
    EXPECT_EQ(f.page(), 1);
    f.drag(middle, {-15, 0});  // too short
    EXPECT_EQ(f.page(), 1);
    f.drag({196, 763}, {-80, 0});  // starting on the continue button still swipes
    EXPECT_EQ(f.page(), 2);
    f.drag(middle, {-80, 0});
    EXPECT_EQ(f.page(), 2);
    f.drag(middle, {90, 0});
    EXPECT_EQ(f.page(), 1);
}

TEST(WelcomeView, OpensOnThePageTheSwitchNames)
{
    ViewFixture f(Env{{"QS_WELCOME_PAGE", "+3"}});
    EXPECT_EQ(f.page(), 2);
    EXPECT_TRUE(f.item("welcome.back")->isEnabled());
}

// Each control as the keyboard reaches it: brought there by Tab it shows its ring, is held down
// while Space is, and acts as Space comes up.
TEST(WelcomeView, SpaceActsOnTheControlTabBroughtTheFocusTo)
{
    const struct {
        const char* control;
        const char* startPage;  // the switch's value, empty for the first page
        int pageAfter;
        int finished;
    } cases[] = {
        {"welcome.continue", "", 1, 0},
        {"welcome.page.3", "", 2, 0},
        {"welcome.back", "+3", 1, 0},
        {"welcome.skip", "+2", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        ViewFixture f(*c.startPage ? Env{{"QS_WELCOME_PAGE", c.startPage}} : Env{});
        QSignalSpy finished(f.root, SIGNAL(finished()));
        QQuickItem* button = f.item(c.control);
        ASSERT_NE(button, nullptr);
        QQuickItem* ring = nullptr;
        for (QQuickItem* child : button->childItems())
            if (child->objectName() == u"qs.focusRing")
                ring = child;
        ASSERT_NE(ring, nullptr);
        const int before = f.page();
        button->forceActiveFocus(Qt::TabFocusReason);
        EXPECT_TRUE(ring->isVisible());
        QTest::keyPress(f.ui.window(), Qt::Key_Space);
        EXPECT_TRUE(button->property("down").toBool());
        EXPECT_EQ(f.page(), before);
        QTest::keyRelease(f.ui.window(), Qt::Key_Space);
        EXPECT_FALSE(button->property("down").toBool());
        EXPECT_EQ(f.page(), c.pageAfter);
        EXPECT_EQ(finished.count(), c.finished);
        EXPECT_TRUE(ring->isVisible() || !button->isEnabled());
    }
}

// A first launch in the real root view. `beforeFirstFrame` runs once its window's items are made
// and before the window is drawn.
struct FirstLaunch {
    explicit FirstLaunch(const std::function<void(QQuickWindow*, AppShell&)>& beforeFirstFrame)
        : ui(shell.engine(), [&] {
              QQuickWindow* window = shell.load();
              beforeFirstFrame(window, shell);
              return window;
          })
    {
    }
    StateFixture f{Env{{"QS_WELCOME", ""}}};
    std::unique_ptr<QTemporaryDir> runtime = AppWindow::makeRuntime();
    AppShell shell{f.setup()};
    QmlWindow ui;
};

// A first launch's first frame imports no QtQuick.Templates: neither the onboarding nor the root
// view compiles any of its types, whose registration alone would cost that frame more than a
// tenth of it. The tabs, made just after that frame, import it.
TEST(WelcomeView, TheFirstLaunchsFirstFrameImportsNoTemplates)
{
    const auto templatesRegistered = [] { return qmlTypeId("QtQuick.Templates", 2, 0, "AbstractButton") != -1; };
    if (templatesRegistered())
        GTEST_SKIP() << "an earlier test of this process imported QtQuick.Templates (ctest runs each test alone)";
    bool registeredForTheFrame = true;
    FirstLaunch launch([&](QQuickWindow*, AppShell&) { registeredForTheFrame = templatesRegistered(); });
    EXPECT_FALSE(registeredForTheFrame);
    EXPECT_NE(launch.ui.find("welcome.continue"), nullptr);
    EXPECT_TRUE(QTest::qWaitFor(templatesRegistered, 5000));
    launch.ui.expectNoWarnings();
}

// On a first launch the save-place card and the dialog come just after the onboarding's first
// frame, which shows neither: a dialog asked for before then shows once they are there.
TEST(WelcomeView, TheFirstLaunchsDialogLayerComesAfterItsFirstFrameAndShowsWhatWasAskedMeanwhile)
{
    bool layersForTheFrame = true;
    FirstLaunch launch([&](QQuickWindow* window, AppShell& shell) {
        layersForTheFrame = window->contentItem()->findChild<QQuickItem*>("dialog.scrim") != nullptr
                            || window->contentItem()->findChild<QQuickItem*>("savePlace.scrim") != nullptr;
        shell.state().shell().setDialog(QSDialog::aboutPreview());
    });
    QmlWindow& ui = launch.ui;
    EXPECT_FALSE(layersForTheFrame);
    EXPECT_NE(ui.find("toast.announcement"), nullptr);  // made with the root view, to be spoken through
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.find("savePlace.scrim") != nullptr; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.find("about.dialog", true) != nullptr; }, 5000));
    // A press at its close button's centre closes it, as in a layer made with the root view.
    QQuickItem* close = ui.find("about.close", true);
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->isEnabled());
    ui.clickAt(close->mapToScene(QPointF(close->width() / 2, close->height() / 2)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !launch.shell.state().shell().dialog().has_value(); }, 5000));
    ui.expectNoWarnings();
}
