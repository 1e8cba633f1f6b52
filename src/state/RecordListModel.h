#pragma once
// The common part of the list models over AppState's places and trips: which records the views
// were last told about (their ids only, so that the model never shares, and so never copies, the
// state's lists), and how a change of the state's list reaches them:
//   - the list as a whole changed (placesChanged/tripsChanged): rows appended at one place or removed
//     from one place are inserted or removed in one step (an import of 10,000 items is one insert);
//     any other change of the ids is one reset; rows whose numbering may have moved get one
//     dataChanged for their display name; the same ids again give one dataChanged for all rows;
//   - one record changed in place (placeChanged/tripChanged): exactly one dataChanged of that row.
// Thread rule: main thread, like AppState.

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppState;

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
    RecordListModel(AppState* state, QObject* parent);
    AppState* state() const;
    bool validRow(int row) const { return row >= 0 && row < m_ids.size(); }

    /// The rows as the model starts, before any view is attached.
    template <typename Record> void start(const QList<Record>& now) { startIds(idsOf(now)); }
    /// The record of the state's list shown in `row`, or nullptr. While the views are being told of
    /// a change the state's list is already the new one: the row's id finds its record.
    template <typename Record> const Record* recordAt(const QList<Record>& list, int row) const;
    /// Brings the rows in line with `now`, the state's list after a change of the whole list.
    template <typename Record> void follow(const QList<Record>& now, int displayNameRole);
    /// One record changed in place.
    void rowEdited(int row);
    /// The rows whose record has one of these ids change in `role`.
    void idsChanged(const QStringList& ids, int role);
    /// Every row changes in `role`.
    void allRowsChanged(int role);

private:
    template <typename Record> static QList<QString> idsOf(const QList<Record>& records);
    void startIds(QList<QString> ids);
    void followIds(QList<QString> ids, int displayNameRole);
    QPointer<AppState> m_state;
    QList<QString> m_ids;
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

template <typename Record> void RecordListModel::follow(const QList<Record>& now, int displayNameRole)
{
    followIds(idsOf(now), displayNameRole);
}
