// SensorState: one notion of where the user is, the distance, bearing and height difference to a
// place from there, and saving a place where the user is.

#include "state/SensorState.h"
#include "services/Logging.h"

#include "state/ShellState.h"

#include "model/K.h"
#include "model/TextTable.h"
#include "model/TypedName.h"
#include "services/Geodesy.h"

#include <QUuid>
#include <cmath>

// Takes the first source that applies: the live fix outside sample mode, the end of the active
// trip, then the fixed sample point. The live branch carries no elevation, so a caller that needs
// a height must handle its absence.
SensorState::Position SensorState::currentPosition() const
{
    if (!m_document.isSampleMode() && m_locationAvailability == LocationAvailability::active && m_locationFix)
        return {m_locationFix->lat, m_locationFix->lon, std::nullopt};
    // Only the last segment counts: an empty one means the walk has not reached a point yet.
    if (const std::optional<QSTrip> trip = m_document.activeTrip(); trip && !trip->segments.isEmpty()
                                                                    && !trip->segments.constLast().isEmpty()) {
        const QSTripPoint& end = trip->segments.constLast().constLast();
        return {end.lat, end.lon, end.ele};
    }
    return {DocumentState::sampleLatitude, DocumentState::sampleLongitude, m_document.calibration().value_or(defaultElevationM)};
}

SensorState::Guidance SensorState::targetGuidance(const QSPlace& place) const
{
    // Without this test currentPosition() would fall back to the trip's end or the sample point,
    // and the guidance would start from a place where the user is not.
    if (!m_document.isSampleMode() && !liveLocationFix())
        return {};
    const Position from = currentPosition();
    return {haversineDistance(from.lat, from.lon, place.lat, place.lon),
            initialBearing(from.lat, from.lon, place.lat, place.lon)};
}

std::optional<double> SensorState::targetElevationDifference(const QSPlace& place) const
{
    if (m_document.isSampleMode()) {
        const Position from = currentPosition();
        if (!from.ele || !place.ele)
            return std::nullopt;
        // Positive when the place is higher: a place at 320 m seen from 300 m gives 20.
        return *place.ele - *from.ele;
    }
    // Outside sample mode the user's height comes from the anchor and the barometer; the
    // calibration and the default are not used, so without an anchor there is no difference to
    // give.
    if (!m_document.gpsAnchor() || !place.ele)
        return std::nullopt;
    return *place.ele - m_document.gpsAnchor()->estimatedAltitude(currentPressureHPA());
}

// Unlike liveLocationFix() this ignores sample mode, so callers must test that themselves.
std::optional<LocationFix> SensorState::usableLiveFix() const
{
    // A position that is not a number would end up in the document; treat it as no fix at all.
    if (m_locationAvailability != LocationAvailability::active || !m_locationFix
        || !std::isfinite(m_locationFix->lat) || !std::isfinite(m_locationFix->lon))
        return std::nullopt;
    return m_locationFix;
}

void SensorState::beginSavePlace(bool allowSample)
{
    // Stays true in sample mode, and also when there is no fix but the caller accepts the sample
    // position. With a usable fix the caller's own choice is passed on, which matters if the fix
    // is lost before saving.
    bool allows = true;
    if (!m_document.isSampleMode()) {
        if (usableLiveFix()) {
            allows = allowSample;
        } else if (!allowSample) {
            m_shell.setDialog(QSDialog::saveNeedsFix());
            return;
        }
    }
    m_shell.setSavePlaceAllowsSample(allows);
    m_shell.setSavePlaceName(m_document.nextDefaultPlaceName());
    m_shell.setShowsSavePlace(true);
}

void SensorState::savePlace(const QString& name)
{
    const bool sample = m_document.isSampleMode();
    const std::optional<LocationFix> fix = usableLiveFix();
    // Checked again here because the fix may have gone since beginSavePlace(). Without permission
    // to use the sample position, the save ends with the dialog and nothing is stored.
    if (!sample && !fix && !m_shell.savePlaceAllowsSample()) {
        m_shell.setShowsSavePlace(false);
        m_shell.setDialog(QSDialog::saveNeedsFix());
        return;
    }
    QString trimmed = name.trimmed();
    // A name of spaces alone counts as empty and gets the default name.
    if (trimmed.isEmpty())
        trimmed = m_document.nextDefaultPlaceName();

    QSPlace place;
    place.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // Cut after trimming, so surrounding spaces do not use up the character limit.
    place.name = firstCharacters(trimmed, DocumentState::nameCharacterLimit);
    // Sample mode wins even when a live fix exists. A recorded place takes only latitude and
    // longitude from the fix; its elevation is not set here.
    if (!sample && fix) {
        place.lat = fix->lat;
        place.lon = fix->lon;
        place.source = QStringLiteral("recorded");
    } else {
        place.lat = DocumentState::sampleLatitude;
        place.lon = DocumentState::sampleLongitude;
        place.ele = defaultElevationM;
        place.source = QStringLiteral("sample");
    }
    m_document.appendPlace(place);
    // The permission covers one save, so it is withdrawn once the place is stored.
    m_shell.setSavePlaceAllowsSample(false);
    m_shell.showToast(::tr(m_document.prefs().language, K::placeSaved));
}
