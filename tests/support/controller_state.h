#pragma once

// Puts chain state into a WalletController directly, for tests of screens that read it
// without a node behind them. Every setter stores through the controller's own road for
// a refresh's results, so it notifies (and counts as loaded) as a refresh would.

#include "wallet/wallet_controller.h"

#include <QList>

#include <optional>

namespace qelt {

class WalletControllerTestAccess {
public:
    using Data = WalletController::ChainData;

    // The account key, as an unlock would leave it (without starting the refresh timer).
    static void setKey(WalletController &c, const WalletKey &key) { c.adoptKey(key); }
    static void setBalance(WalletController &c, std::optional<BigInt> balance)
    {
        change(c, [&](Data &d) { d.balance = std::move(balance); });
    }
    // Held tokens, kept in the order given; their metadata joins the cache.
    static void setTokens(WalletController &c, QList<TokenInfo> tokens)
    {
        QMap<QString, TokenInfo> meta;
        for (const TokenInfo &token : tokens)
            meta.insert(token.denom, token.withBalance(0));
        c.cacheMetadata(meta, {});
        change(c, [&](Data &d) { d.tokens = std::move(tokens); });
    }
    // Metadata of a token that the account does not hold.
    static void cacheToken(WalletController &c, const TokenInfo &token)
    {
        c.cacheMetadata({{token.denom, token.withBalance(0)}}, {});
        notify(c);
    }
    static void setIdentity(WalletController &c, std::optional<IdentityInfo> identity)
    {
        change(c, [&](Data &d) { d.identity = std::move(identity); });
    }
    // The activity list, and the first refresh as done.
    static void setHistory(WalletController &c, QList<TxRecord> history)
    {
        change(c, [&](Data &d) { d.history = std::move(history); });
    }
    // A notification with nothing changed, as after a poll that brought nothing new.
    static void notify(WalletController &c) { c.storeChainData(c.chainData()); }
    static void setIdentityParams(WalletController &c, std::optional<IdentityParams> params)
    {
        change(c, [&](Data &d) { d.identityParams = std::move(params); });
    }

private:
    template <class F>
    static void change(WalletController &c, F &&edit)
    {
        Data data = c.chainData();
        edit(data);
        c.storeChainData(std::move(data));
    }
};

} // namespace qelt
