/*
 * Exercises the onboarding's paging logic without a view: which page a switch value or a swipe
 * leads to, when the flow finishes, when location is requested, which texts show and how large the
 * photo is. Free functions are checked directly on plain values, while most model tests drive a
 * bare WelcomeModel and watch its signals. The location and text tests build a StateFixture first
 * and attach the model to its AppState. Pages run from 0 to 2 inside the model, but the switch and
 * the dot labels count from 1.
 */
#include "app/WelcomeModel.h"
#include "AttachParts.h"

#include "services/CLHeadingProvider.h"
#include "services/CLLocationProvider.h"
#include "services/CMAltimeterProvider.h"
#include "services/FakeAltimeter.h"
#include "services/FakeLocationManager.h"
#include "state/AppState.h"
#include "state/TestSwitches.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// An AppState on fake sensors, with its defaults in a temporary directory. Since members are
// destroyed in reverse order, the state goes first, while its directory and the switch override
// still exist.
struct StateFixture {
    explicit StateFixture(AuthorizationStatus status = AuthorizationStatus::notDetermined)
    {
        AppState::Setup setup;
        setup.defaultsDirectory = dir.path() + "/defaults";
        setup.makeHeadingProvider = [] { return std::make_unique<CLHeadingProvider>(std::make_unique<FakeLocationManager>()); };
        // Captures this to fill in the journal, so the fixture must stay at one address for as
        // long as the state may call this.
        setup.makeLocationProvider = [this, status](UndulationFunction) {
            auto manager = std::make_unique<FakeLocationManager>(status);
            // Taken before the move below, which leaves manager null. The journal is shared, so
            // calls logged later can be read through it.
            journal = manager->callJournal();
            return std::make_unique<CLLocationProvider>(std::move(manager));
        };
        setup.makeEnvironmentProvider = [] { return std::make_unique<CMAltimeterProvider>(std::make_unique<FakeAltimeter>()); };
        state = std::make_unique<AppState>(std::move(setup));
    }
    bool askedForLocation() const
    {
        // The journal stays null until a location provider is made, and that counts as not asked.
        // Either the permission request or the start of updates counts as asking.
        return journal && (journal->contains("requestWhenInUseAuthorization") || journal->contains("startUpdatingLocation"));
    }
    SwitchOverride switches{SwitchSource::fixed({}, {"fellmark"})};
    QTemporaryDir dir;
    std::shared_ptr<const QStringList> journal;
    std::unique_ptr<AppState> state;
};

}  // namespace

TEST(WelcomeStartPage, AcceptsOnlySignedDecimalIntegersAndClamps)
{
    // The value is one-based and the result zero-based, so "2" gives page 1 and "9" is clamped to
    // 2. An integer out of page range still yields a page, while nullopt marks text that is no
    // usable integer. The lowest 64-bit value must give 0, although subtracting one from it before
    // clamping would overflow.
    const struct {
        const char16_t* value;
        std::optional<int> page;
    } cases[] = {
        {u"1", 0},
        {u"2", 1},
        {u"3", 2},
        {u"+3", 2},
        {u"9", 2},
        {u"0", 0},
        {u"-1", 0},
        {u"0002", 1},
        {u"9223372036854775807", 2},
        {u"-9223372036854775808", 0},
        {u"9223372036854775808", std::nullopt},  // beyond 64 bits
        {u"", std::nullopt},
        {u"two", std::nullopt},
        {u"+", std::nullopt},
        {u"-", std::nullopt},
        {u"+-2", std::nullopt},
        {u" 2", std::nullopt},
        {u"2 ", std::nullopt},
        {u"2.0", std::nullopt},
        {u"1e2", std::nullopt},
        {u"0x2", std::nullopt},
        {u"\u0662", std::nullopt},  // a digit, but not an ASCII one
        {u"\uff12", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(welcomeStartPage(QStringView(c.value)), c.page) << QString::fromUtf16(c.value).toStdString();
}

TEST(WelcomeModel, StartPageOverrideReadsTheSwitchAndIgnoresUnusableValues)
{
    // Rows with an unusable or missing value start on page 1 or 2, so a wrong reset to page 0
    // would show.
    const struct {
        QList<std::pair<QString, QString>> env;
        QStringList args;
        int pageBefore;
        int pageAfter;
        bool changed;
    } cases[] = {
        {{{"QS_WELCOME_PAGE", "2"}}, {"fellmark"}, 0, 1, true},
        {{}, {"fellmark", "QS_WELCOME_PAGE=+3"}, 0, 2, true},  // a launch argument serves too
        {{{"QS_WELCOME_PAGE", "two"}}, {"fellmark"}, 1, 1, false},
        {{{"QS_WELCOME_PAGE", ""}}, {"fellmark"}, 2, 2, false},
        {{}, {"fellmark"}, 1, 1, false},
        {{{"QS_WELCOME_PAGE", "-4"}}, {"fellmark"}, 2, 0, true},
    };
    for (const auto& c : cases) {
        SwitchOverride switches(SwitchSource::fixed(c.env, c.args));
        WelcomeModel model;
        model.showPage(c.pageBefore);
        EXPECT_EQ(model.applyStartPageOverride(), c.changed);
        EXPECT_EQ(model.page(), c.pageAfter);
    }
}

TEST(WelcomeModel, SwipeNeedsAMostlyHorizontalDragOfAtLeast28)
{
    // A negative dx goes forward. An empty result means the drag was no swipe, which differs from
    // a swipe past either end: that one returns the page it started from.
    const struct {
        int page;
        double dx, dy;
        std::optional<int> after;
    } cases[] = {
        {0, -40, 10, 1}, {1, -40, -10, 2}, {1, 40, 10, 0}, {0, -40, 50, std::nullopt},  // more vertical than horizontal
        {0, -30, 30, std::nullopt},                                                     // a tie is not horizontal
        {0, -20, 0, std::nullopt},                                                      // too short to be a swipe
        {0, -27.9, 0, std::nullopt},
        {0, -28, 0, 1},
        {2, -60, 0, 2},
        {0, 60, 0, 0},  // past either end: the same page again
    };
    for (const auto& c : cases) {
        EXPECT_EQ(welcomePageAfterSwipe(c.page, c.dx, c.dy), c.after) << c.page << " " << c.dx << "," << c.dy;
        WelcomeModel model;
        model.showPage(c.page);
        // A swipe past the end is still reported as handled: from page 2 with dx -60 this is true
        // and the page stays 2.
        EXPECT_EQ(model.handleSwipe(c.dx, c.dy), c.after.has_value());
        EXPECT_EQ(model.page(), c.after.value_or(c.page));
    }
}

TEST(WelcomeModel, ContinueBackAndDotsMoveWithinThePagesAndOnlyTheLastContinueFinishes)
{
    WelcomeModel model;
    QSignalSpy finished(&model, &WelcomeModel::finished);
    QSignalSpy pageChanged(&model, &WelcomeModel::pageChanged);
    EXPECT_EQ(model.page(), 0);
    EXPECT_FALSE(model.showsBack());

    model.advance();
    model.advance();
    EXPECT_EQ(model.page(), 2);
    EXPECT_TRUE(model.showsBack());
    EXPECT_EQ(finished.count(), 0);

    model.advance();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(model.page(), 2);  // the owner removes the view; the model stays usable

    model.back();
    EXPECT_EQ(model.page(), 1);
    model.showPage(1);  // the current dot: nothing changes
    // The three changes are 0 to 1, 1 to 2 and 2 back to 1. Neither the finishing advance nor the
    // repeated showPage(1) adds one.
    EXPECT_EQ(pageChanged.count(), 3);
    model.showPage(0);
    model.back();
    EXPECT_EQ(model.page(), 0);
    model.showPage(2);  // a dot jumps directly
    EXPECT_EQ(model.page(), 2);
    // Out-of-range pages are clamped rather than ignored: 7 stays on 2, and -1 below goes to 0.
    model.showPage(7);
    EXPECT_EQ(model.page(), 2);
    model.showPage(-1);
    EXPECT_EQ(model.page(), 0);

    model.skip();
    // One from the advance on the last page and one from skip, which finishes from page 0 too.
    EXPECT_EQ(finished.count(), 2);
}

TEST(WelcomeModel, LastContinueStartsLocationUnlessDeniedAndSkipStartsNothing)
{
    {
        StateFixture f;
        // Declared after the fixture, so it is destroyed before the state it is attached to.
        WelcomeModel model;
        attachParts(model, f.state.get());
        QSignalSpy finished(&model, &WelcomeModel::finished);
        // Skip comes first because the journal keeps earlier calls: once the last continue has
        // asked, it could no longer show that skip did not.
        model.skip();
        model.advance();
        model.advance();
        EXPECT_FALSE(f.askedForLocation());
        EXPECT_EQ(finished.count(), 1);
        model.advance();
        EXPECT_TRUE(f.askedForLocation());
        EXPECT_EQ(finished.count(), 2);
    }
    {
        StateFixture f(AuthorizationStatus::denied);
        // Set directly on the sensors, so the outcome does not hang on when the provider reports
        // the denial.
        f.state->sensors().setLocationAvailability(LocationAvailability::denied);
        WelcomeModel model;
        attachParts(model, f.state.get());
        QSignalSpy finished(&model, &WelcomeModel::finished);
        model.showPage(2);
        model.advance();
        EXPECT_FALSE(f.askedForLocation());
        EXPECT_EQ(finished.count(), 1);
    }
}

TEST(WelcomeModel, TextsFollowThePageAndTheInterfaceLanguage)
{
    StateFixture f;
    WelcomeModel model;
    attachParts(model, f.state.get());
    QSignalSpy texts(&model, &WelcomeModel::textsChanged);

    f.state->document().updatePrefs([](QSPreferences& p) { p.language = Lang::en; });
    // Only a lower bound, so the test does not fix how many times one language change may signal.
    EXPECT_GE(texts.count(), 1);
    const struct {
        const char* title;
        const char* continueLabel;
    } en[] = {
        {"\u2460 Keep the places\nthat matter with you.", "Continue"},
        {"\u2461 Let the dial\npoint the way.", "Continue"},
        {"\u2462 Start your first outing", "Start your first outing"},
    };
    // Leaves the model on page 2, which the copy text and the first Chinese label below rely on.
    for (int page = 0; page < 3; ++page) {
        model.showPage(page);
        EXPECT_EQ(model.title(), QString::fromUtf8(en[page].title));
        EXPECT_EQ(model.continueLabel(), QString::fromUtf8(en[page].continueLabel));
    }
    EXPECT_EQ(model.copy(), "Save a starting point or start recording. Trips, distance and ascent stay in your journal.");
    EXPECT_EQ(model.skipLabel(), "Skip");
    EXPECT_EQ(model.backLabel(), "Back");

    f.state->document().updatePrefs([](QSPreferences& p) { p.language = Lang::zh; });
    EXPECT_EQ(model.continueLabel(), QString::fromUtf8("开始第一次出行"));
    model.showPage(0);
    EXPECT_EQ(model.continueLabel(), QString::fromUtf8("继续"));
    EXPECT_EQ(model.skipLabel(), QString::fromUtf8("跳过"));

    // Both helpers take a zero-based page and show it one-based, so 1 becomes "2 / 3".
    EXPECT_EQ(WelcomeModel::dotLabel(1), "2 / 3");
    EXPECT_EQ(WelcomeModel::dotName(2), "welcome.page.3");
}

TEST(WelcomePhotoSide, SmallestOfWidthLess40HalfHeightAndCap)
{
    // Here the width decides: 393 - 40 = 353. At 1024 wide the cap of 390 does, and in the last
    // case the height does, 214.5 being 0.55 of 390.
    EXPECT_DOUBLE_EQ(welcomePhotoSide(393, 793), 353);
    EXPECT_DOUBLE_EQ(welcomePhotoSide(1024, 1300), 390);
    EXPECT_DOUBLE_EQ(welcomePhotoSide(844, 390), 214.5);
}
