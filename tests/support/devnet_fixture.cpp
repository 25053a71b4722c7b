/*
 * Sets up an in-process chain for tests and sends signed transactions to it. The genesis funds
 * accounts whose keys are derived from names, the fixture starts a node from it, and clients reach
 * that node through its URL. Submitting a transaction uses all of these: it reads the account from
 * the chain, signs, broadcasts and waits for the result.
 */
#include "devnet_fixture.h"

#include "wait_task.h"

#include "core/crypto.h"
#include "core/tx.h"

#include <stdexcept>

namespace qelt::testing {

WalletKey testKey(const QString &name)
{
    return WalletKey::fromPrivateKey(toSecure(crypto::sha256(QStringLiteral("qelt test key %1").arg(name).toUtf8())));
}

devnet::Genesis testGenesis()
{
    // Deriving the demo accounts runs PBKDF2 three times: do it once per process.
    static const devnet::Genesis cached = [] {
    devnet::Genesis genesis;
    const devnet::Coins funds{{QStringLiteral("qelm"), BigInt(kTestFunds)}};
    // Order matters: alice and bob must come before the demo accounts to get account numbers 0 and
    // 1.
    genesis.accounts.append({testKey(QStringLiteral("alice")).address(), funds});
    genesis.accounts.append({testKey(QStringLiteral("bob")).address(), funds});
    const devnet::Genesis demo = devnet::Genesis::demo();
    genesis.accounts += demo.accounts;
    genesis.identityAuthority = demo.identityAuthority;
    genesis.escrowArbiter = demo.escrowArbiter;
    return genesis;
    }();
    return cached;
}

TestDevnet::TestDevnet(const devnet::Genesis &genesis, std::chrono::milliseconds blockTime)
{
    devnet::DevnetOptions options;
    options.port = 0;
    options.blockTime = blockTime;
    m_devnet = std::make_unique<devnet::Devnet>(genesis, options);
    m_devnet->start();
}

TestDevnet::~TestDevnet()
{
    m_devnet->stop();
}

std::unique_ptr<CosmosClient> TestDevnet::client() const
{
    auto c = std::make_unique<CosmosClient>(url());
    c->setPollInterval(std::chrono::milliseconds(100));
    return c;
}

TxResult submitTx(TestDevnet &devnet, CosmosClient &client, const WalletKey &key, QList<EncodedMsg> messages,
                  quint64 gasLimit)
{
    // The sequence is read anew on each call, so calls for one key must follow one another; the
    // wait at the end lets the next call see the advanced sequence.
    const std::optional<AccountInfo> info = waitTask(client.account(key.address()));
    if (!info)
        throw std::runtime_error("the account is not on the devnet");
    TxArgs args;
    args.accountNumber = info->accountNumber;
    args.sequence = info->sequence;
    args.chainId = devnet.chainId();
    args.gasLimit = gasLimit;
    args.messages = std::move(messages);
    const QString hash = waitTask(client.broadcast(buildTx(args, key).txBytes));
    return waitTask(client.waitForTx(hash));
}

} // namespace qelt::testing
