#pragma once
// The trip tests' preset of the shared state fixture: location only (heading and barometer left
// out), and make() starts location.

#include "StateFixture.h"

struct TripsFixture : StateFixture {
    using StateFixture::StateFixture;

    /// Builds the state from `document` (or from nothing when firstLaunch) and starts location.
    std::unique_ptr<AppState> make(bool startLocation = true)
    {
        auto state = StateFixture::make();
        if (startLocation)
            state->sensors().startLocation();
        return state;
    }
};
