// The keyboard on a desktop, in the app's real window: Return and the keypad's Enter confirm the
// main action of the rename, save-place and reference dialogs; the focus shows as a ring in the
// theme's focus colour once Tab moved it, never after a tap; Space acts only on a control whose
// focus shows.
#include "AppWindow.h"

#include "design/QSPalette.h"
#include "state/QSDialog.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

void typeText(AppWindow& w, const QString& text)
{
    QTest::sendKeyEvent(QTest::KeyAction::Click, w.ui.window(), Qt::Key_unknown, text, {});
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
        QTest::qWait(250);
        w.ui.click("field.dialog.rename.field");
        w.ui.key(Qt::Key_A, Qt::ControlModifier);
        typeText(w, QStringLiteral("Col"));
        w.ui.key(c.key, c.modifiers);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.state().dialog().has_value(); }, 1000));
        ASSERT_EQ(w.state().places().size(), 1);
        EXPECT_EQ(w.state().places().first().name, "Col");
        w.ui.expectNoWarnings();
    }
}

TEST(Keyboard, ReturnSavesThePlaceWithItsFieldUnfocused)
{
    StateFixture f(Env{{"QS_TAB", "places"}, {"QS_DIALOG", "savePlace"}});
    AppWindow w(f);
    ASSERT_NE(w.ui.waitFor("field.savePlace.save", 2000), nullptr);
    QTest::qWait(250);
    EXPECT_FALSE(w.ui.find("field.savePlace.name", true)->hasActiveFocus());
    ASSERT_TRUE(w.state().showsSavePlace());
    w.ui.key(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.state().showsSavePlace(); }, 1000));
    w.ui.expectNoWarnings();
}

TEST(Keyboard, EnterAppliesTheTypedReferenceElevation)
{
    StateFixture f(Env{{"QS_PUSH", "altimeter"}, {"QS_DIALOG", "reference"}});
    f.withBarometer = true;
    AppWindow w(f);
    ASSERT_NE(w.ui.waitFor("reference.field", 3000), nullptr);
    QTest::qWait(300);
    // The text as if typed; the key under test is the Enter that follows.
    w.ui.find("reference.field", true)->setProperty("text", QStringLiteral("1234"));
    w.ui.key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.ui.find("reference.dialog", true) == nullptr; }, 1000))
        << w.text("reference.field").toStdString() << " / " << w.state().toastText().toStdString() << " / "
        << (w.ui.window()->activeFocusItem() ? w.ui.window()->activeFocusItem()->metaObject()->className() : "none");
    w.ui.expectNoWarnings();
}

TEST(Keyboard, TabShowsTheRingAndSpaceActsOnlyWhereTheFocusShows)
{
    StateFixture f(Env{{"QS_TAB", "places"}});
    f.document.places = {placeOf("p1", "Summit"), placeOf("p2", "Col")};
    AppWindow w(f);
    ASSERT_NE(w.ui.waitFor("field.places.target.p1", 2000), nullptr);
    QTest::qWait(250);

    // A tap on the row targets the place; the row took the focus but does not show it, so Space
    // later does nothing to it (the target chosen since stays).
    w.ui.click("field.places.target.p1");
    EXPECT_EQ(w.state().targetIdText(), "p1");
    w.state().setTargetId(QStringLiteral("p2"));
    w.ui.key(Qt::Key_Space);
    QTest::qWait(50);
    EXPECT_EQ(w.state().targetIdText(), "p2");
    EXPECT_EQ(ringOfFocused(w), nullptr);

    // In a dialog, Tab moves the focus to a control that shows it, in the theme's focus colour.
    w.state().setDialog(QSDialog::renamePlace(w.state().places().first()));
    ASSERT_NE(w.ui.waitFor("field.dialog.rename.field", 2000), nullptr);
    QTest::qWait(250);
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
