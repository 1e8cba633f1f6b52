#pragma once
// The saved places as a list model, in list order (DocumentState::placeList()). Roles:
//   placeId       text      the place's id
//   name          text      the stored name ("" when unnamed)
//   displayName   text      the name, or the numbered default name in the interface language
//   lat, lon      number    degrees
//   ele           number    metres above sea level; NaN when unknown (hasElevation false)
//   hasElevation  bool
//   source        text      "recorded", "sample", "imported", "starter", ...
//   isTarget      bool      the place is the target
// How the rows follow the state: RecordListModel. Thread rule: main thread.

#include "model/QSPlace.h"
#include "state/RecordListModel.h"

class PlaceListModel : public RecordListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The places are the document part's")

public:
    enum Role {
        PlaceIdRole = Qt::UserRole + 1,
        NameRole,
        DisplayNameRole,
        LatRole,
        LonRole,
        EleRole,
        HasElevationRole,
        SourceRole,
        IsTargetRole,
    };
    Q_ENUM(Role)

    explicit PlaceListModel(DocumentState* state, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    /// The place in that row; an empty place outside the rows.
    Q_INVOKABLE QSPlace at(int row) const;

private:
    QString m_targetId;
};
