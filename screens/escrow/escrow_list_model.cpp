/*
 * Feeds a QML list with the wallet's escrows and words each row on demand from the escrow kept for
 * it. Completion attaches the controller, service and toasts from the wallet scope and starts the
 * first load; a later load replaces the list, while loadMore() extends it. Both coroutines compare
 * m_generation with the number they started under, so an answer overtaken by a newer load is
 * dropped. Since rows hold escrows and not texts, a change in the controller needs no new request,
 * just a dataChanged.
 */
#include "screens/escrow/escrow_list_model.h"

#include "core/format.h"
#include "elements/toasts.h"
#include "elements/wallet_scope.h"
#include "screens/escrow/escrow_texts.h"
#include "wallet/escrow_service.h"
#include "wallet/wallet_controller.h"

namespace qelt {

EscrowListModel::EscrowListModel(QObject *parent) : QAbstractListModel(parent) {}

EscrowListModel::~EscrowListModel() = default;

void EscrowListModel::attach(WalletController &controller, EscrowService &service, Toasts *toasts)
{
    // Attaching again has to drop the old connection first, or the rows would be refreshed by two
    // controllers, or twice by the same one.
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = &controller;
    m_service = &service;
    m_toasts = toasts;
    connect(&controller, &WalletController::changed, this, &EscrowListModel::refreshRows);
}

void EscrowListModel::componentComplete()
{
    // A model that was attached by hand keeps its controller. When the scope has no escrow
    // service, the model stays unattached and nothing loads.
    if (!m_controller) {
        WalletScope &scope = WalletScope::read(this);
        if (!scope.escrow)
            return;
        attach(scope.controller, *scope.escrow, &scope.toasts);
    }
    if (!m_loaded && m_error.isEmpty())
        load();
}

int EscrowListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_escrows.size());
}

QVariant EscrowListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Escrow &e = m_escrows[index.row()];
    // Without a controller the address is empty.
    const QString me = m_controller ? m_controller->address() : QString();
    switch (role) {
    case EscrowIdRole:
        return QVariant::fromValue(e.id);
    case SymbolRole:
        return escrowSymbolOf(m_controller, e.denom);
    case AmountTextRole:
        return escrowAmountText(m_controller, e.denom, e.amount);
    case CounterpartyLineRole:
        // The two-text arg() fills %1 and %2 in one pass, then the id takes %3: escrow 42 sent by
        // this wallet starts with "To" and ends with "#42".
        return QStringLiteral("%1 %2 · #%3")
            .arg(e.sender == me ? QStringLiteral("To") : QStringLiteral("From"),
                 shortAddress(e.counterparty(me), 10, 4))
            .arg(e.id);
    case DescriptionRole:
        return e.description;
    case StatusTextRole:
        return escrowStatusText(e, me).text;
    case StatusToneRole:
        return escrowStatusText(e, me).tone;
    default:
        return {};
    }
}

QHash<int, QByteArray> EscrowListModel::roleNames() const
{
    return {{EscrowIdRole, "escrowId"},         {SymbolRole, "symbol"},
            {AmountTextRole, "amountText"},     {CounterpartyLineRole, "counterpartyLine"},
            {DescriptionRole, "description"},   {StatusTextRole, "statusText"},
            {StatusToneRole, "statusTone"}};
}

void EscrowListModel::refreshRows()
{
    // No roles are named, so views read all of them again. The guard matters because an empty list
    // would give row -1 as the last index.
    if (!m_escrows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_escrows.size()) - 1));
}

QVariant EscrowListModel::escrowAt(int row) const
{
    if (row < 0 || row >= m_escrows.size())
        return {};
    return QVariant::fromValue(m_escrows[row]);
}

void EscrowListModel::childClosed(bool result)
{
    if (result)
        load();
}

void EscrowListModel::load()
{
    if (!m_service)
        return;
    loadTask();
}

void EscrowListModel::loadMore()
{
    // A second call while a page is on its way would append that page twice, and a running load is
    // about to replace the very list this would extend. The empty check also lets loadMoreTask()
    // read the last escrow.
    if (!m_service || m_loadingMore || m_loading || m_escrows.isEmpty() || !m_moreMayExist)
        return;
    loadMoreTask();
}

QCoro::Task<> EscrowListModel::loadTask()
{
    // The model may be destroyed during the await. This pointer lives in the coroutine's own
    // frame, so it can still be tested afterwards.
    const QPointer<EscrowListModel> self(this);
    const int generation = ++m_generation;
    m_loading = true;
    // The raised generation makes a running loadMoreTask() return before it clears this flag, so
    // it is cleared here.
    m_loadingMore = false;
    Q_EMIT stateChanged();
    QList<Escrow> page;
    QString failure;
    try {
        page = co_await m_service->escrows();
    } catch (...) {
        failure = describeError(std::current_exception(), m_controller ? m_controller->endpoint() : QString());
    }
    // `self` is tested first, because reading m_generation needs a living model.
    if (!self || generation != m_generation)
        co_return;
    m_loading = false;
    // A failed reload sets the error but keeps the rows and m_loaded as they were.
    if (!failure.isEmpty()) {
        m_error = failure;
        Q_EMIT stateChanged();
        co_return;
    }
    beginResetModel();
    m_escrows = page;
    endResetModel();
    m_loaded = true;
    // A full page is taken as a hint of more. If the list ends exactly there, the next loadMore()
    // gets an empty page and turns this off.
    m_moreMayExist = page.size() == escrowPageSize;
    m_error.clear();
    Q_EMIT stateChanged();
}

QCoro::Task<> EscrowListModel::loadMoreTask()
{
    const QPointer<EscrowListModel> self(this);
    // Read but not raised: extending the list must not invalidate a load, while a load does
    // invalidate this.
    const int generation = m_generation;
    m_loadingMore = true;
    Q_EMIT stateChanged();
    QList<Escrow> page;
    QString failure;
    try {
        // The id of the last escrow is the cursor for the next page.
        page = co_await m_service->escrows(m_escrows.constLast().id);
    } catch (...) {
        failure = describeError(std::current_exception(), m_controller ? m_controller->endpoint() : QString());
    }
    if (!self || generation != m_generation)
        co_return;
    m_loadingMore = false;
    // m_moreMayExist is left alone on failure, so the same page can be asked for again.
    if (!failure.isEmpty()) {
        if (m_toasts)
            m_toasts->showError(failure);
        Q_EMIT stateChanged();
        co_return;
    }
    if (!page.isEmpty()) {
        const int first = int(m_escrows.size());
        // The last row is inclusive: 20 rows and a page of 5 insert 20 to 24. An empty page would
        // put the last before the first, hence the check above.
        beginInsertRows(QModelIndex(), first, first + int(page.size()) - 1);
        m_escrows.append(page);
        endInsertRows();
    }
    m_moreMayExist = page.size() == escrowPageSize;
    Q_EMIT stateChanged();
}

} // namespace qelt
