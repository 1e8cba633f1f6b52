/*
 * Answers view queries straight from the document state's trips and keeps no rows of its own. The
 * constructor gives the base class the list and two ids to follow, with their change signals;
 * data() then looks up the trip for an index and picks one value by role.
 */
#include "state/TripListModel.h"

#include "state/DocumentState.h"

TripListModel::TripListModel(DocumentState* state, QObject* parent) : RecordListModel(state, DisplayNameRole, parent)
{
    followList(&DocumentState::trips, &DocumentState::tripsChanged, &DocumentState::tripChanged);
    // The member passed here is what data() compares for this role; nothing else in this class
    // assigns it.
    followMarkedId(m_activeTripId, &DocumentState::activeTripIdText, &DocumentState::activeTripIdChanged, IsActiveRole);
    followMarkedId(m_selectedTripId, &DocumentState::selectedTripIdText, &DocumentState::selectedTripIdChanged, IsSelectedRole);
}

QHash<int, QByteArray> TripListModel::roleNames() const
{
    // Replaces Qt's default names, so QML has "displayName" but no "display".
    return {{TripIdRole, "tripId"}, {NameRole, "name"}, {DisplayNameRole, "displayName"}, {StatusRole, "status"}, {SourceRole, "source"}, {KindRole, "kind"}, {ImportedFromRole, "importedFrom"}, {StartedAtRole, "startedAt"}, {EndedAtRole, "endedAt"}, {PointCountRole, "pointCount"}, {SegmentCountRole, "segmentCount"}, {IsActiveRole, "isActive"}, {IsSelectedRole, "isSelected"}};
}

QSTrip TripListModel::at(int row) const
{
    return copyAt(state()->trips(), row);
}

const QSTrip* TripListModel::tripAt(int row) const
{
    // Points into the state's list, so don't hold it across a change to the trips.
    return recordAt(state()->trips(), row);
}

QVariant TripListModel::data(const QModelIndex& index, int role) const
{
    const QSTrip* found = recordAt(state()->trips(), index);
    if (!found)
        return {};
    const QSTrip& trip = *found;
    switch (role) {
    case TripIdRole: return trip.id;
    case NameRole: return trip.name;
    case Qt::DisplayRole:
    case DisplayNameRole: return state()->tripDisplayName(trip);
    case StatusRole: return trip.statusText();
    case SourceRole: return trip.source;
    case KindRole: return trip.kind;
    case ImportedFromRole: return trip.importedFrom;
    case StartedAtRole: return trip.startedAtText();
    case EndedAtRole: return trip.endedAtText();
    case PointCountRole: return trip.pointCount();
    case SegmentCountRole: return trip.segmentCount();
    // A finished trip gives false even when its id matches.
    case IsActiveRole: return trip.status == QSTripStatus::active && trip.id == m_activeTripId;
    // Without the empty check, a trip with an empty id would show as selected when nothing is.
    case IsSelectedRole: return !m_selectedTripId.isEmpty() && trip.id == m_selectedTripId;
    }
    return {};
}
