#pragma once
// The common part of the list models over the document's places and trips: which records the views
// were last told about (their ids only, so that the model never shares, and so never copies, the
// state's lists), and how a change of the state's list reaches them:
//   - the list as a whole changed (placesChanged/tripsChanged): rows appended at one place or removed
//     from one place are inserted or removed in one step (an import of 10,000 items is one insert);
//     any other change of the ids is one reset; rows whose numbering may have moved get one
//     dataChanged for their display name; the same ids again give one dataChanged for all rows;
//   - one record changed in place (placeChanged/tripChanged): exactly one dataChanged of that row;
//   - a marked id changed (the target, the active or the selected trip): the rows of the old and
//     the new id change in that role;
//   - the interface language changed: every row changes in its display name.
// Thread rule: main thread, like DocumentState.

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <utility>

class DocumentState;

class RecordListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    /// The number of rows.
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int count() const { return int(m_ids.size()); }
    /// The row of the record with that id, or -1.
    Q_INVOKABLE int rowOf(const QString& id) const { return int(m_ids.indexOf(id)); }
    /// The id of the record in that row, or "".
    Q_INVOKABLE QString idAt(int row) const { return row >= 0 && row < m_ids.size() ? m_ids.at(row) : QString(); }

signals:
    void countChanged();

protected:
    /// Rows number unnamed records by position in the interface language: a change of position or
    /// of language changes `displayNameRole`.
    RecordListModel(DocumentState* state, int displayNameRole, QObject* parent);
    DocumentState* state() const;
    bool validRow(int row) const { return row >= 0 && row < m_ids.size(); }

    /// Starts the rows from the state's list read by `list` and follows it: `listChanged` brings the
    /// rows in line with the new list, `recordChanged(row)` changes exactly that row.
    template <typename Record, typename ListChanged, typename RecordChanged>
    void followList(const QList<Record>& (DocumentState::*list)() const, ListChanged listChanged,
                    RecordChanged recordChanged);
    /// Rows that say whether they hold the record with the state's id read by `id` (the target, the
    /// active trip): `held` keeps that id, and when `idChanged` fires the rows of the old and the
    /// new id change in `role`.
    template <typename IdGetter, typename IdChanged>
    void followMarkedId(QString& held, IdGetter id, IdChanged idChanged, int role);

    /// The record of the state's list shown at a valid `index`, or nullptr. While the views are
    /// being told of a change the state's list is already the new one: the row's id finds its record.
    template <typename Record> const Record* recordAt(const QList<Record>& list, const QModelIndex& index) const;
    /// A copy of the record shown in `row`; an empty record outside the rows.
    template <typename Record> Record copyAt(const QList<Record>& list, int row) const;
    /// The record of the state's list shown in `row`, or nullptr outside the rows.
    template <typename Record> const Record* recordAt(const QList<Record>& list, int row) const;

private:
    template <typename Record> static QList<QString> idsOf(const QList<Record>& records);
    /// One record changed in place.
    void rowEdited(int row);
    /// The rows whose record has one of these ids change in `role`.
    void idsChanged(const QStringList& ids, int role);
    /// Every row changes in `role`.
    void allRowsChanged(int role);
    void followIds(QList<QString> ids);
    QPointer<DocumentState> m_state;
    QList<QString> m_ids;
    int m_displayNameRole;
    QString m_language;
};

template <typename Record> QList<QString> RecordListModel::idsOf(const QList<Record>& records)
{
    QList<QString> ids;
    ids.reserve(records.size());
    for (const Record& record : records)
        ids.append(record.id);
    return ids;
}

template <typename Record> const Record* RecordListModel::recordAt(const QList<Record>& list, int row) const
{
    if (!validRow(row))
        return nullptr;
    const QString& id = m_ids.at(row);
    if (row < list.size() && list.at(row).id == id)
        return &list.at(row);
    for (const Record& record : list)
        if (record.id == id)
            return &record;
    return nullptr;
}

template <typename Record, typename ListChanged, typename RecordChanged>
void RecordListModel::followList(const QList<Record>& (DocumentState::*list)() const, ListChanged listChanged,
                                 RecordChanged recordChanged)
{
    m_ids = idsOf((state()->*list)());
    connect(state(), listChanged, this, [this, list] { followIds(idsOf((state()->*list)())); });
    connect(state(), recordChanged, this, &RecordListModel::rowEdited);
}

template <typename IdGetter, typename IdChanged>
void RecordListModel::followMarkedId(QString& held, IdGetter id, IdChanged idChanged, int role)
{
    held = (state()->*id)();
    connect(state(), idChanged, this, [this, &held, id, role] {
        const QString previous = std::exchange(held, (state()->*id)());
        idsChanged({previous, held}, role);
    });
}

template <typename Record>
const Record* RecordListModel::recordAt(const QList<Record>& list, const QModelIndex& index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return nullptr;
    return recordAt(list, index.row());
}

template <typename Record> Record RecordListModel::copyAt(const QList<Record>& list, int row) const
{
    const Record* found = recordAt(list, row);
    return found ? *found : Record{};
}
