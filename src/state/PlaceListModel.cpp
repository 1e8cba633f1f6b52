/*
 * Presents the document's places to the views, one row per place. The base class holds the row ids
 * and reports changes, while data() and at() read each place from the state's current list, so no
 * place is stored here. Only the target's id is kept besides.
 */
#include "state/PlaceListModel.h"

#include "state/DocumentState.h"

PlaceListModel::PlaceListModel(DocumentState* state, QObject* parent) : RecordListModel(state, DisplayNameRole, parent)
{
    followList(&DocumentState::places, &DocumentState::placesChanged, &DocumentState::placeChanged);
    // The base class keeps a reference to m_targetId and updates it before announcing the old and
    // new target rows, so data() already compares with the new id.
    followMarkedId(m_targetId, &DocumentState::targetIdText, &DocumentState::targetIdChanged, IsTargetRole);
}

QHash<int, QByteArray> PlaceListModel::roleNames() const
{
    return {{PlaceIdRole, "placeId"}, {NameRole, "name"}, {DisplayNameRole, "displayName"}, {LatRole, "lat"}, {LonRole, "lon"}, {EleRole, "ele"}, {HasElevationRole, "hasElevation"}, {SourceRole, "source"}, {IsTargetRole, "isTarget"}};
}

QSPlace PlaceListModel::at(int row) const
{
    return copyAt(state()->places(), row);
}

QVariant PlaceListModel::data(const QModelIndex& index, int role) const
{
    const QSPlace* found = recordAt(state()->places(), index);
    if (!found)
        return {};
    const QSPlace& place = *found;
    switch (role) {
    case PlaceIdRole: return place.id;
    case NameRole: return place.name;
    case Qt::DisplayRole:
    case DisplayNameRole: return state()->placeDisplayName(place);
    case LatRole: return place.lat;
    case LonRole: return place.lon;
    case EleRole: return place.elevationOrNaN();
    case HasElevationRole: return place.hasElevation();
    case SourceRole: return place.source;
    // With no target the held id is empty; the first test keeps a place with an empty id from
    // matching it.
    case IsTargetRole: return !m_targetId.isEmpty() && place.id == m_targetId;
    }
    return {};
}
