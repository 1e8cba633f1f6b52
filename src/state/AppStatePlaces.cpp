// The saved places and the target: saving the current position, renaming, deleting, choosing the
// target, and the names the screens show.

#include "state/AppState.h"

#include "model/K.h"
#include "model/TextTable.h"
#include "model/TypedName.h"

#include <QUuid>
#include <cmath>

namespace {

QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

}  // namespace

std::optional<LocationFix> AppState::usableLiveFix() const
{
    // A position that is not a number would end up in the document; treat it as no fix at all.
    if (m_locationAvailability != LocationAvailability::active || !m_locationFix
        || !std::isfinite(m_locationFix->lat) || !std::isfinite(m_locationFix->lon))
        return std::nullopt;
    return m_locationFix;
}

std::optional<QSPlace> AppState::targetPlace() const
{
    if (!m_targetId)
        return std::nullopt;
    for (const QSPlace& place : m_places)
        if (place.id == *m_targetId)
            return place;
    return std::nullopt;
}

QString AppState::placeDisplayName(const QSPlace& place) const
{
    if (!place.name.isEmpty())
        return shownName(place.name);
    const qsizetype index = firstEqual(m_places, m_placeRows, place);
    return ::tr(m_prefs.language, K::defaultPlaceName, u"n", QString::number(index < 0 ? 1 : index + 1));
}

QString AppState::nextDefaultPlaceName() const
{
    return ::tr(m_prefs.language, K::defaultPlaceName, {{QStringLiteral("n"), QString::number(m_places.size() + 1)}});
}

void AppState::beginSavePlace(bool allowSample)
{
    bool allows = true;
    if (!isSampleMode()) {
        if (usableLiveFix()) {
            allows = allowSample;
        } else if (!allowSample) {
            setDialog(QSDialog::saveNeedsFix());
            return;
        }
    }
    m_savePlaceAllowsSample = allows;
    setSavePlaceName(nextDefaultPlaceName());
    setShowsSavePlace(true);
}

void AppState::savePlace(const QString& name)
{
    const bool sample = isSampleMode();
    const std::optional<LocationFix> fix = usableLiveFix();
    if (!sample && !fix && !m_savePlaceAllowsSample) {
        setShowsSavePlace(false);
        setDialog(QSDialog::saveNeedsFix());
        return;
    }
    QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        trimmed = nextDefaultPlaceName();

    QSPlace place;
    place.id = newId();
    place.name = firstCharacters(trimmed, nameCharacterLimit);
    if (!sample && fix) {
        place.lat = fix->lat;
        place.lon = fix->lon;
        place.source = QStringLiteral("recorded");
    } else {
        place.lat = sampleLatitude;
        place.lon = sampleLongitude;
        place.ele = defaultElevationM;
        place.source = QStringLiteral("sample");
    }
    m_places.append(place);
    emit placesChanged();
    persist();
    m_savePlaceAllowsSample = false;
    showToast(::tr(m_prefs.language, K::placeSaved));
}

void AppState::toggleTarget(const QSPlace& place)
{
    if (m_targetId && *m_targetId == place.id) {
        setTargetId(std::nullopt);
        showToast(::tr(m_prefs.language, K::targetCleared));
    } else {
        setTargetId(place.id);
        showToast(::tr(m_prefs.language, K::targetSet));
    }
}

void AppState::beginSelectingTargetFromHome()
{
    if (m_selectedTab != MainTab::places)
        setSelectedTab(MainTab::places);
}

void AppState::deletePlace(const QSPlace& place)
{
    // The caller may pass an element of the list being replaced: keep only its id.
    const QString id = place.id;
    QList<QSPlace> kept = m_places;
    kept.removeIf([&](const QSPlace& p) { return p.id == id; });
    setPlaces(kept);
    if (m_targetId && *m_targetId == id)
        setTargetId(std::nullopt);
    showToast(::tr(m_prefs.language, K::placeDeleted));
}

void AppState::renamePlace(const QSPlace& place, const QString& name)
{
    // By id: the place may have been changed in another way while the dialog was open, and the
    // rename must still land on it.
    const auto it = std::find_if(m_places.cbegin(), m_places.cend(), [&](const QSPlace& p) { return p.id == place.id; });
    if (it == m_places.cend())
        return;
    const qsizetype row = it - m_places.cbegin();
    m_places[row].name = firstCharacters(name, nameCharacterLimit);
    emit placeChanged(int(row));
    persist();
    showToast(::tr(m_prefs.language, K::placeRenamed));
}
