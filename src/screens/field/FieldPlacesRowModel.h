#pragma once
// The rows of the places page, for its one ListView: FieldPlacesViewModel.rows. Which rows, their
// roles and how they follow the state: FieldPlacesViewModel.h.
// Thread rule: main thread, like the state.

#include "screens/field/FieldPlacesRows.h"
#include "screens/field/FieldTripStatsCache.h"

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class FieldPlacesViewModel;

class FieldPlacesRowModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        RowKeyRole,
        RecordIdRole,
        TitleRole,
        CountRole,
        DetailRole,
        AccessibleNameRole,
        AccessibleDescriptionRole,
        IsFirstRole,
        IsLastRole,
        RouteRole,
    };
    Q_ENUM(Role)

    explicit FieldPlacesRowModel(FieldPlacesViewModel& page);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_rows.size()); }

    /// The rows as they are now (for tests and the page model).
    const QList<FieldPlacesRows::Row>& rows() const { return m_rows; }
    /// Brings the rows in line with the state now (see FieldPlacesViewModel).
    void rebuild();
    /// The rows that read the position change.
    void positionChanged();
    /// Every row changes.
    void allChanged();
    /// The trip at `tripIndex` of the state's list changed in place.
    void tripEdited(int tripIndex);

signals:
    void countChanged();

private:
    /// The place or trip behind a row, found by id when the list has moved under the row.
    const QSPlace* placeOf(int row) const;
    const QSTrip* tripOf(int row) const;

    FieldPlacesViewModel& m_page;
    QList<FieldPlacesRows::Row> m_rows;
    QStringList m_ids;
    mutable FieldTripStatsCache m_stats;  ///< the routes' lengths, kept between reads  ///< the record id of each row ("" for rows without a record)
};
