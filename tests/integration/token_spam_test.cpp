// A wallet that holds thousands of tokens unknown to the assets module, behind a proxy in
// front of the devnet that counts the token look-ups and how many of them wait at once.

#include "wallet/wallet_controller.h"

#include "core/assets.h"
#include "devnet/devnet.h"
#include "platform/testing/memory_secure_store.h"
#include "support/devnet_fixture.h"
#include "support/node_proxy.h"
#include "support/token_spam.h"
#include "support/wait_task.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace qelt {
namespace {

using namespace std::chrono_literals;
using testing::HttpRequest;
using testing::HttpResponse;
using testing::NodeProxy;
using testing::waitTask;

constexpr int kSpam = 3000;

const devnet::DemoAccount &demoAccount()
{
    static const devnet::DemoAccount account = devnet::demoAccounts().at(0);
    return account;
}

class TokenSpamTest : public ::testing::Test {
protected:
    TokenSpamTest()
        : devnet(testing::withSpamTokens(devnet::Genesis::demo(), demoAccount().address, kSpam))
        , proxy(devnet.url(), [this](const HttpRequest &request, const NodeProxy::Upstream &upstream)
                                  -> std::optional<HttpResponse> {
            if (request.path() == QLatin1String("/cosmos/bank/v1beta1/balances/") + demoAccount().address)
                ++balanceQueries;
            if (request.path() != QLatin1String("/norvale/assets/v1/token"))
                return std::nullopt;
            ++lookups;
            maxInFlight = std::max(maxInFlight, ++inFlight);
            // The spam is answered here as the devnet would, the rest by the devnet.
            const QString denom = request.query().queryItemValue(QStringLiteral("denom"), QUrl::FullyDecoded);
            HttpResponse reply = denom.contains(QLatin1String("/spam"))
                ? HttpResponse::json(404, R"({"code":5,"message":"token not found","details":[]})")
                : upstream.forward(request);
            // Held back a little, so that look-ups sent together are seen together.
            reply.delayMs = 2;
            reply.written = [this] { --inFlight; };
            return reply;
        })
    {
        store.set(QStringLiteral("qelt.endpoint"), proxy.url());
        store.set(QStringLiteral("qelt.mnemonic"), demoAccount().phrase);
        controller = std::make_unique<WalletController>(store);
        controller->setPollInterval(10min); // only the test refreshes after the first
        controller->setClock([this] { return now; });
        waitTask(controller->init());
        EXPECT_TRUE(settled());
    }

    bool settled()
    {
        return qelt::testing::waitUntil([&] { return controller->loaded() && !controller->refreshing(); }, 120000);
    }

    // The asset denominations among the account's balances on the devnet.
    int heldAssetDenoms()
    {
        return devnet.node().withNode([](const devnet::Node &node) {
            const devnet::Coins &coins = node.state().balances(demoAccount().address);
            return int(std::count_if(coins.cbegin(), coins.cend(),
                                     [](const auto &coin) { return isAssetDenom(coin.first) && coin.second > 0; }));
        });
    }

    testing::TestDevnet devnet;
    int lookups = 0;
    int inFlight = 0;
    int maxInFlight = 0;
    int balanceQueries = 0;
    NodeProxy proxy;
    MemorySecureStore store;
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    std::unique_ptr<WalletController> controller;
};

TEST_F(TokenSpamTest, UnknownTokensAreLookedUpAFewAtATimeAndWaitAfterFailing)
{
    // The first refresh: a few look-ups, never more than the bound at once, the first in
    // the order the list shows tokens it does not know (the demo's own before the spam);
    // every held token listed, the unknown ones under their placeholder, and the native
    // balance found beyond the node's first page of balances.
    const int held = heldAssetDenoms();
    const QString cocoa = QStringLiteral("asset/") + demoAccount().address + "/carnival-coin";
    EXPECT_GT(lookups, 1);
    EXPECT_LE(lookups, WalletController::kTokenLookupsPerRefresh);
    EXPECT_LE(maxInFlight, WalletController::kMetadataLookupsInFlight);
    EXPECT_GT(maxInFlight, 1) << "look-ups run side by side";
    EXPECT_EQ(controller->balance(), demoAccount().balances.at(QStringLiteral("qelm")));
    ASSERT_EQ(controller->tokens().size(), held);
    EXPECT_TRUE(controller->tokenFor(cocoa)) << "known tokens are cached";
    const auto spam = std::find_if(controller->tokens().cbegin(), controller->tokens().cend(),
                                   [](const TokenInfo &t) { return t.denom == testing::spamDenom(2999); });
    ASSERT_NE(spam, controller->tokens().cend());
    EXPECT_EQ(spam->symbol, "SPAM2999");
    EXPECT_EQ(spam->name, testing::spamDenom(2999));

    // Rows put on screen are looked up at once, each once; a failed one waits.
    int before = lookups;
    controller->showTokens({testing::spamDenom(2999), testing::spamDenom(2998), cocoa, testing::spamDenom(2999)});
    EXPECT_TRUE(testing::waitUntil([&] { return lookups == before + 2 && inFlight == 0; }));
    controller->showTokens({testing::spamDenom(2999)});
    testing::processEventsFor(50);
    EXPECT_EQ(lookups, before + 2);

    // Each refresh looks up a few more of the rest, not those that wait after failing.
    for (const auto elapsed : {0min, 4min}) {
        now += elapsed;
        before = lookups;
        const int balancesBefore = balanceQueries;
        waitTask(controller->refresh());
        EXPECT_GT(balanceQueries, balancesBefore);
        EXPECT_GT(lookups, before) << "after " << elapsed.count() << " min";
        EXPECT_LE(lookups - before, WalletController::kTokenLookupsPerRefresh);
        EXPECT_TRUE(controller->online());
        EXPECT_EQ(controller->tokens().size(), held);
    }

    // Five minutes after the first failures those come first again, within the same bounds.
    now += 1min + 1s;
    maxInFlight = 0;
    before = lookups;
    waitTask(controller->refresh());
    EXPECT_EQ(lookups - before, WalletController::kTokenLookupsPerRefresh);
    EXPECT_LE(maxInFlight, WalletController::kMetadataLookupsInFlight);

    // A pull-to-refresh forgets what is known and what failed: the first rows again.
    before = lookups;
    waitTask(controller->reload());
    EXPECT_EQ(lookups - before, WalletController::kTokenLookupsPerRefresh);
    EXPECT_TRUE(controller->tokenFor(cocoa));

    // The assets screen's overview asks a few at a time too, and shows the spam as
    // unknown tokens rather than failing on them.
    maxInFlight = 0;
    const AssetsOverview overview = waitTask(controller->loadAssets());
    EXPECT_LE(maxInFlight, WalletController::kMetadataLookupsInFlight);
    EXPECT_GE(overview.tokens.size(), held);
    const auto shown = std::find_if(overview.tokens.cbegin(), overview.tokens.cend(),
                                    [](const TokenInfo &t) { return t.denom == testing::spamDenom(7); });
    ASSERT_NE(shown, overview.tokens.cend());
    EXPECT_EQ(shown->symbol, "SPAM0007");
    EXPECT_EQ(shown->balance, BigInt(1));
}

} // namespace
} // namespace qelt
