/*
 * Chooses the text by presence alone, before parsing, then reads only that one text.
 */
#include "model/TripDate.h"

#include "model/ISO8601Formatter.h"

std::optional<Instant> tripDate(const QSTrip& trip)
{
    const std::optional<QString>& text = trip.endedAt ? trip.endedAt : trip.startedAt;
    if (!text)
        return std::nullopt;
    return sharedISO8601Formatter().read(QStringView(*text));
}
