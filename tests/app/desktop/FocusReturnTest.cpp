// The focus goes back, with its ring, to the control that opened a pushed page or a place row's
// menu dialog once it closes, however it closes; a language switch leaves the focus and the page
// where they were; a text field shows its ring while it has the focus.
#include "AppWindow.h"
#include "OverlayProbes.h"

#include "state/MainTab.h"

#include <QQuickItem>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

QQuickItem* ringOf(const QQuickItem* control)
{
    for (QQuickItem* child : control->childItems())
        if (child->objectName() == u"qs.focusRing")
            return child;
    return nullptr;
}

bool isInside(const QQuickItem* item, const QQuickItem* ancestor)
{
    return item && ancestor && (item == ancestor || ancestor->isAncestorOf(item));
}

QQuickItem* focusOf(AppWindow& w) { return w.ui.window()->activeFocusItem(); }

std::string nameOf(const QQuickItem* item)
{
    return item ? (item->objectName().isEmpty() ? QString(item->metaObject()->className()) : item->objectName()).toStdString()
                : "none";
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

/// Tabs until the control named `name` has the focus (at most `limit` stops); whether it has.
bool tabTo(AppWindow& w, const QString& name, int limit = 60)
{
    for (int i = 0; i < limit && nameOf(focusOf(w)) != name.toStdString(); ++i)
        w.ui.key(Qt::Key_Tab);
    return nameOf(focusOf(w)) == name.toStdString();
}

/// Whether the control named `name` has the focus with its ring showing.
bool backWithRing(AppWindow& w, const char* name)
{
    return QTest::qWaitFor([&] {
        QQuickItem* focused = focusOf(w);
        QQuickItem* ring = focused ? ringOf(focused) : nullptr;
        return nameOf(focused) == name && ring && ring->isVisible();
    },
                           2000);
}

void seed(StateFixture& f)
{
    for (int i = 1; i <= 20; ++i) {
        const QByteArray place = "p" + QByteArray::number(i);
        f.document.places.append(placeOf(place.constData(), ("Place " + QByteArray::number(i)).constData()));
    }
    for (int i = 1; i <= 21; ++i) {
        const QByteArray trip = "t" + QByteArray::number(i);
        f.document.trips.append(tripWithPoints(trip.constData(), ("Walk " + QByteArray::number(i)).constData(), 3));
    }
}

}  // namespace

// A page pushed from the keyboard gives the focus back to its opener, with its ring, as Escape
// or its Back button closes it; the next Tab goes on from there.
TEST(FocusReturn, APushedPageGivesTheFocusBackToItsOpener)
{
    struct Case {
        const char* name;
        Env env;
        const char* opener;
        const char* page;
    };
    const Case cases[] = {
        {"trip page", Env{{"QS_TAB", "trail"}}, "field.trip.latest", "page.tripDetail"},
        {"trip page from down the list", Env{{"QS_TAB", "trail"}}, "field.trip.row.t18", "page.tripDetail"},
        {"share page", Env{{"QS_TAB", "trail"}, {"QS_PUSH", "tripDetail"}}, "field.detail.createCard", "page.tripShare"},
        {"settings", Env{{"QS_TAB", "places"}}, "field.topbar.settings", "page.settings"},
    };
    for (const Case& c : cases) {
        for (const bool byBack : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (byBack ? " by Back" : " by Escape"));
            StateFixture f(c.env);
            seed(f);
            AppWindow w(f);
            ASSERT_TRUE(settled(w, c.opener));
            ASSERT_TRUE(tabTo(w, c.opener));
            w.ui.key(Qt::Key_Tab);
            const std::string after = nameOf(focusOf(w));
            w.ui.key(Qt::Key_Backtab, Qt::ShiftModifier);
            ASSERT_EQ(nameOf(focusOf(w)), c.opener);
            w.ui.key(Qt::Key_Return);
            ASSERT_TRUE(settled(w, c.page));
            if (byBack) {
                ASSERT_TRUE(tabTo(w, "backButton"));
                w.ui.key(Qt::Key_Return);
            } else {
                w.ui.key(Qt::Key_Escape);
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return w.find(c.page) == nullptr; }, 3000));
            EXPECT_TRUE(backWithRing(w, c.opener)) << nameOf(focusOf(w));
            w.ui.key(Qt::Key_Tab);
            EXPECT_EQ(nameOf(focusOf(w)), after);
            w.ui.expectNoWarnings();
        }
    }
}

// A place row's menu, and the rename dialog it opens, give the focus back to the row, with its
// ring, as they close: the menu by Escape, the dialog by its action, by Cancel or by Escape.
TEST(FocusReturn, APlaceRowsMenuAndItsDialogGiveTheFocusBackToTheRow)
{
    enum class Close {
        menu,
        rename,
        cancel,
        escape
    };
    for (const Close close : {Close::menu, Close::rename, Close::cancel, Close::escape}) {
        SCOPED_TRACE(int(close));
        StateFixture f(Env{{"QS_TAB", "places"}});
        seed(f);
        AppWindow w(f);
        ASSERT_TRUE(settled(w, "field.places.target.p3"));
        ASSERT_TRUE(tabTo(w, "field.places.target.p3"));
        w.ui.key(Qt::Key_Menu);
        ASSERT_NE(w.ui.waitFor("field.places.rename.p3", 2000), nullptr);
        ASSERT_TRUE(w.ui.waitUntilStill());
        if (close == Close::menu) {
            w.ui.key(Qt::Key_Escape);
            ASSERT_TRUE(QTest::qWaitFor([&] {
                QQuickItem* item = w.find("field.places.rename.p3");
                return !item || !item->isVisible();
            },
                                        2000));
            EXPECT_TRUE(backWithRing(w, "field.places.target.p3")) << nameOf(focusOf(w));
            w.ui.key(Qt::Key_Tab);
            EXPECT_EQ(nameOf(focusOf(w)), "field.places.target.p4");
            w.ui.expectNoWarnings();
            continue;
        }
        w.ui.click("field.places.rename.p3");
        QQuickItem* field = w.ui.waitFor("field.dialog.rename.field", 2000);
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(w.ui.waitUntilStill());
        if (close == Close::rename) {
            QTest::keyClick(w.ui.window(), Qt::Key_End);
            QTest::keyClick(w.ui.window(), 'x');
            w.ui.key(Qt::Key_Return);
        } else if (close == Close::cancel) {
            ASSERT_TRUE(tabTo(w, "cancel", 6)) << nameOf(focusOf(w));
            w.ui.key(Qt::Key_Return);
        } else {
            w.ui.key(Qt::Key_Escape);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.find("field.dialog.rename") == nullptr; }, 3000));
        EXPECT_EQ(w.state().document().places()[2].name, close == Close::rename ? "Place 3x" : "Place 3");
        EXPECT_TRUE(backWithRing(w, "field.places.target.p3")) << nameOf(focusOf(w));
        w.ui.key(Qt::Key_Tab);
        EXPECT_EQ(nameOf(focusOf(w)), "field.places.target.p4");
        w.ui.expectNoWarnings();
    }
}

// A language chosen from the keyboard on settings, over a store of 20 places and 21 trips, leaves
// the focus on the segment that chose it, with its ring, and the page where it was; the tab under
// the page, kept too, follows the language.
TEST(FocusReturn, ALanguageSwitchKeepsTheFocusAndThePage)
{
    StateFixture f(Env{{"QS_TAB", "places"}, {"QS_PUSH", "settings"}});
    seed(f);
    AppWindow w(f);
    ASSERT_TRUE(settled(w, "field.settings.language"));
    QQuickItem* page = w.find("pageScroll");
    ASSERT_NE(page, nullptr);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        QQuickItem* row = w.find("field.settings.language");
        ASSERT_NE(row, nullptr);
        // The segment of the language not chosen.
        QQuickItem* target = nullptr;
        std::function<void(QQuickItem*)> find = [&](QQuickItem* item) {
            if (item->objectName().startsWith(u"segment") && !item->property("selected").toBool())
                target = item;
            for (QQuickItem* child : item->childItems())
                find(child);
        };
        find(row);
        ASSERT_NE(target, nullptr);
        const QString segment = target->objectName();
        for (int i = 0; i < 60 && focusOf(w) != target; ++i)
            w.ui.key(Qt::Key_Tab);
        ASSERT_EQ(focusOf(w), target);
        // The page scrolled a little, the row still in view.
        page->setProperty("contentY", page->property("contentY").toReal() + 20);
        const qreal y = page->property("contentY").toReal();
        const auto language = w.state().document().prefs().language;
        const auto tabTitle = [&] {
            // The top bar of the tab's root page, hidden under settings.
            QQuickItem* bar = w.ui.find("tabRoot.places", false);
            for (QQuickItem* child : bar ? bar->childItems() : QList<QQuickItem*>())
                if (child->metaObject()->indexOfProperty("tabId") >= 0)
                    return child->property("title").toString();
            return QString();
        };
        const QString title = tabTitle();
        w.ui.key(Qt::Key_Space);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.state().document().prefs().language != language; }, 2000));
        ASSERT_TRUE(w.ui.waitUntilStill());
        QQuickItem* focused = focusOf(w);
        ASSERT_NE(focused, nullptr);

        EXPECT_EQ(nameOf(focused), segment.toStdString());
        EXPECT_TRUE(isInside(focused, w.find("field.settings.language")));
        EXPECT_TRUE(ringOf(focused) == nullptr || ringOf(focused)->isVisible());
        EXPECT_TRUE(focused->property("visualFocus").toBool());
        EXPECT_NEAR(w.find("pageScroll")->property("contentY").toReal(), y, 1);
        // The kept tab under the page took the new language's texts.
        EXPECT_NE(tabTitle().toStdString(), title.toStdString());
        EXPECT_FALSE(tabTitle().isEmpty());
        page = w.find("pageScroll");
    }
    w.ui.expectNoWarnings();
}

// A text field shows its ring while it has the focus: the rename and reference fields as their
// dialogs open, as the save-place name does.
TEST(FocusReturn, ATextFieldShowsItsRingWhileItHasTheFocus)
{
    struct Case {
        const char* name;
        Env env;
        const char* field;
    };
    for (const Case& c : {Case{"rename", Env{{"QS_TAB", "places"}, {"QS_DIALOG", "renamePlace"}}, "field.dialog.rename.field"},
                          Case{"reference", Env{{"QS_PUSH", "altimeter"}, {"QS_DIALOG", "reference"}}, "reference.field"}}) {
        SCOPED_TRACE(c.name);
        StateFixture f(c.env);
        f.withBarometer = true;
        f.document.places = {placeOf("p1", "Summit")};
        AppWindow w(f);
        ASSERT_TRUE(settled(w, c.field));
        QQuickItem* field = w.find(c.field);
        ASSERT_TRUE(QTest::qWaitFor([&] { return focusOf(w) == field; }, 2000)) << nameOf(focusOf(w));
        ASSERT_NE(ringOf(field), nullptr);
        EXPECT_TRUE(ringOf(field)->isVisible());
        w.ui.key(Qt::Key_Tab);
        EXPECT_NE(focusOf(w), field);
        EXPECT_FALSE(ringOf(field)->isVisible());
        w.ui.expectNoWarnings();
    }
}

namespace {

/// The texts shown in the tab's slot, sorted.
QStringList shownTexts(AppWindow& w, const QString& tab)
{
    QStringList texts;
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (!item->isVisible())
            return;
        if (const QVariant text = item->property("text"); text.typeId() == QMetaType::QString && !text.toString().isEmpty())
            texts << text.toString();
        for (QQuickItem* child : item->childItems())
            collect(child);
    };
    if (QQuickItem* slot = w.find("tab." + tab))
        collect(slot);
    texts.sort();
    return texts;
}

}  // namespace

// The tabs kept through a language switch show what they show when the app starts in that language.
TEST(FocusReturn, TheTabsKeptThroughALanguageSwitchShowItsTexts)
{
    const char* const tabs[] = {"places", "home", "trail"};
    const auto textsOf = [&](AppWindow& w) {
        QList<QStringList> texts;
        for (const char* tab : tabs) {
            w.ui.click(QStringLiteral("field.tab.") + tab);
            EXPECT_TRUE(settled(w, QStringLiteral("tab.") + tab));
            EXPECT_TRUE(w.ui.waitUntilStill());
            texts << shownTexts(w, tab);
        }
        w.ui.expectNoWarnings();
        return texts;
    };
    QList<QStringList> switched;
    {
        StateFixture f(Env{{"QS_TAB", "places"}, {"QS_PUSH", "settings"}});
        seed(f);
        f.document.targetId = QStringLiteral("p1");
        f.document.prefs.language = Lang::zh;
        AppWindow w(f);
        ASSERT_TRUE(settled(w, "field.settings.language"));
        QQuickItem* english = nullptr;
        std::function<void(QQuickItem*)> find = [&](QQuickItem* item) {
            if (item->objectName().startsWith(u"segment") && item->property("text").toString() == u"English")
                english = item;
            for (QQuickItem* child : item->childItems())
                find(child);
        };
        find(w.find("field.settings.language"));
        ASSERT_NE(english, nullptr);
        w.ui.clickAt(english->mapToScene(QPointF(english->width() / 2, english->height() / 2)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.state().document().prefs().language == Lang::en; }, 2000));
        w.ui.key(Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.find("page.settings") == nullptr; }, 3000));
        switched = textsOf(w);
    }
    StateFixture f(Env{{"QS_TAB", "places"}});
    seed(f);
    f.document.targetId = QStringLiteral("p1");
    f.document.prefs.language = Lang::en;
    AppWindow w(f);
    ASSERT_TRUE(settled(w, "field.tab.places"));
    const QList<QStringList> launched = textsOf(w);
    ASSERT_EQ(switched.size(), launched.size());
    for (qsizetype i = 0; i < switched.size(); ++i)
        EXPECT_EQ(switched[i].join(" | ").toStdString(), launched[i].join(" | ").toStdString()) << tabs[i];
}
