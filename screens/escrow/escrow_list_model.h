#pragma once

#include "core/escrow/escrow.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace qelt {

class EscrowService;
class Toasts;
class WalletController;

// The wallet's escrows, newest first, as the escrow list shows them: the first page on
// load, older pages appended in place by loadMore(). Rows follow the controller, so token
// symbols appear once their metadata is known.
class EscrowListModel : public QAbstractListModel, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    // A list came back (it may be empty).
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
    // The first load (or a reload) runs.
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(bool moreMayExist READ moreMayExist NOTIFY stateChanged)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY stateChanged)
    Q_PROPERTY(int count READ count NOTIFY stateChanged)

public:
    enum Role {
        EscrowIdRole = Qt::UserRole + 1,
        SymbolRole,
        AmountTextRole,
        CounterpartyLineRole,
        DescriptionRole,
        StatusTextRole,
        StatusToneRole,
    };

    explicit EscrowListModel(QObject *parent = nullptr);
    ~EscrowListModel() override;

    // The controller and service to read and the toasts for failures of loadMore().
    // QML models find them in the wallet scope when complete, and load then.
    void attach(WalletController &controller, EscrowService &service, Toasts *toasts = nullptr);

    void classBegin() override {}
    void componentComplete() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool loaded() const { return m_loaded; }
    bool loading() const { return m_loading; }
    const QString &error() const { return m_error; }
    bool moreMayExist() const { return m_moreMayExist; }
    bool loadingMore() const { return m_loadingMore; }
    int count() const { return int(m_escrows.size()); }
    const QList<Escrow> &escrows() const { return m_escrows; }

    // Reads the first page again: replaces the list, or sets the error.
    Q_INVOKABLE void load();
    // Appends the page older than the last escrow; a failure shows a toast.
    Q_INVOKABLE void loadMore();
    // The escrow of a row, for the detail screen; invalid outside the list.
    Q_INVOKABLE QVariant escrowAt(int row) const;
    // A screen opened from the list closed with `result`: reloads when it was true.
    Q_INVOKABLE void childClosed(bool result);

Q_SIGNALS:
    void stateChanged();

private:
    QCoro::Task<> loadTask();
    QCoro::Task<> loadMoreTask();
    void refreshRows();

    QPointer<WalletController> m_controller;
    QPointer<EscrowService> m_service;
    QPointer<Toasts> m_toasts;
    QList<Escrow> m_escrows;
    bool m_loaded = false;
    bool m_loading = false;
    QString m_error;
    bool m_moreMayExist = false;
    bool m_loadingMore = false;
    // Moves on with every load, so that an older answer is dropped.
    int m_generation = 0;
};

} // namespace qelt
