#pragma once
// The recording filter: decides, fix by fix, whether a live position extends the recorded trip's
// last segment, opens a new segment, is skipped as too close to the last point, or is rejected as
// inaccurate or implausibly fast; and caps a recorded trip at its newest 10,000 points.
// Degrees, metres, seconds, metres per second. The caller (the recording control) keeps the
// session, passes the limits on every call and updates `pendingSplit` from the result.
// Thread rule: plain values and pure functions.

#include "model/Instant.h"
#include "model/QSTrip.h"

#include <QList>
#include <optional>

/// One live position as the filter sees it.
struct RecordingFix {
    double lat = 0;
    double lon = 0;
    std::optional<double> ele;  ///< metres above mean sea level, stored with the point; absent when the fix has none
    Instant time;
    std::optional<double> horizontalAccuracyM;  ///< absent: no accuracy test applies

    friend bool operator==(const RecordingFix&, const RecordingFix&) = default;
};

/// What one append did. The order of the cases is part of the record.
enum class RecordingAppendResult {
    appended,
    skipped,
    rejected,
    newSegment
};

struct RecordingSession {
    /// The limits the recording control passes on every call.
    static constexpr double defaultMaxAccuracy = 50;   // m
    static constexpr double defaultMinDistance = 3;    // m
    static constexpr double defaultGapInterval = 180;  // s
    static constexpr double defaultMaxSpeed = 7;       // m/s
    /// A recorded trip keeps at most this many points.
    static constexpr qsizetype maxPoints = 10'000;

    /// The next fix that is not rejected starts a new segment.
    bool pendingSplit = false;

    /// Offers `fix` to the trip's `segments`, changing them in place for `appended` and
    /// `newSegment`. Reads `pendingSplit` and never changes it. A fix whose latitude or longitude is
    /// not a finite number, or whose time cannot be written as a trip-point time, is rejected; a
    /// non-finite elevation is not stored.
    RecordingAppendResult append(const RecordingFix& fix, QList<QSSegment>& segments,
                                 double maxAccuracy, double minDistance, double gapInterval,
                                 double maxSpeed) const;

    /// The segments unchanged while they hold at most maxPoints points; beyond that, one segment of
    /// the newest maxPoints points (segment boundaries are lost).
    static QList<QSSegment> capPoints(const QList<QSSegment>& segments);

    friend bool operator==(const RecordingSession&, const RecordingSession&) = default;
};
