#include "state/PlaceListModel.h"

#include "state/AppState.h"

PlaceListModel::PlaceListModel(AppState* state, QObject* parent) : RecordListModel(state, parent)
{
    start(state->places());
    m_targetId = state->targetIdText();
    m_language = state->languageText();
    connect(state, &AppState::placesChanged, this, [this] { follow(this->state()->places(), DisplayNameRole); });
    connect(state, &AppState::placeChanged, this, &PlaceListModel::rowEdited);
    connect(state, &AppState::targetIdChanged, this, [this] {
        const QString previous = std::exchange(m_targetId, this->state()->targetIdText());
        idsChanged({previous, m_targetId}, IsTargetRole);
    });
    connect(state, &AppState::prefsChanged, this, [this] {
        if (std::exchange(m_language, this->state()->languageText()) != m_language)
            allRowsChanged(DisplayNameRole);
    });
}

QHash<int, QByteArray> PlaceListModel::roleNames() const
{
    return {{PlaceIdRole, "placeId"}, {NameRole, "name"},         {DisplayNameRole, "displayName"},
            {LatRole, "lat"},         {LonRole, "lon"},           {EleRole, "ele"},
            {HasElevationRole, "hasElevation"}, {SourceRole, "source"}, {IsTargetRole, "isTarget"}};
}

QSPlace PlaceListModel::at(int row) const
{
    const QSPlace* found = recordAt(state()->places(), row);
    return found ? *found : QSPlace{};
}

QVariant PlaceListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QSPlace* found = recordAt(state()->places(), index.row());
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
    case IsTargetRole: return !m_targetId.isEmpty() && place.id == m_targetId;
    }
    return {};
}
