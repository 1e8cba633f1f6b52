/*
 * Presents the shared trips model newest first with one source row left out, and adds three roles
 * worked out from the trip behind each row. setState supplies both the source model and the state
 * parts that data() reads. Sorting, filtering and the statistics cache all work with source rows,
 * so a proxy row is mapped back before its trip or length is looked up.
 */
#include "screens/field/FieldOlderTripList.h"

#include "screens/field/FieldRoutePaintedItem.h"
#include "screens/field/FieldTrailSummary.h"
#include "screens/field/FieldTripStatsCache.h"
#include "screens/field/FieldTripText.h"
#include "state/DocumentState.h"
#include "state/SensorState.h"
#include "state/TripListModel.h"

#include <QTimeZone>

FieldOlderTripList::FieldOlderTripList(FieldTripStatsCache& cache, QObject* parent)
    : QSortFilterProxyModel(parent), m_cache(cache)
{
    setDynamicSortFilter(true);
    connect(this, &QAbstractItemModel::rowsInserted, this, &FieldOlderTripList::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &FieldOlderTripList::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &FieldOlderTripList::countChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &FieldOlderTripList::countChanged);
    // The description holds the display name: the trips model tells of a new numbering by that
    // role alone, and the description follows it.
    connect(this, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last, const QList<int>& roles) {
                // The signal sent here comes back to this lambda, but it carries no display name
                // role, so it ends there.
                if (roles.contains(TripListModel::DisplayNameRole) && !roles.contains(AccessibleDescriptionRole))
                    emit dataChanged(first, last, {AccessibleDescriptionRole});
            });
}

void FieldOlderTripList::setState(const StateParts* state)
{
    const std::optional<StateParts> next = state ? std::optional<StateParts>(*state) : std::nullopt;
    // A null state still goes on while a source model is set, so that the model is let go.
    if (m_state == next && (next || !sourceModel()))
        return;
    // Stored before the source model is set, because the reset lets views call data(), which reads
    // it.
    m_state = next;
    setSourceModel(state ? state->document().tripList() : nullptr);
    // The proxy keeps the source order until it is given a sort column. Ascending order is meant
    // here, since lessThan already puts newer trips first.
    sort(0);
}

void FieldOlderTripList::setLatestRow(qsizetype row)
{
    if (row == m_latestRow)
        return;
    m_latestRow = row;
    invalidateFilter();
}

void FieldOlderTripList::detailsChanged()
{
    // With no rows the last index would be row -1, so nothing is sent.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {DetailRole, AccessibleDescriptionRole});
}

const QSTrip* FieldOlderTripList::tripAt(int sourceRow) const
{
    // The trip the source row shows: while the source tells of a change the state's list may
    // already be the new one, with other trips at these positions.
    const auto* trips = qobject_cast<const TripListModel*>(sourceModel());
    return trips ? trips->tripAt(sourceRow) : nullptr;
}

QHash<int, QByteArray> FieldOlderTripList::roleNames() const
{
    QHash<int, QByteArray> names = QSortFilterProxyModel::roleNames();
    names.insert(DetailRole, "detail");
    names.insert(RouteRole, "route");
    names.insert(AccessibleDescriptionRole, "accessibleDescription");
    return names;
}

QVariant FieldOlderTripList::data(const QModelIndex& index, int role) const
{
    if (role != DetailRole && role != RouteRole && role != AccessibleDescriptionRole)
        return QSortFilterProxyModel::data(index, role);
    const int sourceRow = mapToSource(index).row();
    const QSTrip* trip = tripAt(sourceRow);
    if (!trip)
        return {};
    if (role == RouteRole)
        return QVariant::fromValue(FieldRouteData{trip->segments});
    // A trip was found, so a source model is set, and setState stored m_state along with it.
    const QSPreferences& prefs = m_state->document().prefs();
    if (role == AccessibleDescriptionRole)
        return FieldTripText::accessibleDescription(m_state->document().tripDisplayName(*trip), prefs.language);
    return FieldTripText::rowDetail(*trip, m_cache.statsOf(sourceRow, *trip).length, prefs.language,
                                    prefs.units, m_state->sensors().timeZone());
}

bool FieldOlderTripList::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QSTrip* a = tripAt(left.row());
    const QSTrip* b = tripAt(right.row());
    if (!a || !b)
        return left.row() < right.row();
    const double da = FieldTrailSummary::sortDate(*a), db = FieldTrailSummary::sortDate(*b);
    // The newer trip counts as the lesser one: dates 300 and 200 give true, which puts 300 above
    // 200.
    if (da != db)
        return da > db;               // newer first
    return left.row() < right.row();  // stable: the stored order
}

bool FieldOlderTripList::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    // m_latestRow is a position in the source, so it must be set again when trips move there; -1
    // matches no row and leaves nothing out.
    return sourceRow != m_latestRow;
}
