// SensorState: the fused elevation. A good fix becomes a GPS anchor (or replaces one) by the decision
// ladder below; the barometer carries the anchor forward; the user can type a reference elevation.

#include "state/SensorState.h"
#include "services/Logging.h"

#include "state/ShellState.h"

#include "model/Formatters.h"
#include "model/K.h"
#include "model/TextTable.h"
#include "services/Geodesy.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kMaxCandidateVerticalAccuracyM = 50.0;
constexpr double kStandardPressureHPA = 1013.25;
constexpr double kRejectDisagreementM = 120.0;
constexpr double kReplaceDistanceM = 2000.0;
constexpr double kReplaceDisagreementM = 50.0;
constexpr double kReplaceBarometricChangeM = 3.0;
constexpr double kReplaceAgeSeconds = 21600.0;

// Keeps a computed altitude inside the range that setReferenceElevation() also enforces on typed
// values.
double clampElevation(double metres)
{
    return std::clamp(metres, ElevationFusion::minElevationM, ElevationFusion::maxElevationM);
}

// An absent value passes, because an anchor may lack its pressure or its merged values; only a
// present NaN or infinity fails.
bool isFinite(std::optional<double> value) { return !value || std::isfinite(*value); }

// The stored document refuses non-finite numbers, and a save that fails to encode is lost: an
// anchor must be whole before it is written.
bool isFinite(const ElevationAnchor& a)
{
    return std::isfinite(a.lat) && std::isfinite(a.lon) && std::isfinite(a.geoidM) && std::isfinite(a.altitudeMSL)
           && std::isfinite(a.accuracy) && std::isfinite(a.timestamp.secondsSince1970) && isFinite(a.pressureHPA)
           && isFinite(a.mergedFromMSL) && isFinite(a.mergedFromPressureHPA);
}

// A pressure only when it is a number; the providers promise that, the document depends on it.
std::optional<double> finiteOrNone(std::optional<double> value)
{
    return value && std::isfinite(*value) ? value : std::nullopt;
}
}  // namespace

// The anchor wins over the typed calibration, and the calibration over the default. With an
// anchor, the current pressure is passed along so that the estimate can follow the barometer
// between fixes.
double SensorState::fusedElevation() const
{
    if (m_document.gpsAnchor())
        return m_document.gpsAnchor()->estimatedAltitude(currentPressureHPA());
    return m_document.calibration().value_or(defaultElevationM);
}

// Called for each delivered fix, even an unchanged one. The time is read once, so the candidate's
// timestamp and the refresh interval are judged against the same instant.
void SensorState::considerGPSAnchor(const LocationFix& fix)
{
    if (!fusionIsOn())
        return;
    if (!m_loggedGeoidStatus) {
        m_loggedGeoidStatus = true;
        qCInfo(lcDiag, "fused-elevation geoid loaded rows=%ld cols=%ld", long(m_geoidGrid->height()),
               long(m_geoidGrid->width()));
    }
    const Instant at = now();
    applyFusionDecision(decideGPSAnchor(fix, at), at);
}

// Decides without writing anything: first it builds a candidate from the fix, then compares it
// with what the present anchor predicts. Only a replace decision has an effect in
// applyFusionDecision(); keep and reject both leave the document as it is.
ElevationFusion::Decision SensorState::decideGPSAnchor(const LocationFix& fix, Instant at) const
{
    using ElevationFusion::Decision;
    const std::optional<double> pressure = finiteOrNone(currentPressureHPA());

    std::optional<ElevationAnchor> candidate;
    const std::optional<double> vAcc = fix.verticalAccuracy;
    // The comparisons are false for NaN, so a vertical accuracy that is not a number gives none.
    if (fix.altitudeEllipsoid && vAcc && *vAcc >= 0 && *vAcc <= kMaxCandidateVerticalAccuracyM && m_geoidGrid) {
        const double undulation = m_geoidGrid->undulation(fix.lat, fix.lon);
        // The fix gives height above the ellipsoid, so the geoid's height there is subtracted to
        // get height above sea level. For example, 148 m with an undulation of 48 m gives 100 m.
        const double msl = *fix.altitudeEllipsoid - undulation;
        if (std::isfinite(msl) && std::isfinite(fix.lat) && std::isfinite(fix.lon)) {
            ElevationAnchor c;
            c.lat = fix.lat;
            c.lon = fix.lon;
            c.geoidM = undulation;
            c.altitudeMSL = clampElevation(msl);
            c.accuracy = *vAcc;
            c.timestamp = at;
            c.pressureHPA = pressure;
            c.source = QStringLiteral("gps");
            candidate = c;
        }
    }

    const std::optional<ElevationAnchor>& anchor = m_document.gpsAnchor();
    // Without a candidate there is nothing to compare, so an existing anchor stays however old it
    // is.
    if (!candidate)
        return anchor ? Decision::keep() : Decision::reject();
    // The first usable candidate is taken as it is, since there is no prediction to test it
    // against.
    if (!anchor)
        return Decision::replace(*candidate);

    // An anchor stored without a pressure is compared from the standard one. Without a current
    // pressure p0 is compared with itself, so that a silent barometer brings no height change of
    // its own into the prediction.
    const double p0 = anchor->pressureHPA.value_or(kStandardPressureHPA);
    const std::optional<double> rise = ElevationFusion::relativeAltitude(pressure.value_or(p0), p0);
    const double predicted = anchor->altitudeMSL + rise.value_or(0.0);
    // The distance between the new GPS height and the anchor carried forward. With an anchor at
    // 100 m and a rise of 5 m the prediction is 105 m, so a candidate at 160 m disagrees by 55 m:
    // not enough to reject, but enough to replace.
    const double disagreement = std::abs(candidate->altitudeMSL - predicted);

    // Written as a negated <= so that NaN is rejected too. It comes before the replace tests, so a
    // candidate more than 120 m off is refused however far away or old the anchor is.
    if (!(disagreement <= kRejectDisagreementM))
        return Decision::reject();
    // From here each test alone is enough to replace. Over 2 km away a new anchor is taken even
    // when the heights agree.
    if (haversineDistance(anchor->lat, anchor->lon, candidate->lat, candidate->lon) > kReplaceDistanceM)
        return Decision::replace(*candidate);
    if (disagreement > kReplaceDisagreementM)
        return Decision::replace(*candidate);
    // Limits how far the barometer alone carries an anchor: after more than 3 m up or down, an
    // acceptable fix takes over.
    if (rise && std::abs(*rise) > kReplaceBarometricChangeM)
        return Decision::replace(*candidate);
    if (at - anchor->timestamp > kReplaceAgeSeconds)
        return Decision::replace(*candidate);
    // Reached when nothing has moved enough: for example 500 m away, 20 m of disagreement, a 2 m
    // rise and an anchor one hour old, against the six-hour limit.
    return Decision::keep();
}

void SensorState::applyFusionDecision(const ElevationFusion::Decision& decision, Instant at)
{
    if (decision.kind() != ElevationFusion::Decision::Kind::replace || !decision.anchor())
        return;
    const ElevationAnchor& candidate = *decision.anchor();
    const auto gps = QStringLiteral("gps");
    // Spaces out GPS-to-GPS replacements by the policy's interval, 20 seconds as the constructor
    // sets it: a candidate arriving 12 seconds after the last anchor is dropped. A manual anchor
    // is not covered, so a replace decision takes effect on it at once.
    if (m_document.gpsAnchor() && m_document.gpsAnchor()->source == gps && candidate.source == gps
        && at - m_document.gpsAnchor()->timestamp < m_elevationPolicy.minRefreshInterval)
        return;
    if (!isFinite(candidate))
        return;
    m_document.placeGpsAnchor(candidate);
    qCInfo(lcDiag, "fused-elevation anchor set msl=%f geoid=%f vAcc=%f src=%s", candidate.altitudeMSL,
           candidate.geoidM, candidate.accuracy, qUtf8Printable(candidate.source));
}

// Only writes to the log; the anchor is left alone, and the user sees drift through
// elevationSourceNote().
void SensorState::checkElevationDrift(double pressureHPA)
{
    if (!m_elevationPolicy.enabled || !m_document.gpsAnchor())
        return;
    if (ElevationFusion::isDrifting(m_document.gpsAnchor(), pressureHPA))
        qCInfo(lcDiag, "fused-elevation drift suspect at p=%f", pressureHPA);
}

// Gives no note unless an anchor, the fusion policy, the geoid grid and a location provider are
// all present.
std::optional<QString> SensorState::elevationSourceNote() const
{
    if (!m_document.gpsAnchor() || !m_elevationPolicy.enabled || !m_geoidGrid || !m_locationProvider)
        return std::nullopt;
    const std::optional<double> pressure = currentPressureHPA();
    const Instant at = now();
    const Lang lang = m_document.prefs().language;
    switch (ElevationFusion::anchorStatus(m_document.gpsAnchor(), pressure, at)) {
    case ElevationFusion::AnchorStatus::none:
        return std::nullopt;
    case ElevationFusion::AnchorStatus::fresh:
        if (m_document.gpsAnchor()->source == QStringLiteral("manual"))
            return ::tr(lang, K::fusedManualLabel);
        return ::tr(lang, pressure ? K::fusedGpsLabel : K::fusedGpsNoBaroLabel);
    case ElevationFusion::AnchorStatus::drifting:
        return ::tr(lang, K::fusedDriftNote);
    case ElevationFusion::AnchorStatus::aged: {
        // Whole minutes, rounded down: 3599 seconds shows as 59. The lower bound keeps the age
        // from going negative if the clock was set back after the anchor was made.
        const double minutes = std::max(0.0, std::trunc((at - m_document.gpsAnchor()->timestamp) / 60.0));
        return ::tr(lang, K::fusedAgedNote,
                    {{QStringLiteral("time"), formatClockTime(m_document.gpsAnchor()->timestamp, m_timeZone)},
                     {QStringLiteral("mins"), QString::number(static_cast<long long>(minutes))}});
    }
    }
    return std::nullopt;
}

void SensorState::setReferenceElevation(double metres)
{
    // NaN needs its own test, because both range comparisons are false for it.
    if (!std::isfinite(metres) || metres < ElevationFusion::minElevationM || metres > ElevationFusion::maxElevationM) {
        m_shell.showToast(::tr(m_document.prefs().language, K::referenceRangeError));
        return;
    }
    // With fusion running and an anchor present, the typed height becomes a manual anchor that the
    // barometer can carry on from; otherwise it is stored as the plain calibration.
    if (fusionIsOn() && m_locationProvider && m_document.gpsAnchor()) {
        ElevationAnchor manual = *m_document.gpsAnchor();
        // Remembers the GPS height and pressure being overridden. A second manual entry skips this
        // and keeps the copied values, so they still describe the last GPS anchor and not the
        // first typed height.
        if (manual.source == QStringLiteral("gps")) {
            manual.mergedFromMSL = m_document.gpsAnchor()->altitudeMSL;
            manual.mergedFromPressureHPA = m_document.gpsAnchor()->pressureHPA;
        }
        manual.altitudeMSL = clampElevation(metres);
        const std::optional<double> pressure = finiteOrNone(currentPressureHPA());
        // Falls back to the old anchor's pressure when the barometer gives no usable number.
        manual.pressureHPA = pressure ? pressure : m_document.gpsAnchor()->pressureHPA;
        manual.timestamp = now();
        manual.source = QStringLiteral("manual");
        if (isFinite(manual))
            m_document.setGpsAnchor(manual);
    } else {
        m_document.setCalibration(metres);
    }
    m_shell.showToast(::tr(m_document.prefs().language, K::referenceUpdated));
}

void SensorState::restoreOriginalElevation()
{
    // With the calibration cleared, fusedElevation() returns the default height when there is no
    // anchor.
    m_document.setCalibration(std::nullopt);
    m_shell.showToast(::tr(m_document.prefs().language, K::originalRestored));
}
