// What a screen reader finds in the app's real window, read through Qt's accessibility interfaces
// as the desktop's bridge reads them: the plain texts of each screen and dialog (role, name,
// description) in the interface language, each action offered once, and no change sent by a text
// that does not show.
#include "AppWindow.h"

#include "model/K.h"
#include "model/TextTable.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QMap>
#include <QSet>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

// A copy of what an interface answered at the moment of the walk, so elements can be compared and
// printed without asking the window again. The state stands last with a default, so an expected
// element can be built from role, name and description and have its state bits set afterwards.
struct Element {
    QAccessible::Role role;
    QString name;
    QString description;
    QAccessible::State state = {};
};

QString describe(const Element& e)
{
    // The role goes in first, in hexadecimal; the four texts then go in together in one pass, so a
    // percent sign and digit inside a name are not taken for a placeholder. A disabled button
    // named Export GPX without a description reads: 2b "Export GPX" () disabled.
    return QStringLiteral("%1 \"%2\" (%3)%4%5")
        .arg(int(e.role), 0, 16)
        .arg(e.name, e.description, e.state.disabled ? QStringLiteral(" disabled") : QString(),
             e.state.checked ? QStringLiteral(" checked") : QString());
}

/// Every element of the window a screen reader is shown: what is not marked invisible. Those
/// that offer an action twice (a screen reader lists each) go to `twice`.
void collect(QAccessibleInterface* iface, QList<Element>& found, QStringList& twice, int depth = 0)
{
    // The limit ends the walk in a tree that is very deep or leads back to itself: the root has
    // depth 0, so elements down to depth 60 are read. The same test passes over a null child.
    if (!iface || depth > 60)
        return;
    // Visibility is asked of this element alone: the loop below also runs under an invisible one,
    // so a child without the mark is still found. An element goes in before its children, which
    // gives the list the order of reading.
    if (!iface->state().invisible) {
        found << Element{iface->role(), iface->text(QAccessible::Name), iface->text(QAccessible::Description), iface->state()};
        const QStringList actions = iface->actionInterface() ? iface->actionInterface()->actionNames() : QStringList();
        // A set drops repeats, so it is smaller than the list when an action is named twice:
        // Press, Press makes a list of 2 and a set of 1. An element without an action interface
        // has 0 of both and passes.
        if (QSet<QString>(actions.begin(), actions.end()).size() != actions.size())
            twice << describe(found.last()) + ": " + actions.join(u',');
    }
    for (int i = 0; i < iface->childCount(); ++i)
        collect(iface->child(i), found, twice, depth + 1);
}

/// One element a screen must show. A name or description "#x" stands for the text of the
/// visible item named x; an empty description is not looked at, nor a state not given.
struct Expected {
    QAccessible::Role role;
    QString name;
    QString description = {};
    // No value leaves the state out of the comparison, false wants it off and true wants it on. A
    // row ending in "false, true", like the chosen radio buttons, wants an element that is enabled
    // and checked.
    std::optional<bool> disabled = {};
    std::optional<bool> checked = {};
};

// One row of the table below, filled by position, so the order of the members matters. The two
// with defaults stand last so that a row can leave them out.
struct Screen {
    const char* name;
    Env env;
    const char* shows;  // an item of what the screen shows, waited for
    QList<Expected> elements;
    // Copied into the fixture before the window is made; the onboarding row is the one that sets
    // it.
    bool firstLaunch = false;
    // Becomes the source of the fixture's one trip: with "starter" the trip page row expects
    // Export GPX greyed, with "recorded" it expects it enabled.
    const char* tripSource = "recorded";
};

// Rows that take their text from the table follow a rewording there, while rows with a literal
// hold the wording itself.
QString en(K key) { return ::tr(Lang::en, key); }
QString zh(K key) { return ::tr(Lang::zh, key); }

using R = QAccessible::Role;

// A row lists what must be present; further elements, their number and their order are not looked
// at.
QList<Screen> screens()
{
    const Env places{{"QS_TAB", "places"}};
    // Takes the environment by value, so `places`, which many rows start from, stays as it is. The
    // settings row gets QS_TAB=places followed by QS_PUSH=settings.
    auto with = [](Env env, std::initializer_list<std::pair<QString, QString>> more) {
        for (const auto& m : more)
            env << m;
        return env;
    };
    // The numbers follow from the fixture the test below fills. Of its two places Summit is the
    // target, which leaves Col as the 1 in the heading of other places; its one trip of 3 points
    // gives the "1" of My trips and the "3 points" of the delete dialog.
    return {
        {"onboarding", with(places, {{"QS_WELCOME", ""}}), "welcome.continue", {{R::StaticText, "#welcome.title"}, {R::StaticText, "#welcome.copy"}}, true},
        {"places", places, "field.places.targetName", {{R::StaticText, "Target"}, {R::StaticText, "Summit"}, {R::StaticText, "Location unavailable; direction cannot be shown."},
                                                       // A combined name joins with a space; a row is its label and its hint.
                                                       {R::Heading, en(K::fieldOtherPlaces) + " 1"},
                                                       {R::Button, en(K::setTargetAction) + " · Col", en(K::renameAction) + " / " + en(K::deleteAction)}}},
        {"places in Chinese", with(places, {{"QS_LANG", "zh"}}), "field.places.targetName", {{R::Heading, zh(K::fieldOtherPlaces) + " 1"}, {R::Button, zh(K::setTargetAction) + " · Col", zh(K::renameAction) + " / " + zh(K::deleteAction)}}},
        {"compass", Env{{"QS_TAB", "home"}}, "field.home.coordinates", {{R::StaticText, "Target"}, {R::StaticText, "Summit"}, {R::StaticText, "#field.home.targetStatus"}, {R::StaticText, en(K::coordinates)}, {R::StaticText, "—"},
                                                                        // The environment row's chevron is a Tab stop: a named button.
                                                                        {R::Button, en(K::navAltitude)}}},
        {"journal", Env{{"QS_TAB", "trail"}}, "field.trail.tripcount", {{R::StaticText, "My trips", "1"}, {R::StaticText, "My distance", "2 m"}, {R::StaticText, "My ascent", "—"}, {R::StaticText, "My high point", "—"}}},
        {"settings", with(places, {{"QS_PUSH", "settings"}}), "field.settings.reset", {{R::Heading, "Settings"}, {R::Heading, "Appearance"}, {R::Grouping, "Color theme", "System"}, {R::RadioButton, "System", {}, false, true}, {R::RadioButton, "Day", {}, false, false}, {R::Grouping, "Distance & elevation", "Metric"}, {R::CheckBox, "Demo readings", "On: preset demo values. Off: device sensors and location."}, {R::StaticText, "Demo readings"}, {R::StaticText, "Reset data"}, {R::StaticText, "Remove preferences, places, trips and the elevation anchor saved by this app."}}},
        {"settings in Chinese", with(places, {{"QS_PUSH", "settings"}, {"QS_LANG", "zh"}}), "field.settings.reset", {{R::Grouping, zh(K::colorTheme), zh(K::themeSystem)}, {R::StaticText, zh(K::resetPreview)}}},
        {"about", with(places, {{"QS_DIALOG", "about"}}), "about.close", {{R::Dialog, en(K::aboutPreviewTitle), en(K::aboutPreviewBody)}, {R::StaticText, en(K::aboutPreviewTitle)}, {R::StaticText, en(K::aboutPreviewBody)}, {R::Button, en(K::close)}}},
        {"about in Chinese", with(places, {{"QS_DIALOG", "about"}, {"QS_LANG", "zh"}}), "about.close", {{R::Dialog, zh(K::aboutPreviewTitle), zh(K::aboutPreviewBody)}, {R::Button, zh(K::close)}}},
        {"location help", with(places, {{"QS_DIALOG", "saveNeedsFix"}}), "location.help.close", {{R::Dialog, en(K::fieldSaveNeedsFixTitle)}, {R::StaticText, en(K::fieldSaveNeedsFixTitle)}, {R::Button, en(K::close)}}},
        {"save place", with(places, {{"QS_DIALOG", "savePlace"}}), "field.savePlace.save", {{R::Dialog, "Save this position", "#field.savePlace.source"}, {R::StaticText, "#field.savePlace.source"}, {R::Button, "Save"}, {R::Button, "Cancel"}}},
        {"rename", with(places, {{"QS_DIALOG", "renamePlace"}}), "field.dialog.rename.field", {{R::Dialog, en(K::renamePlaceTitle)}, {R::StaticText, en(K::renamePlaceTitle)}, {R::Button, en(K::renameAction)}}},
        {"confirm", with(places, {{"QS_DIALOG", "deleteTrip"}}), "field.dialog.confirm", {{R::Dialog, "Delete this trip?", "“Ridge walk” and its 3 points will be removed. This cannot be undone."}, {R::StaticText, "Delete this trip?"}, {R::Button, "Delete trip"}, {R::Button, "Cancel"}}},
        {"reference", Env{{"QS_PUSH", "altimeter"}, {"QS_DIALOG", "reference"}}, "reference.field", {{R::Dialog, "Reference elevation", "Adjust the current readout using a known elevation. This does not calibrate a device sensor."}, {R::StaticText, "Allowed range: −500 to 9,000 metres, or its feet equivalent."}, {R::Button, "Apply reference"}, {R::Button, "Restore original"}}},
        {"sun details", Env{{"QS_PUSH", "celestial"}, {"QS_DIALOG", "sunDetails"}}, "sun.dialog.body", {{R::Dialog, "#sun.dialog.title", "#sun.dialog.body"}, {R::StaticText, "#sun.dialog.body"}, {R::Button, en(K::close)}}},
        // A preset trip cannot be exported: its greyed button says so.
        {"trip page of a preset trip", Env{{"QS_PUSH", "tripDetail"}}, "field.detail.export", {{R::Heading, "Ridge walk"}, {R::Button, "Export GPX", {}, true}, {R::Button, "Create trip card", {}, false}}, false, "starter"},
        {"trip page", Env{{"QS_PUSH", "tripDetail"}}, "field.detail.export", {{R::Button, "Export GPX", {}, false}}},
        // One style of two: radio buttons, the page's style checked.
        {"share page", Env{{"QS_PUSH", "tripShare"}}, "field.share.save", {{R::RadioButton, "Dusk", {}, false, true}, {R::RadioButton, "Dawn", {}, false, false}, {R::Heading, "Style"}}},
        {"reset alert", Env{{"QS_PUSH", "settings"}, {"QS_DIALOG", "resetAlert"}}, "field.settings.resetConfirm.cancel", {{R::Dialog, "Reset all data?"}, {R::Button, "Reset data"}, {R::Button, "Cancel"}}},
    };
}

}  // namespace

TEST(ScreenReader, FindsTheTextsOfEachScreenAndDialog)
{
    // A missing element fails its row and the loop goes on, but a screen that does not show within
    // 3 seconds ends the test, and the rows after it are not read.
    for (const Screen& s : screens()) {
        SCOPED_TRACE(s.name);
        StateFixture f(s.env);
        f.firstLaunch = s.firstLaunch;
        f.withBarometer = true;
        f.document.places = {placeOf("p1", "Summit"), placeOf("p2", "Col")};
        f.document.trips = {tripWithPoints("t1", "Ridge walk", 3)};
        f.document.trips[0].source = QString::fromLatin1(s.tripSource);
        f.document.targetId = QStringLiteral("p1");
        // Made once the fixture is filled, and declared after it, so the window is destroyed
        // first.
        AppWindow w(f);
        ASSERT_NE(w.ui.waitFor(s.shows, 3000), nullptr);
        ASSERT_TRUE(w.ui.waitUntilStill());
        // Reads the item's text from the running window, so it is called once the screen is still.
        // A "#" row thus checks that the reader is told what the item shows, whatever the wording.
        auto resolve = [&](const QString& text) { return text.startsWith(u'#') ? w.text(text.mid(1)) : text; };
        QList<Element> found;
        QStringList twice;
        collect(QAccessible::queryAccessibleInterface(w.ui.window()), found, twice);
        EXPECT_TRUE(twice.isEmpty()) << twice.join(u'\n').toStdString();
        QStringList all;
        for (const Element& e : found)
            all << describe(e);
        for (const Expected& x : s.elements) {
            // The value_or defaults serve the failure message alone; the comparison below asks the
            // optionals themselves. A row of just a button and "Save" therefore also matches a
            // disabled Save.
            Element wanted{x.role, resolve(x.name), resolve(x.description)};
            wanted.state.disabled = x.disabled.value_or(false);
            wanted.state.checked = x.checked.value_or(false);
            // The description is tested for emptiness as the row wrote it, before "#" is resolved:
            // if the named item's text is empty, the element's description must be empty too.
            const bool present = std::any_of(found.begin(), found.end(), [&](const Element& e) {
                return e.role == wanted.role && e.name == wanted.name
                       && (x.description.isEmpty() || e.description == wanted.description)
                       && (!x.disabled || bool(e.state.disabled) == *x.disabled)
                       && (!x.checked || bool(e.state.checked) == *x.checked);
            });
            EXPECT_TRUE(present) << describe(wanted).toStdString() << " among\n"
                                 << all.join(u'\n').toStdString();
        }
        w.ui.expectNoWarnings();
    }
}

// Read in order, a pushed page begins with its title: the heading before its back button and
// everything under its bar.
TEST(ScreenReader, APushedPageReadsItsHeadingFirst)
{
    // `page` is the value for QS_PUSH, `shows` the item waited for, and `title` the heading
    // expected first. The tripDetail title is the name of the fixture's trip.
    const struct {
        const char* page;
        const char* shows;
        const char* title;
    } pages[] = {
        {"settings", "field.settings.reset", "Settings"},
        {"tripDetail", "field.detail.export", "Ridge walk"},
        {"tripShare", "field.share.save", "Share card"},
        {"altimeter", "backButton", "Altitude"},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        StateFixture f(Env{{"QS_PUSH", p.page}});
        f.withBarometer = true;
        f.document.trips = {tripWithPoints("t1", "Ridge walk", 3)};
        AppWindow w(f);
        ASSERT_NE(w.ui.waitFor(p.shows, 3000), nullptr);
        ASSERT_TRUE(w.ui.waitUntilStill());
        QList<Element> found;
        QStringList twice;
        collect(QAccessible::queryAccessibleInterface(w.ui.window()), found, twice);
        // The list runs parent before child and leaves out elements marked invisible, so its first
        // entry is the first one read. The window itself and unnamed containers are skipped, as
        // neither is the page's own text.
        const auto first = std::find_if(found.begin(), found.end(), [](const Element& e) {
            return e.role != R::Window && !e.name.isEmpty();
        });
        // Has to stop the test here, since the lines below dereference `first`.
        ASSERT_NE(first, found.end());
        EXPECT_EQ(first->role, R::Heading) << describe(*first).toStdString();
        EXPECT_EQ(first->name.toStdString(), p.title);
        w.ui.expectNoWarnings();
    }
}

namespace {

/// The name and description of every element the window holds, shown or not, keyed by item.
QMap<QString, QString> readings(QAccessibleInterface* iface, bool shown, QMap<QString, QString> into = {}, int depth = 0)
{
    // Returns the map it was given, not an empty one: the caller has moved its own map in and
    // takes back whatever comes out, so the readings gathered so far would be lost.
    if (!iface || depth > 60)
        return into;
    // With `shown` true this takes elements not marked invisible, with false those that are
    // marked. Elements without an object are left out, as the key is made from it.
    if (bool(iface->state().invisible) != shown && iface->object()) {
        // The address tells apart items of the same class and name. It also ties a key to one
        // living item: an item created anew between two readings counts as a new one.
        const QString key = QStringLiteral("%1 %2 %3").arg(iface->object()->metaObject()->className(), iface->object()->objectName()).arg(quintptr(iface->object()), 0, 16);
        into[key] = iface->text(QAccessible::Name) + " | " + iface->text(QAccessible::Description);
    }
    // One map is handed down and back through the recursion, so each child adds to what its
    // siblings found.
    for (int i = 0; i < iface->childCount(); ++i)
        into = readings(iface->child(i), shown, std::move(into), depth + 1);
    return into;
}

QStringList changed(const QMap<QString, QString>& before, const QMap<QString, QString>& after)
{
    QStringList out;
    // Goes through the later reading, so an item that has gone is not reported. A new one is: its
    // earlier value is empty, while a reading holds at least the " | " separator.
    for (auto it = after.begin(); it != after.end(); ++it)
        if (before.value(it.key()) != it.value())
            out << it.key() + ": " + before.value(it.key()) + " -> " + it.value();
    return out;
}

}  // namespace

// The compass follows each fix while the user looks at another tab: its hidden texts keep their
// names then (so the bridge has no change to send), while they change as it shows.
TEST(ScreenReader, HiddenTextsSendNoChangesAsTheReadingsMove)
{
    StateFixture f(Env{{"QS_TAB", "home"}});
    f.document.places = {placeOf("p1", "Summit")};
    f.document.targetId = QStringLiteral("p1");
    AppWindow w(f);
    ASSERT_NE(w.ui.waitFor("field.home.coordinates", 3000), nullptr);
    ASSERT_NE(f.location, nullptr);
    // Qt keeps this interface for the window, so it is used for all four readings and not deleted
    // here.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(w.ui.window());
    // Sends three fixes, 0.001 degrees apart: walk(0) goes from 46.5 to 46.502 north, walk(10)
    // from 46.51 to 46.512. The ranges do not meet, so a text that still followed the position
    // would differ after the second walk. A failed ASSERT leaves the lambda, not the test.
    auto walk = [&](int from) {
        for (int i = from; i < from + 3; ++i) {
            f.location->send(LocationAvailability::active, fixAt(46.5 + i * 0.001, 9.8 + i * 0.001));
            ASSERT_TRUE(w.ui.waitForFrame());  // each fix drawn before the next comes
        }
    };
    // Taken before the first fix, so the coordinates have something to change from.
    const QMap<QString, QString> shownBefore = readings(window, true);
    walk(0);
    const QStringList shownChanges = changed(shownBefore, readings(window, true));
    // The counterpart of the hidden check: it shows that these fixes do change the names, without
    // which finding no change later would prove nothing.
    EXPECT_TRUE(shownChanges.join(u'\n').contains("field.home.coordinates")) << shownChanges.join(u'\n').toStdString();

    w.ui.click("field.tab.places");
    ASSERT_NE(w.ui.waitFor("field.places.targetName", 2000), nullptr);
    ASSERT_TRUE(w.ui.waitUntilStill());
    // Read after the tab change has come to rest, so items that turn invisible during it are
    // already in the baseline and do not count as new.
    const QMap<QString, QString> hiddenBefore = readings(window, false);
    // The coordinates must still exist, marked invisible; if the tab had dropped them, the
    // comparison below would pass without having looked at them.
    EXPECT_TRUE(hiddenBefore.keys().join(u'\n').contains("field.home.coordinates"));
    walk(10);
    const QStringList hiddenChanges = changed(hiddenBefore, readings(window, false));
    // Covers the hidden items of the whole window, not the compass alone.
    EXPECT_TRUE(hiddenChanges.isEmpty()) << hiddenChanges.join(u'\n').toStdString();
    w.ui.expectNoWarnings();
}
