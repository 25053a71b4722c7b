#pragma once

#include "coins.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <map>
#include <memory>
#include <set>

namespace qelt::devnet {

struct Account {
    QString address;
    quint64 number = 0;
    quint64 sequence = 0;
    QByteArray pubKey; // 33-byte compressed secp256k1 key; empty until the first transaction
};

// The state a module keeps between blocks. It lives inside ChainState, so that a failing
// transaction is undone with everything else it touched.
class ModuleState {
public:
    virtual ~ModuleState() = default;
    virtual std::unique_ptr<ModuleState> clone() const = 0;
};

template <class T>
class ModuleStateOf final : public ModuleState {
public:
    T value;
    std::unique_ptr<ModuleState> clone() const override { return std::make_unique<ModuleStateOf<T>>(*this); }
};

// Everything a transaction can change: accounts, balances and the modules' own state.
// Copying it copies everything deeply (a transaction runs on a copy that replaces the
// state only when all of its messages succeed).
class ChainState {
public:
    ChainState() = default;
    ChainState(const ChainState &other);
    ChainState &operator=(const ChainState &other);
    ChainState(ChainState &&) noexcept = default;
    ChainState &operator=(ChainState &&) noexcept = default;

    QString chainId;
    // The block whose messages are running, or the latest block between blocks.
    qint64 height = 0;
    QDateTime time;

    const Account *account(const QString &address) const;
    Account *account(const QString &address);
    // The account, created with the next account number when it does not exist yet.
    Account &ensureAccount(const QString &address);
    const std::map<QString, Account> &accounts() const { return m_accounts; }

    const Coins &balances(const QString &address) const;
    BigInt balance(const QString &address, const QString &denom) const;
    // Adds coins; an address that is not a module's gets its account on its first funds.
    void credit(const QString &address, const Coins &coins);
    // Takes coins away. TxError "spendable balance {have} is smaller than {need}: insufficient
    // funds" for the first denomination that is short; nothing changes then.
    void debit(const QString &address, const Coins &coins);

    // A module's account address: the first 20 bytes of SHA-256 of its name, in bech32.
    static QString moduleAddress(const QString &moduleName);
    // Registers a module account; it has no account record and refuses bank transfers.
    QString addModuleAccount(const QString &moduleName);
    bool isModuleAccount(const QString &address) const { return m_moduleAccounts.count(address) > 0; }

    // The module state stored under key, created empty on first use.
    template <class T>
    T &module(const QString &key)
    {
        auto &slot = m_modules[key];
        if (!slot)
            slot = std::make_unique<ModuleStateOf<T>>();
        return static_cast<ModuleStateOf<T> &>(*slot).value;
    }
    // The module state stored under key, or nullptr when the module has not stored any.
    template <class T>
    const T *module(const QString &key) const
    {
        const auto it = m_modules.find(key);
        return it == m_modules.end() ? nullptr : &static_cast<const ModuleStateOf<T> &>(*it->second).value;
    }

private:
    std::map<QString, Account> m_accounts;
    quint64 m_nextAccountNumber = 0;
    std::map<QString, Coins> m_balances;
    std::set<QString> m_moduleAccounts;
    std::map<QString, std::unique_ptr<ModuleState>> m_modules;
};

} // namespace qelt::devnet
