#pragma once
// The location provider's state; the same cases, order and meanings as HeadingAvailability. The
// location provider is `unavailable` while its position source cannot deliver (none found, gone,
// or no position within its bound); rawText(LocationAvailability::denied) gives "denied".
// Thread rule: a plain value.

#include "services/HeadingAvailability.h"

enum class LocationAvailability {
    inactive,
    waitingPermission,
    denied,
    unavailable,
    active
};

template <> struct EnumCases<LocationAvailability> {
    static constexpr std::array<std::pair<LocationAvailability, std::string_view>, 5> table{{{LocationAvailability::inactive, "inactive"},
                                                                                             {LocationAvailability::waitingPermission, "waitingPermission"},
                                                                                             {LocationAvailability::denied, "denied"},
                                                                                             {LocationAvailability::unavailable, "unavailable"},
                                                                                             {LocationAvailability::active, "active"}}};
};

/// The heading provider's map from permission to state, in this vocabulary.
constexpr LocationAvailability locationAvailability(AuthorizationStatus status)
{
    switch (headingAvailability(status)) {
    case HeadingAvailability::active: return LocationAvailability::active;
    case HeadingAvailability::denied: return LocationAvailability::denied;
    default: return LocationAvailability::waitingPermission;
    }
}
