#pragma once

// Puts chain state into a WalletController directly, for tests of screens that read it
// without a node behind them. Every setter notifies, as a refresh would.

#include "wallet/wallet_controller.h"

#include <QList>

#include <optional>

namespace qelt {

class WalletControllerTestAccess {
public:
    // The account key, as an unlock would leave it (without starting the refresh timer).
    static void setKey(WalletController &c, const WalletKey &key)
    {
        c.m_key = key;
        c.notify();
    }
    static void setBalance(WalletController &c, std::optional<BigInt> balance)
    {
        c.m_balance = std::move(balance);
        c.notify();
    }
    // Held tokens, kept in the order given; their metadata joins the cache.
    static void setTokens(WalletController &c, QList<TokenInfo> tokens)
    {
        for (const TokenInfo &token : tokens)
            c.m_tokenMeta.insert(token.denom, token.withBalance(0));
        c.m_tokens = std::move(tokens);
        c.notify();
    }
    // Metadata of a token that the account does not hold.
    static void cacheToken(WalletController &c, const TokenInfo &token)
    {
        c.m_tokenMeta.insert(token.denom, token.withBalance(0));
        c.notify();
    }
    static void setIdentity(WalletController &c, std::optional<IdentityInfo> identity)
    {
        c.m_identity = std::move(identity);
        c.notify();
    }
    // The activity list, and the first refresh as done.
    static void setHistory(WalletController &c, QList<TxRecord> history)
    {
        c.m_history = std::move(history);
        c.m_loaded = true;
        c.notify();
    }
    // A notification with nothing changed, as after a poll that brought nothing new.
    static void notify(WalletController &c) { c.notify(); }
    static void setIdentityParams(WalletController &c, std::optional<IdentityParams> params)
    {
        c.m_identityParams = std::move(params);
        c.notify();
    }
};

} // namespace qelt
