#pragma once

#include "module_support.h"

#include <QDateTime>

#include <map>
#include <optional>

namespace qelt::devnet {

struct AttestRecord {
    QString issuer;
    QString docType;
    qint64 page = 0;
    qint64 pages = 0;
    QString subject;
    qint64 height = 0;
    QDateTime time;
    std::optional<QDateTime> expiresAt;
    bool revoked = false;
    QString revokeReason;
};

// What the attest module keeps in the chain state.
struct AttestModuleState {
    bool enabled = false;
    BigInt attestFee;
    qint64 maxPages = 100;
    // Document hash to its attestation.
    std::map<QString, AttestRecord> attestations;
    // Names the network shows for issuers, from the genesis.
    std::map<QString, QString> issuerNames;
};

// Attestations of document hashes by verified identities, and their withdrawal.
//
// Genesis (modules.attest, every member optional):
//   {"params": {"enabled": bool, "attest_fee": "qelm" or a coin, "max_pages": n},
//    "issuers": [{"address", "name"}]}
// The issuer name of an attestation is the genesis name of its issuer, else the name of the
// issuer's verifier record in the identity module, else "".
class AttestModule : public MessageModule {
public:
    static constexpr const char *msgAttest = "/norvale.attest.MsgAttest";
    static constexpr const char *msgRevoke = "/norvale.attest.MsgRevoke";

    AttestModule();
    MsgCheck check(const QString &typeUrl, QByteArrayView value) const override;
    void execute(ExecContext &ctx, const QString &typeUrl, QByteArrayView value) const override;
    Json toJson(const QString &typeUrl, QByteArrayView value) const override;
    void initGenesis(const Genesis &genesis, ChainState &state) const override;
    void registerRoutes(Routes &routes) const override;
};

// Parameters of the demo network: attesting on, with a fee, and the verified signer's name.
Json demoAttestGenesis(const QString &verifiedSigner);

} // namespace qelt::devnet
