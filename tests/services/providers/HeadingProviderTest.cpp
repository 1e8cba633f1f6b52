/*
 * Drives a heading provider through a location manager controlled by the test, and checks how
 * compass, permission, samples and errors turn into an availability and a reading. Samples,
 * permission changes and failures go in through h.manager; the results come out as (availability,
 * reading) notifications and as an ordered list of the calls made on the manager. takeCalls and
 * takeManagerCalls empty what they return, so each test clears the set-up's entries before the
 * step it checks. Locations matter only for accepting a true heading and cause no notification
 * themselves. The last test counts global allocations while samples are handled.
 */
#include "AllocationCounter.h"
#include "ProviderHarness.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

using A = HeadingAvailability;
using S = AuthorizationStatus;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// What start does on the manager before it acts on the permission. The lists are compared in
// order, and authorizationStatus comes last because its answer decides which calls follow.
const QStringList configure{"setDelegate", "setHeadingFilter", "setDesiredAccuracy", "authorizationStatus"};

TEST(HeadingProvider, StartMapsCompassAndPermissionAndNotifiesOnce)
{
    // Statuses are integers so that a row can hold a value such as 42. Both 5 and 42 lead to
    // waiting without a request; only 0 makes the provider ask for permission. Without a compass
    // the manager is not called at all, not even for its status.
    struct Case {
        bool compass;
        int status;
        A expected;
        QStringList managerCalls;
    } cases[] = {
        {false, 4, A::unavailable, {}},
        {true, 0, A::waitingPermission, configure + QStringList{"requestWhenInUseAuthorization"}},
        {true, 1, A::denied, configure},
        {true, 2, A::denied, configure},
        {true, 3, A::active, configure + QStringList{"startUpdatingHeading", "startUpdatingLocation"}},
        {true, 4, A::active, configure + QStringList{"startUpdatingHeading", "startUpdatingLocation"}},
        {true, 5, A::waitingPermission, configure},
        {true, 42, A::waitingPermission, configure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status << " compass " << c.compass);
        HeadingHarness h(S(c.status), c.compass);
        h.provider->start();
        EXPECT_EQ(h.takeCalls(), (std::vector<HeadingHarness::Call>{{c.expected, std::nullopt}}));
        EXPECT_EQ(h.takeManagerCalls(), c.managerCalls);
        if (c.compass) {
            EXPECT_EQ(h.manager->headingFilter(), kHeadingFilterNone);
            EXPECT_EQ(h.manager->desiredAccuracy(), kLocationAccuracyThreeKilometers);
        }

        h.provider->start();  // a second start does nothing at all
        EXPECT_TRUE(h.takeCalls().empty());
        EXPECT_TRUE(h.takeManagerCalls().isEmpty());
        EXPECT_EQ(h.provider->availability(), c.expected);
    }
}

TEST(HeadingProvider, RefreshRemapsPermissionAndDropsStateOnlyWhenItChanges)
{
    // The reading and the location survive when the permission is unchanged, and also when only
    // the compass is gone, where the manager is not called. Any change of permission drops both,
    // even a change to granted. Updates are stopped on denied or restricted, but not on a return
    // to undecided.
    struct Case {
        const char* name;
        S before;
        S after;
        bool compassAfter;
        A expected;
        bool keepsReading;
        QStringList managerCalls;
    } cases[] = {
        {"unchanged grant", S::authorizedWhenInUse, S::authorizedWhenInUse, true, A::active, true, {"authorizationStatus", "setDelegate", "startUpdatingHeading", "startUpdatingLocation"}},
        {"revoked", S::authorizedWhenInUse, S::denied, true, A::denied, false, {"authorizationStatus", "stopUpdatingHeading", "stopUpdatingLocation"}},
        {"restricted", S::authorizedAlways, S::restricted, true, A::denied, false, {"authorizationStatus", "stopUpdatingHeading", "stopUpdatingLocation"}},
        {"reset to undecided", S::authorizedWhenInUse, S::notDetermined, true, A::waitingPermission, false, {"authorizationStatus"}},
        {"granted later", S::denied, S::authorizedAlways, true, A::active, false, {"authorizationStatus", "setDelegate", "startUpdatingHeading", "startUpdatingLocation"}},
        {"compass gone", S::authorizedWhenInUse, S::authorizedWhenInUse, false, A::unavailable, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadingHarness h(c.before);
        h.provider->start();
        // A sample gives a reading whatever the state; the permission change puts the state back.
        h.manager->deliver({location(46.5, 9.8)});
        h.manager->deliver(heading(10, 12));
        h.manager->changeAuthorization(c.before);
        // Without a reading here, the rows that expect it to be dropped would pass for nothing.
        ASSERT_TRUE(h.provider->reading());
        const std::optional<HeadingReading> reading = h.provider->reading();
        h.takeCalls();
        h.takeManagerCalls();

        h.manager->setStatus(c.after);
        h.manager->setHasCompass(c.compassAfter);
        h.provider->refresh();

        // The notification is sent after the drop, so its argument is already empty in the rows
        // that lose the reading.
        const std::optional<HeadingReading> expectedReading = c.keepsReading ? reading : std::nullopt;
        EXPECT_EQ(h.takeCalls(), (std::vector<HeadingHarness::Call>{{c.expected, expectedReading}}));
        EXPECT_EQ(h.takeManagerCalls(), c.managerCalls);
        EXPECT_EQ(h.provider->lastLocation().has_value(), c.keepsReading);
    }
}

TEST(HeadingProvider, AuthorisationChangeMapsNotifiesAndStartsUpdatesWhenGranted)
{
    HeadingHarness h(S::notDetermined);
    h.provider->start();
    h.takeCalls();
    h.takeManagerCalls();

    // The delegate, filter and accuracy were set by start while the permission was still
    // undecided, so the grant adds only the two update calls.
    h.manager->changeAuthorization(S::authorizedWhenInUse);
    EXPECT_EQ(h.takeCalls(), (std::vector<HeadingHarness::Call>{{A::active, std::nullopt}}));
    EXPECT_EQ(h.takeManagerCalls(),
              (QStringList{"authorizationStatus", "startUpdatingHeading", "startUpdatingLocation"}));

    h.manager->deliver(heading(90));
    h.takeCalls();
    h.manager->changeAuthorization(S::denied);  // the reading stays; nothing is stopped here
    ASSERT_EQ(h.calls.size(), 1u);
    EXPECT_EQ(h.calls[0].first, A::denied);
    EXPECT_TRUE(h.calls[0].second);
    EXPECT_EQ(h.takeManagerCalls(), QStringList{"authorizationStatus"});
}

TEST(HeadingProvider, SampleNotifiesOnceWhenActiveAndTwiceWhenItMakesTheProviderActive)
{
    HeadingHarness h(S::authorizedWhenInUse);
    h.provider->start();
    h.takeCalls();

    // The arguments are magnetic heading, true heading, accuracy and time. A true heading of -1
    // means none, so the reading has no true value, and its time is the sample's own, kNow + 1.
    h.manager->deliver(heading(90, -1, 5, kNow + 1));
    const HeadingReading first{90, std::nullopt, 5, kNow + 1};
    EXPECT_EQ(h.takeCalls(), (std::vector<HeadingHarness::Call>{{A::active, first}}));

    // A denial changes the state but keeps the last reading, which goes out with the notification.
    h.manager->fail(LocationError{true, LocationError::denied, "denied"});
    EXPECT_EQ(h.takeCalls(), (std::vector<HeadingHarness::Call>{{A::denied, first}}));

    h.manager->deliver(heading(91, -1, 5, kNow + 2));
    const HeadingReading second{91, std::nullopt, 5, kNow + 2};
    // The sample arrives while denied, so it brings the state back to active as well as a new
    // reading. That makes two calls, both already carrying the second reading.
    EXPECT_EQ(h.takeCalls(), (std::vector<HeadingHarness::Call>{{A::active, second}, {A::active, second}}));
}

TEST(HeadingProvider, AnglesAreNormalisedIntoZeroTo360)
{
    // Whole turns are removed: 725 - 720 = 5, and -10 + 360 = 350. The last row is the subtle one:
    // -1e-15 + 360 rounds to exactly 360 in a double, which lies outside the range and has to
    // become 0.
    const std::pair<double, double> cases[] = {
        {360, 0},
        {-10, 350},
        {725, 5},
        {0, 0},
        {359.5, 359.5},
        {-720, 0},
        {-0.0, 0},
        {-1e-15, 0},
    };
    HeadingHarness h(S::authorizedWhenInUse);
    h.provider->start();
    // A true heading is accepted only with a recent, accurate location, so one is delivered before
    // the loop.
    h.manager->deliver({location(46.5, 9.8)});
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        // Two turns more give the same direction, so both angles share one expected value. They
        // also keep the true heading from being negative, which would count as absent: -10 becomes
        // 710, then 350.
        h.manager->deliver(heading(in, in + 720));
        const HeadingReading r = *h.provider->reading();
        EXPECT_DOUBLE_EQ(r.magneticDegrees, out);
        EXPECT_GE(r.magneticDegrees, 0.0);
        EXPECT_LT(r.magneticDegrees, 360.0);
        ASSERT_TRUE(r.trueDegrees);
        EXPECT_DOUBLE_EQ(*r.trueDegrees, out);
    }
}

TEST(HeadingProvider, TrueHeadingNeedsARecentGoodLocation)
{
    // Both limits are inclusive: an accuracy of up to 5000 m and an age from 0 to 300 s. The true
    // heading itself must also be finite and not negative. Each failing row breaks one of these
    // conditions.
    struct Case {
        const char* name;
        std::optional<double> locationAccuracy;  // none: no location at all
        double ageSeconds;
        double trueHeading;
        bool expectTrue;
    } cases[] = {
        {"at both limits", 5000, 300, 100, true},
        {"exact fix, same moment", 0, 0, 100, true},
        {"301 s old", 10, 301, 100, false},
        {"5001 m inaccurate", 5001, 0, 100, false},
        {"stamped in the future", 10, -1, 100, false},
        {"no location", std::nullopt, 0, 100, false},
        {"negative true heading", 10, 0, -1, false},
        {"true heading not a number", 10, 0, nan, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadingHarness h(S::authorizedWhenInUse);
        h.provider->start();
        if (c.locationAccuracy)
            h.manager->deliver({location(46.5, 9.8, *c.locationAccuracy, kNow)});
        // The location stays stamped at kNow while the clock moves, so the difference is its age.
        // An age of -1 puts the location one second ahead of the clock.
        h.now = kNow + c.ageSeconds;
        h.manager->deliver(heading(80, c.trueHeading));
        EXPECT_EQ(h.provider->reading()->trueDegrees.has_value(), c.expectTrue);
        if (c.expectTrue) {
            EXPECT_EQ(*h.provider->reading()->trueDegrees, 100.0);
        }
    }
}

TEST(HeadingProvider, OnlyTheLastLocationOfADeliveryCountsAndOnlyWithAnAccuracy)
{
    HeadingHarness h(S::authorizedWhenInUse);
    h.provider->start();
    h.manager->deliver({location(46.5, 9.8, 20, kNow)});
    // The last location has a negative accuracy and is refused. The good one before it in the same
    // delivery is not used instead, so the stored latitude stays 46.5.
    h.manager->deliver({location(47, 10, 5, kNow + 10), location(48, 11, -1, kNow + 20)});
    h.manager->deliver(std::vector<PlatformLocation>{});
    h.manager->deliver({location(49, 12, nan, kNow + 30)});
    ASSERT_TRUE(h.provider->lastLocation());
    EXPECT_EQ(h.provider->lastLocation()->latitude, 46.5);
    EXPECT_TRUE(h.takeCalls().size() == 1);  // start only: locations never notify
}

TEST(HeadingProvider, AccuracyIsAbsentWhenNegativeOrNotFinite)
{
    // Zero is a real accuracy and is kept. A bad value removes only the accuracy; the sample still
    // gives a reading.
    const std::pair<double, std::optional<double>> cases[] = {
        {5, 5},
        {0, 0},
        {-1, std::nullopt},
        {nan, std::nullopt},
        {inf, std::nullopt},
    };
    HeadingHarness h(S::authorizedWhenInUse);
    h.provider->start();
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        h.manager->deliver(heading(10, -1, in));
        EXPECT_EQ(h.provider->reading()->accuracyDegrees, out);
    }
}

TEST(HeadingProvider, SamplesWithoutAFiniteHeadingOrTimeAreDropped)
{
    HeadingHarness h(S::authorizedWhenInUse);
    h.provider->start();
    h.manager->deliver(heading(10));
    const std::optional<HeadingReading> kept = h.provider->reading();
    h.takeCalls();
    // The last sample has a good heading and fails only through its time. None of the four may
    // replace the reading or notify.
    for (const PlatformHeading& bad : {heading(nan), heading(inf), heading(-inf),
                                       heading(10, -1, 5, Instant::fromSecondsSince1970(nan))}) {
        h.manager->deliver(bad);
        EXPECT_EQ(h.provider->reading(), kept);
    }
    EXPECT_TRUE(h.calls.empty());
}

TEST(HeadingProvider, CalibrationPromptWhenHeadingMissingInvalidOrWorseThan15Degrees)
{
    // Exactly 15 degrees is good enough and 15.1 is not. A negative or NaN accuracy is stored as
    // absent, and it prompts just as having no reading does.
    const std::pair<std::optional<double>, bool> cases[] = {
        {std::nullopt, true},
        {15.0, false},
        {15.1, true},
        {-1.0, true},
        {0.0, false},
        {nan, true},
    };
    for (const auto& [accuracy, expected] : cases) {
        // The -999 only labels the row without a sample in a failure message.
        SCOPED_TRACE(accuracy ? *accuracy : -999);
        HeadingHarness h(S::authorizedWhenInUse);
        h.provider->start();
        if (accuracy)
            h.manager->deliver(heading(10, -1, *accuracy));
        EXPECT_EQ(h.provider->locationManagerShouldDisplayHeadingCalibration(*h.manager), expected);
    }
}

TEST(HeadingProvider, OnlyADenialErrorChangesTheState)
{
    // The flag and the code must both match: the last row has the denied code with the flag false,
    // and changes nothing. In every row the reading stays.
    const std::pair<LocationError, bool> cases[] = {
        {{true, LocationError::denied, "denied"}, true},
        {{true, LocationError::headingFailure, "interference"}, false},
        {{true, LocationError::locationUnknown, "unknown"}, false},
        {{false, LocationError::denied, "some other service's code 1"}, false},
    };
    for (const auto& [error, denies] : cases) {
        SCOPED_TRACE(qPrintable(error.localizedDescription));
        HeadingHarness h(S::authorizedWhenInUse);
        h.provider->start();
        h.manager->deliver(heading(10));
        const std::optional<HeadingReading> reading = h.provider->reading();
        h.takeCalls();
        h.manager->fail(error);
        if (denies)
            EXPECT_EQ(h.takeCalls(), (std::vector<HeadingHarness::Call>{{A::denied, reading}}));
        else
            EXPECT_TRUE(h.takeCalls().empty());
        EXPECT_EQ(h.provider->reading(), reading);
    }
}

TEST(HeadingProvider, DestructionStopsUpdatesAndLeavesTheDelegate)
{
    HeadingHarness h(S::authorizedWhenInUse);
    h.provider->start();
    // Empties the journal too, so that what is compared below comes from the destructor alone:
    // first the two stops, then the delegate.
    h.takeManagerCalls();
    h.provider.reset();
    EXPECT_EQ(*h.journal, (QStringList{"stopUpdatingHeading", "stopUpdatingLocation", "setDelegate"}));
}

TEST(HeadingProvider, HandlingASampleDoesNotAllocate)
{
    HeadingHarness h(S::authorizedWhenInUse);
    long delivered = 0;
    // Copying this callback would allocate, for the function object and for the vector inside it.
    // A provider that copied it for each notification would therefore fail the count.
    std::vector<int> bulky(8);  // a callback too large for std::function's inline storage
    h.provider->setOnUpdate([&delivered, bulky](A, const std::optional<HeadingReading>& r) {
        delivered += r ? 1 : 0;
    });
    h.provider->start();
    // The location lets the samples below take the true heading path as well, and the first
    // heading is handled before counting begins, so one-time allocations do not matter.
    h.manager->deliver({location(46.5, 9.8)});
    h.manager->deliver(heading(1, 3));

    // The counter covers the whole program, so only the difference across the loop means anything.
    // No assertion or container that grows may go between the two loads.
    const long before = g_allocationCount.load();
    // The angles run up to 999 * 0.7 = 699.3, past a full turn, so normalising is part of what is
    // measured.
    for (int i = 0; i < 1000; ++i)
        h.manager->deliver(heading(i * 0.7, i * 0.7 + 2.5, 4));
    EXPECT_EQ(g_allocationCount.load() - before, 0);
    // The 1000 samples of the loop and the one before it; the notification from start has no
    // reading and adds 0. This shows that the samples were really handled, since dropped ones
    // would not allocate either.
    EXPECT_EQ(delivered, 1001);
}

}  // namespace
