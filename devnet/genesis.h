#pragma once

#include "coins.h"

#include "core/json.h"

#include <QList>
#include <QString>

namespace qelt::devnet {

struct GenesisAccount {
    QString address;
    Coins balances;
};

// The starting point of a devnet. Accounts get their numbers in this order, from 0.
struct Genesis {
    QString chainId = QStringLiteral("qelt-devnet-1");
    QList<GenesisAccount> accounts;
    // Appoints and removes identity verifiers.
    QString identityAuthority;
    // The referee of the escrow contract.
    QString escrowArbiter;
    // Parameters of the modules, one object per module name; each module reads its own.
    Json modules = Json::object();

    // Reads a genesis file's JSON:
    //   {"chain_id": "...", "accounts": [{"address": "cosmos1...", "balances": [{"denom", "amount"}]}],
    //    "identity_authority": "cosmos1...", "escrow_arbiter": "cosmos1...", "modules": {...}}
    // FormatError naming the member that is wrong.
    static Genesis fromJson(const Json &json);
    Json toJson() const;

    // The demo network: the demo account, the identity authority and the escrow arbiter,
    // each derived from its documented phrase and funded.
    static Genesis demo();
};

// Accounts of the demo network. Their phrases are published: use them on a devnet only.
struct DemoAccount {
    QString role;
    QString phrase;
    QString address;
    Coins balances;
};
QList<DemoAccount> demoAccounts();

} // namespace qelt::devnet
