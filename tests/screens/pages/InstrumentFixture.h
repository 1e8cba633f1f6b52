#pragma once
// The state the instrument pages are tested on: the shared fixture with a barometer, a flat geoid
// grid (so the elevation fusion is on) and the clock in Zurich, and with every provider started
// and active on request.
#include "StateFixture.h"

struct InstrumentFixture : StateFixture {
    explicit InstrumentFixture(Env env = {}) : StateFixture(std::move(env))
    {
        withBarometer = true;
        useFlatGeoid();
        timeZone = QTimeZone("Europe/Zurich");
    }

    /// Location and barometer started and active, neither with a reading yet.
    std::unique_ptr<AppState> makeStarted(bool withGeoid = true)
    {
        if (!withGeoid)
            geoidPath.clear();
        auto state = make();
        state->sensors().startLocation();
        state->sensors().startEnvironment();
        location->send(LocationAvailability::active);
        barometer->send(EnvironmentAvailability::active);
        return state;
    }
};
