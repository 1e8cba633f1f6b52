// The keyboard on a desktop, in the app's real window: Return and the keypad's Enter confirm the
// main action of the rename, save-place and reference dialogs; the focus shows as a ring in the
// theme's focus colour once Tab moved it, never after a tap; Space acts only on a control whose
// focus shows.
#include "AppWindow.h"
#include "TemporaryHome.h"
#include "WindowProbes.h"

#include "design/QSPalette.h"
#include "state/MainTab.h"
#include "state/QSDialog.h"
#include "state/Route.h"

#include <QDir>
#include <QFileInfo>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

/// Types `text` key by key into the window, as a keyboard does (each key with its character).
void typeText(AppWindow& w, const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(w.ui.window(), c.toLatin1());
}

/// The focus ring of the item with the keyboard focus, when it is a control that has one.
QQuickItem* ringOfFocused(AppWindow& w)
{
    QQuickItem* focused = w.ui.window()->activeFocusItem();
    if (!focused)
        return nullptr;
    for (QQuickItem* child : focused->childItems())
        if (child->objectName() == u"qs.focusRing")
            return child;
    return nullptr;
}

struct Confirm {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* name;
};
const Confirm confirms[] = {{Qt::Key_Return, {}, "Return"}, {Qt::Key_Enter, Qt::KeypadModifier, "keypad Enter"}};

}  // namespace

TEST(Keyboard, ReturnAndEnterConfirmTheRenameDialog)
{
    for (const Confirm& c : confirms) {
        SCOPED_TRACE(c.name);
        StateFixture f(Env{{"QS_TAB", "places"}, {"QS_DIALOG", "renamePlace"}});
        f.document.places = {placeOf("p1", "Summit")};
        AppWindow w(f);
        QQuickItem* field = w.ui.waitFor("field.dialog.rename.field", 2000);
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(w.ui.waitUntilStill());
        w.ui.click("field.dialog.rename.field");
        w.ui.key(Qt::Key_A, Qt::ControlModifier);
        typeText(w, QStringLiteral("Col"));
        w.ui.key(c.key, c.modifiers);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.state().shell().dialog().has_value(); }, 1000));
        ASSERT_EQ(w.state().document().places().size(), 1);
        EXPECT_EQ(w.state().document().places().first().name, "Col");
        w.ui.expectNoWarnings();
    }
}

// The name field has the focus as the save-place card opens, however it opened (at launch, or by
// a tap on the add button with a fix): the keys typed next edit the name, and Return saves it.
TEST(Keyboard, TheSavePlaceNameTakesTheKeysAsItsCardOpensAndReturnSaves)
{
    for (const bool tapped : {false, true}) {
        SCOPED_TRACE(tapped ? "tapped" : "at launch");
        StateFixture f(tapped ? Env{{"QS_TAB", "places"}} : Env{{"QS_TAB", "places"}, {"QS_DIALOG", "savePlace"}});
        AppWindow w(f);
        if (tapped) {
            ASSERT_NE(w.ui.waitFor("field.places.add", 2000), nullptr);
            f.location->send(LocationAvailability::active, fixAt(46.5, 9.8));
            ASSERT_TRUE(w.ui.waitUntilStill());
            w.ui.click("field.places.add");
        }
        QQuickItem* name = w.ui.waitFor("field.savePlace.name", 2000);
        ASSERT_NE(name, nullptr);
        ASSERT_TRUE(w.ui.waitUntilStill());
        EXPECT_TRUE(name->hasActiveFocus());
        const QString before = name->property("text").toString();
        w.ui.key(Qt::Key_End);
        typeText(w, QStringLiteral(" hut"));
        EXPECT_EQ(name->property("text").toString(), before + " hut");
        w.ui.key(Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.state().shell().showsSavePlace(); }, 1000));
        ASSERT_FALSE(w.state().document().places().isEmpty());
        EXPECT_EQ(w.state().document().places().last().name, before + " hut");
        w.ui.expectNoWarnings();
    }
}

TEST(Keyboard, EnterAppliesTheReferenceElevationTypedAsTheDialogOpens)
{
    StateFixture f(Env{{"QS_PUSH", "altimeter"}, {"QS_DIALOG", "reference"}});
    f.withBarometer = true;
    AppWindow w(f);
    ASSERT_NE(w.ui.waitFor("reference.field", 3000), nullptr);
    ASSERT_TRUE(w.ui.waitUntilStill());
    // The field has the focus as the dialog opens: typing needs no click.
    typeText(w, QStringLiteral("1234"));
    EXPECT_EQ(w.text("reference.field"), "1234");
    w.ui.key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.ui.find("reference.dialog", true) == nullptr; }, 1000))
        << w.text("reference.field").toStdString() << " / " << w.state().shell().toastText().toStdString() << " / "
        << (w.ui.window()->activeFocusItem() ? w.ui.window()->activeFocusItem()->metaObject()->className() : "none");
    EXPECT_NEAR(w.state().sensors().fusedElevation(), 1234.0, 0.5);
    w.ui.expectNoWarnings();
}

namespace {

/// A text field a user types in: how its window is set up and opened, and what the typed text,
/// confirmed with Return, must have done.
struct TypedField {
    const char* name;
    Env env;
    const char* field;
    QString typed;
    void (*prepare)(StateFixture&);
    void (*open)(AppWindow&);
    bool (*done)(AppWindow&, const QString& typed);
};

bool stackSettled(AppWindow& w)
{
    return QTest::qWaitFor([&] {
        QQuickItem* s = w.find("stack." + MainTabs::id(w.state().shell().selectedTab()));
        return s && !s->property("busy").toBool();
    },
                           3000);
}

const TypedField typedFields[] = {
    {"rename place", Env{{"QS_TAB", "places"}, {"QS_DIALOG", "renamePlace"}}, "field.dialog.rename.field", "Col",
     [](StateFixture& f) { f.document.places = {placeOf("p1", "Summit")}; }, [](AppWindow&) {},
     [](AppWindow& w, const QString& typed) {
         return !w.state().shell().dialog().has_value() && w.state().document().places().size() == 1 && w.state().document().places().first().name == typed;
     }},
    {"rename trip", Env{{"QS_TAB", "trail"}}, "field.dialog.rename.field", "Upper ridge",
     [](StateFixture& f) { f.document.trips = {tripWithPoints("t1", "Ridge walk", 3)}; },
     [](AppWindow& w) { w.state().shell().setDialog(QSDialog::renameTrip(w.state().document().trips().first())); },
     [](AppWindow& w, const QString& typed) {
         return !w.state().shell().dialog().has_value() && w.state().document().trips().size() == 1 && w.state().document().trips().first().name == typed;
     }},
    {"save place", Env{{"QS_TAB", "places"}, {"QS_DIALOG", "savePlace"}}, "field.savePlace.name", "Hut",
     [](StateFixture&) {}, [](AppWindow&) {},
     [](AppWindow& w, const QString& typed) {
         return !w.state().shell().showsSavePlace() && w.state().document().places().size() == 1 && w.state().document().places().first().name == typed;
     }},
    {"reference elevation", Env{{"QS_PUSH", "altimeter"}, {"QS_DIALOG", "reference"}}, "reference.field", "1234",
     [](StateFixture& f) { f.withBarometer = true; }, [](AppWindow&) {},
     [](AppWindow& w, const QString&) {
         return w.find("reference.dialog") == nullptr && std::abs(w.state().sensors().fusedElevation() - 1234.0) < 0.5;
     }},
    {"save picker name", Env{}, "fileNameTextField", "ridge card.png",
     [](StateFixture& f) { f.document.trips = {tripWithPoints("t1", "Ridge walk", 3)}; },
     [](AppWindow& w) {
         w.state().shell().setCurrentPath({Route::tripShare("t1")});
         ASSERT_TRUE(stackSettled(w));
         ASSERT_TRUE(tap(w.ui, "field.share.save"));
         ASSERT_TRUE(tap(w.ui, "field.share.sheet.saveCopy"));
     },
     [](AppWindow& w, const QString& typed) {
         return QFileInfo(QDir::homePath() + "/Pictures/" + typed).size() > 0 && w.find("fileDialogListView") == nullptr;
     }},
};

}  // namespace

// A field clicked into takes the keys typed next, and Return confirms with what was typed (the
// dialog around it took the focus as it opened, so that Return confirms it untouched).
TEST(Keyboard, TypingReachesAFieldClickedInto)
{
    QStandardPaths::setTestModeEnabled(true);
    for (const TypedField& c : typedFields) {
        SCOPED_TRACE(c.name);
        TemporaryHome home;
        StateFixture f(c.env);
        c.prepare(f);
        AppWindow w(f);
        c.open(w);
        ASSERT_NE(w.ui.waitFor(c.field, 3000), nullptr);
        ASSERT_TRUE(w.ui.waitUntilStill());
        ASSERT_TRUE(tap(w.ui, c.field));
        QQuickItem* field = w.find(c.field);
        EXPECT_TRUE(QTest::qWaitFor([&] { return field->hasActiveFocus(); }, 1000))
            << (w.ui.window()->activeFocusItem() ? w.ui.window()->activeFocusItem()->metaObject()->className() : "none");
        w.ui.key(Qt::Key_A, Qt::ControlModifier);
        typeText(w, c.typed);
        EXPECT_EQ(field->property("text").toString(), c.typed);
        w.ui.key(Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return c.done(w, c.typed); }, 2000));
        w.ui.expectNoWarnings();
    }
}

TEST(Keyboard, TabShowsTheRingAndSpaceActsOnlyWhereTheFocusShows)
{
    StateFixture f(Env{{"QS_TAB", "places"}});
    f.document.places = {placeOf("p1", "Summit"), placeOf("p2", "Col")};
    AppWindow w(f);
    ASSERT_NE(w.ui.waitFor("field.places.target.p1", 2000), nullptr);
    ASSERT_TRUE(w.ui.waitUntilStill());

    // A tap on the row targets the place; the row took the focus but does not show it, so Space
    // later does nothing to it (the target chosen since stays).
    w.ui.click("field.places.target.p1");
    EXPECT_EQ(w.state().document().targetIdText(), "p1");
    w.state().document().setTargetId(QStringLiteral("p2"));
    w.ui.key(Qt::Key_Space);
    ASSERT_TRUE(w.ui.waitUntilStill());
    EXPECT_EQ(w.state().document().targetIdText(), "p2");
    EXPECT_EQ(ringOfFocused(w), nullptr);

    // In a dialog, Tab moves the focus to a control that shows it, in the theme's focus colour.
    w.state().shell().setDialog(QSDialog::renamePlace(w.state().document().places().first()));
    ASSERT_NE(w.ui.waitFor("field.dialog.rename.field", 2000), nullptr);
    ASSERT_TRUE(w.ui.waitUntilStill());
    bool ringShown = false;
    for (int i = 0; i < 40 && !ringShown; ++i) {
        w.ui.key(Qt::Key_Tab);
        QQuickItem* ring = ringOfFocused(w);
        ringShown = ring && ring->isVisible();
        if (ringShown) {
            EXPECT_EQ(ring->property("stroke").value<QColor>(), QSPalette::light().focus);
            // Space acts on a control whose focus shows.
            QSignalSpy clicked(w.ui.window()->activeFocusItem(), SIGNAL(clicked()));
            w.ui.key(Qt::Key_Space);
            EXPECT_EQ(clicked.count(), 1);
        }
    }
    EXPECT_TRUE(ringShown);
    w.ui.expectNoWarnings();
}

// The onboarding's buttons alike: a tapped one took the focus without showing it, so Space
// leaves it alone (the page the tap opened stays).
TEST(Keyboard, SpaceLeavesATappedOnboardingButtonAlone)
{
    StateFixture f(Env{{"QS_TAB", "places"}, {"QS_WELCOME", ""}});
    AppWindow w(f);
    ASSERT_NE(w.ui.waitFor("welcome.continue", 2000), nullptr);
    ASSERT_TRUE(w.ui.waitUntilStill());
    QObject* model = w.find("welcome")->property("model").value<QObject*>();
    w.ui.click("welcome.continue");
    EXPECT_EQ(model->property("page").toInt(), 1);
    QQuickItem* focused = w.ui.window()->activeFocusItem();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->objectName(), "welcome.continue");
    EXPECT_FALSE(focused->property("visualFocus").toBool());
    w.ui.key(Qt::Key_Space);
    ASSERT_TRUE(w.ui.waitUntilStill());
    EXPECT_EQ(model->property("page").toInt(), 1);
    w.ui.expectNoWarnings();
}
