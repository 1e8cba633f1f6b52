// The app's menus in its real window: the import menu under its top-bar button and a place row's
// menu drawn as the app's own cards (rounded corners, a shadow, the raised fill of the theme, the
// app's type and ink), clear of the window's edges in every theme; by the keyboard they take the
// focus as they open, keep Tab on themselves, close on Escape and give the focus back to the
// control that opened them, with its ring.
#include "AppWindow.h"
#include "PixelDistance.h"
#include "WindowProbes.h"

#include "design/QSPalette.h"
#include "design/QSType.h"
#include "model/QSPreferences.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QSPalette& paletteOf(QSTheme theme)
{
    return theme == QSTheme::dark ? QSPalette::dark() : theme == QSTheme::red ? QSPalette::red()
                                                                              : QSPalette::light();
}

/// The popup item (the whole menu) that holds `entry`, or nullptr.
QQuickItem* popupOf(QQuickItem* entry)
{
    for (QQuickItem* item = entry; item; item = item->parentItem())
        if (item->inherits("QQuickPopupItem"))
            return item;
    return nullptr;
}

bool isInside(const QQuickItem* item, const QQuickItem* ancestor)
{
    for (; item; item = item->parentItem())
        if (item == ancestor)
            return true;
    return false;
}

QRectF sceneRect(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

/// The first visible text item under `item`.
QQuickItem* firstText(QQuickItem* item)
{
    if (item->inherits("QQuickText") && item->isVisible())
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = firstText(child))
            return found;
    return nullptr;
}

/// Waits until the menu holding `entryName` is open and its opening has ended.
QQuickItem* openedMenu(AppWindow& w, const char* entryName)
{
    QQuickItem* entry = w.ui.waitFor(QString::fromLatin1(entryName), 2000);
    if (!entry)
        return nullptr;
    EXPECT_TRUE(w.ui.waitUntilStill());
    return popupOf(entry);
}

struct Theme {
    QSTheme theme;
    const char* name;
};
class ImportMenuLook : public ::testing::TestWithParam<Theme> {};

}  // namespace

TEST_P(ImportMenuLook, IsARoundedShadowedCardOfTheThemeInsetFromTheEdges)
{
    const QSPalette& pal = paletteOf(GetParam().theme);
    StateFixture f(Env{{"QS_TAB", "trail"}});
    f.document.trips = {tripWithPoints("t1", "Ridge walk", 3)};
    f.document.prefs.theme = GetParam().theme;
    f.document.prefs.language = Lang::en;
    AppWindow w(f);
    ASSERT_TRUE(tap(w.ui, "field.trail.import"));
    QQuickItem* menu = openedMenu(w, "field.trail.import.menu");
    ASSERT_NE(menu, nullptr);

    // Under its button, ending where the button ends, 12 or more from every edge of the window.
    const QRectF r = sceneRect(menu);
    const QRectF button = sceneRect(w.find("field.trail.import"));
    const QRectF window(0, 0, w.ui.window()->width(), w.ui.window()->height());
    EXPECT_TRUE(window.adjusted(12, 12, -12, -12).contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    EXPECT_GE(r.top(), button.bottom());
    EXPECT_NEAR(r.right(), button.right(), 0.5);

    // The raised fill of the theme inside; its corners rounded off; a shadow under its bottom edge.
    const QColor inside = w.ui.pixel(QPointF(r.left() + 4, r.center().y()));
    EXPECT_LE(channelDistance(inside, pal.raised), 3) << inside.name().toStdString();
    for (const QPointF corner : {r.topLeft() + QPointF(1, 1), r.topRight() + QPointF(-2, 1),
                                 r.bottomLeft() + QPointF(1, -2), r.bottomRight() + QPointF(-2, -2)}) {
        const QColor c = w.ui.pixel(corner);
        EXPECT_GE(channelDistance(c, pal.raised), 6) << corner.x() << "," << corner.y() << " " << c.name().toStdString();
    }
    const QColor under = w.ui.pixel(QPointF(r.center().x(), r.bottom() + 4));
    const QColor clear = w.ui.pixel(QPointF(r.center().x(), r.bottom() + 60));
    EXPECT_LT(under.lightness(), clear.lightness()) << under.name().toStdString() << " / " << clear.name().toStdString();

    // The entry in the app's type and ink.
    QQuickItem* label = firstText(w.find("field.trail.import.menu"));
    ASSERT_NE(label, nullptr);
    const QFont font = label->property("font").value<QFont>();
    EXPECT_EQ(font.families(), QSType::bodyRegular17().families());
    EXPECT_EQ(font.pixelSize(), QSType::bodyRegular17().pixelSize());
    EXPECT_EQ(label->property("color").value<QColor>(), pal.ink);
    QDir().mkpath(QStringLiteral(FELLMARK_BINARY_DIR "/screenshots/menus"));
    w.ui.writeScreenshot(QStringLiteral(FELLMARK_BINARY_DIR "/screenshots/menus/import-%1").arg(QString::fromLatin1(GetParam().name)));
    w.ui.expectNoWarnings();
}

INSTANTIATE_TEST_SUITE_P(Themes, ImportMenuLook,
                         ::testing::Values(Theme{QSTheme::light, "light"}, Theme{QSTheme::dark, "dark"}, Theme{QSTheme::red, "red"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both menus, opened from the keyboard: the focus goes into the menu, Tab and Backtab keep it
// there, Escape closes the menu and the focus is back on the control that opened it, showing.
TEST(MenuKeyboard, TakesTheFocusKeepsTabAndGivesItBackOnEscape)
{
    const struct {
        const char* name;
        Env env;
        const char* opener;
        Qt::Key openKey;
        const char* entry;
    } menus[] = {
        {"import menu", Env{{"QS_TAB", "trail"}}, "field.trail.import", Qt::Key_Space, "field.trail.import.menu"},
        {"place menu", Env{{"QS_TAB", "places"}}, "field.places.target.p1", Qt::Key_Menu, "field.places.rename.p1"},
    };
    for (const auto& m : menus) {
        SCOPED_TRACE(m.name);
        StateFixture f(m.env);
        f.document.places = {placeOf("p1", "Summit")};
        f.document.trips = {tripWithPoints("t1", "Ridge walk", 3)};
        AppWindow w(f);
        QQuickItem* opener = w.ui.waitFor(QString::fromLatin1(m.opener), 2000);
        ASSERT_NE(opener, nullptr);
        ASSERT_TRUE(w.ui.waitUntilStill());
        opener->forceActiveFocus(Qt::TabFocusReason);
        ASSERT_TRUE(opener->property("visualFocus").toBool());
        w.ui.key(m.openKey);
        QQuickItem* menu = openedMenu(w, m.entry);
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(isInside(w.ui.window()->activeFocusItem(), menu));

        for (int i = 0; i < 4; ++i) {
            w.ui.key(i % 2 == 0 ? Qt::Key_Tab : Qt::Key_Backtab, i % 2 == 0 ? Qt::NoModifier : Qt::ShiftModifier);
            EXPECT_TRUE(isInside(w.ui.window()->activeFocusItem(), menu)) << "after key " << i;
            EXPECT_TRUE(menu->isVisible());
        }
        // The arrows move along the entries; Escape closes without acting.
        w.ui.key(Qt::Key_Down);
        w.ui.key(Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, 1000));
        EXPECT_TRUE(w.ui.waitUntilStill());
        EXPECT_EQ(w.ui.window()->activeFocusItem(), opener);
        EXPECT_TRUE(opener->property("visualFocus").toBool());
        EXPECT_FALSE(w.state().shell().dialog().has_value());
        EXPECT_FALSE(w.state().shell().showsSavePlace());
        w.ui.expectNoWarnings();
    }
}

// Opened by a tap, the menu gives the focus back without a ring; an entry that opens a dialog
// leaves the focus to the dialog.
TEST(MenuKeyboard, ATappedMenuReturnsTheFocusUnringedAndAnEntryLeavesItToItsDialog)
{
    StateFixture f(Env{{"QS_TAB", "places"}});
    f.document.places = {placeOf("p1", "Summit")};
    AppWindow w(f);
    QQuickItem* row = w.ui.waitFor("field.places.target.p1", 2000);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(w.ui.waitUntilStill());
    const QPointF centre = sceneRect(row).center();
    QTest::mouseClick(w.ui.window(), Qt::RightButton, {}, centre.toPoint());
    QQuickItem* menu = openedMenu(w, "field.places.rename.p1");
    ASSERT_NE(menu, nullptr);
    w.ui.key(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, 1000));
    ASSERT_TRUE(w.ui.waitUntilStill());
    QQuickItem* focused = w.ui.window()->activeFocusItem();
    EXPECT_FALSE(focused && focused->property("visualFocus").toBool());

    QTest::mouseClick(w.ui.window(), Qt::RightButton, {}, centre.toPoint());
    ASSERT_NE(openedMenu(w, "field.places.rename.p1"), nullptr);
    ASSERT_TRUE(tap(w.ui, "field.places.rename.p1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.state().shell().dialog().has_value(); }, 1000));
    EXPECT_TRUE(w.ui.waitUntilStill());
    EXPECT_FALSE(isInside(w.ui.window()->activeFocusItem(), row));
    w.ui.expectNoWarnings();
}
