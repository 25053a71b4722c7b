/*
 * Copies and edits the ledger that transactions work on. Copying goes through clone() for module
 * states, so a copy can be changed and thrown away without touching its source. credit and debit
 * change the balances and keep m_balances free of zero amounts. credit also opens accounts, which
 * is why a module's address has to be registered with addModuleAccount before it first receives
 * coins.
 */
#include "chain_state.h"

#include "tx_error.h"

#include "core/bech32.h"
#include "core/crypto.h"

namespace qelt::devnet {

ChainState::ChainState(const ChainState &other)
    : chainId(other.chainId), height(other.height), time(other.time), m_accounts(other.m_accounts),
      m_nextAccountNumber(other.m_nextAccountNumber), m_balances(other.m_balances),
      m_moduleAccounts(other.m_moduleAccounts)
{
    for (const auto &[key, state] : other.m_modules)
        m_modules.emplace(key, state->clone());
}

ChainState &ChainState::operator=(const ChainState &other)
{
    if (this != &other) {
        // The copy is made aside and moved in at the end, so *this is unchanged if copying throws.
        ChainState copy(other);
        *this = std::move(copy);
    }
    return *this;
}

const Account *ChainState::account(const QString &address) const
{
    const auto it = m_accounts.find(address);
    return it == m_accounts.end() ? nullptr : &it->second;
}

Account *ChainState::account(const QString &address)
{
    const auto it = m_accounts.find(address);
    return it == m_accounts.end() ? nullptr : &it->second;
}

Account &ChainState::ensureAccount(const QString &address)
{
    auto it = m_accounts.find(address);
    if (it == m_accounts.end()) {
        Account a;
        a.address = address;
        // The first account gets number 0, and numbers follow the order of creation.
        a.number = m_nextAccountNumber++;
        it = m_accounts.emplace(address, std::move(a)).first;
    }
    return it->second;
}

const Coins &ChainState::balances(const QString &address) const
{
    // Static, so that the returned reference stays valid.
    static const Coins none;
    const auto it = m_balances.find(address);
    return it == m_balances.end() ? none : it->second;
}

BigInt ChainState::balance(const QString &address, const QString &denom) const
{
    const Coins &coins = balances(address);
    const auto it = coins.find(denom);
    return it == coins.end() ? BigInt(0) : it->second;
}

void ChainState::credit(const QString &address, const Coins &coins)
{
    // addCoins skips zero amounts, so crediting nothing opens no account and leaves no empty
    // balance entry.
    Coins positive;
    addCoins(positive, coins);
    if (positive.empty())
        return;
    if (!isModuleAccount(address))
        ensureAccount(address);
    addCoins(m_balances[address], positive);
}

void ChainState::debit(const QString &address, const Coins &coins)
{
    // All denominations are checked before one is changed: with 5a and 5b held, a debit of 3a and
    // 9b throws and the 5a are still there.
    for (const auto &[denom, amount] : coins) {
        const BigInt have = balance(address, denom);
        if (have < amount) {
            throw TxError::sdk(sdkcode::insufficientFunds,
                               QStringLiteral("spendable balance %1%2 is smaller than %3%2")
                                   .arg(toDecimal(have), denom, toDecimal(amount)));
        }
    }
    Coins &held = m_balances[address];
    for (const auto &[denom, amount] : coins) {
        auto it = held.find(denom);
        if (it == held.end())
            continue; // amount is 0
        it->second -= amount;
        if (it->second.is_zero())
            held.erase(it);
    }
    // Also drops the entry that operator[] made above for an address without coins.
    if (held.empty())
        m_balances.erase(address);
}

QString ChainState::moduleAddress(const QString &moduleName)
{
    return bech32Encode(crypto::sha256(moduleName.toUtf8()).left(20));
}

QString ChainState::addModuleAccount(const QString &moduleName)
{
    const QString address = moduleAddress(moduleName);
    m_moduleAccounts.insert(address);
    return address;
}

} // namespace qelt::devnet
