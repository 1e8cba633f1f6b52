#pragma once
// The trips as a list model, in list order (the sample preview is not in it): DocumentState::tripList().
// Roles:
//   tripId        text      the trip's id
//   name          text      the stored name ("" when unnamed)
//   displayName   text      the name, or the numbered default name in the interface language
//   status        text      "active" or "finished"
//   source        text      "recorded", "imported", "starter", "sample", ...
//   kind          text      "track" or "route"
//   importedFrom  text
//   startedAt     text      ISO 8601, "" when unknown
//   endedAt       text      ISO 8601, "" when unknown
//   pointCount    int       points over every segment
//   segmentCount  int
//   isActive      bool      the trip is the active trip (activeTripId, status active)
//   isSelected    bool      the trip's id is selectedTripId
// A recorded fix changes exactly its row (one dataChanged). How the rows follow the state:
// RecordListModel. Thread rule: main thread.

#include "model/QSTrip.h"
#include "state/RecordListModel.h"

class TripListModel : public RecordListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The trips are the document part's")

public:
    enum Role {
        TripIdRole = Qt::UserRole + 1,
        NameRole,
        DisplayNameRole,
        StatusRole,
        SourceRole,
        KindRole,
        ImportedFromRole,
        StartedAtRole,
        EndedAtRole,
        PointCountRole,
        SegmentCountRole,
        IsActiveRole,
        IsSelectedRole,
    };
    Q_ENUM(Role)

    explicit TripListModel(DocumentState* state, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    /// The trip in that row; an empty trip outside the rows.
    Q_INVOKABLE QSTrip at(int row) const;
    /// The trip shown in that row (not copied), or nullptr outside the rows.
    const QSTrip* tripAt(int row) const;

private:
    QString m_activeTripId;
    QString m_selectedTripId;
};
