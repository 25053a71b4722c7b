#pragma once

// A wallet with WalletConnect for tests: the demo account's controller on an in-process
// devnet, its WalletConnect service on the test relay, both started.

#include "devnet/genesis.h"
#include "platform/testing/memory_secure_store.h"
#include "support/devnet_fixture.h"
#include "support/wait_task.h"
#include "support/wc_test_relay.h"
#include "wallet/wallet_controller.h"
#include "wallet/walletconnect_service.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace qelt::testing {

class WalletConnectWalletTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        using namespace std::chrono_literals;
        devnet = std::make_unique<TestDevnet>();
        store.set(QStringLiteral("qelt.endpoint"), devnet->url());
        store.set(QStringLiteral("qelt.mnemonic"), devnet::demoAccounts().at(0).phrase);
        controller = std::make_unique<WalletController>(store);
        controller->setClientSetup([](CosmosClient &c) { c.setTimeout(3s); });
        service = makeService();
        waitTask(controller->init());
        ASSERT_TRUE(qelt::testing::waitUntil([&] { return controller->loaded() && service->isStarted(); }, 20000));
        caip2 = QStringLiteral("cosmos:") + devnet->chainId();
    }
    void TearDown() override
    {
        controller->setWalletConnect(nullptr);
        service.reset();
        controller.reset();
        // Writes still on their way to the store land before it goes.
        QTest::qWait(100);
        devnet.reset();
    }

    // The relay the services use: the Qt test relay unless a test brings another.
    virtual QUrl relayUrl() const { return relay.url(); }
    // A new service over the fixture's store and relay, attached to the controller.
    std::unique_ptr<WalletConnectService> makeService()
    {
        auto settings = WalletConnectService::defaultSettings();
        settings.relayUrl = relayUrl();
        settings.projectId = QStringLiteral("0123456789abcdef0123456789abcdef");
        auto s = std::make_unique<WalletConnectService>(*controller, settings);
        controller->setWalletConnect(s.get());
        return s;
    }
    // The service goes away as when the wallet is closed, and a new one starts.
    void restartService()
    {
        controller->setWalletConnect(nullptr);
        service.reset();
        service = makeService();
        waitTask(service->startService());
    }

    WcTestRelay relay;
    MemorySecureStore store;
    std::unique_ptr<TestDevnet> devnet;
    std::unique_ptr<WalletController> controller;
    std::unique_ptr<WalletConnectService> service;
    QString caip2;
};

} // namespace qelt::testing
