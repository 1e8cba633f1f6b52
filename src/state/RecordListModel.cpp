/*
 * Turns each change of the state's list into the model signals the views need. followIds()
 * compares the held ids with the new ones and picks an insert, a remove, a reset or a plain data
 * change; the other methods report single rows or one role.
 */
#include "state/RecordListModel.h"

#include "state/DocumentState.h"

RecordListModel::RecordListModel(DocumentState* state, int displayNameRole, QObject* parent)
    : QAbstractListModel(parent), m_state(state), m_displayNameRole(displayNameRole), m_language(state->languageText())
{
    connect(state, &DocumentState::prefsChanged, this, [this] {
        // std::exchange returns the old text while m_language already holds the new one, so other
        // preference changes emit nothing.
        if (std::exchange(m_language, this->state()->languageText()) != m_language)
            allRowsChanged(m_displayNameRole);
    });
}

DocumentState* RecordListModel::state() const { return m_state; }

int RecordListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_ids.size());
}

void RecordListModel::followIds(QList<QString> ids)
{
    const qsizetype before = m_ids.size();
    const qsizetype after = ids.size();
    qsizetype prefix = 0;
    while (prefix < before && prefix < after && m_ids.at(prefix) == ids.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    // Counting stops at the prefix, so no row is counted twice: [a, a] to [a] gives prefix 1,
    // suffix 0, one row removed. From [a, b, c] to [a, x, b, c], prefix 1 and suffix 2 leave one
    // insert at row 1.
    while (suffix < before - prefix && suffix < after - prefix
           && m_ids.at(before - 1 - suffix) == ids.at(after - 1 - suffix))
        ++suffix;
    const qsizetype removed = before - prefix - suffix;
    const qsizetype inserted = after - prefix - suffix;

    if (removed == 0 && inserted == 0) {
        // The same records, perhaps each changed: one change of every row.
        if (after > 0)
            emit dataChanged(index(0), index(int(after - 1)));
        return;
    }
    if (removed > 0 && inserted > 0) {
        beginResetModel();
        m_ids = std::move(ids);
        endResetModel();
    } else if (removed > 0) {
        // The ids must change between the begin and end calls, because rowCount() reads them.
        beginRemoveRows({}, int(prefix), int(prefix + removed - 1));
        m_ids = std::move(ids);
        endRemoveRows();
    } else {
        beginInsertRows({}, int(prefix), int(prefix + inserted - 1));
        m_ids = std::move(ids);
        endInsertRows();
    }
    // Unnamed records are numbered by position: the rows behind the change may be numbered anew.
    const qsizetype firstBehind = prefix + inserted;
    // A reset makes the views read everything again, so only a pure insert or remove needs this.
    if ((removed == 0 || inserted == 0) && firstBehind < after)
        emit dataChanged(index(int(firstBehind)), index(int(after - 1)), {m_displayNameRole});
    if (before != after)
        emit countChanged();
}

void RecordListModel::rowEdited(int row)
{
    if (validRow(row))
        emit dataChanged(index(row), index(row));
}

void RecordListModel::idsChanged(const QStringList& ids, int role)
{
    for (const QString& id : ids) {
        // An empty id means nothing is marked.
        if (id.isEmpty())
            continue;
        const int row = rowOf(id);
        if (row >= 0)
            emit dataChanged(index(row), index(row), {role});
    }
}

void RecordListModel::allRowsChanged(int role)
{
    if (!m_ids.isEmpty())
        emit dataChanged(index(0), index(int(m_ids.size() - 1)), {role});
}
