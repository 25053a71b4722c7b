#pragma once

#include "core/bigint.h"
#include "core/escrow/escrow.h"
#include "wallet/wallet_controller.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace qelt {

// The wallet's operations on the escrow contract: its queries (with the token metadata of
// the escrowed denominations loaded into the controller) and its three submissions, each
// through the controller's submit() with the escrow gas limit. Keeps the contract's
// configuration once read. Query and submission failures pass through unchanged.
class EscrowService : public QObject {
    Q_OBJECT
public:
    explicit EscrowService(WalletController &controller, QObject *parent = nullptr);

    // The wallet's escrows, newest first, at most escrowPageSize; with `startBefore` the
    // page that follows the escrow of that number.
    QCoro::Task<QList<Escrow>> escrows(std::optional<qint64> startBefore = std::nullopt);
    QCoro::Task<Escrow> escrow(qint64 id);
    // The cached configuration, or the contract's, read once and kept.
    QCoro::Task<EscrowConfig> escrowConfig();
    const std::optional<EscrowConfig> &cachedEscrowConfig() const { return m_config; }

    // Each gives the transaction hash.
    QCoro::Task<QString> escrowCreate(BigInt amount, QString denom, QString description,
                                      StageCallback onStage, QString receiver);
    // A vote, or the withdrawal of the wallet's vote when `vote` is none.
    QCoro::Task<QString> escrowVote(qint64 id, std::optional<EscrowVote> vote, StageCallback onStage);
    QCoro::Task<QString> escrowResolve(qint64 id, StageCallback onStage, bool release);

private:
    WalletController &requireController() const;
    QString requireAddress() const;

    QPointer<WalletController> m_controller;
    std::optional<EscrowConfig> m_config;
};

} // namespace qelt
