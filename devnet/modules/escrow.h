#pragma once

#include "module_support.h"

#include <map>
#include <optional>

namespace qelt::devnet {

struct EscrowRecord {
    quint64 id = 0;
    QString sender;
    QString receiver;
    QString denom;
    BigInt amount;
    QString description;
    QString status = QStringLiteral("open"); // "open", "released" or "cancelled"
    std::optional<QString> senderVote;       // "release" or "cancel"
    std::optional<QString> receiverVote;
    BigInt createdAt; // nanoseconds since the epoch
    std::optional<BigInt> settledAt;
    std::optional<QString> settledBy; // "parties" or "arbiter"
};

// What the escrow contract keeps in the chain state.
struct EscrowContractState {
    QString arbiter;
    quint64 nextId = 1;
    std::map<quint64, EscrowRecord> escrows;
};

// The network's one CosmWasm contract, the escrow, at the build's escrow contract address.
// It answers MsgExecuteContract with the JSON messages
//   {"create": {"receiver", "description"}}         funds: exactly one coin of qelm or asset/...
//   {"approve_release": {"id"}}, {"approve_cancel": {"id"}}, {"withdraw_approval": {"id"}}
//   {"resolve": {"id", "release": bool}}             the arbiter only
// and the smart queries {"escrows_by_party": {"address", "limit", "start_before"}},
// {"escrow": {"id"}} and {"config": {}} on /cosmwasm/wasm/v1/contract/{address}/smart/{base64}.
// The contract holds the funds of open escrows; an escrow settles when both parties approve
// the same outcome or when the arbiter resolves it. Every refusal fails the transaction with
// the contract's error in its log. The arbiter is the genesis's escrow arbiter.
class EscrowContractModule : public MessageModule {
public:
    static constexpr const char *msgExecuteContract = "/cosmwasm.wasm.v1.MsgExecuteContract";

    EscrowContractModule();
    MsgCheck check(const QString &typeUrl, QByteArrayView value) const override;
    void execute(ExecContext &ctx, const QString &typeUrl, QByteArrayView value) const override;
    Json toJson(const QString &typeUrl, QByteArrayView value) const override;
    void initGenesis(const Genesis &genesis, ChainState &state) const override;
    void registerRoutes(Routes &routes) const override;

    // The answer to a smart query, as the route puts it under "data". RestError when the
    // query is not one of the contract's or names no escrow.
    static Json query(const ChainState &state, const Json &message);
};

} // namespace qelt::devnet
