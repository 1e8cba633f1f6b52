#pragma once
// The sensor tests' preset of the shared state fixture: every provider scripted, a flat geoid grid
// (48 m everywhere), Zurich time, and an empty document in the default language stored once, when
// the fixture is made.

#include "../../services/providers/LogCapture.h"
#include "StateFixture.h"

struct SensorFixture : StateFixture {
    static constexpr double undulationM = 48.0;

    explicit SensorFixture(Env env = {}) : StateFixture(std::move(env))
    {
        useFlatGeoid();
        timeZone = QTimeZone("Europe/Zurich");
        withHeading = true;
        withBarometer = true;
        document.prefs = QSPreferences::defaults();
        document.prefs.starterContentSeeded = true;
        storeDocument();
        storeOnEachMake = false;
    }

    /// Builds the state; `withGeoid` false gives a grid path that does not exist.
    std::unique_ptr<AppState> make(bool withGeoid = true)
    {
        if (!withGeoid)
            geoidPath = dir.path() + "/missing.pgm";
        return StateFixture::make();
    }

    /// The state with its providers started and active, none with a sample yet.
    std::unique_ptr<AppState> makeStarted(bool withGeoid = true)
    {
        auto state = make(withGeoid);
        state->sensors().startHeading();
        state->sensors().startLocation();
        state->sensors().startEnvironment();
        heading->send(HeadingAvailability::active);
        if (location)
            location->send(LocationAvailability::active);
        if (barometer)
            barometer->send(EnvironmentAvailability::active);
        return state;
    }
};
