#pragma once
// The application state's limits on GPS re-anchoring of the fused elevation: whether it is allowed
// at all, the least time between two GPS anchors (seconds), and a note of the last re-anchoring
// (when, and the distance and disagreement in metres noted for it). Thread rule: a plain value.

#include "model/Instant.h"

#include <optional>

struct ElevationPolicy {
    struct Refresh {
        Instant date;
        double distance = 0;
        double disagreement = 0;

        friend bool operator==(const Refresh&, const Refresh&) = default;
    };

    bool enabled = true;
    double minRefreshInterval = 20;
    std::optional<Refresh> lastRefresh;

    friend bool operator==(const ElevationPolicy&, const ElevationPolicy&) = default;
};
