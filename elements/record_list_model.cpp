/*
 * Serves a list of maps to QML views, with role numbers counted from Qt::UserRole in the order of
 * m_roles. setRows brings the rows to a new list in steps, each wrapped in the begin and end calls
 * or followed by the dataChanged signal that views need to stay in step.
 */
#include "elements/record_list_model.h"

#include <QSet>

namespace qelt {

RecordListModel::RecordListModel(QStringList roles, QString keyRole, QObject *parent)
    : QAbstractListModel(parent), m_roles(std::move(roles)), m_keyRole(std::move(keyRole))
{
    // The key stays readable as a role even when the caller did not list it.
    if (!m_roles.contains(m_keyRole))
        m_roles.append(m_keyRole);
}

int RecordListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int at = role - Qt::UserRole;
    if (at < 0 || at >= m_roles.size())
        return {};
    return m_rows[index.row()].value(m_roles[at]);
}

QHash<int, QByteArray> RecordListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (qsizetype i = 0; i < m_roles.size(); ++i)
        names.insert(Qt::UserRole + int(i), m_roles[i].toUtf8());
    return names;
}

QVariantMap RecordListModel::row(const QString &key) const
{
    const qsizetype at = indexOf(key, 0);
    return at >= 0 ? m_rows[at] : QVariantMap();
}

qsizetype RecordListModel::indexOf(const QString &key, qsizetype from) const
{
    for (qsizetype i = from; i < m_rows.size(); ++i) {
        if (keyOf(m_rows[i]) == key)
            return i;
    }
    return -1;
}

void RecordListModel::setRows(QList<QVariantMap> rows)
{
    // Keys are unique: a repeated key keeps its first row.
    QSet<QString> wanted;
    QList<QVariantMap> target;
    for (QVariantMap &row : rows) {
        const QString key = keyOf(row);
        if (!wanted.contains(key)) {
            wanted.insert(key);
            target.append(std::move(row));
        }
    }
    const qsizetype before = m_rows.size();
    if (m_rows.isEmpty() && !target.isEmpty()) {
        // A first fill (thousands of rows, say) as one insertion.
        beginInsertRows({}, 0, int(target.size()) - 1);
        m_rows = std::move(target);
        endInsertRows();
        Q_EMIT countChanged();
        return;
    }

    // Runs backwards so that a removal does not shift the rows still to be checked.
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        if (!wanted.contains(keyOf(m_rows[i]))) {
            beginRemoveRows({}, int(i), int(i));
            m_rows.removeAt(i);
            endRemoveRows();
        }
    }
    // Before step i, rows 0 to i - 1 already match the target, so the search starts at i. Going
    // from A, B, C to C, A, D, the loop above removes B; then C moves from 1 to 0, A stays at 1
    // and D is inserted at 2.
    for (qsizetype i = 0; i < target.size(); ++i) {
        const QString key = keyOf(target[i]);
        const qsizetype at = indexOf(key, i);
        if (at < 0) {
            beginInsertRows({}, int(i), int(i));
            m_rows.insert(i, target[i]);
            endInsertRows();
            continue;
        }
        if (at != i) {
            // Here at is greater than i, so the row moves up and i serves as the destination in
            // both calls; a move down would need a different index in beginMoveRows.
            beginMoveRows({}, int(at), int(at), {}, int(i));
            m_rows.move(at, i);
            endMoveRows();
        }
        if (m_rows[i] != target[i]) {
            m_rows[i] = target[i];
            const QModelIndex changed = index(int(i));
            Q_EMIT dataChanged(changed, changed);
        }
    }
    // Removals and insertions can cancel out, and then the count has not changed.
    if (m_rows.size() != before)
        Q_EMIT countChanged();
}

} // namespace qelt
