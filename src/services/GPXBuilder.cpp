#include "services/GPXBuilder.h"

#include "model/ISO8601Formatter.h"
#include "model/TypedName.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace {

constexpr double maxLatitude = 90;
constexpr double maxLongitude = 180;
constexpr double maxElevation = 12000;

constexpr int nameCharacters = 40;

// Length of the white space or line break (tab, line feed … carriage return, and the Unicode space
// separators, line and paragraph separators and NEL) that starts `s`, or 0.
std::size_t leadingSpace(std::string_view s)
{
    const auto b = [&](std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
    const unsigned c0 = b(0);
    if (c0 == ' ' || (c0 >= '\t' && c0 <= '\r'))
        return 1;
    if (c0 == 0xC2 && (b(1) == 0x85 || b(1) == 0xA0))
        return 2;
    if (c0 == 0xE1 && b(1) == 0x9A && b(2) == 0x80)
        return 3;
    if (c0 == 0xE2 && b(1) == 0x80 && (b(2) <= 0x8A || b(2) == 0xA8 || b(2) == 0xA9 || b(2) == 0xAF)
        && b(2) >= 0x80)
        return 3;
    if (c0 == 0xE2 && b(1) == 0x81 && b(2) == 0x9F)
        return 3;
    if (c0 == 0xE3 && b(1) == 0x80 && b(2) == 0x80)
        return 3;
    return 0;
}

// Length of the white space that ends `s`, or 0. Spaces are at most three bytes long.
std::size_t trailingSpace(std::string_view s)
{
    for (std::size_t n = 1; n <= 3 && n <= s.size(); ++n)
        if (leadingSpace(s.substr(s.size() - n)) == n)
            return n;
    return 0;
}

// A time text is read once, from the file's bytes, when its element ends; only a readable one is
// kept, and an unreadable one marks its point to be dropped (a later time element of the same point
// replaces both).
void readTime(std::string_view text, PointTime& time, bool& unreadable)
{
    time = text.empty() ? PointTime() : PointTime::fromUtf8(text);
    unreadable = time && !time.instant();
    if (unreadable)
        time.reset();
}

// The decimal in `text` when it is plain ("-46.4970000000": digits, at most one point with digits
// after it) and short enough that its digits and the power of ten are exact doubles: one division
// then rounds correctly, to the value from_chars gives. Coordinates and elevations are nearly
// always of this form; anything else is left to from_chars.
std::optional<double> plainDecimal(std::string_view text)
{
    static constexpr double powersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr std::uint64_t exactLimit = std::uint64_t(1) << 53;
    constexpr std::size_t maxDigits = 19;  // any 19 digits fit 64 bits
    const char* at = text.data();
    const char* const end = at + text.size();
    const bool negative = at != end && *at == '-';
    at += negative ? 1 : 0;
    const auto isDigit = [&] { return at != end && unsigned(*at - '0') <= 9; };
    std::uint64_t digits = 0;
    std::size_t count = 0, fraction = 0;
    if (!isDigit())
        return std::nullopt;
    for (; isDigit(); ++at, ++count)
        digits = digits * 10 + unsigned(*at - '0');
    if (at != end && *at == '.') {
        ++at;
        if (!isDigit())
            return std::nullopt;
        for (; isDigit(); ++at, ++count, ++fraction)
            digits = digits * 10 + unsigned(*at - '0');
    }
    if (at != end || count > maxDigits || digits > exactLimit || fraction >= std::size(powersOfTen))
        return std::nullopt;
    const double value = double(digits) / powersOfTen[fraction];
    return negative ? -value : value;
}

}  // namespace

std::string_view GPXBuilder::trimmed(std::string_view utf8)
{
    // Printable ASCII at both ends (most texts): no space can start there, nor end there, since a
    // space of more than one byte ends with a byte of 0x80 or more.
    const auto printable = [](char c) { return c > ' ' && static_cast<unsigned char>(c) < 0x80; };
    if (!utf8.empty() && printable(utf8.front()) && printable(utf8.back()))
        return utf8;
    while (const std::size_t n = leadingSpace(utf8))
        utf8.remove_prefix(n);
    while (const std::size_t n = trailingSpace(utf8))
        utf8.remove_suffix(n);
    return utf8;
}

std::optional<double> GPXBuilder::readDecimal(std::string_view text)
{
    if (const auto value = plainDecimal(text))
        return value;
    // A leading plus sign is a valid decimal; from_chars alone refuses it.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<QSTripPoint> GPXBuilder::makePoint(std::optional<double> lat, std::optional<double> lon,
                                                 std::optional<double> ele)
{
    if (!lat || !lon)
        return std::nullopt;
    if (!std::isfinite(*lat) || std::fabs(*lat) > maxLatitude)
        return std::nullopt;
    if (!std::isfinite(*lon) || std::fabs(*lon) > maxLongitude)
        return std::nullopt;
    if (ele && (!std::isfinite(*ele) || std::fabs(*ele) > maxElevation))
        return std::nullopt;
    return QSTripPoint{*lat, *lon, ele, {}};
}

void GPXBuilder::startElement(GPXElement element, std::optional<std::string_view> lat,
                              std::optional<std::string_view> lon)
{
    textBuffer.clear();
    const auto number = [](std::optional<std::string_view> raw) {
        return raw ? readDecimal(*raw) : std::nullopt;
    };
    switch (element) {
    case GPXElement::trk:
        track = TrackContext{};
        break;
    case GPXElement::trkseg:
        if (track)
            track->inSegment = true;
        break;
    case GPXElement::rte:
        routePoints.clear();
        routeName.clear();
        break;
    case GPXElement::trkpt:
    case GPXElement::rtept:
        pointContext = PointContext{number(lat), number(lon), std::nullopt, {}, false};
        break;
    case GPXElement::wpt:
        waypoint = WaypointContext{number(lat), number(lon), std::nullopt, {}, false, QString()};
        break;
    default:
        break;
    }
}

void GPXBuilder::endElement(GPXElement element)
{
    // Only the texts of ele, time and name are used; the rest is white space between elements.
    const auto text = [this] { return trimmed(textBuffer); };
    switch (element) {
    case GPXElement::trkpt:
    case GPXElement::rtept:
        if (pointContext) {
            PointContext& p = *pointContext;
            // The time was read when its element ended.
            auto point = p.timeUnreadable ? std::nullopt : makePoint(p.lat, p.lon, p.ele);
            if (point) {
                point->time = std::move(p.time);
                if (track)
                    appendPoint(track->currentSegment, std::move(*point));
                else if (element == GPXElement::rtept)
                    appendPoint(routePoints, std::move(*point));
            }
            pointContext.reset();
        }
        break;
    case GPXElement::trkseg:
        if (track) {
            closeSegment(*track);
            track->inSegment = false;
        }
        break;
    case GPXElement::trk:
        if (track) {
            closeSegment(*track);
            if (!track->segments.isEmpty())
                finishTrip(QStringLiteral("track"), track->name, std::move(track->segments));
            track.reset();
        }
        break;
    case GPXElement::rte:
        if (!routePoints.isEmpty()) {
            m_lastSegmentSize = routePoints.size();
            finishTrip(QStringLiteral("route"), routeName, {std::move(routePoints)});
        }
        routePoints = {};
        routeName.clear();
        break;
    case GPXElement::wpt:
        if (waypoint) {
            const WaypointContext& w = *waypoint;
            const auto point = w.timeUnreadable ? std::nullopt : makePoint(w.lat, w.lon, w.ele);
            if (point) {
                places.append(QSPlace{QString(), firstCharacters(w.name, nameCharacters), point->lat,
                                      point->lon, point->ele, QStringLiteral("imported")});
                summary.places = int(places.size());
                summary.hasElevation = summary.hasElevation || point->ele.has_value();
                summary.hasTime = summary.hasTime || w.time.has_value();
            }
            waypoint.reset();
        }
        break;
    case GPXElement::ele:
        if (pointContext)
            pointContext->ele = readDecimal(text());
        else if (waypoint)
            waypoint->ele = readDecimal(text());
        break;
    case GPXElement::time:
        if (pointContext)
            readTime(text(), pointContext->time, pointContext->timeUnreadable);
        else if (waypoint)
            readTime(text(), waypoint->time, waypoint->timeUnreadable);
        break;
    case GPXElement::name:
        // The name of a track or route point (gpsbabel writes one on every route point) names the
        // point, not the trip it belongs to.
        if (pointContext)
            break;
        {
            const std::string_view name = text();
            (waypoint ? waypoint->name : track ? track->name
                                               : routeName) =
                QString::fromUtf8(name.data(), qsizetype(name.size()));
        }
        break;
    case GPXElement::other:
        break;
    }
}

void GPXBuilder::appendPoint(QSSegment& segment, QSTripPoint&& point)
{
    // Segments of one file tend to be alike (a recorder splits at pauses, a route planner at
    // legs): room for as many points as the last one held saves the growth steps, and a first
    // point gets room for itself alone (appending to an empty list would make room for two).
    if (segment.isEmpty())
        segment.reserve(std::max<qsizetype>(m_lastSegmentSize, 1));
    segment.append(point);
}

void GPXBuilder::closeSegment(TrackContext& t)
{
    if (t.currentSegment.isEmpty())
        return;
    m_lastSegmentSize = t.currentSegment.size();
    // A list grown by appending holds room for more: give it back, since the segment is complete.
    // Only for short ones, where the spare room is heap memory beside millions of others; a long
    // list's spare room is address space that is never touched, and shrinking it copies it.
    constexpr qsizetype shortSegment = 1024;
    if (t.currentSegment.size() <= shortSegment && t.currentSegment.capacity() > t.currentSegment.size())
        t.currentSegment.squeeze();
    if (t.segments.isEmpty())
        t.segments.reserve(1);  // most tracks have one segment
    t.segments.append(std::move(t.currentSegment));
    t.currentSegment = {};
}

void GPXBuilder::finishTrip(const QString& kind, const QString& name, QList<QSSegment>&& segments)
{
    QSTrip trip;
    trip.name = firstCharacters(name, nameCharacters);
    trip.status = QSTripStatus::finished;
    trip.source = QStringLiteral("imported");
    trip.kind = kind;
    trip.segments = std::move(segments);
    trip.startedAt = trip.segments.constFirst().constFirst().time.optionalText();
    trip.endedAt = trip.segments.constLast().constLast().time.optionalText();

    (kind == u"route" ? summary.routes : summary.tracks) += 1;
    summary.segments += int(trip.segments.size());
    for (const QSSegment& segment : std::as_const(trip.segments)) {
        summary.points += int(segment.size());
        for (const QSTripPoint& p : segment) {
            if (summary.hasElevation && summary.hasTime)
                break;
            summary.hasElevation = summary.hasElevation || p.ele.has_value();
            summary.hasTime = summary.hasTime || p.time.has_value();
        }
    }
    trips.append(std::move(trip));
}
