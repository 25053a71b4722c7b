/*
 * Runs the wallet's queries and transactions on the escrow contract through the controller.
 * Queries take a shared client, decode the reply and have the controller load metadata for the
 * asset denominations they meet. The submissions take the wallet's address as sender, build one
 * message and return the task of submit() directly. The configuration is the only state kept
 * besides the controller pointer.
 */
#include "wallet/escrow_service.h"

#include "core/amounts.h"
#include "core/assets.h"
#include "core/client.h"
#include "core/errors.h"

namespace qelt {

EscrowService::EscrowService(WalletController &controller, QObject *parent)
    : QObject(parent), m_controller(&controller)
{
}

// Used at the start of each operation that needs the controller. The reference must not be kept
// across a co_await, since the controller can be destroyed meanwhile.
WalletController &EscrowService::requireController() const
{
    if (!m_controller)
        throw StateError(QStringLiteral("The wallet is closed."));
    return *m_controller;
}

QString EscrowService::requireAddress() const
{
    const QString address = requireController().address();
    // An existing controller can still have no wallet open, which shows as an empty address.
    if (address.isEmpty())
        throw StateError(QStringLiteral("No wallet is open."));
    return address;
}

QCoro::Task<QList<Escrow>> EscrowService::escrows(std::optional<qint64> startBefore)
{
    const QPointer<EscrowService> self(this);
    const QString address = requireAddress();
    // The client of the moment stays alive for the query, even if the endpoint changes meanwhile.
    const std::shared_ptr<CosmosClient> client = requireController().sharedClient();
    const Json data = co_await client->smartQuery(escrowsByPartyQuery(address, startBefore));
    QList<Escrow> list = escrowsFromReply(data);
    QList<QString> denoms;
    for (const Escrow &e : list) {
        // Each asset denomination is collected once: escrows in assets A, A and B give the list A,
        // B. Other denominations need no load here.
        if (isAssetDenom(e.denom) && !denoms.contains(e.denom))
            denoms.append(e.denom);
    }
    // `self` is tested first because m_controller is itself a member. If either is gone, the list
    // is still returned, only without the metadata load.
    if (self && m_controller && !denoms.isEmpty())
        co_await m_controller->loadTokenMetadata(denoms);
    co_return list;
}

QCoro::Task<Escrow> EscrowService::escrow(qint64 id)
{
    const QPointer<EscrowService> self(this);
    const std::shared_ptr<CosmosClient> client = requireController().sharedClient();
    const Json data = co_await client->smartQuery(escrowQuery(id));
    Escrow e = Escrow::fromJson(data);
    // Same guard as in escrows(): the decoded escrow is returned even when nobody is left to hold
    // its metadata.
    if (self && m_controller && isAssetDenom(e.denom))
        co_await m_controller->loadTokenMetadata({e.denom});
    co_return e;
}

QCoro::Task<EscrowConfig> EscrowService::escrowConfig()
{
    if (m_config)
        co_return *m_config;
    const QPointer<EscrowService> self(this);
    const std::shared_ptr<CosmosClient> client = requireController().sharedClient();
    const Json data = co_await client->smartQuery(escrowConfigQuery());
    const EscrowConfig config = EscrowConfig::fromJson(data);
    // Stored only after the reply has decoded, so a failed query leaves the cache empty and the
    // next call asks again. Nothing here clears it later.
    if (self)
        m_config = config;
    co_return config;
}

QCoro::Task<QString> EscrowService::escrowCreate(BigInt amount, QString denom, QString description,
                                                 StageCallback onStage, QString receiver)
{
    // This is no coroutine: a missing controller or wallet throws from the call itself, before a
    // task exists, while failures of submit() arrive through the returned task.
    const QString sender = requireAddress();
    return requireController().submit({msgEscrowCreate(amount, denom, description, receiver, sender)},
                                      std::move(onStage), escrowGasLimit);
}

QCoro::Task<QString> EscrowService::escrowVote(qint64 id, std::optional<EscrowVote> vote, StageCallback onStage)
{
    const QString sender = requireAddress();
    // An empty `vote` is passed on as it is and stands for withdrawing the earlier vote.
    return requireController().submit({msgEscrowVote(id, sender, vote)}, std::move(onStage), escrowGasLimit);
}

QCoro::Task<QString> EscrowService::escrowResolve(qint64 id, StageCallback onStage, bool release)
{
    const QString sender = requireAddress();
    // Sender and number come in the opposite order to msgEscrowVote.
    return requireController().submit({msgEscrowResolve(sender, id, release)}, std::move(onStage),
                                      escrowGasLimit);
}

} // namespace qelt
