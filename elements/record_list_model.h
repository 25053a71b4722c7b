#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace qelt {

// A list of rows for QML, each a map of its roles, that follows a new list by editing
// its rows in place: rows whose key is gone are removed, new ones inserted, moved ones
// moved and changed ones updated, so that delegates of unchanged rows stay as they are.
// Every row carries a text under the key role that is unique within the list.
class RecordListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Lists come from the screens' models")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    RecordListModel(QStringList roles, QString keyRole, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<QVariantMap> &rows() const { return m_rows; }
    // The row with this key, or an empty map.
    Q_INVOKABLE QVariantMap row(const QString &key) const;
    // The index of the row with this key, -1 when there is none.
    Q_INVOKABLE int indexOfKey(const QString &key) const { return int(indexOf(key, 0)); }
    // Makes the list equal to `rows`. Rows with a key seen before in `rows` are dropped.
    void setRows(QList<QVariantMap> rows);

Q_SIGNALS:
    void countChanged();

private:
    QString keyOf(const QVariantMap &row) const { return row.value(m_keyRole).toString(); }
    qsizetype indexOf(const QString &key, qsizetype from) const;

    QStringList m_roles;
    QString m_keyRole;
    QList<QVariantMap> m_rows;
};

} // namespace qelt
