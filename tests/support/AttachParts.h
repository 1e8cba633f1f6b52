#pragma once
// Gives a page model the parts of `state` it reads, as its QML does from the singleton: the
// document always, each other part when the model takes it (it has that part's public setter).
// A null state takes every part away.

#include "state/AppState.h"
#include "state/StateParts.h"

template <typename Model> void attachParts(Model& model, AppState* state)
{
    if constexpr (requires { model.setSensors(nullptr); })
        model.setSensors(state ? &state->sensors() : nullptr);
    if constexpr (requires { model.setRecording(nullptr); })
        model.setRecording(state ? &state->recording() : nullptr);
    if constexpr (requires { model.setShell(nullptr); })
        model.setShell(state ? &state->shell() : nullptr);
    model.setDocument(state ? &state->document() : nullptr);
}

template <typename Model> void attachParts(Model& model, AppState& state) { attachParts(model, &state); }

/// Every part of `state`, as the program's shell hands them to its root model.
inline StateParts partsOf(AppState& state)
{
    return StateParts(&state.document(), &state.sensors(), &state.recording(), &state.shell());
}
