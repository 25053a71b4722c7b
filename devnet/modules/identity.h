#pragma once

#include "module_support.h"
#include "devnet/modules/bank.h"

#include <map>
#include <optional>

namespace qelt::devnet {

// Identity levels as the module numbers them.
enum class IdLevel : int { unregistered = 0, registered = 1, verified = 2 };

struct IdentityRecord {
    IdLevel level = IdLevel::unregistered;
    QString detailsHash;
    bool revoked = false;
    QString verifiedBy;
};

struct VerifierRecord {
    QString name;
    qint64 addedHeight = 0;
};

// What the identity module keeps in the chain state.
struct IdentityModuleState {
    QString authority;
    bool limitsEnabled = false;
    BigInt unregisteredLimit;
    BigInt registeredLimit;
    BigInt registerFee;
    std::map<QString, IdentityRecord> identities;
    std::map<QString, VerifierRecord> verifiers;
};

// Identity levels, their per-transaction transfer limits and the appointed verifiers.
//
// Genesis (modules.identity, every member optional):
//   {"params": {"limits_enabled": bool, "unregistered_limit": "qelm", "registered_limit": "qelm",
//               "register_fee": {"denom": "qelm", "amount": "..."}},
//    "identities": [{"address", "level": "LEVEL_REGISTERED", "details_hash", "revoked": bool}],
//    "verifiers": [{"address", "name"}]}
// The authority is the genesis's identity authority.
class IdentityModule : public MessageModule {
public:
    static constexpr const char *msgRegister = "/norvale.identity.MsgRegister";
    static constexpr const char *msgSetLevel = "/norvale.identity.MsgSetLevel";
    static constexpr const char *msgAddVerifier = "/norvale.identity.MsgAddVerifier";
    static constexpr const char *msgRemoveVerifier = "/norvale.identity.MsgRemoveVerifier";

    IdentityModule();
    MsgCheck check(const QString &typeUrl, QByteArrayView value) const override;
    void execute(ExecContext &ctx, const QString &typeUrl, QByteArrayView value) const override;
    Json toJson(const QString &typeUrl, QByteArrayView value) const override;
    void initGenesis(const Genesis &genesis, ChainState &state) const override;
    void registerRoutes(Routes &routes) const override;

    // The most qelm the account may send in one transaction; none without a limit.
    static std::optional<BigInt> transferLimit(const ChainState &state, const QString &address);
};

// Bank transfers that keep to the identity module's transfer limits: a send of qelm above
// the sender's limit fails as the message runs.
class LimitedBankModule : public BankModule {
public:
    void execute(ExecContext &ctx, const QString &typeUrl, QByteArrayView value) const override;
};

// Parameters of the demo network: limits on, a registration fee.
Json demoIdentityGenesis();

} // namespace qelt::devnet
