#pragma once
// The trail screen's older trips: the shared trips list model (DocumentState::tripList()) newest first, without
// the latest trip, which the screen shows as its card. Besides the trips model's roles each row has
//   detail   text             date, " · ", distance (the trip row's second line)
//   route    fieldRouteData   the trip's segments, for the row's thumbnail
//   accessibleDescription  text  the title and the hint of the row's menu
// The order is the trail screen's (FieldTrailSummary): active trips first, then by end (else start)
// time, newest first; equal dates keep the stored order. The statistics come from the page model's
// cache, so a row's distance is computed once per change of its points.
// Thread rule: main thread.

#include "model/QSTrip.h"
#include "state/StateParts.h"

#include <optional>

#include <QPointer>
#include <QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>

class FieldTripStatsCache;

class FieldOlderTripList : public QSortFilterProxyModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        DetailRole = Qt::UserRole + 100,
        RouteRole,
        AccessibleDescriptionRole
    };

    explicit FieldOlderTripList(FieldTripStatsCache& cache, QObject* parent = nullptr);

    /// Follows `state`'s trips (nullptr: no rows).
    void setState(const StateParts* state);
    /// The row of the trips list that the list leaves out (-1: none).
    void setLatestRow(qsizetype row);
    /// The units or the language changed: every row's detail line (and, with the language, its
    /// accessible description).
    void detailsChanged();

    int count() const { return rowCount(); }
    QHash<int, QByteArray> roleNames() const override;
    QVariant data(const QModelIndex& index, int role) const override;

signals:
    void countChanged();

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    const QSTrip* tripAt(int sourceRow) const;
    FieldTripStatsCache& m_cache;
    std::optional<StateParts> m_state;
    qsizetype m_latestRow = -1;
};
