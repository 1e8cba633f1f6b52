#pragma once
// The barometer provider's state:
//   inactive     not started, or stopped (the initial state)
//   active       updates requested; samples arrive or are expected
//   unavailable  the device has no barometer
// rawText(EnvironmentAvailability::active) gives "active".
// Thread rule: a plain value.

#include "model/Vocabularies.h"

enum class EnvironmentAvailability {
    inactive,
    active,
    unavailable
};

template <> struct EnumCases<EnvironmentAvailability> {
    static constexpr std::array<std::pair<EnvironmentAvailability, std::string_view>, 3> table{{{EnvironmentAvailability::inactive, "inactive"},
                                                                                                {EnvironmentAvailability::active, "active"},
                                                                                                {EnvironmentAvailability::unavailable, "unavailable"}}};
};
