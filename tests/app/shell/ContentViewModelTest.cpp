// The root view's model: the onboarding gate and its start-up, the launch hooks, the dialog texts
// and actions, the save-place source line, and navigation that touches only its own tab.
#include "ShellFixture.h"
#include "../../services/providers/LogCapture.h"
#include "DiagLines.h"
#include "WriteFaults.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

// The "key" entry is read from each page map in stack order, so the list's length is the stack's
// depth. A page without a key would still count, as an empty string.
QStringList keysOf(const QVariantList& pages)
{
    QStringList keys;
    for (const QVariant& page : pages)
        keys << page.toMap().value("key").toString();
    return keys;
}

// paths() holds one list per tab, addressed by index. The navigation tests below show the order: 0
// is places, 1 is home and 2 is trail.
QStringList pathKeys(ContentViewModel& model, int tab) { return keysOf(model.paths().at(tab).toList()); }

TEST(ContentViewModelWelcome, GateAndStartUp)
{
    // The rows fix the order of precedence: QS_WELCOME beats both the stored flag and QS_RESET,
    // and its presence counts even when its value is empty. QS_RESET alone keeps the onboarding
    // away on a first launch that has no flag.
    struct Case {
        const char* name;
        Env env;
        bool firstLaunch;
        bool flagStored;
        bool shows;
    } cases[] = {
        {"first launch", {}, true, false, true},
        {"stored document from before the flag", {}, false, false, false},
        {"flag stored", {}, true, true, false},
        {"QS_WELCOME empty beats the flag", {{"QS_WELCOME", ""}}, false, true, true},
        {"QS_RESET on a fresh install", {{"QS_RESET", "1"}}, true, false, false},
        {"QS_WELCOME beats QS_RESET", {{"QS_WELCOME", "1"}, {"QS_RESET", "1"}}, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellFixture f(c.env);
        f.firstLaunch = c.firstLaunch;
        if (c.flagStored)
            f.defaults().setBool(ContentViewModel::welcomeCompletedKey, true);
        f.makeModel();
        // The hooks run before startUp because they settle the gate:
        // AFlagThatCannotBeStoredIsLogged sees the onboarding up after this call alone. startUp
        // then has to know whether to leave the location start to the onboarding.
        f.model->applyLaunchHooks();
        f.model->startUp();
        EXPECT_EQ(f.model->showsWelcome(), c.shows);
        // While the onboarding is due, it asks for location itself.
        EXPECT_EQ(f.location->starts, c.shows ? 0 : 1);
        // A stored document marks the onboarding done for good.
        if (!c.firstLaunch) {
            // The row that proves this is "stored document from before the flag": nothing was
            // stored beforehand, so the true value can only come from the launch itself.
            EXPECT_TRUE(f.defaults().boolValue(ContentViewModel::welcomeCompletedKey));
        }
    }
}

TEST(ContentViewModelWelcome, FinishStoresTheFlagAndStartsLocationUnlessDenied)
{
    for (const bool denied : {false, true}) {
        SCOPED_TRACE(denied ? "denied" : "not determined");
        ShellFixture f(denied ? Env{{"QS_LOCATION", "denied"}} : Env{});
        f.firstLaunch = true;
        f.makeModel();
        f.model->applyLaunchHooks();
        f.model->startUp();
        ASSERT_TRUE(f.model->showsWelcome());
        f.model->finishWelcome();
        EXPECT_FALSE(f.model->showsWelcome());
        EXPECT_TRUE(f.defaults().boolValue(ContentViewModel::welcomeCompletedKey));
        // No start happened while the onboarding was up, so the single start counted here comes
        // from finishWelcome. With QS_LOCATION set to denied it must stay at 0.
        EXPECT_EQ(f.location->starts, denied ? 0 : 1);
        // showsWelcome is what is on screen now, while this asks the gate again. firstLaunch is
        // still true in the fixture, so it is the newly stored flag that turns the answer to
        // false.
        EXPECT_FALSE(f.model->shouldShowWelcome());
    }
}

TEST(ContentViewModelWelcome, AFlagThatCannotBeStoredIsLogged)
{
    ShellFixture f;
    f.firstLaunch = true;
    f.makeModel();
    f.model->applyLaunchHooks();
    ASSERT_TRUE(f.model->showsWelcome());
    DiagLines log;
    {
        // The block limits how long the fault lives: only the write made by finishWelcome fails,
        // and the checks after it read the defaults without interference.
        InjectedFault fault(WholeFile::Step::write, ENOSPC, ContentViewModel::welcomeCompletedKey);
        f.model->finishWelcome();
    }
    // A failed write must not hold the user in the onboarding: it closes anyway, and the flag
    // stays unset.
    EXPECT_FALSE(f.model->showsWelcome());
    EXPECT_FALSE(f.defaults().boolValue(ContentViewModel::welcomeCompletedKey));
    EXPECT_EQ(log.count("onboarding flag not stored"), 1) << log.text();
    // The system's own text for the injected error has to reach the log, so that a full disk can
    // be told from other causes.
    EXPECT_TRUE(log.any(std::strerror(ENOSPC))) << log.text();
}

TEST(ContentViewModelLaunchHooks, TestDialog)
{
    // The rename and delete hooks need something to act on and take the first entry: with p1 and
    // p2 stored, "renamePlace" gives "renamePlace-p1", and without content no dialog opens. Values
    // are matched by exact case, so "About" opens nothing.
    struct Case {
        const char* value;
        bool withContent;
        QString dialogId;  // empty: none
        bool savePlace;
    } cases[] = {
        {"about", false, "aboutPreview", false},
        {"recordingNeedsFix", false, "recordingNeedsFix", false},
        {"saveNeedsFix", false, "saveNeedsFix", false},
        {"savePlace", false, "", true},
        {"renamePlace", true, "renamePlace-p1", false},
        {"renamePlace", false, "", false},
        {"deleteTrip", true, "deleteTrip-t1", false},
        {"deleteTrip", false, "", false},
        {"About", false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + (c.withContent ? " with content" : ""));
        ShellFixture f(Env{{"QS_DIALOG", c.value}});
        if (c.withContent) {
            f.document.places = {placeNamed("p1", "Summit"), placeNamed("p2", "Car")};
            f.document.trips = {tripWithPoints("t1", "Ridge", 3)};
        }
        f.makeModel();
        f.model->applyLaunchHooks();
        // With no dialog open the map has no "id"; the missing value converts to an empty string,
        // which is what the rows without a dialog expect.
        EXPECT_EQ(f.model->dialog().value("id").toString(), c.dialogId);
        EXPECT_EQ(f.model->showsSavePlace(), c.savePlace);
        if (c.savePlace) {  // no fix: the demo position is allowed and said so
            EXPECT_EQ(f.model->savePlaceTexts().value("source").toString(),
                      "There is no GPS fix; this saves preset coordinates for the walkthrough only, not your real position.");
        }
    }
}

TEST(ContentViewModelLaunchHooks, TestPage)
{
    // Pages about a trip need one: "tripShare" without trips leaves the path empty, and with t1
    // stored it becomes "tripShare:t1". An unknown page name is dropped in the same way.
    struct Case {
        Env env;
        bool withTrip;
        QStringList currentPath;
    } cases[] = {
        {{{"QS_PUSH", "settings"}}, false, {"settings"}},
        {{{"QS_PUSH", "terms"}, {"QS_TAB", "trail"}}, false, {"terms"}},
        {{{"QS_PUSH", "tripShare"}}, false, {}},
        {{{"QS_PUSH", "tripDetail"}}, true, {"tripDetail:t1"}},
        {{{"QS_PUSH", "tripShare"}}, true, {"tripShare:t1"}},
        {{{"QS_PUSH", "nowhere"}}, false, {}},
    };
    for (const Case& c : cases) {
        // The trace prints the first variable's value, so QS_PUSH has to come first in each row
        // for a failure to name its page.
        SCOPED_TRACE(c.env.first().second.toStdString());
        ShellFixture f(c.env);
        if (c.withTrip)
            f.document.trips = {tripWithPoints("t1", "Ridge", 3)};
        f.makeModel();
        f.model->applyLaunchHooks();
        // The path is read from whichever tab is selected, because a row may also move the
        // selection with QS_TAB.
        EXPECT_EQ(pathKeys(*f.model, f.model->selectedTab()), c.currentPath);
    }
}

TEST(ContentViewModelLaunchHooks, TestPageIsIgnoredOnATabThatHasPages)
{
    ShellFixture f(Env{{"QS_PUSH", "help"}});
    f.makeModel();
    // The page is placed before the hooks run, as if the tab were already in use. The hook must
    // then neither replace "altimeter" nor push "help" on top of it.
    f.state->shell().setCurrentPath({Route::altimeter()});
    f.model->applyLaunchHooks();
    EXPECT_EQ(pathKeys(*f.model, f.model->selectedTab()), QStringList{"altimeter"});
}

TEST(ContentViewModelDialogs, TextsFollowTheCaseLanguageAndAvailability)
{
    ShellFixture f;
    f.document.places = {placeNamed("p1", "")};
    f.document.trips = {tripWithPoints("t1", "Ridge", 1234)};
    f.makeModel();

    f.state->shell().setDialog(QSDialog::deleteTrip(f.state->document().trips().first()));
    EXPECT_EQ(f.model->dialog().value("view").toString(), "confirm");
    // The count is expected as plain digits, "1234", with no grouping separator.
    EXPECT_EQ(f.model->dialog().value("description").toString(),
              QString::fromUtf8("“Ridge” and its 1234 points will be removed. This cannot be undone."));
    EXPECT_EQ(f.model->dialog().value("actionText").toString(), "Delete trip");

    // A place with an empty stored name: the field starts empty, the description names it.
    f.state->shell().setDialog(QSDialog::renamePlace(f.state->document().places().first()));
    EXPECT_EQ(f.model->dialog().value("view").toString(), "rename");
    EXPECT_EQ(f.model->dialog().value("initialValue").toString(), "");
    f.state->shell().setDialog(QSDialog::deletePlace(f.state->document().places().first()));
    EXPECT_TRUE(f.model->dialog().value("description").toString().contains(f.state->document().placeDisplayName(f.state->document().places().first())));

    f.state->shell().setDialog(QSDialog::saveNeedsFix());
    EXPECT_EQ(f.model->dialog().value("view").toString(), "locationHelp");
    EXPECT_EQ(f.model->dialog().value("actionText").toString(), "Retry location");
    // The blank line is what joins the settings hint to the main text, so its absence shows that
    // the hint is left out while location is not denied.
    EXPECT_FALSE(f.model->dialog().value("description").toString().contains("\n\n"));

    int changes = 0;
    // The dialog stays the same while its texts change with the availability, so the model has to
    // announce it; bound views would otherwise keep the old button label. At least one signal is
    // required, not exactly one.
    QObject::connect(f.model.get(), &ContentViewModel::dialogChanged, [&] { ++changes; });
    f.state->sensors().setLocationAvailability(LocationAvailability::denied);
    EXPECT_GE(changes, 1);
    EXPECT_EQ(f.model->dialog().value("actionText").toString(), "Open Settings");
    EXPECT_TRUE(f.model->dialog().value("description").toString().endsWith(QStringLiteral("\n\n") + ::tr(Lang::en, K::fieldSettingsPathHint)));

    // The saveNeedsFix dialog is still the open one: its title has to follow the new language
    // without the dialog being set again.
    f.state->document().updatePrefs([](QSPreferences& p) { p.language = Lang::zh; });
    EXPECT_EQ(f.model->dialog().value("title").toString(), ::tr(Lang::zh, K::fieldSaveNeedsFixTitle));
}

TEST(ContentViewModelDialogs, ActionsRunTheOperationThenClose)
{
    ShellFixture f;
    f.document.places = {placeNamed("p1", "Summit"), placeNamed("p2", "Car")};
    f.document.trips = {tripWithPoints("t1", "Ridge", 2)};
    f.makeModel();

    f.state->shell().setDialog(QSDialog::renamePlace(f.state->document().places().first()));
    // The surrounding spaces are trimmed before the name is stored, and committing also closes the
    // dialog.
    f.model->commitRename("  Summit Two  ");
    EXPECT_EQ(f.state->document().places().first().name, "Summit Two");
    EXPECT_FALSE(f.state->shell().dialog());

    f.state->shell().setDialog(QSDialog::renameTrip(f.state->document().trips().first()));
    // An empty name is accepted and stored as it is, not treated as a cancel.
    f.model->commitRename("");
    EXPECT_EQ(f.state->document().trips().first().name, "");
    EXPECT_FALSE(f.state->shell().dialog());

    f.state->shell().setDialog(QSDialog::deletePlace(f.state->document().places().first()));
    f.model->closeDialog();  // the scrim or cancel: nothing is deleted
    EXPECT_EQ(f.state->document().places().size(), 2);
    // closeDialog cleared the dialog, so it has to be set again before it can be confirmed.
    f.state->shell().setDialog(QSDialog::deletePlace(f.state->document().places().first()));
    f.model->confirmDialog();
    EXPECT_EQ(f.state->document().places().size(), 1);
    EXPECT_FALSE(f.state->shell().dialog());

    f.state->shell().setDialog(QSDialog::deleteTrip(f.state->document().trips().first()));
    // The same confirmDialog call deleted a place above and deletes a trip here: the open dialog
    // decides the operation and its target.
    f.model->confirmDialog();
    EXPECT_TRUE(f.state->document().trips().isEmpty());
    EXPECT_FALSE(f.state->shell().dialog());
}

TEST(ContentViewModelDialogs, LocationHelpActionClearsThenRetriesOpensSettingsOrAsksAgain)
{
    struct Case {
        const char* name;
        Env env;
        // When empty, the test neither starts location nor sends anything, so any start counted
        // afterwards was made by the action itself, as in the retry row.
        std::optional<LocationAvailability> said;  // started, then this from the position source
        bool settingsPage;
        int settingsOpened;
        int starts;
        int requests;  // permission asked again
    } cases[] = {
        {"not denied: retry", {}, {}, true, 0, 1, 0},
        {"refused, a settings page: open it", {}, LocationAvailability::denied, true, 1, 1, 0},
        {"refused, no settings page: ask the source again", {}, LocationAvailability::denied, false, 1, 1, 1},
        // No fix within the source's bound, or its receiver gone: no permission to open a page for.
        {"gave up: ask the source again", {}, LocationAvailability::unavailable, true, 0, 1, 1},
        // Denied by the switch: the provider was never started, so there is nothing to ask.
        {"denied by QS_LOCATION, no settings page", {{"QS_LOCATION", "denied"}}, {}, false, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellFixture f(c.env);
        int opened = 0;
        // This callback stands in for opening the system's settings page: it counts the attempts
        // and reports whether a page opened. In the third row it is called once and returns false,
        // and the model then falls back to asking the source, which gives one request.
        f.makeModel([&] { ++opened; return c.settingsPage; });
        if (c.said) {
            // In the rows with an answer, the one expected start is this one; the action under
            // test must not add a second.
            f.state->sensors().startLocation();
            f.location->send(*c.said);
        }
        f.state->shell().setDialog(QSDialog::recordingNeedsFix());
        // The capture begins after the start and the answer above, so that it holds only what the
        // action logs.
        LogCapture log("org.fellmark.app.diag");
        f.model->performLocationHelpAction();
        EXPECT_FALSE(f.state->shell().dialog());
        EXPECT_EQ(opened, c.settingsOpened);
        // Denied location never starts again: a start acts only from inactive.
        EXPECT_EQ(f.location->starts, c.starts);
        EXPECT_EQ(f.location->requests, c.requests);
        if (c.requests) {
            // The whole log is compared, so exactly one line is allowed, and it names the
            // availability from before the new request. A row that expects requests must also set
            // "said", which is read here.
            EXPECT_EQ(log.lines(), QStringList{"recheckLocation: provider=true avail=" + rawValue(*c.said)});
        }
    }
}

TEST(ContentViewModelSavePlace, SourceLineAndSave)
{
    ShellFixture f;
    f.makeModel();
    // The texts are fetched anew on each call, because the source line changes between the demo
    // position and a live fix.
    const auto source = [&] { return f.model->savePlaceTexts().value("source").toString(); };

    f.model->beginSavePlace();  // no fix, demo position not allowed: the needs-fix dialog instead
    EXPECT_FALSE(f.model->showsSavePlace());
    EXPECT_EQ(f.model->dialog().value("id").toString(), "saveNeedsFix");
    f.model->closeDialog();

    // Calling the sensors directly with true allows the demo position, which the model's own call
    // above did not; the card therefore opens without a fix.
    f.state->sensors().beginSavePlace(true);
    EXPECT_EQ(source(), ::tr(Lang::en, K::addPlaceDescriptionSample));
    f.model->setSavePlaceName("  Camp  ");
    f.model->savePlace();
    EXPECT_FALSE(f.model->showsSavePlace());
    ASSERT_EQ(f.state->document().places().size(), 1);
    EXPECT_EQ(f.state->document().places().first().name, "Camp");

    f.state->sensors().startLocation();
    LocationFix fix;
    fix.lat = 46.5;
    fix.lon = 9.8;
    fix.horizontalAccuracy = 5;
    // The time comes from the sensors' own clock, so the fix is as recent as they can see it.
    fix.timestamp = f.state->sensors().now();
    f.location->send(LocationAvailability::active, fix);
    f.state->sensors().beginSavePlace(true);
    EXPECT_EQ(source(), ::tr(Lang::en, K::addPlaceDescriptionLive));
    // Dismissing drops the pending save: the count below stays at 1, the place saved earlier.
    f.model->dismissSavePlace();
    EXPECT_FALSE(f.model->showsSavePlace());
    EXPECT_EQ(f.state->document().places().size(), 1);
}

TEST(ContentViewModelNavigation, BackAndSettingsTouchOnlyTheirTab)
{
    ShellFixture f;
    f.makeModel();
    f.state->shell().setPath(MainTab::places, {Route::help()});
    f.state->shell().setSelectedTab(MainTab::trail);
    f.model->openSettings();
    // A second call pushes a second page; equal pages on top of each other are not merged.
    f.model->openSettings();
    EXPECT_EQ(pathKeys(*f.model, 2), (QStringList{"settings", "settings"}));

    f.model->goBack(2);
    EXPECT_EQ(pathKeys(*f.model, 2), QStringList{"settings"});
    EXPECT_EQ(pathKeys(*f.model, 0), QStringList{"help"});
    EXPECT_TRUE(pathKeys(*f.model, 1).isEmpty());

    f.model->goBack(1);  // a tab without pages: nothing changes, no entry is made
    // The paths are looked up by tab, and going back on an empty tab must not leave an empty entry
    // behind.
    EXPECT_FALSE(f.state->shell().navPaths().contains(MainTab::home));

    // Escape closes what is on top first.
    f.state->shell().setDialog(QSDialog::aboutPreview());
    f.model->dismissTopmost();
    EXPECT_FALSE(f.state->shell().dialog());
    EXPECT_EQ(pathKeys(*f.model, 2), QStringList{"settings"});
    // With the dialog gone, the next call pops the selected tab's last page, while the page on
    // places stays.
    f.model->dismissTopmost();
    EXPECT_TRUE(pathKeys(*f.model, 2).isEmpty());
    EXPECT_EQ(pathKeys(*f.model, 0), QStringList{"help"});
}

TEST(ContentViewModelNavigation, ImportMenuShowsWhileThereAreTrips)
{
    ShellFixture f;
    f.document.trips = {tripWithPoints("t1", "Ridge", 2)};
    f.makeModel();
    EXPECT_TRUE(f.model->showsImport());
    f.state->document().deleteTrip(f.state->document().trips().first());
    EXPECT_FALSE(f.model->showsImport());
}

TEST(ContentViewModelNavigation, StackFollowsTheList)
{
    // keptDepth is the length of the common start of both lists, so only the pages above it need
    // to change. From "settings" to "settings, help" one page is kept and one added; two trip
    // pages with different ids share nothing.
    struct Case {
        QStringList shown, wanted;
        int kept;
    } cases[] = {
        {{}, {"settings"}, 0},
        {{"settings"}, {"settings", "help"}, 1},
        {{"settings", "help"}, {"settings"}, 1},
        {{"tripDetail:a"}, {"tripDetail:b"}, 0},
        {{"a", "b", "c"}, {}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContentViewModel::keptDepth(c.shown, c.wanted), c.kept) << c.shown.join(',').toStdString();

    // At 393 wide, a slow swipe of 140 goes back and one of 120 does not. Speed lowers the
    // distance needed but does not replace it: 900 is enough with 40 travelled, not with 10. A
    // swipe to the left does not go back, however far or fast.
    struct Swipe {
        double distance, velocity;
        bool back;
    } swipes[] = {{140, 0, true}, {120, 0, false}, {40, 900, true}, {10, 900, false}, {-200, -900, false}};
    for (const Swipe& s : swipes)
        EXPECT_EQ(ContentViewModel::swipeGoesBack(s.distance, s.velocity, 393), s.back) << s.distance << " " << s.velocity;
}

}  // namespace
