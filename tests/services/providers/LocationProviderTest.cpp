/*
 * Drives the location provider with a fake in place of the platform's location manager and checks
 * what comes out on three sides: the update callbacks, the calls made on the manager and the log
 * lines. A test typically starts the provider, empties the harness's records, triggers an event
 * and compares what was recorded since. takeCalls and takeManagerCalls drain what they return, so
 * a forgotten drain shows up as extra entries in the next comparison. Together the tests pin down
 * a state table: which event changes the availability, whether the last fix survives it and how
 * many callbacks it gives.
 */
#include "LogCapture.h"
#include "ProviderHarness.h"

#include "services/Logging.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using A = LocationAvailability;
using S = AuthorizationStatus;
// NaN is unequal even to itself, so an expected fix holding one could never match; a NaN input has
// to end as an absent field or as no fix at all.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr char category[] = "org.fellmark.app.location";

TEST(LocationProvider, LogsUnderTheAppsLocationCategoryAtInfoLevel)
{
    // The other tests lean on this literal: LogCapture filters by the exact name, so a renamed
    // category would leave their captures empty.
    EXPECT_STREQ(lcLocation().categoryName(), category);
    EXPECT_STREQ(lcDiag().categoryName(), "org.fellmark.app.diag");
    // With the info level off, the messages would never reach the handler that LogCapture
    // installs.
    EXPECT_TRUE(lcLocation().isInfoEnabled());
    EXPECT_FALSE(lcLocation().isDebugEnabled());
}

TEST(LocationProvider, StartLogsMapsPermissionAndNotifiesOnce)
{
    // What a first start calls whatever the permission is: the delegate is in place before the
    // status is read, and the status then decides whether a request, a start of updates or nothing
    // follows.
    const QStringList configure{"setDelegate", "setDesiredAccuracy", "authorizationStatus"};
    struct Case {
        // Kept as a raw number and cast below, so that a value outside 0 to 4 can be tried too: 7
        // waits for permission as 0 does, but no request is made for it.
        int status;
        A expected;
        QStringList managerCalls;
    } cases[] = {
        {0, A::waitingPermission, configure + QStringList{"requestWhenInUseAuthorization"}},
        {1, A::denied, configure},
        {2, A::denied, configure},
        {3, A::active, configure + QStringList{"startUpdatingLocation"}},
        {4, A::active, configure + QStringList{"startUpdatingLocation"}},
        {7, A::waitingPermission, configure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // Each case needs a new harness, because a provider that has been started ignores a
        // further start.
        LocationHarness h{S(c.status)};
        LogCapture log(category);
        h.provider->start();
        EXPECT_EQ(log.lines(), QStringList{QStringLiteral("start: authStatus=%1").arg(c.status)});
        EXPECT_EQ(h.takeCalls(), (std::vector<LocationHarness::Call>{{c.expected, std::nullopt}}));
        EXPECT_EQ(h.takeManagerCalls(), c.managerCalls);
        EXPECT_EQ(h.manager->desiredAccuracy(), kLocationAccuracyNearestTenMeters);

        // The log keeps its lines until cleared, unlike the harness's records, which the checks
        // above have just emptied.
        log.clear();
        h.provider->start();  // nothing: no line, no call, no manager call
        EXPECT_TRUE(log.lines().isEmpty());
        EXPECT_TRUE(h.takeCalls().empty());
        EXPECT_TRUE(h.takeManagerCalls().isEmpty());
    }
}

TEST(LocationProvider, DeliveriesArePublishedLoggedOrDropped)
{
    // Set apart from kNow, so a fix stamped with kNow instead of the delivered time would fail the
    // comparison.
    const Instant t = kNow + 4;
    // location() takes latitude, longitude, horizontal accuracy, time, ellipsoidal altitude,
    // vertical accuracy and sea-level height, while LocationFix puts the altitude third and the
    // horizontal accuracy fourth. Left out, the altitude is 1890, the vertical accuracy 3 and the
    // sea-level height absent, as the "edge coordinates" case shows.
    struct Case {
        const char* name;
        // The last location alone is judged, and there is no falling back: a good one followed by
        // one with accuracy -1 logs count=2 hAcc=-1.000000 and publishes nothing.
        std::vector<PlatformLocation> delivery;
        QString logLine;  // empty: no line
        // A negative or non-finite horizontal accuracy, a coordinate out of range or NaN, or a NaN
        // time rejects the whole fix; zero accuracy and exactly 90 or -180 degrees pass. Bad
        // heights cost just their own fields. The vertical accuracy stays while at least one
        // height is usable (altitude NaN, sea level 1842.25: the 3 is kept), but a negative or
        // infinite one removes both heights with it.
        std::optional<LocationFix> published;
    } cases[] = {
        {"three, the last counts",
         {location(1, 1), location(2, 2), location(46.5, 9.8, 7.5, t, 1890.25, 3)},
         "didUpdateLocations: count=3 hAcc=7.500000",
         LocationFix{46.5, 9.8, 1890.25, 7.5, 3.0, t, std::nullopt}},
        {"no vertical accuracy", {location(46.5, 9.8, 7.5, t, 1890, -1)}, "didUpdateLocations: count=1 hAcc=7.500000", LocationFix{46.5, 9.8, std::nullopt, 7.5, std::nullopt, t, std::nullopt}},
        {"zero accuracy", {location(-33.9, 151.2, 0, t, 20, 0)}, "didUpdateLocations: count=1 hAcc=0.000000", LocationFix{-33.9, 151.2, 20.0, 0.0, 0.0, t, std::nullopt}},
        {"edge coordinates", {location(90, -180, 1, t)}, "didUpdateLocations: count=1 hAcc=1.000000", LocationFix{90, -180, 1890.0, 1.0, 3.0, t, std::nullopt}},
        {"bad last after good ones", {location(1, 1), location(46.5, 9.8, -1, t)}, "didUpdateLocations: count=2 hAcc=-1.000000", std::nullopt},
        {"latitude beyond 90", {location(90.5, 9.8, 5, t)}, "didUpdateLocations: count=1 hAcc=5.000000", std::nullopt},
        {"longitude beyond 180", {location(46.5, 181, 5, t)}, "didUpdateLocations: count=1 hAcc=5.000000", std::nullopt},
        {"coordinate not a number", {location(nan, 9.8, 5, t)}, "didUpdateLocations: count=1 hAcc=5.000000", std::nullopt},
        {"accuracy not a number", {location(46.5, 9.8, nan, t)}, "didUpdateLocations: count=1 hAcc=nan", std::nullopt},
        {"infinite accuracy", {location(46.5, 9.8, inf, t)}, "didUpdateLocations: count=1 hAcc=inf", std::nullopt},
        {"time not a number", {location(46.5, 9.8, 5, Instant::fromSecondsSince1970(nan))}, "didUpdateLocations: count=1 hAcc=5.000000", std::nullopt},
        {"altitude not a number", {location(46.5, 9.8, 5, t, nan, 3)}, "didUpdateLocations: count=1 hAcc=5.000000", LocationFix{46.5, 9.8, std::nullopt, 5.0, std::nullopt, t, std::nullopt}},
        {"vertical accuracy infinite", {location(46.5, 9.8, 5, t, 1890, inf)}, "didUpdateLocations: count=1 hAcc=5.000000", LocationFix{46.5, 9.8, std::nullopt, 5.0, std::nullopt, t, std::nullopt}},
        {"both heights", {location(46.5, 9.8, 5, t, 1890, 3, 1842.25)}, "didUpdateLocations: count=1 hAcc=5.000000", LocationFix{46.5, 9.8, 1890.0, 5.0, 3.0, t, 1842.25}},
        {"sea level only (the geoid not known there)", {location(46.5, 9.8, 5, t, nan, 3, 1842.25)}, "didUpdateLocations: count=1 hAcc=5.000000", LocationFix{46.5, 9.8, std::nullopt, 5.0, 3.0, t, 1842.25}},
        {"sea level without a vertical accuracy", {location(46.5, 9.8, 5, t, 1890, -1, 1842.25)}, "didUpdateLocations: count=1 hAcc=5.000000", LocationFix{46.5, 9.8, std::nullopt, 5.0, std::nullopt, t, std::nullopt}},
        {"sea level infinite", {location(46.5, 9.8, 5, t, 1890, 3, inf)}, "didUpdateLocations: count=1 hAcc=5.000000", LocationFix{46.5, 9.8, 1890.0, 5.0, 3.0, t, std::nullopt}},
        {"empty", {}, QString(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocationHarness h{S::authorizedWhenInUse};
        h.provider->start();
        h.takeCalls();
        // Made after start, so the "start:" line stays out of the comparison.
        LogCapture log(category);
        h.manager->deliver(c.delivery);
        EXPECT_EQ(log.lines(), c.logLine.isEmpty() ? QStringList{} : QStringList{c.logLine});
        // No earlier fix exists here, so a rejected delivery leaves none; the scripted journey
        // below covers a rejection after a good fix.
        EXPECT_EQ(h.provider->fix(), c.published);
        // The provider is already active, so publishing gives one call and no second one for a
        // change of state.
        if (c.published)
            EXPECT_EQ(h.takeCalls(), (std::vector<LocationHarness::Call>{{A::active, c.published}}));
        else
            EXPECT_TRUE(h.takeCalls().empty());
    }
}

// A usable fix lifts the provider out of waitingPermission even without a permission callback. The
// change of state gives one call and the publication another, and both carry the fix, so it has to
// be stored before the first of them goes out.
TEST(LocationProvider, AFixThatMakesTheProviderActiveGivesTwoCalls)
{
    LocationHarness h{S::notDetermined};
    h.provider->start();
    h.takeCalls();
    h.manager->deliver({location(46.5, 9.8, 5, kNow)});
    const LocationFix fix{46.5, 9.8, 1890.0, 5.0, 3.0, kNow, std::nullopt};
    EXPECT_EQ(h.takeCalls(), (std::vector<LocationHarness::Call>{{A::active, fix}, {A::active, fix}}));
    h.manager->deliver({location(46.5, 9.8, 5, kNow)});  // the same fix again still notifies
    EXPECT_EQ(h.takeCalls(), (std::vector<LocationHarness::Call>{{A::active, fix}}));
}

TEST(LocationProvider, AScriptedJourneyWalksTheStateTable)
{
    using F = FakeLocationManager;
    const LocationFix a{46.5, 9.8, 1890.0, 5.0, 3.0, kNow, std::nullopt};
    const LocationFix b{46.6, 9.9, 1890.0, 5.0, 3.0, kNow + 1, std::nullopt};
    // The rows share one provider, so each starts from the state the previous one left and their
    // order matters. The rejected location and the unknown position change nothing: the denial
    // after them still reports fix a. The next location then ends the denial and gives two calls
    // with b, one for the state and one for the fix.
    const struct {
        F::Step step;
        std::vector<LocationHarness::Call> expected;
    } script[] = {
        {F::AuthorizationChange{S::authorizedWhenInUse}, {{A::active, std::nullopt}}},
        {F::Locations{{location(46.5, 9.8, 5, kNow)}}, {{A::active, a}}},
        {F::Locations{{location(46.5, 9.8, -1, kNow)}}, {}},
        {F::Failure{{true, LocationError::locationUnknown, "lost"}}, {}},
        {F::Failure{{true, LocationError::denied, "denied"}}, {{A::denied, a}}},
        {F::Locations{{location(46.6, 9.9, 5, kNow + 1)}}, {{A::active, b}, {A::active, b}}},
        {F::AuthorizationChange{S::notDetermined}, {{A::waitingPermission, b}}},
    };
    // Undecided at first, so that the first row is a real change to active.
    LocationHarness h{S::notDetermined};
    h.provider->start();
    EXPECT_EQ(h.takeCalls(), (std::vector<LocationHarness::Call>{{A::waitingPermission, std::nullopt}}));
    for (std::size_t i = 0; i < std::size(script); ++i) {
        SCOPED_TRACE(i);
        h.manager->play(script[i].step);
        EXPECT_EQ(h.takeCalls(), script[i].expected);
    }
}

TEST(LocationProvider, RefreshAuthorisationDropsTheFixOnlyWhenTheStateChanges)
{
    struct Case {
        const char* name;
        // The resulting availability is compared, not the status: authorizedAlways in place of
        // authorizedWhenInUse is active both times, so the fix stays.
        S after;
        A expected;
        bool keepsFix;
        // An active result sets the delegate and starts updates again, and a denied one stops
        // them. Going back to undecided does neither, and no new permission request is made.
        QStringList managerCalls;
    } cases[] = {
        {"unchanged", S::authorizedWhenInUse, A::active, true, {"authorizationStatus", "setDelegate", "startUpdatingLocation"}},
        {"always instead of when in use", S::authorizedAlways, A::active, true, {"authorizationStatus", "setDelegate", "startUpdatingLocation"}},
        {"revoked", S::denied, A::denied, false, {"authorizationStatus", "stopUpdatingLocation"}},
        {"restricted", S::restricted, A::denied, false, {"authorizationStatus", "stopUpdatingLocation"}},
        {"undecided again", S::notDetermined, A::waitingPermission, false, {"authorizationStatus"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocationHarness h{S::authorizedWhenInUse};
        h.provider->start();
        h.manager->deliver({location(46.5, 9.8)});
        // Copied before the refresh, which may drop the provider's own.
        const std::optional<LocationFix> fix = h.provider->fix();
        h.takeCalls();
        h.takeManagerCalls();
        LogCapture log(category);

        // Changes the status without a callback, so the provider finds out by reading it in
        // refreshAuthorization; hence no log line is expected either.
        h.manager->setStatus(c.after);
        h.provider->refreshAuthorization();
        // One call comes even when nothing changed, so a listener can count on an answer to each
        // of these refreshes.
        EXPECT_EQ(h.takeCalls(),
                  (std::vector<LocationHarness::Call>{{c.expected, c.keepsFix ? fix : std::nullopt}}));
        EXPECT_EQ(h.takeManagerCalls(), c.managerCalls);
        EXPECT_TRUE(log.lines().isEmpty());
    }
}

// Unlike a refresh, a change reported by the manager keeps the fix in every state, and a denial
// arriving this way makes no stopUpdatingLocation call. The steps run on one provider, so the last
// one shows a grant after a refusal starting updates again.
TEST(LocationProvider, AuthorisationChangeLogsKeepsTheFixAndStartsUpdatesWhenGranted)
{
    LocationHarness h{S::authorizedWhenInUse};
    h.provider->start();
    h.manager->deliver({location(46.5, 9.8)});
    const std::optional<LocationFix> fix = h.provider->fix();
    h.takeCalls();
    h.takeManagerCalls();
    LogCapture log(category);

    const struct {
        S status;
        A expected;
        QStringList managerCalls;
    } steps[] = {
        {S::denied, A::denied, {"authorizationStatus"}},
        {S(9), A::waitingPermission, {"authorizationStatus"}},
        {S::authorizedAlways, A::active, {"authorizationStatus", "startUpdatingLocation"}},
    };
    for (const auto& step : steps) {
        h.manager->changeAuthorization(step.status);
        EXPECT_EQ(h.takeCalls(), (std::vector<LocationHarness::Call>{{step.expected, fix}}));
        EXPECT_EQ(h.takeManagerCalls(), step.managerCalls);
    }
    EXPECT_EQ(log.lines(), (QStringList{"didChangeAuthorization: status=2", "didChangeAuthorization: status=9",
                                        "didChangeAuthorization: status=3"}));
}

TEST(LocationProvider, FailuresAreLoggedAndOnlyADenialChangesTheState)
{
    // The flag beside each error says whether it must deny. The last error has its own first
    // member false and must leave the state alone, whatever its code; the Swedish text checks that
    // non-ASCII letters reach the log unchanged.
    const std::pair<LocationError, bool> cases[] = {
        {{true, LocationError::denied, "Access to the position source was denied."}, true},
        {{true, LocationError::locationUnknown, "No position arrived in time."}, false},
        {{true, LocationError::network, "Nätverket svarar inte"}, false},
        {{false, 1, "another service's code 1"}, false},
    };
    for (const auto& [error, denies] : cases) {
        SCOPED_TRACE(qPrintable(error.localizedDescription));
        LocationHarness h{S::authorizedWhenInUse};
        h.provider->start();
        h.manager->deliver({location(46.5, 9.8)});
        const std::optional<LocationFix> fix = h.provider->fix();
        h.takeCalls();
        LogCapture log(category);
        h.manager->fail(error);
        EXPECT_EQ(log.lines(), QStringList{"didFailWithError: " + error.localizedDescription});
        if (denies)
            EXPECT_EQ(h.takeCalls(), (std::vector<LocationHarness::Call>{{A::denied, fix}}));
        else
            EXPECT_TRUE(h.takeCalls().empty());
        // Even a denial leaves the last fix readable.
        EXPECT_EQ(h.provider->fix(), fix);
    }
}

TEST(LocationProvider, AnUnavailableSourceIsUnavailableWithPermissionAndBackWithTheNextFix)
{
    const LocationError lost{true, LocationError::sourceUnavailable, "The position source was closed."};
    // Without a source at start: unavailable, and updates are asked for all the same.
    LocationHarness h{S::authorizedWhenInUse};
    // Closed before start, so the very first call already reports unavailable instead of active.
    h.manager->setSourceAvailable(false);
    h.provider->start();
    EXPECT_EQ(h.takeCalls(), (std::vector<LocationHarness::Call>{{A::unavailable, std::nullopt}}));
    EXPECT_TRUE(h.manager->isUpdatingLocation());

    // A fix: active, two calls; the source's loss: unavailable with the fix kept, one call, and
    // the same loss again changes nothing.
    h.manager->setSourceAvailable(true);
    h.manager->deliver({location(46.5, 9.8)});
    const std::optional<LocationFix> fix = h.provider->fix();
    EXPECT_EQ(h.takeCalls(), (std::vector<LocationHarness::Call>{{A::active, fix}, {A::active, fix}}));
    h.manager->setSourceAvailable(false);
    h.manager->fail(lost);
    h.manager->fail(lost);
    EXPECT_EQ(h.takeCalls(), (std::vector<LocationHarness::Call>{{A::unavailable, fix}}));

    // Refreshing keeps it unavailable and the fix, and keeps updates running; a refusal wins.
    h.takeManagerCalls();
    // Unavailable before and after counts as no change of state, which is why this refresh does
    // not drop the fix.
    h.provider->refreshAuthorization();
    EXPECT_EQ(h.takeCalls(), (std::vector<LocationHarness::Call>{{A::unavailable, fix}}));
    EXPECT_EQ(h.takeManagerCalls(), (QStringList{"authorizationStatus", "setDelegate", "startUpdatingLocation"}));
    h.manager->changeAuthorization(S::denied);
    EXPECT_EQ(h.takeCalls(), (std::vector<LocationHarness::Call>{{A::denied, fix}}));
    h.manager->fail(lost);  // a denied provider stays denied
    EXPECT_TRUE(h.takeCalls().empty());

    // Not yet started: a loss is no news.
    LocationHarness idle{S::authorizedWhenInUse};
    idle.manager->fail(lost);
    EXPECT_EQ(idle.provider->availability(), A::inactive);
}

// The two flags are switched together, in the same order for on and off, and the availability is
// untouched, so listeners hear nothing.
TEST(LocationProvider, BackgroundUpdatesSetBothFlagsWithoutNotifying)
{
    LocationHarness h{S::authorizedWhenInUse};
    h.provider->start();
    h.takeCalls();
    h.takeManagerCalls();
    h.provider->setBackgroundUpdates(true);
    EXPECT_TRUE(h.manager->allowsBackgroundLocationUpdates());
    EXPECT_TRUE(h.manager->showsBackgroundLocationIndicator());
    h.provider->setBackgroundUpdates(false);
    EXPECT_FALSE(h.manager->allowsBackgroundLocationUpdates());
    EXPECT_FALSE(h.manager->showsBackgroundLocationIndicator());
    EXPECT_EQ(h.takeManagerCalls(),
              (QStringList{"setAllowsBackgroundLocationUpdates", "setShowsBackgroundLocationIndicator",
                           "setAllowsBackgroundLocationUpdates", "setShowsBackgroundLocationIndicator"}));
    EXPECT_TRUE(h.takeCalls().empty());
    EXPECT_EQ(h.provider->availability(), A::active);
}

// The running callback replaces the very slot it was called from, so the provider must keep that
// callable alive until it returns.
TEST(LocationProvider, ACallbackCanChainOntoTheInstalledOneFromInsideACall)
{
    LocationHarness h{S::authorizedWhenInUse};
    h.provider->start();
    QStringList order;
    h.provider->setOnUpdate([&](A, const std::optional<LocationFix>&) {
        order << "state";
        // The way the recorder joins in: read the slot, install a chain that calls it first.
        const LocationProviding::UpdateCallback previous = h.provider->onUpdate();
        // previous is captured by value because the local is gone by the time the chain runs;
        // order belongs to the test and outlives the deliveries.
        h.provider->setOnUpdate([&order, previous](A a, const std::optional<LocationFix>& f) {
            previous(a, f);
            order << "recorder";
        });
    });
    // The chain is installed during this call, so it takes effect from the next delivery.
    h.manager->deliver({location(46.5, 9.8)});
    EXPECT_EQ(order, QStringList{"state"});
    order.clear();
    // The chain now calls the state's callback, which chains once more.
    h.manager->deliver({location(46.5, 9.8)});
    // Each delivery makes the chain one link longer: this one gives state, recorder, and a third
    // would give state, recorder, recorder.
    EXPECT_EQ(order, (QStringList{"state", "recorder"}));
}

TEST(LocationProvider, DestructionStopsUpdatesAndBackgroundMode)
{
    LocationHarness h{S::authorizedWhenInUse};
    h.provider->start();
    h.provider->setBackgroundUpdates(true);
    h.takeManagerCalls();
    h.provider.reset();
    // Read from the journal, which is still there once the provider is gone. Updates stop first,
    // then the background flags are set, and the delegate is changed last.
    EXPECT_EQ(*h.journal, (QStringList{"stopUpdatingLocation", "setAllowsBackgroundLocationUpdates",
                                       "setShowsBackgroundLocationIndicator", "setDelegate"}));
}

}  // namespace
