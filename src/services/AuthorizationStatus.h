#pragma once
// The location permission as the platform layer reports it, by its raw value. The raw values are
// fixed (0...4) because they are logged ("start: authStatus=%d") and because a platform may report
// a value this list does not know (5 and above); such a value is kept as it is, never rejected.
// Thread rule: a plain value.

enum class AuthorizationStatus : int {
    notDetermined = 0,
    restricted = 1,
    denied = 2,
    authorizedAlways = 3,
    authorizedWhenInUse = 4,
};

constexpr int rawValue(AuthorizationStatus status) { return static_cast<int>(status); }

constexpr bool isAuthorized(AuthorizationStatus status)
{
    return status == AuthorizationStatus::authorizedAlways
           || status == AuthorizationStatus::authorizedWhenInUse;
}

constexpr bool isRefused(AuthorizationStatus status)
{
    return status == AuthorizationStatus::restricted || status == AuthorizationStatus::denied;
}
