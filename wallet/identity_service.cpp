/*
 * Registers the wallet owner's identity, manages verification of other accounts and answers
 * identity queries, all through the controller. Registration is the involved path: details go to
 * the secure store, their hash is submitted, and the controller then takes the details and is
 * refreshed to the end. The remaining operations build their messages or queries and await them
 * directly. Transactions need an open wallet, while the queries need only a live controller.
 */
#include "wallet/identity_service.h"

#include "core/bytes.h"
#include "core/client.h"
#include "core/crypto.h"
#include "core/errors.h"
#include "core/json.h"
#include "platform/secure_store.h"

#include <QCoro/QCoroSignal>

#include <chrono>
#include <exception>

namespace qelt {

IdentityService::IdentityService(WalletController &controller, QObject *parent)
    : QObject(parent), m_controller(&controller)
{
}

WalletController &IdentityService::live() const
{
    if (!m_controller)
        throw StateError(QStringLiteral("No wallet is open."));
    return *m_controller;
}

// Reports a vanished controller and an empty address with the same error, so callers need not tell
// the two apart.
QString IdentityService::ownAddress() const
{
    const QString address = live().address();
    if (address.isEmpty())
        throw StateError(QStringLiteral("No wallet is open."));
    return address;
}

QCoro::Task<QString> IdentityService::registerIdentity(BigInt fee, QString name, QString nationalId,
                                                       StageCallback onStage, QString phone)
{
    const QString address = ownAddress();
    WalletController &controller = live();
    // After the first co_await this coroutine uses only its locals and a static method, never a
    // member, so it can finish even if the service is destroyed. The controller is watched through
    // this pointer.
    const QPointer<WalletController> owner(&controller);
    SecureStore &store = controller.storage();
    const QString key = WalletController::identityStoreKey(address);

    // 16 random bytes become 32 hex digits, drawn anew on each call, so an update does not reuse
    // the earlier salt.
    const QString salt = toHex(toByteArray(crypto::randomBytes(16)));
    const IdentityDetails details(name, nationalId, phone, salt);
    // Must be read before the write below, which replaces the only stored copy. None means the key
    // did not exist, and undoing then removes it.
    const std::optional<QString> previous = co_await store.read(key);
    co_await store.write(key, QString::fromUtf8(compactJson(details.toJson())));

    // Restoring the store needs co_await, which a catch handler does not allow, so the exception
    // is kept and raised again at the end.
    std::exception_ptr failure;
    QString hash;
    try {
        if (!owner)
            throw StateError(QStringLiteral("No wallet is open."));
        hash = co_await owner->submit({msgRegister(details.hash(), fee, address)}, std::move(onStage));
        if (!owner)
            throw StateError(QStringLiteral("No wallet is open."));
        // Reached only after submit() has returned, so a refused submission leaves the
        // controller's details as they were.
        owner->setIdentityDetails(details);
        co_await refreshToTheEnd(owner);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return hash;
    // The registration did not go through: the store gets back what it held before. The
    // store belongs to the app around the controller; once the controller is gone it may
    // be gone as well.
    if (owner) {
        if (previous)
            co_await store.write(key, *previous);
        else
            co_await store.remove(key);
    }
    std::rethrow_exception(failure);
}

QCoro::Task<> IdentityService::refreshToTheEnd(QPointer<WalletController> controller)
{
    // refresh() returns at once while another one runs (submit() starts one after each
    // confirmation, and the timer polls): wait for that one, then read the state afresh.
    using namespace std::chrono_literals;
    // `changed` does not prove that the refresh has ended, hence a loop and not a single wait. The
    // 500 ms limit makes it look again even if no signal comes, and the loop also ends when the
    // controller is gone.
    while (controller && controller->refreshing())
        co_await qCoro(controller.data(), &WalletController::changed, 500ms);
    if (controller)
        co_await controller->refresh();
}

QCoro::Task<QString> IdentityService::verifyAccount(QString address, StageCallback onStage)
{
    const QString own = ownAddress();
    co_return co_await live().submit({msgSetLevel(address, own)}, std::move(onStage));
}

QCoro::Task<QString> IdentityService::addVerifier(QString address, QString name, bool alsoVerify,
                                                  StageCallback onStage)
{
    const QString own = ownAddress();
    QList<EncodedMsg> messages;
    // With `alsoVerify` the list holds two messages, otherwise one. Messages of one transaction
    // take effect together or not at all, so the account is not left verified without the
    // appointment.
    if (alsoVerify)
        messages.append(msgSetLevel(address, own));
    messages.append(msgAddVerifier(address, own, name));
    co_return co_await live().submit(std::move(messages), std::move(onStage));
}

QCoro::Task<QString> IdentityService::removeVerifier(QString address, StageCallback onStage)
{
    const QString own = ownAddress();
    co_return co_await live().submit({msgRemoveVerifier(address, own)}, std::move(onStage));
}

QCoro::Task<IdentityInfo> IdentityService::identityOf(QString address)
{
    // Goes through live() and not ownAddress(), so accounts can be looked up while no wallet is
    // open.
    co_return co_await live().client().identity(address);
}

QCoro::Task<std::optional<Verifier>> IdentityService::verifierOf(QString address)
{
    co_return co_await live().client().verifier(address);
}

QCoro::Task<QList<Verifier>> IdentityService::verifiers()
{
    co_return co_await live().client().verifiers();
}

} // namespace qelt
