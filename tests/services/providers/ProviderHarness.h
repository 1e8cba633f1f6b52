/*
 * Puts a provider on top of a fake platform manager and records what comes out at both ends. The
 * fake is owned by the provider, while the harness keeps a plain pointer to drive it and a share
 * of its journal. Callbacks collect in calls until a test takes them, and the clock of the heading
 * and barometer providers is the now field, which a test may move.
 */
#pragma once
// A provider on a scripted platform, with every callback it makes recorded in order.
#include "services/CLHeadingProvider.h"
#include "services/CLLocationProvider.h"
#include "services/CMAltimeterProvider.h"
#include "services/FakeAltimeter.h"
#include "services/FakeLocationManager.h"

#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

inline constexpr Instant kNow = Instant::fromSecondsSince1970(1'718'436'600.0);  // 2024-06-15T07:30:00Z

template <typename Provider, typename Manager, typename Availability, typename Value>
struct Harness {
    using Call = std::pair<Availability, std::optional<Value>>;

    // Owned by the provider, so it dangles once provider is reset. The journal is shared and stays
    // readable after that.
    Manager* manager = nullptr;
    std::shared_ptr<const QStringList> journal;
    std::unique_ptr<Provider> provider;
    std::vector<Call> calls;
    Instant now = kNow;

    template <typename... ManagerArgs>
    explicit Harness(ManagerArgs... args)
    {
        auto owned = std::make_unique<Manager>(args...);
        // The pointer and the journal must be fetched before owned is moved into the provider,
        // which leaves it null.
        manager = owned.get();
        journal = owned->callJournal();
        if constexpr (std::is_same_v<Provider, CLLocationProvider>)
            provider = std::make_unique<Provider>(std::move(owned));
        else
            provider = std::make_unique<Provider>(std::move(owned), [this] { return now; });
        // This callback and the clock capture this, so the harness must stay where it was built.
        provider->setOnUpdate([this](Availability a, const std::optional<Value>& v) { calls.emplace_back(a, v); });
    }

    /// The calls since the last take, and forget them; the same for the manager's journal.
    std::vector<Call> takeCalls() { return std::exchange(calls, {}); }
    QStringList takeManagerCalls()
    {
        // Copied first, because clearing the manager's calls would take the entries with it.
        QStringList out = *journal;
        manager->clearCalls();
        return out;
    }
};

using HeadingHarness = Harness<CLHeadingProvider, FakeLocationManager, HeadingAvailability, HeadingReading>;
using LocationHarness = Harness<CLLocationProvider, FakeLocationManager, LocationAvailability, LocationFix>;
using BarometerHarness = Harness<CMAltimeterProvider, FakeAltimeter, EnvironmentAvailability, PressureReading>;

inline PlatformLocation location(double lat, double lon, double hAcc = 5, Instant time = kNow,
                                 double altitude = 1890, double vAcc = 3,
                                 double msl = std::numeric_limits<double>::quiet_NaN())
{
    return PlatformLocation{lat, lon, altitude, hAcc, vAcc, time, msl};
}

inline PlatformHeading heading(double magnetic, double trueHeading = -1, double accuracy = 5, Instant time = kNow)
{
    return PlatformHeading{magnetic, trueHeading, accuracy, time};
}
