#include "screens/field/FieldTripText.h"

#include "model/Formatters.h"
#include "model/ISO8601Formatter.h"
#include "model/TextTable.h"
#include "services/QSTripStats.h"

namespace {
const QString kSeparator = QStringLiteral(" \u00B7 ");
}

std::optional<Instant> FieldTripText::listedTime(const QSTrip& trip)
{
    const std::optional<QString>& text = trip.endedAt ? trip.endedAt : trip.startedAt;
    if (!text)
        return std::nullopt;
    return sharedISO8601Formatter().read(QStringView(*text));
}

QString FieldTripText::dateText(const QSTrip& trip, Lang lang, const QTimeZone& zone)
{
    const std::optional<Instant> time = listedTime(trip);
    return time ? formatMediumDate(*time, lang, zone) : ::tr(lang, K::unknownValue);
}

QString FieldTripText::rowDetail(const QSTrip& trip, double lengthMetres, Lang lang,
                                 QSUnits units, const QTimeZone& zone)
{
    return dateText(trip, lang, zone) + kSeparator + formatDistance(units, lengthMetres);
}

std::optional<K> FieldTripText::sourceBadgeKey(const QString& source)
{
    if (source == u"sample" || source == u"starter")
        return std::nullopt;
    if (source == u"imported")
        return K::importedTripBadge;
    if (source == u"recorded")
        return K::recordedTripBadge;
    return K::fieldSourceArchive;
}

QString FieldTripText::caption(const QSTrip& trip, Lang lang, const QTimeZone& zone)
{
    QString text = dateText(trip, lang, zone);
    if (const std::optional<K> badge = sourceBadgeKey(trip.source))
        text += kSeparator + ::tr(lang, *badge);
    return text;
}

FieldTripFigures FieldTripText::figures(const QSTripStats& stats, Lang lang, QSUnits units)
{
    const QString unknown = ::tr(lang, K::unknownValue);
    return {formatDistance(units, stats.length),
            stats.ascent ? formatElevation(units, *stats.ascent) : unknown,
            stats.duration ? formatDuration(lang, *stats.duration) : unknown};
}
