// The saved places and the target: renaming, deleting, choosing the target, and the names the
// screens show.

#include "state/DocumentState.h"
#include "services/Logging.h"

#include "state/ShellState.h"

#include "model/K.h"
#include "model/TextTable.h"
#include "model/TypedName.h"

#include <QUuid>
#include <cmath>

std::optional<QSPlace> DocumentState::targetPlace() const
{
    if (!m_targetId)
        return std::nullopt;
    for (const QSPlace& place : m_places)
        if (place.id == *m_targetId)
            return place;
    return std::nullopt;
}

QString DocumentState::placeDisplayName(const QSPlace& place) const
{
    if (!place.name.isEmpty())
        return shownName(place.name);
    const qsizetype index = firstEqual(m_places, m_placeRows, place);
    return ::tr(m_prefs.language, K::defaultPlaceName, u"n", QString::number(index < 0 ? 1 : index + 1));
}

QString DocumentState::nextDefaultPlaceName() const
{
    return ::tr(m_prefs.language, K::defaultPlaceName, {{QStringLiteral("n"), QString::number(m_places.size() + 1)}});
}

void DocumentState::toggleTarget(const QSPlace& place)
{
    if (m_targetId && *m_targetId == place.id) {
        setTargetId(std::nullopt);
        m_shell.showToast(::tr(m_prefs.language, K::targetCleared));
    } else {
        setTargetId(place.id);
        m_shell.showToast(::tr(m_prefs.language, K::targetSet));
    }
}

void DocumentState::deletePlace(const QSPlace& place)
{
    // The caller may pass an element of the list being replaced: keep only its id.
    const QString id = place.id;
    QList<QSPlace> kept = m_places;
    kept.removeIf([&](const QSPlace& p) { return p.id == id; });
    setPlaces(kept);
    if (m_targetId && *m_targetId == id)
        setTargetId(std::nullopt);
    m_shell.showToast(::tr(m_prefs.language, K::placeDeleted));
}

void DocumentState::renamePlace(const QSPlace& place, const QString& name)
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
    m_shell.showToast(::tr(m_prefs.language, K::placeRenamed));
}
