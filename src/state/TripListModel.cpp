#include "state/TripListModel.h"

#include "state/AppState.h"

TripListModel::TripListModel(AppState* state, QObject* parent) : RecordListModel(state, parent)
{
    start(state->trips());
    m_activeTripId = state->activeTripIdText();
    m_selectedTripId = state->selectedTripIdText();
    m_language = state->languageText();
    connect(state, &AppState::tripsChanged, this, [this] { follow(this->state()->trips(), DisplayNameRole); });
    connect(state, &AppState::tripChanged, this, &TripListModel::rowEdited);
    connect(state, &AppState::activeTripIdChanged, this, [this] {
        const QString previous = std::exchange(m_activeTripId, this->state()->activeTripIdText());
        idsChanged({previous, m_activeTripId}, IsActiveRole);
    });
    connect(state, &AppState::selectedTripIdChanged, this, [this] {
        const QString previous = std::exchange(m_selectedTripId, this->state()->selectedTripIdText());
        idsChanged({previous, m_selectedTripId}, IsSelectedRole);
    });
    connect(state, &AppState::prefsChanged, this, [this] {
        if (std::exchange(m_language, this->state()->languageText()) != m_language)
            allRowsChanged(DisplayNameRole);
    });
}

QHash<int, QByteArray> TripListModel::roleNames() const
{
    return {{TripIdRole, "tripId"},           {NameRole, "name"},           {DisplayNameRole, "displayName"},
            {StatusRole, "status"},           {SourceRole, "source"},       {KindRole, "kind"},
            {ImportedFromRole, "importedFrom"}, {StartedAtRole, "startedAt"}, {EndedAtRole, "endedAt"},
            {PointCountRole, "pointCount"},   {SegmentCountRole, "segmentCount"}, {IsActiveRole, "isActive"},
            {IsSelectedRole, "isSelected"}};
}

QSTrip TripListModel::at(int row) const
{
    const QSTrip* found = recordAt(state()->trips(), row);
    return found ? *found : QSTrip{};
}

QVariant TripListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QSTrip* found = recordAt(state()->trips(), index.row());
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
    case IsActiveRole: return trip.status == QSTripStatus::active && trip.id == m_activeTripId;
    case IsSelectedRole: return !m_selectedTripId.isEmpty() && trip.id == m_selectedTripId;
    }
    return {};
}
