// The asset service against a devnet: one assets message per transaction, with the
// assets gas limit and no memo, and a signal once it is in a block. It sits beside the
// window tests, which reach it through the forms.

#include "wallet/asset_service.h"

#include "core/amounts.h"
#include "core/assets.h"
#include "core/client.h"
#include "devnet/genesis.h"
#include "platform/testing/memory_secure_store.h"
#include "support/devnet_fixture.h"
#include "support/wait_task.h"
#include "wallet/wallet_controller.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace qelt {
namespace {

using namespace std::chrono_literals;

TEST(AssetService, SubmitsOneMessageWithTheAssetsGasLimit)
{
    testing::TestDevnet devnet(devnet::Genesis::demo());
    const devnet::DemoAccount demo = devnet::demoAccounts().first();
    MemorySecureStore store;
    store.set(QStringLiteral("qelt.endpoint"), devnet.url());
    store.set(QStringLiteral("qelt.mnemonic"), demo.phrase);
    WalletController controller(store);
    controller.setClientSetup([](CosmosClient &client) { client.setPollInterval(100ms); });
    testing::waitTask(controller.init());
    ASSERT_EQ(controller.status(), WalletStatus::ready);

    AssetService service(controller);
    QSignalSpy submitted(&service, &AssetService::submitted);
    QList<SendStage> stages;
    QObject context;
    const QString hash = testing::waitTask(service.submitAsset(
        msgCreateClass({demo.address, QStringLiteral("gas-check"), QStringLiteral("Gas Check"), {}, {}, {}, false,
                        false, std::nullopt, 5000}),
        StageCallback(&context, [&](SendStage stage) { stages.append(stage); })));
    ASSERT_EQ(submitted.count(), 1);
    EXPECT_EQ(submitted.first().first().toString(), hash);
    EXPECT_EQ(stages, (QList<SendStage>{SendStage::signing, SendStage::broadcasting, SendStage::confirming}));

    auto client = devnet.client();
    const Json reply = testing::waitTask(client->get(QStringLiteral("/cosmos/tx/v1beta1/txs/") + hash));
    EXPECT_EQ(reply["tx_response"]["gas_wanted"], std::to_string(ChainConfig::assetGasLimit));
    EXPECT_EQ(testing::waitTask(client->classById(QStringLiteral("gas-check"))).name, "Gas Check");

    // A failure passes through and signals nothing.
    EXPECT_THROW(testing::waitTask(service.submitAsset(
                     msgCreateClass({demo.address, QStringLiteral("gas-check"), QStringLiteral("Again"), {}, {}, {},
                                     false, false, std::nullopt, 5000}))),
                 ChainException);
    EXPECT_EQ(submitted.count(), 1);
}

} // namespace
} // namespace qelt
