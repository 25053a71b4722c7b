/*
 * Lists the verifiers for a QML view and runs the adding and removing of one. A change takes two
 * steps: add() or remove() stores a pending change and emits the data of a confirmation sheet,
 * then confirm() sends it or cancel() drops it. Adding first looks up the account's identity,
 * because its level decides the fee and the note on the sheet. After a successful change the list
 * is loaded again. Each coroutine checks that the model still exists before touching members after
 * a wait.
 */
#include "screens/verifier/verifiers_model.h"

#include "core/amounts.h"
#include "core/bech32.h"
#include "core/errors.h"
#include "core/format.h"
#include "elements/toasts.h"
#include "wallet/identity_service.h"
#include "wallet/wallet_controller.h"

#include <algorithm>

namespace qelt {

VerifiersModel::VerifiersModel(QObject *parent) : QAbstractListModel(parent) {}

void VerifiersModel::attach(const IdentityScreenServices &services)
{
    m_services = services;
    m_controller = services.controller;
    Q_EMIT changed();
}

void VerifiersModel::componentComplete()
{
    if (!m_controller)
        attach(IdentityScreenServices::of(this));
    // Loads only if there is neither a list nor an error yet, so a result obtained before
    // completion is not fetched again.
    if (!m_loaded && m_error.isEmpty())
        reload();
}

int VerifiersModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant VerifiersModel::data(const QModelIndex &index, int role) const
{
    // Rejects foreign and out-of-range indexes, which at() below must not receive.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Verifier &v = m_rows.at(index.row());
    switch (role) {
    case AddressRole: return v.address;
    case Qt::DisplayRole:
    case NameRole: return v.name;
    case SubtitleRole: return subtitle(v);
    default: return {};
    }
}

QHash<int, QByteArray> VerifiersModel::roleNames() const
{
    return {{AddressRole, "address"}, {NameRole, "name"}, {SubtitleRole, "subtitle"}};
}

QString VerifiersModel::subtitle(const Verifier &verifier)
{
    // An address of 19 characters or fewer is shown whole; a 45-character one is shortened.
    const QString address = verifier.address.size() > 19 ? shortAddress(verifier.address, 12, 6)
                                                         : verifier.address;
    return QStringLiteral("%1 · since block %2").arg(address).arg(verifier.addedHeight);
}

void VerifiersModel::reload()
{
    // Drops a request while a load runs. runTask() calls load() directly, so its refresh after a
    // change is not dropped here.
    if (!m_reloading)
        load();
}

QCoro::Task<> VerifiersModel::load()
{
    const QPointer<VerifiersModel> self(this);
    const QPointer<WalletController> controller = m_controller;
    const QPointer<IdentityService> service = m_services.identity;
    m_reloading = true;
    Q_EMIT changed();
    QList<Verifier> list;
    QString failure;
    try {
        // Thrown inside the try so that a missing service takes the same path as a failed query.
        if (!service)
            throw StateError(QStringLiteral("No wallet is open."));
        list = co_await service->verifiers();
    } catch (...) {
        failure = describeFailure(std::current_exception(), controller);
    }
    if (!self)
        co_return;
    m_reloading = false;
    // On failure the rows already shown stay, and only the error changes.
    if (!failure.isEmpty()) {
        m_error = failure;
        Q_EMIT changed();
        co_return;
    }
    // Sorts without regard to case: "anna" comes before "Bob", though a plain comparison would put
    // the capital first. Names that differ only in case keep the order the service gave.
    std::stable_sort(list.begin(), list.end(), [](const Verifier &a, const Verifier &b) {
        return a.name.toLower() < b.name.toLower();
    });
    // The rows are replaced as a whole, so views are told to drop their indexes before the swap
    // and read again after it.
    beginResetModel();
    m_rows = std::move(list);
    m_loaded = true;
    m_error.clear();
    endResetModel();
    Q_EMIT changed();
}

QString VerifiersModel::addressError(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Empty text is no error, so an untouched field is not marked. canContinue() therefore tests
    // for empty input itself.
    return !trimmed.isEmpty() && !isValidAddress(trimmed) ? QStringLiteral("Not a valid address (cosmos1…)")
                                                          : QString();
}

QString VerifiersModel::nameError(const QString &text)
{
    // The name is checked as typed, without trimming, unlike the address.
    return text.isEmpty() ? QString() : verifierNameError(text).value_or(QString());
}

bool VerifiersModel::canContinue(const QString &address, const QString &name)
{
    return !address.trimmed().isEmpty() && addressError(address).isEmpty() && !name.isEmpty()
        && nameError(name).isEmpty();
}

void VerifiersModel::add(const QString &address, const QString &name)
{
    // One lookup at a time, and none during a running change; the input is checked again here,
    // whatever the button allowed.
    if (busy() || m_lookingUp || !canContinue(address, name))
        return;
    lookUpTask(address.trimmed(), name);
}

QCoro::Task<> VerifiersModel::lookUpTask(QString address, QString name)
{
    const QPointer<VerifiersModel> self(this);
    const QPointer<WalletController> controller = m_controller;
    const QPointer<IdentityService> service = m_services.identity;
    const QPointer<Toasts> toasts = m_services.toasts;
    m_lookingUp = true;
    std::optional<IdentityInfo> info;
    QString failure;
    try {
        if (!service)
            throw StateError(QStringLiteral("No wallet is open."));
        info = co_await service->identityOf(address);
    } catch (...) {
        failure = describeFailure(std::current_exception(), controller);
    }
    if (!self)
        co_return;
    m_lookingUp = false;
    if (!info) {
        if (toasts)
            toasts->showError(failure);
        co_return;
    }
    // Ends before anything is pending, so no sheet opens for a revoked account.
    if (info->revoked) {
        if (toasts)
            toasts->showError(
                QStringLiteral("That account's ID is revoked. Restore it before making it a verifier."));
        co_return;
    }
    // An account below Verified needs a second message: its sheet shows 2 × feePerMsg, while a
    // Verified one shows 1 × feePerMsg. The flag is stored with the pending change, so the send
    // matches the sheet.
    const bool alsoVerify = info->level != IdentityLevel::verified;
    // Stored before the signal, because a directly connected handler may call confirm() at once.
    m_pending = Pending{Pending::Kind::add, address, name, alsoVerify};
    Q_EMIT confirmRequested(QVariantMap{
        {QStringLiteral("title"), QStringLiteral("Add verifier")},
        {QStringLiteral("headline"), name},
        {QStringLiteral("rows"), QVariantList{infoRow(QStringLiteral("Account"), shortAddress(address)),
                                              infoRow(QStringLiteral("Level now"), identityLevelLabel(info->level))}},
        {QStringLiteral("feeText"), qeltText(feePerMsg * (alsoVerify ? 2 : 1))},
        {QStringLiteral("note"),
         alsoVerify ? QStringLiteral("Verifiers must be Verified, so this also makes the account Verified. It can "
                                     "then verify Registered accounts after checking their ID card.")
                    : QStringLiteral("It can then verify Registered accounts after checking their ID card.")},
        {QStringLiteral("button"), QStringLiteral("Confirm and add")},
    });
}

void VerifiersModel::remove(int row)
{
    if (busy() || row < 0 || row >= m_rows.size())
        return;
    // A copy, so the pending change does not depend on the row, which a reload may move or delete.
    const Verifier v = m_rows.at(row);
    m_pending = Pending{Pending::Kind::remove, v.address, v.name, false};
    Q_EMIT confirmRequested(QVariantMap{
        {QStringLiteral("title"), QStringLiteral("Remove verifier")},
        {QStringLiteral("headline"), v.name},
        {QStringLiteral("rows"), QVariantList{infoRow(QStringLiteral("Account"), shortAddress(v.address))}},
        {QStringLiteral("feeText"), qeltText(feePerMsg)},
        {QStringLiteral("note"),
         QStringLiteral("It can no longer verify anyone. Accounts it already verified stay Verified.")},
        {QStringLiteral("button"), QStringLiteral("Confirm and remove")},
    });
}

void VerifiersModel::confirm()
{
    if (!m_pending || busy() || !m_services.identity)
        return;
    // Empties the pending change while handing it over, so a second confirm() finds nothing to
    // send.
    runTask(*std::exchange(m_pending, std::nullopt));
}

void VerifiersModel::cancel()
{
    m_pending.reset();
}

void VerifiersModel::setStage(std::optional<SendStage> stage)
{
    // Signals only when moveTo() returns true.
    if (m_stage.moveTo(stage))
        Q_EMIT changed();
}

QCoro::Task<> VerifiersModel::runTask(Pending pending)
{
    const QPointer<VerifiersModel> self(this);
    const QPointer<WalletController> controller = m_controller;
    const QPointer<IdentityService> service = m_services.identity;
    const QPointer<Toasts> toasts = m_services.toasts;
    const bool adding = pending.kind == Pending::Kind::add;
    // Shows the signing stage before the service is called; later stages arrive through the
    // callback.
    setStage(SendStage::signing);
    QString failure;
    try {
        StageCallback onStage(this, [this](SendStage stage) { setStage(stage); });
        if (adding)
            co_await service->addVerifier(pending.address, pending.name, pending.alsoVerify, std::move(onStage));
        else
            co_await service->removeVerifier(pending.address, std::move(onStage));
    } catch (...) {
        failure = describeFailure(std::current_exception(), controller);
    }
    if (!self)
        co_return;
    // Cleared after success and failure alike, before any toast, so the model does not stay in a
    // stage.
    setStage(std::nullopt);
    if (!failure.isEmpty()) {
        if (toasts)
            toasts->showError(failure);
        co_return;
    }
    if (toasts)
        toasts->showSuccess(adding ? QStringLiteral("%1 is now a verifier.").arg(pending.name)
                                   : QStringLiteral("%1 is no longer a verifier.").arg(pending.name));
    // The change has succeeded by now: if this refresh fails, load() records it as the list's
    // error and the success toast stands.
    co_await load();
}

} // namespace qelt
