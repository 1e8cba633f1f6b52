#pragma once
// The heading provider's state. The location provider shares the vocabulary and the mapping from
// the platform's permission (see LocationAvailability).
//   inactive           not started yet (the initial state)
//   waitingPermission  permission undecided, or a permission value this list does not know
//   denied             permission restricted or denied, or the platform reported a denial
//   unavailable        the device has no compass
//   active             permission granted; samples arrive or are expected
// rawText(HeadingAvailability::active) gives the case's name, "active".
// Thread rule: a plain value.

#include "model/Vocabularies.h"
#include "services/AuthorizationStatus.h"

enum class HeadingAvailability {
    inactive,
    waitingPermission,
    denied,
    unavailable,
    active
};

template <> struct EnumCases<HeadingAvailability> {
    static constexpr std::array<std::pair<HeadingAvailability, std::string_view>, 5> table{{{HeadingAvailability::inactive, "inactive"},
                                                                                            {HeadingAvailability::waitingPermission, "waitingPermission"},
                                                                                            {HeadingAvailability::denied, "denied"},
                                                                                            {HeadingAvailability::unavailable, "unavailable"},
                                                                                            {HeadingAvailability::active, "active"}}};
};

/// notDetermined and unknown values: waitingPermission; restricted, denied: denied; authorised: active.
constexpr HeadingAvailability headingAvailability(AuthorizationStatus status)
{
    if (isAuthorized(status))
        return HeadingAvailability::active;
    if (isRefused(status))
        return HeadingAvailability::denied;
    return HeadingAvailability::waitingPermission;
}
