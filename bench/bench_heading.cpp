// Cost of handling one compass sample in the heading provider: building the reading (normalising,
// the true-heading trust rule against the last location), storing it and calling the installed
// callback. The manager is the scripted one, so only the provider's work is measured.
#include "services/CLHeadingProvider.h"
#include "services/FakeLocationManager.h"

#include "Verdict.h"

#include <benchmark/benchmark.h>

namespace {

void BM_HeadingSample(benchmark::State& state)
{
    auto owned = std::make_unique<FakeLocationManager>(AuthorizationStatus::authorizedWhenInUse);
    FakeLocationManager& manager = *owned;
    const Instant now = Instant::fromSecondsSince1970(1'718'436'600.0);
    CLHeadingProvider provider(std::move(owned), [now] { return now; });
    double sink = 0;
    provider.setOnUpdate([&sink](HeadingAvailability, const std::optional<HeadingReading>& r) {
        sink += r->magneticDegrees + r->trueDegrees.value_or(0);
    });
    provider.start();
    const PlatformLocation location{46.497, 9.841, 1890, 30, 10, now};
    provider.locationManagerDidUpdateLocations(manager, std::span(&location, 1));

    PlatformHeading sample{0, 2.5, 5, now};
    for (auto _ : state) {
        sample.magneticHeading += 0.7;
        sample.trueHeading = sample.magneticHeading + 2.5;
        provider.locationManagerDidUpdateHeading(manager, sample);
    }
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeadingSample)->Repetitions(fewestRuns);

}  // namespace

int main(int argc, char** argv) { return runWithTargets(argc, argv); }
