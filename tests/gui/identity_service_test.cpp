// IdentityService against a devnet: a registration stores the details before signing and
// keeps them on success; a registration the network refuses takes back what it wrote.

#include "wallet/identity_service.h"

#include "core/client.h"
#include "core/errors.h"
#include "core/identity.h"
#include "devnet/genesis.h"
#include "platform/testing/memory_secure_store.h"
#include "support/devnet_fixture.h"
#include "support/wait_task.h"
#include "wallet/wallet_controller.h"

#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace qelt {
namespace {

using namespace std::chrono_literals;
using testing::waitTask;

// Keeps its own copy of the first demo account for the whole run, so the reference stays valid for
// the fixture and the genesis alike.
const devnet::DemoAccount &demo()
{
    static const devnet::DemoAccount account = devnet::demoAccounts().at(0);
    return account;
}

// With the flag set, the demo account starts out registered and revoked, which makes the network
// refuse its registration. The hash is a filler of the right length, 64 characters.
devnet::Genesis genesis(bool demoRevoked)
{
    devnet::Genesis g = devnet::Genesis::demo();
    if (demoRevoked)
        g.modules["identity"]["identities"] = Json::array({{{"address", demo().address.toStdString()},
                                                            {"level", "LEVEL_REGISTERED"},
                                                            {"details_hash", std::string(64, 'b')},
                                                            {"revoked", true}}});
    return g;
}

// The parameter says whether the account is revoked, and so whether the registration must be
// refused.
class IdentityServiceTest : public ::testing::TestWithParam<bool> {
protected:
    IdentityServiceTest() : devnet(genesis(GetParam()), 300ms)
    {
        // The endpoint and the client setup come before the wallet is saved, because saving starts
        // the refresh that uses them.
        waitTask(controller.setEndpoint(devnet.url()));
        controller.setClientSetup([](CosmosClient &c) { c.setPollInterval(100ms); });
        waitTask(controller.saveWallet(demo().phrase));
        // The refresh that saving started brings the parameters (and the fee).
        EXPECT_TRUE(qelt::testing::waitUntil([&] { return controller.identityParams().has_value(); }, 20000));
    }

    testing::TestDevnet devnet;
    MemorySecureStore store;
    WalletController controller{store};
    IdentityService service{controller};
    // The store entry under which the service keeps this account's details.
    const QString key = "qelt.identity." + demo().address;
};

TEST_P(IdentityServiceTest, RegisterWritesFirstAndTakesBackOnRefusal)
{
    const bool refused = GetParam();
    // The details are in the store by the time signing starts.
    std::optional<QString> atSigning;
    // Takes a snapshot of the store at the moment signing starts. It writes to a local by
    // reference, which is fine because the test waits for the registration to end before leaving
    // this scope.
    StageCallback onStage(&controller, [&](SendStage stage) {
        if (stage == SendStage::signing)
            atSigning = store.value(key);
    });
    QString hash;
    try {
        hash = waitTask(service.registerIdentity(controller.registerFee(), QStringLiteral("ana lopez"),
                                                 QStringLiteral("ab12345"), onStage,
                                                 QStringLiteral("868 555 0100")));
        // Reached only when nothing was thrown, so a registration that should have been refused
        // fails here.
        EXPECT_FALSE(refused);
    } catch (const ChainException &e) {
        EXPECT_TRUE(refused) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("revoked")) << e.message().toStdString();
    }
    // Empty if signing never started or if the store had no entry by then; either way the parsing
    // below would have nothing to read.
    ASSERT_TRUE(atSigning);
    const IdentityDetails written = IdentityDetails::fromJson(Json::parse(atSigning->toStdString()));
    EXPECT_EQ(written.name(), "ANA LOPEZ");
    EXPECT_EQ(written.salt().size(), 32);

    if (refused) {
        // There was nothing before: nothing stays.
        EXPECT_FALSE(store.contains(key));
        // The copy in memory has to go as well as the stored one, or the wallet would show details
        // the network never accepted.
        EXPECT_FALSE(controller.identityDetails());
        return;
    }
    EXPECT_EQ(hash.size(), 64);
    // The two fallbacks differ on purpose: if both values were missing, the comparison would still
    // fail.
    EXPECT_EQ(store.value(key).value_or(""), atSigning.value_or("-"));
    ASSERT_TRUE(controller.identityDetails());
    EXPECT_EQ(*controller.identityDetails(), written);
    // The refresh has run to its end before the registration returns.
    ASSERT_TRUE(controller.identity());
    EXPECT_EQ(controller.identity()->level, IdentityLevel::registered);
    // Ties both sides together: the hash on the chain is that of the details written before
    // signing.
    EXPECT_EQ(controller.identity()->detailsHash, written.hash());
    EXPECT_EQ(controller.displayName(), "ANA LOPEZ");
}

// Runs the test twice, with false for the accepted registration and true for the refused one.
INSTANTIATE_TEST_SUITE_P(AcceptedAndRefused, IdentityServiceTest, ::testing::Bool());

} // namespace
} // namespace qelt
