/*
 * Builds the short texts shown for a trip in lists and cards. The date has one path, listedTime
 * then dateText, and both rowDetail and caption start from it, so they agree for the same trip,
 * language and zone. A missing date, ascent or duration becomes the unknown text, not an empty
 * string. The only thing kept between calls is the last answer of figures, one per thread.
 */
#include "screens/field/FieldTripText.h"

#include "model/Formatters.h"
#include "model/ISO8601Formatter.h"
#include "model/TextTable.h"
#include "model/TripDate.h"
#include "services/QSTripStats.h"

#include <bit>
#include <cstdint>
#include <utility>

namespace {
const QString kSeparator = QStringLiteral(" \u00B7 ");
}

std::optional<Instant> FieldTripText::listedTime(const QSTrip& trip)
{
    return tripDate(trip);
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

// No value means that no badge is shown, not that the source is unknown. The comparison is exact
// and case-sensitive, so "Recorded" or an empty text ends at fieldSourceArchive.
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

namespace {
// What the figures are made of, compared bit for bit (so that -0 and 0 stay apart).
struct FiguresInput {
    // As a bit pattern a NaN equals itself, so such a length can still match the kept answer;
    // compared as doubles it never would.
    std::uint64_t length;
    std::optional<std::uint64_t> ascent;
    std::optional<std::uint64_t> duration;
    Lang lang;
    QSUnits units;

    // Covers every member: a further input of the figures has to become a member here, or figures
    // would return texts made for another value.
    bool operator==(const FiguresInput&) const = default;
};

std::optional<std::uint64_t> bitsOf(const std::optional<double>& v)
{
    return v ? std::optional(std::bit_cast<std::uint64_t>(*v)) : std::nullopt;
}
}  // namespace

FieldTripFigures FieldTripText::figures(const QSTripStats& stats, Lang lang, QSUnits units)
{
    // The trail screen and the trip page show the figures of the trip being recorded, each worked
    // out again on every fix: each thread keeps its last answer.
    const FiguresInput input{std::bit_cast<std::uint64_t>(stats.length), bitsOf(stats.ascent),
                             bitsOf(stats.duration), lang, units};
    thread_local std::optional<std::pair<FiguresInput, FieldTripFigures>> last;
    // A single entry is kept, so the same stats with other units miss, and two trips asked for in
    // turn replace each other each time.
    if (last && last->first == input)
        return last->second;
    const QString unknown = ::tr(lang, K::unknownValue);
    FieldTripFigures figures{formatDistance(units, stats.length),
                             stats.ascent ? formatElevation(units, *stats.ascent) : unknown,
                             stats.duration ? formatDuration(lang, *stats.duration) : unknown};
    last.emplace(input, figures);
    return figures;
}

QString FieldTripText::actionsHint(Lang lang)
{
    return ::tr(lang, K::renameAction) + QStringLiteral(" / ") + ::tr(lang, K::deleteTripAction);
}

QString FieldTripText::accessibleDescription(const QString& title, Lang lang)
{
    return title + kSeparator + actionsHint(lang);
}
