#pragma once
// The one moment a trip is dated by, on every list, page and card that shows a trip's date: its end
// time, else its start time, each an ISO-8601 text read with the shared formatter. A present end
// time that does not read gives no moment; it never falls back to the start time, so a damaged
// record never shows a date it does not hold.
// Thread rule: pure function.

#include "model/Instant.h"
#include "model/QSTrip.h"

#include <optional>

/// The trip's dating moment, or nothing when the chosen text is absent or unreadable.
std::optional<Instant> tripDate(const QSTrip& trip);
