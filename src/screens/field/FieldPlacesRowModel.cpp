/*
 * Keeps the places page's rows as two parallel lists, the typed rows and their record ids, and
 * answers the view from them together with the page's current state. rebuild() makes both lists
 * anew and compares row keys with the old ones, so that the view sees a small removal and
 * insertion rather than a reset. Texts are not stored: data() finds the record again at each read,
 * so the other change methods just announce which rows and roles to read again.
 */
#include "screens/field/FieldPlacesRowModel.h"

#include "screens/field/FieldPlacesViewModel.h"
#include "screens/field/FieldRouteArt.h"
#include "screens/field/FieldTripText.h"
#include "state/DocumentState.h"
#include "state/SensorState.h"
#include "state/StateParts.h"

#include <algorithm>

using FieldPlacesRows::Kind;
using FieldPlacesRows::Row;

namespace {

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::heading: return QStringLiteral("heading");
    case Kind::sourceLine: return QStringLiteral("sourceLine");
    case Kind::targetCard: return QStringLiteral("targetCard");
    case Kind::groupLabel: return QStringLiteral("groupLabel");
    case Kind::place: return QStringLiteral("place");
    case Kind::route: return QStringLiteral("route");
    case Kind::emptyCard: return QStringLiteral("emptyCard");
    }
    return {};
}

/// What makes a row the same row across a rebuild: its kind and its record. The target card and
/// the group labels stay themselves when their target or title changes.
QString keyOf(const Row& row, const QString& recordId)
{
    // The kind is part of the key, so a place and a trip with the same id stay different rows.
    if (row.kind == Kind::place || row.kind == Kind::route)
        return kindName(row.kind) + u':' + recordId;
    // The places label has the same key under either of its two titles, so setting or clearing a
    // target does not replace it.
    if (row.kind == Kind::groupLabel)
        return kindName(row.kind) + QLatin1String(row.title == K::routesSection ? ":routes" : ":places");
    return kindName(row.kind);
}

template <typename Record>
const Record* findRecord(const QList<Record>& list, qsizetype index, const QString& id)
{
    // The stored index is tried first and counts only if the id there still matches. Otherwise the
    // list is searched, and a record that is gone gives null. The pointer leads into the list and
    // must not be kept across a change to it.
    if (index >= 0 && index < list.size() && list.at(index).id == id)
        return &list.at(index);
    const auto it = std::find_if(list.cbegin(), list.cend(), [&id](const Record& r) { return r.id == id; });
    return it == list.cend() ? nullptr : &*it;
}

}  // namespace

FieldPlacesRowModel::FieldPlacesRowModel(FieldPlacesViewModel& page) : QAbstractListModel(&page), m_page(page) {}

int FieldPlacesRowModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QHash<int, QByteArray> FieldPlacesRowModel::roleNames() const
{
    return {
        {KindRole, "kind"},
        {RowKeyRole, "rowKey"},
        {RecordIdRole, "recordId"},
        {TitleRole, "title"},
        {CountRole, "count"},
        {DetailRole, "detail"},
        {AccessibleNameRole, "accessibleName"},
        {AccessibleDescriptionRole, "accessibleDescription"},
        {IsFirstRole, "isFirst"},
        {IsLastRole, "isLast"},
        {RouteRole, "route"},
    };
}

const QSPlace* FieldPlacesRowModel::placeOf(int row) const
{
    const StateParts* state = m_page.parts();
    if (!state)
        return nullptr;
    // m_rows and m_ids have the same length and order, so one row number serves both.
    return findRecord(state->document().places(), m_rows.at(row).index, m_ids.at(row));
}

const QSTrip* FieldPlacesRowModel::tripOf(int row) const
{
    const StateParts* state = m_page.parts();
    if (!state)
        return nullptr;
    return findRecord(state->document().trips(), m_rows.at(row).index, m_ids.at(row));
}

QVariant FieldPlacesRowModel::data(const QModelIndex& index, int role) const
{
    // The range test relies on the Role values running without a gap from KindRole to RouteRole.
    if (!index.isValid() || index.row() >= m_rows.size() || role < KindRole || role > RouteRole)
        return {};
    const int row = index.row();
    const Row& r = m_rows.at(row);
    // These roles need no record, so they are answered even when the place or trip can no longer
    // be found.
    switch (role) {
    case KindRole: return kindName(r.kind);
    case RowKeyRole: return keyOf(r, m_ids.at(row));
    case RecordIdRole: return m_ids.at(row);
    // A group label's index holds the number of rows under it, not a position in a list.
    case CountRole: return r.kind == Kind::groupLabel ? int(r.index) : 0;
    case IsLastRole: return r.last;
    case IsFirstRole:
        return (r.kind == Kind::place || r.kind == Kind::route) && row > 0
               && m_rows.at(row - 1).kind == Kind::groupLabel;
    default: break;
    }

    if (r.kind == Kind::groupLabel)
        return role == TitleRole ? m_page.text(r.title) : QVariant(QString());
    if (r.kind == Kind::route) {
        const QSTrip* trip = tripOf(row);
        // A trip that is gone gives an empty route rather than an empty string, so the value keeps
        // its type.
        if (role == RouteRole)
            return QVariant::fromValue(trip ? FieldRouteData{trip->segments} : FieldRouteData{});
        if (!trip)
            return QString();
        // tripOf returns null without a state, so parts() can be dereferenced once a trip was
        // found. The same holds for placeOf below.
        const StateParts& state = *m_page.parts();
        if (role == TitleRole)
            return state.document().tripDisplayName(*trip);
        if (role == AccessibleDescriptionRole)
            return FieldTripText::accessibleDescription(state.document().tripDisplayName(*trip), m_page.language());
        if (role == DetailRole) {
            // The trip's position now, taken from its address in the list. The row's own index may
            // be out of date if the list moved, and would then ask the cache about the wrong
            // position.
            const qsizetype at = trip - state.document().trips().constData();
            return FieldTripText::rowDetail(*trip, m_stats.statsOf(at, *trip).length, m_page.language(),
                                            state.document().prefs().units, state.sensors().timeZone());
        }
        return QString();
    }
    if (role == RouteRole)
        return QVariant::fromValue(FieldRouteData{});
    if (r.kind != Kind::place && r.kind != Kind::targetCard)
        return QString();
    const QSPlace* place = placeOf(row);
    if (!place)
        return QString();
    const StateParts& state = *m_page.parts();
    const Lang lang = m_page.language();
    switch (role) {
    case TitleRole: return state.document().placeDisplayName(*place);
    case DetailRole: {
        const bool available = m_page.positionAvailable();
        const SensorState::Guidance guidance = state.sensors().targetGuidance(*place);
        const QSPreferences& prefs = state.document().prefs();
        // Both kinds show the same guidance, but the target card's line adds the bearing, while a
        // place row's line starts with its coordinates.
        if (r.kind == Kind::targetCard)
            return FieldPlacesRows::targetPositionLine(lang, prefs.units, prefs.north, available, guidance.distance,
                                                       guidance.bearing);
        return FieldPlacesRows::placeDetailLine(
            prefs.coords, place->lat, place->lon,
            FieldPlacesRows::placeDistanceText(lang, prefs.units, available, guidance.distance));
    }
    case AccessibleNameRole:
        return r.kind == Kind::place ? FieldPlacesRows::placeAccessibleName(lang, state.document().placeDisplayName(*place))
                                     : QString();
    case AccessibleDescriptionRole:
        return r.kind == Kind::place ? FieldPlacesRows::placeAccessibleDescription(lang) : QString();
    default: return {};
    }
}

void FieldPlacesRowModel::rebuild()
{
    QList<Row> rows;
    QStringList ids;
    if (const StateParts* state = m_page.parts()) {
        const DocumentState& document = state->document();
        // The page shows the trips only as routes (and, with no place, as a reason not to show the
        // empty card): while start-up still reads them, it waits for them only then.
        static const QList<QSTrip> none;
        // When this is false there is at least one place, so the empty list passed on for the
        // trips cannot bring up the empty card.
        const bool showsTrips = document.places().isEmpty() || document.mayHoldTripOfKind(FieldPlacesRows::routeKind);
        const QList<QSTrip>& trips = showsTrips ? document.trips() : none;
        // The cache is given the same list the rows are built from, so its positions agree with
        // the route rows' indexes.
        m_stats.update(trips, document.storedTripStats());
        rows = FieldPlacesRows::buildRows(document.places(), document.targetId(), trips);
        ids.reserve(rows.size());
        for (const Row& r : std::as_const(rows)) {
            // The indexes were made from these very lists a moment ago, so they can be used
            // directly. Rows without a record get an empty id to keep the two lists aligned.
            if (r.kind == Kind::place || r.kind == Kind::targetCard)
                ids.append(document.places().at(r.index).id);
            else if (r.kind == Kind::route)
                ids.append(trips.at(r.index).id);
            else
                ids.append(QString());
        }
    }

    // The rows kept at the start and at the end; the middle is replaced.
    const qsizetype oldCount = m_rows.size();
    const qsizetype newCount = rows.size();
    const auto sameRow = [&](qsizetype o, qsizetype n) {
        return keyOf(m_rows.at(o), m_ids.at(o)) == keyOf(rows.at(n), ids.at(n));
    };
    // For example, old places a, b, c and new places a, c, without target or routes: heading,
    // source line, label and a match, so head is 4, and c matches from the end, so tail is 1. Old
    // row 4 (b) is removed and nothing is inserted.
    qsizetype head = 0;
    while (head < oldCount && head < newCount && sameRow(head, head))
        ++head;
    qsizetype tail = 0;
    // Counting only what the head left over keeps the two ends from overlapping. With equal keys
    // in a row, one row could otherwise be counted in both.
    while (tail < oldCount - head && tail < newCount - head && sameRow(oldCount - 1 - tail, newCount - 1 - tail))
        ++tail;

    // What is left between head and tail is the old middle; it is empty when rows were only added.
    if (oldCount - tail > head) {
        beginRemoveRows({}, int(head), int(oldCount - tail - 1));
        // What stays is the new rows without the middle: they name the records of the lists as
        // they are now, which the removed-from view may already read.
        m_rows = rows.mid(0, head) + rows.mid(newCount - tail);
        m_ids = ids.mid(0, head) + ids.mid(newCount - tail);
        endRemoveRows();
    }
    // The insertion starts at head as well, since the old middle is gone by now.
    if (newCount - tail > head) {
        beginInsertRows({}, int(head), int(newCount - tail - 1));
        m_rows = rows;
        m_ids = ids;
        endInsertRows();
    } else {
        // Even with no insertion the new lists are taken over, because a kept row may have a new
        // index, title, count or last mark.
        m_rows = rows;
        m_ids = ids;
    }
    // Keys cover only kind and record, so rows that stayed are announced as changed too.
    if (newCount > 0)
        emit dataChanged(index(0), index(int(newCount - 1)));
    if (oldCount != newCount)
        emit countChanged();
}

void FieldPlacesRowModel::tripEdited(int tripIndex)
{
    const StateParts* state = m_page.parts();
    // The index comes from the caller, so it is checked before the list is read.
    if (!state || tripIndex < 0 || tripIndex >= state->document().trips().size())
        return;
    // The row's figures are worked out again when the view reads them (the cache sees the new
    // points), so a fix costs nothing while no row shows that trip.
    const QString& id = state->document().trips().at(tripIndex).id;
    // Rows are matched by id, not by their stored index. The kind is tested too, since a place
    // could carry the same id.
    for (int row = 0; row < m_rows.size(); ++row)
        if (m_rows.at(row).kind == Kind::route && m_ids.at(row) == id)
            emit dataChanged(index(row), index(row), {TitleRole, DetailRole, RouteRole, AccessibleDescriptionRole});
}

void FieldPlacesRowModel::positionChanged()
{
    int first = -1;
    int last = -1;
    // One signal spans the first to the last row with a distance. With a target card at row 2, a
    // label at 3 and places at 4 to 6 it covers 2 to 6; the label is merely read again.
    for (int row = 0; row < m_rows.size(); ++row) {
        const Kind kind = m_rows.at(row).kind;
        if (kind != Kind::place && kind != Kind::targetCard)
            continue;
        if (first < 0)
            first = row;
        last = row;
    }
    if (first >= 0)
        emit dataChanged(index(first), index(last), {DetailRole});
}

void FieldPlacesRowModel::allChanged()
{
    // An empty list has no last row to name, so no signal is sent.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size() - 1)));
}
