#pragma once
// The shell tests' preset of the shared state fixture: location only, the real clock, and the root
// view's model over the state. Unless a test asks for a first launch, a stored document exists, so
// the onboarding gate is closed.

#include "AttachParts.h"
#include "StateFixture.h"
#include "app/AppShell.h"

struct ShellFixture : StateFixture {
    explicit ShellFixture(Env env = {}) : StateFixture(std::move(env)) { fixedClock = false; }

    /// The state and the root view's model, without QML.
    void makeModel(std::function<bool()> openSettings = {})
    {
        state = make();
        model = std::make_unique<ContentViewModel>(partsOf(*state), defaults(), std::move(openSettings));
    }

    std::unique_ptr<AppState> state;
    std::unique_ptr<ContentViewModel> model;
};
