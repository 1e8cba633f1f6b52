/*
 * Drives a barometer provider through an altimeter whose samples the test delivers by hand, and
 * checks both sides of it: the start and stop calls it makes on the manager and the notifications
 * it sends out. Each harness test reads notifications with h.takeCalls(), which hands over the
 * (availability, reading) pairs gathered since it was last called, so pairs from the set-up must
 * be taken before the step under test. The clock is h.now, which makes time stamps exact. The last
 * test uses no harness and gives plain vectors to pressureTrend.
 */
#include "ProviderHarness.h"

#include "services/PressureTrend.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using A = EnvironmentAvailability;
using Calls = std::vector<BarometerHarness::Call>;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(BarometerProvider, StartIsActiveBeforeUpdatesAreRequestedOrUnavailableWithoutABarometer)
{
    BarometerHarness h{true};
    // Begins as true so that a callback that never ran would fail the check below. Inside the
    // callback isUpdating must still be false, which shows that active is announced before the
    // manager is started.
    bool updatingWhenNotified = true;
    h.provider->setOnUpdate([&](A, const std::optional<PressureReading>&) {
        updatingWhenNotified = h.manager->isUpdating();
        h.calls.emplace_back(h.provider->availability(), h.provider->reading());
    });
    h.provider->start();
    EXPECT_EQ(h.takeCalls(), (Calls{{A::active, std::nullopt}}));
    EXPECT_FALSE(updatingWhenNotified);
    EXPECT_EQ(h.manager->calls(), QStringList{"start"});

    h.provider->start();
    EXPECT_TRUE(h.takeCalls().empty());
    EXPECT_EQ(h.manager->calls(), QStringList{"start"});

    // Without a barometer the second start is silent too, and the manager is never told to start.
    BarometerHarness none{false};
    none.provider->start();
    none.provider->start();
    EXPECT_EQ(none.takeCalls(), (Calls{{A::unavailable, std::nullopt}}));
    EXPECT_TRUE(none.manager->calls().isEmpty());
}

TEST(BarometerProvider, SamplesBecomeHectopascalReadingsStampedWhenHandled)
{
    BarometerHarness h{true};
    h.provider->start();
    h.takeCalls();
    // The delivery carries no time of its own, so the reading takes the clock's: 12.5 s after
    // kNow. The pressure goes from kilopascals to hectopascals, 101.325 * 10 = 1013.25, while the
    // altitude stays in metres.
    h.now = kNow + 12.5;
    h.manager->deliver(101.325, 0.0);
    EXPECT_EQ(h.takeCalls(), (Calls{{A::active, PressureReading{1013.25, 0.0, kNow + 12.5}}}));
    h.manager->deliver(81.26, 1842.5);
    EXPECT_DOUBLE_EQ(h.provider->reading()->pressureHPA, 812.6);
    EXPECT_EQ(h.provider->reading()->relativeAltitudeM, 1842.5);
}

TEST(BarometerProvider, ErrorsEmptyDeliveriesAndNonFiniteValuesAreIgnored)
{
    BarometerHarness h{true};
    h.provider->start();
    h.manager->deliver(100.0, 3.0);
    const std::optional<PressureReading> kept = h.provider->reading();
    h.takeCalls();

    // An error outweighs the data that comes with it, even when that data is usable.
    h.manager->deliver(AltitudeData{4.0, 99.0}, AltimeterError{"sensor failed"});
    h.manager->deliver(std::nullopt);
    h.manager->deliver(nan, 0.0);
    h.manager->deliver(inf, 0.0);
    h.manager->deliver(100.0, nan);
    // This sample is good in itself; only the clock's value is not finite, and that alone must
    // drop it.
    h.now = Instant::fromSecondsSince1970(nan);
    h.manager->deliver(100.0, 0.0);
    EXPECT_TRUE(h.takeCalls().empty());
    EXPECT_EQ(h.provider->reading(), kept);
    EXPECT_EQ(h.provider->availability(), A::active);
}

TEST(BarometerProvider, StopNotifiesWithTheOldReadingAndThenDropsIt)
{
    BarometerHarness h{true};
    h.provider->start();
    h.manager->deliver(100.0, 3.0);
    const std::optional<PressureReading> reading = h.provider->reading();
    h.takeCalls();
    h.provider->stop();
    // The callback still gets the last reading as its argument, although the provider holds none
    // once stop has returned.
    EXPECT_EQ(h.takeCalls(), (Calls{{A::inactive, reading}}));
    EXPECT_FALSE(h.provider->reading());
    EXPECT_FALSE(h.manager->isUpdating());
    EXPECT_EQ(h.manager->calls(), (QStringList{"start", "stop"}));
}

TEST(BarometerProvider, RestartIfStalledActsOnlyWhenActiveWithoutReadingAndAuthorised)
{
    using Status = AltimeterAuthorizationStatus;
    // A restart needs three things at once: active, no reading yet, and authorised. Each row after
    // the first breaks exactly one of them.
    struct Case {
        const char* name;
        bool barometer;
        bool started;
        bool reading;
        Status status;
        bool restarts;
    } cases[] = {
        {"stalled", true, true, false, Status::authorized, true},
        {"has a reading", true, true, true, Status::authorized, false},
        {"inactive", true, false, false, Status::authorized, false},
        {"unavailable", false, true, false, Status::authorized, false},
        {"not yet authorised", true, true, false, Status::notDetermined, false},
        {"motion denied", true, true, false, Status::denied, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BarometerHarness h{c.barometer, c.status};
        if (c.started)
            h.provider->start();
        if (c.reading)
            h.manager->deliver(100.0, 0.0);
        const std::optional<PressureReading> reading = h.provider->reading();
        const A before = h.provider->availability();
        h.takeCalls();
        h.manager->clearCalls();

        h.provider->restartIfStalled();
        if (c.restarts) {
            // A restart shows as a full stop and start, so listeners see inactive and then active,
            // both without a reading.
            EXPECT_EQ(h.takeCalls(), (Calls{{A::inactive, std::nullopt}, {A::active, std::nullopt}}));
            EXPECT_EQ(h.manager->calls(), (QStringList{"stop", "start"}));
            EXPECT_TRUE(h.manager->isUpdating());
        } else {
            EXPECT_TRUE(h.takeCalls().empty());
            EXPECT_TRUE(h.manager->calls().isEmpty());
            EXPECT_EQ(h.provider->availability(), before);
            EXPECT_EQ(h.provider->reading(), reading);
        }
    }
}

TEST(BarometerProvider, ALateDeliveryAfterStopMakesItActiveWithTwoCalls)
{
    BarometerHarness h{true};
    h.provider->start();
    // Copied before the stop, to play a sample that was already under way when updates ended.
    const Altimeter::Handler late = h.manager->handler();
    h.provider->stop();
    h.takeCalls();
    late(AltitudeData{1.0, 100.0}, std::nullopt);
    const PressureReading r{1000.0, 1.0, kNow};
    // One sample gives two identical calls here, since it both turns the state back to active and
    // brings a reading. While already active, a sample gives one.
    EXPECT_EQ(h.takeCalls(), (Calls{{A::active, r}, {A::active, r}}));
}

TEST(BarometerProvider, TheHandlerHoldsTheProviderWeaklyAndDestructionStopsUpdates)
{
    BarometerHarness h{true};
    h.provider->start();
    const Altimeter::Handler late = h.manager->handler();
    h.takeCalls();
    h.provider.reset();
    // Read from the journal, which is still there after the provider is gone. The stop in it comes
    // from the destructor.
    EXPECT_EQ(*h.journal, (QStringList{"start", "stop"}));
    late(AltitudeData{1.0, 100.0}, std::nullopt);  // reaches nothing
    EXPECT_TRUE(h.calls.empty());
}

TEST(PressureTrend, OnlyTheTwoEndsCount)
{
    // The last sample minus the first decides, and a change of exactly 0.5 already counts: 1000.5
    // is rising, 1000.49 steady. The dip to 990 changes nothing, as 1000.2 - 1000 = 0.2. A NaN in
    // the middle is passed over, but at either end it gives unknown, as do fewer than two samples.
    const struct {
        std::vector<double> samples;
        PressureTrend expected;
    } cases[] = {
        {{1000.0, 1000.5}, PressureTrend::rising},
        {{1000.0, 999.5}, PressureTrend::falling},
        {{1000.0, 1000.49}, PressureTrend::steady},
        {{1000.0, 999.51}, PressureTrend::steady},
        {{1000.0}, PressureTrend::unknown},
        {{}, PressureTrend::unknown},
        {{1000.0, 990.0, 1000.2}, PressureTrend::steady},
        {{1000.0, nan, 1003.0}, PressureTrend::rising},
        {{nan, 1000.0}, PressureTrend::unknown},
        {{1000.0, inf}, PressureTrend::unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pressureTrend(c.samples), c.expected) << testing::PrintToString(c.samples);
}

}  // namespace
