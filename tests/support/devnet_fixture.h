#pragma once

// A devnet running inside the test process: REST gateway on 127.0.0.1 with a free port,
// blocks every 200 ms, on its own threads, while the test's event loop drives the client.

#include "devnet/devnet.h"

#include "core/client.h"
#include "core/keys.h"
#include "core/tx.h"

#include <gtest/gtest.h>

#include <QString>

#include <chrono>
#include <memory>

namespace qelt::testing {

// Keys of the test accounts, from fixed private keys (SHA-256 of "qelt test key {name}").
WalletKey testKey(const QString &name);

// Funds of every funded test account, in qelm.
inline constexpr quint64 kTestFunds = 1'000'000;

// alice (account number 0) and bob (1) funded with kTestFunds qelm each, then the demo
// accounts (demo account, identity authority, escrow arbiter) with their demo funds.
// Any other key is unknown to the chain until it receives coins.
devnet::Genesis testGenesis();

class TestDevnet {
public:
    explicit TestDevnet(const devnet::Genesis &genesis = testGenesis(),
                        std::chrono::milliseconds blockTime = std::chrono::milliseconds(200));
    ~TestDevnet();

    devnet::Devnet &node() { return *m_devnet; }
    QString url() const { return m_devnet->url(); }
    const QString &chainId() const { return m_devnet->chainId(); }

    // A client of this devnet that polls for confirmations every 100 ms.
    std::unique_ptr<CosmosClient> client() const;

private:
    std::unique_ptr<devnet::Devnet> m_devnet;
};

// Signs one transaction of `key` with its account's current number and sequence, broadcasts
// it through `client` and waits for its block.
TxResult submitTx(TestDevnet &devnet, CosmosClient &client, const WalletKey &key, QList<EncodedMsg> messages,
                  quint64 gasLimit = 500000);

// A test with its own devnet, started fresh for each test.
class DevnetTest : public ::testing::Test {
protected:
    void SetUp() override { devnet = std::make_unique<TestDevnet>(); client = devnet->client(); }
    void TearDown() override
    {
        client.reset();
        devnet.reset();
    }

    std::unique_ptr<TestDevnet> devnet;
    std::unique_ptr<CosmosClient> client;
};

} // namespace qelt::testing
