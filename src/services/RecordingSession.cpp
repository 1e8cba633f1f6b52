#include "services/RecordingSession.h"

#include "model/ISO8601Formatter.h"
#include "services/Geodesy.h"

#include <cmath>
#include <string_view>

namespace {

QSTripPoint pointFromFix(const RecordingFix& fix, std::string_view timeText)
{
    QSTripPoint point;
    point.lat = fix.lat;
    point.lon = fix.lon;
    if (fix.ele && std::isfinite(*fix.ele))
        point.ele = fix.ele;
    point.time = PointTime::fromUtf8(timeText);
    return point;
}

}  // namespace

RecordingAppendResult RecordingSession::append(const RecordingFix& fix, QList<QSSegment>& segments,
                                               double maxAccuracy, double minDistance,
                                               double gapInterval, double maxSpeed) const
{
    using R = RecordingAppendResult;

    // A position that is not a number would poison every distance and statistic of the trip and
    // could not be stored, nor could a time the formatter cannot write (not a number, or outside
    // the years 0000-9999): such a fix is treated like an inaccurate one.
    char timeBuffer[ISO8601Formatter::textLength];
    const std::string_view timeText = sharedISO8601Formatter().write(fix.time, timeBuffer);
    if (!std::isfinite(fix.lat) || !std::isfinite(fix.lon) || timeText.empty())
        return R::rejected;
    // An accuracy that is not a number cannot be shown to be within the limit.
    if (fix.horizontalAccuracyM
        && (std::isnan(*fix.horizontalAccuracyM) || *fix.horizontalAccuracyM > maxAccuracy))
        return R::rejected;

    const QSTripPoint* last = nullptr;
    if (!segments.isEmpty() && !segments.constLast().isEmpty())
        last = &segments.constLast().constLast();

    R result = R::appended;
    if (last) {
        Instant reference = fix.time;
        if (const auto read = last->time.instant())
            reference = *read;
        const double dt = fix.time - reference;
        if (dt >= gapInterval) {
            result = R::newSegment;
        } else {
            const double d = haversineDistance(last->lat, last->lon, fix.lat, fix.lon);
            if (d < minDistance)
                result = R::skipped;
            else if (dt > 0 && d / dt > maxSpeed)
                result = R::rejected;
        }
        if (pendingSplit && result != R::rejected)
            result = R::newSegment;
    }

    if (result == R::newSegment || (result == R::appended && segments.isEmpty()))
        segments.append(QSSegment{pointFromFix(fix, timeText)});
    else if (result == R::appended)
        segments.last().append(pointFromFix(fix, timeText));
    return result;
}

QList<QSSegment> RecordingSession::capPoints(const QList<QSSegment>& segments)
{
    qsizetype total = 0;
    for (const QSSegment& segment : segments)
        total += segment.size();
    if (total <= maxPoints)
        return segments;

    qsizetype toDrop = total - maxPoints;
    QSSegment newest;
    newest.reserve(maxPoints);
    for (const QSSegment& segment : segments) {
        if (toDrop >= segment.size()) {
            toDrop -= segment.size();
            continue;
        }
        newest.append(segment.sliced(toDrop));
        toDrop = 0;
    }
    return {newest};
}
