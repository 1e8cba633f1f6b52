#pragma once
// The wall clock the providers read ("now"), replaceable in tests.
// Thread rule: the system clock may be read from any thread; a replacement is the caller's affair.

#include "model/Instant.h"

#include <chrono>
#include <functional>

using ProviderClock = std::function<Instant()>;

/// The system's wall clock, without allocating.
inline Instant systemClockNow()
{
    using namespace std::chrono;
    const auto since = system_clock::now().time_since_epoch();
    return Instant::fromSecondsSince1970(duration<double>(since).count());
}
