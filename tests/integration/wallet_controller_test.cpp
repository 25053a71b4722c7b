// WalletController against a devnet in the test process, with the in-memory secure store.

#include "wallet/wallet_controller.h"

#include "core/amounts.h"
#include "core/client.h"
#include "core/errors.h"
#include "core/identity.h"
#include "core/tx.h"
#include "devnet/devnet.h"
#include "platform/testing/memory_secure_store.h"
#include "support/devnet_fixture.h"
#include "support/loopback_server.h"
#include "support/node_proxy.h"
#include "support/send_outcome.h"
#include "support/wait_task.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace qelt {
namespace {

using namespace std::chrono_literals;
using testing::waitTask;
using Op = MemorySecureStore::Op;
using testing::HttpRequest;
using testing::HttpResponse;
using testing::NodeProxy;

// A valid 12-word phrase of an account that no devnet knows.
const QString kFreshPhrase = QStringLiteral(
    "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about");
// Shared by the test that catches the exception and the one that reads the QML signal, so both
// routes must give the same words.
const QString kInvalidMessage =
    QStringLiteral("That recovery phrase is not valid. Check the words and their order.");

// The account most tests sign in as. Its phrase, address and genesis balances belong together,
// which lets a test compare what the controller derives and fetches with known values.
devnet::DemoAccount demoAccount()
{
    return devnet::demoAccounts().at(0);
}

// Runs the event loop until `done` holds; false when it never did within the limit,
// which only guards against a hang.
bool waitUntil(const std::function<bool()> &done, std::chrono::milliseconds limit = 30s)
{
    return QTest::qWaitFor(done, int(limit.count()));
}

// The demo network's identity parameters, tokens and NFTs.
const Json &demoModules()
{
    // Built once on first use and kept until the program ends, so the returned reference stays
    // valid for every caller.
    static const Json modules = devnet::Genesis::demo().modules;
    return modules;
}

// A devnet of the test genesis, optionally without some modules, with extra coins for
// the demo account, or with the demo network's module contents.
std::unique_ptr<devnet::Devnet> startDevnet(const devnet::Coins &extraDemoCoins = {},
                                            const QStringList &withoutModules = {},
                                            quint16 port = 0, bool withDemoModules = false)
{
    // A private copy of the genesis, so that changes for one test do not reach the next.
    devnet::Genesis genesis = testing::testGenesis();
    if (withDemoModules)
        genesis.modules = demoModules();
    for (auto &account : genesis.accounts) {
        if (account.address == demoAccount().address) {
            // Sets the amount rather than adding to it: a denomination the account already holds
            // ends up with exactly the amount given here.
            for (const auto &[denom, amount] : extraDemoCoins)
                account.balances[denom] = amount;
        }
    }
    // Leaving a module out gives a node that is otherwise healthy but cannot answer that module's
    // queries. Tests use this to tell a missing feature from an unreachable node.
    std::vector<std::unique_ptr<devnet::Module>> modules;
    for (auto &module : devnet::defaultModules()) {
        if (!withoutModules.contains(module->name()))
            modules.push_back(std::move(module));
    }
    devnet::DevnetOptions options;
    // Stays 0 unless a test has to bring a node back at the address an earlier one had.
    options.port = port;
    options.blockTime = 200ms;
    auto node = std::make_unique<devnet::Devnet>(genesis, options, std::move(modules));
    node->start();
    return node;
}

// Gives each test an empty in-memory store and its own running devnet. Tests that need other coins
// or modules replace `node` before they create a controller, since readyController writes the
// node's current address into the store.
class WalletControllerTest : public ::testing::Test {
protected:
    void SetUp() override { node = startDevnet(); }

    // A controller over `store` whose clients poll quickly for confirmations.
    std::unique_ptr<WalletController> makeController()
    {
        // Stops short of init, so that a test can still look at the state before start-up, attach
        // spies or arrange failures in the store.
        auto controller = std::make_unique<WalletController>(store);
        // Set before init, so that the first client already polls every 100 ms and gives up on a
        // silent node after 3 s.
        controller->setClientSetup([](CosmosClient &client) {
            client.setPollInterval(100ms);
            client.setTimeout(3s);
        });
        return controller;
    }

    // A controller started on the devnet with the given phrase stored.
    std::unique_ptr<WalletController> readyController(const QString &phrase)
    {
        // Both entries have to be in place before init, which reads them to choose the node and to
        // decide between ready and empty.
        store.set(QStringLiteral("qelt.endpoint"), node->url());
        store.set(QStringLiteral("qelt.mnemonic"), phrase);
        auto controller = makeController();
        waitTask(controller->init());
        EXPECT_EQ(controller->status(), WalletStatus::ready);
        // init is done before the first refresh is, so balance and tokens are only there once
        // `loaded` holds. The refresh itself may still be running when this returns.
        EXPECT_TRUE(waitUntil([&] { return controller->loaded(); }));
        return controller;
    }

    // Tests keep their controllers as locals, which are destroyed before the fixture's members, so
    // store and node outlive them.
    MemorySecureStore store;
    std::unique_ptr<devnet::Devnet> node;
};

// ---- start-up -------------------------------------------------------------------------

TEST_F(WalletControllerTest, StartsEmptyWithoutAPhrase)
{
    auto controller = makeController();
    // Until init has run, the wallet does not know whether a phrase exists, and it must not claim
    // to be empty.
    EXPECT_EQ(controller->status(), WalletStatus::loading);
    QSignalSpy changed(controller.get(), &WalletController::changed);

    waitTask(controller->init());

    EXPECT_EQ(controller->status(), WalletStatus::empty);
    EXPECT_EQ(controller->error(), std::nullopt);
    EXPECT_FALSE(controller->isPolling());
    EXPECT_FALSE(controller->key().has_value());
    EXPECT_EQ(controller->endpoint(), ChainConfig::defaultEndpoint());
    // One notification for the whole start-up, so that a screen goes from loading to empty without
    // showing a state in between.
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(WalletControllerTest, StartsReadyWithAPhraseOnTheSavedEndpoint)
{
    const auto demo = demoAccount();
    const IdentityDetails details(QStringLiteral("Ann Lee Moe"), QStringLiteral("AB12345"),
                                  QStringLiteral("868 555 0100"), QString(32, QLatin1Char('a')));
    // The details are stored under the address, so they can only be found once the phrase has
    // given the key.
    store.set(QStringLiteral("qelt.identity.") + demo.address, fromStd(details.toJson().dump()));
    store.set(QStringLiteral("qelt.endpoint"), node->url());
    store.set(QStringLiteral("qelt.mnemonic"), demo.phrase);
    auto controller = makeController();

    waitTask(controller->init());

    // Ready depends on the phrase alone. It holds as soon as init returns, without waiting for an
    // answer from the node.
    EXPECT_EQ(controller->status(), WalletStatus::ready);
    EXPECT_EQ(controller->address(), demo.address);
    EXPECT_EQ(controller->endpoint(), node->url());
    EXPECT_EQ(controller->identityDetails(), std::optional<IdentityDetails>(details));
    EXPECT_TRUE(controller->isPolling());
    // The first refresh starts at once and reaches the saved node (the default endpoint
    // is not reachable from here).
    ASSERT_TRUE(waitUntil([&] { return controller->loaded(); }));
    EXPECT_TRUE(controller->online());
    EXPECT_EQ(controller->chainId(), std::optional<QString>(node->chainId()));
    EXPECT_EQ(controller->balance(), std::optional<BigInt>(demo.balances.at(QStringLiteral("qelm"))));
}

TEST_F(WalletControllerTest, UndecodableIdentityDetailsAreIgnored)
{
    const auto demo = demoAccount();
    // Three ways to be undecodable: no JSON at all, JSON that is not an object, and an object
    // whose field has the wrong type. None of them may keep the wallet from opening or show an
    // error.
    for (const QString &stored : {QStringLiteral("not json"), QStringLiteral("[1,2]"),
                                  QStringLiteral(R"({"name": 5})")}) {
        SCOPED_TRACE(stored.toStdString());
        // A store of its own for each row, declared before the controller so that it is destroyed
        // after it.
        MemorySecureStore local;
        local.set(QStringLiteral("qelt.endpoint"), node->url());
        local.set(QStringLiteral("qelt.mnemonic"), demo.phrase);
        local.set(QStringLiteral("qelt.identity.") + demo.address, stored);
        WalletController controller(local);
        waitTask(controller.init());
        EXPECT_EQ(controller.status(), WalletStatus::ready);
        EXPECT_EQ(controller.identityDetails(), std::nullopt);
        EXPECT_EQ(controller.error(), std::nullopt);
    }
}

// The phrase is present in both rows, but one read fails. The status is the same as for a wallet
// without a phrase, so the error text is what tells the two situations apart.
TEST_F(WalletControllerTest, UnreadableStoreAtStartUp)
{
    struct Case {
        const char *failingKey;
        WalletStatus status;
    };
    const Case cases[] = {
        // The endpoint cannot be read: the phrase is not even tried.
        {"qelt.endpoint", WalletStatus::empty},
        {"qelt.mnemonic", WalletStatus::empty},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failingKey);
        MemorySecureStore local;
        local.set(QStringLiteral("qelt.mnemonic"), demoAccount().phrase);
        // Only reads of this one key fail; the other entries stay readable.
        local.failOn(Op::read, QString::fromLatin1(c.failingKey), QStringLiteral("keyring is locked"));
        WalletController controller(local);
        waitTask(controller.init());
        EXPECT_EQ(controller.status(), c.status);
        EXPECT_EQ(controller.error(),
                  std::optional<QString>(QStringLiteral("Could not read secure storage: keyring is locked")));
        // Without a key there is no account to ask about, so no timer may be started.
        EXPECT_FALSE(controller.isPolling());
    }
}

// ---- saving and removing ----------------------------------------------------------------

TEST_F(WalletControllerTest, SaveWalletStoresTheNormalisedPhrase)
{
    store.set(QStringLiteral("qelt.endpoint"), node->url());
    auto controller = makeController();
    waitTask(controller->init());
    // The phrase as a person might type it. The replacement turns each space into three, so the
    // two leading ones become six and every gap between words is three wide.
    QString typed = QStringLiteral("  ") + demoAccount().phrase.toUpper();
    typed.replace(QLatin1Char(' '), QStringLiteral("   "));

    waitTask(controller->saveWallet(typed + QStringLiteral(" \n")));

    // The stored text must equal the plain lower-case phrase with single spaces, since the same
    // words are shown later for writing down.
    EXPECT_EQ(store.value(QStringLiteral("qelt.mnemonic")), std::optional<QString>(demoAccount().phrase));
    EXPECT_EQ(waitTask(controller->readMnemonic()), std::optional<QString>(demoAccount().phrase));
    EXPECT_EQ(controller->status(), WalletStatus::ready);
    EXPECT_EQ(controller->address(), demoAccount().address);
    EXPECT_TRUE(controller->isPolling());
    EXPECT_TRUE(waitUntil([&] { return controller->loaded(); }));
}

TEST_F(WalletControllerTest, SaveWalletRefusesInvalidPhrasesAndStoresNothing)
{
    auto controller = makeController();
    waitTask(controller->init());
    const QString phrases[] = {
        // Twelve known words with a wrong checksum.
        QStringLiteral("abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon"),
        // Eleven words.
        QStringLiteral("abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about"),
        QString(),
    };
    for (const QString &phrase : phrases) {
        SCOPED_TRACE(phrase.toStdString());
        // A try block rather than EXPECT_THROW, because the wording is checked too. An exception
        // of another type leaves the loop and fails the test.
        try {
            waitTask(controller->saveWallet(phrase));
            ADD_FAILURE() << "an invalid phrase was accepted";
        } catch (const FormatError &e) {
            EXPECT_EQ(e.message(), kInvalidMessage);
        }
    }
    EXPECT_TRUE(store.values().isEmpty());
    // Counting the writes as well catches a phrase that was stored for a moment and then removed,
    // which the empty store alone would not show.
    EXPECT_EQ(store.count(Op::write), 0);
    EXPECT_EQ(controller->status(), WalletStatus::empty);
    EXPECT_FALSE(controller->key().has_value());
    EXPECT_FALSE(controller->isPolling());
}

TEST_F(WalletControllerTest, SaveWalletWhoseWriteFailsStaysEmpty)
{
    auto controller = makeController();
    waitTask(controller->init());
    // Arranged after init and for this key only, so start-up is normal and the failure can come
    // only from saving the phrase.
    store.failOn(Op::write, QStringLiteral("qelt.mnemonic"), QStringLiteral("no space left"));

    // The phrase itself is valid, so the exception is the store's. Had the wallet become ready
    // regardless, its key would be lost at the next start.
    EXPECT_THROW(waitTask(controller->saveWallet(kFreshPhrase)), SecureStoreError);
    EXPECT_EQ(controller->status(), WalletStatus::empty);
    EXPECT_FALSE(controller->isPolling());
}

// Records the sealed originals it is asked to delete; one of them cannot be deleted.
class RecordingOriginals : public OriginalsHandle {
public:
    // The parameters are taken by value, so they live in the coroutine itself and do not depend on
    // the caller's strings.
    QCoro::Task<> remove(QString address, QString hash) override
    {
        // Noted before the possible throw, so that a failed attempt is listed as well.
        removed.append(address + QLatin1Char('/') + hash);
        if (hash == failing)
            throw StateError(QStringLiteral("file is busy"));
        // Makes this function a coroutine, so that the exception above reaches whoever awaits the
        // task instead of leaving the call directly.
        co_return;
    }
    QStringList removed;
    QString failing;
};

TEST_F(WalletControllerTest, RemoveWalletForgetsTheWalletAndKeepsTheSettings)
{
    const auto demo = demoAccount();
    const QString a = demo.address;
    const QStringList hashes{QString(64, QLatin1Char('1')), QString(64, QLatin1Char('2')),
                             QString(64, QLatin1Char('3'))};
    store.set(QStringLiteral("qelt.doctypes"), QStringLiteral(R"({"lease": "Lease"})"));
    store.set(QStringLiteral("qelt.attest.filekey"), QStringLiteral("c2VhbGVk"));
    store.set(QStringLiteral("qelt.identity.") + a, QStringLiteral("{}"));
    // The index: a JSON list of hashes. Removal finds the pages through it, as each page has a key
    // of its own made of the address and one of these hashes.
    store.set(QStringLiteral("qelt.attest.") + a, fromStd(Json(std::vector<std::string>{
        toStd(hashes[0]), toStd(hashes[1]), toStd(hashes[2])}).dump()));
    for (const QString &h : hashes)
        store.set(QStringLiteral("qelt.attest.%1.%2").arg(a, h), QStringLiteral("{}"));
    // Another account's pages are not this wallet's to delete.
    store.set(QStringLiteral("qelt.attest.cosmos1other"), QStringLiteral("[]"));
    auto controller = readyController(demo.phrase);
    RecordingOriginals originals;
    // The middle one fails, so the third entry in `removed` shows that one busy file does not stop
    // the others from being deleted or the wallet from being removed.
    originals.failing = hashes[1];
    controller->setOriginals(&originals);
    ASSERT_TRUE(controller->balance().has_value());

    waitTask(controller->removeWallet());

    // Comparing the complete list of keys finds leftovers of the wallet as well as settings that
    // were deleted by mistake.
    EXPECT_EQ(store.values().keys(),
              (QList<QString>{QStringLiteral("qelt.attest.cosmos1other"), QStringLiteral("qelt.attest.filekey"),
                              QStringLiteral("qelt.doctypes"), QStringLiteral("qelt.endpoint")}));
    EXPECT_EQ(originals.removed, (QStringList{a + QLatin1Char('/') + hashes[0], a + QLatin1Char('/') + hashes[1],
                                              a + QLatin1Char('/') + hashes[2]}));
    EXPECT_EQ(controller->status(), WalletStatus::empty);
    EXPECT_FALSE(controller->key().has_value());
    EXPECT_FALSE(controller->isPolling());
    // What was fetched for the old account goes too, or the next wallet would open with someone
    // else's balance.
    EXPECT_EQ(controller->balance(), std::nullopt);
    EXPECT_TRUE(controller->tokens().isEmpty());
    EXPECT_TRUE(controller->history().isEmpty());
    EXPECT_FALSE(controller->loaded());
    EXPECT_EQ(controller->identityDetails(), std::nullopt);
}

TEST_F(WalletControllerTest, RemoveWalletWithAnUndecodableIndexKeepsThePages)
{
    const auto demo = demoAccount();
    // A page that only the index could lead to.
    const QString page = QStringLiteral("qelt.attest.%1.%2").arg(demo.address, QString(64, QLatin1Char('1')));
    // Valid JSON, but the 5 is not a hash, so the list as a whole cannot be decoded.
    store.set(QStringLiteral("qelt.attest.") + demo.address, QStringLiteral(R"(["a", 5])"));
    store.set(page, QStringLiteral("{}"));
    auto controller = readyController(demo.phrase);

    waitTask(controller->removeWallet());

    EXPECT_EQ(controller->status(), WalletStatus::empty);
    // Without a usable index the removal does not know its pages and leaves them, yet it still
    // deletes the index and completes.
    EXPECT_TRUE(store.contains(page));
    EXPECT_FALSE(store.contains(QStringLiteral("qelt.attest.") + demo.address));
}

TEST_F(WalletControllerTest, RemoveWalletThatCannotDeleteStaysReady)
{
    const auto demo = demoAccount();
    auto controller = readyController(demo.phrase);
    // Deleting this key fails even though no identity details were ever stored, so removal has to
    // attempt it in any case.
    store.failOn(Op::remove, QStringLiteral("qelt.identity.") + demo.address, QStringLiteral("denied"));

    EXPECT_THROW(waitTask(controller->removeWallet()), SecureStoreError);

    // A failed removal must not end halfway: status, key and fetched data stay as they were, and
    // the user can try again.
    EXPECT_EQ(controller->status(), WalletStatus::ready);
    EXPECT_EQ(controller->address(), demo.address);
    // The wallet that stays also keeps being refreshed.
    EXPECT_TRUE(controller->isPolling());
    EXPECT_TRUE(controller->balance().has_value());
}

// Holds the devnet's node lock from another thread, so that every reply waits, until
// released (at the latest when it goes out of scope).
class NodeHold {
public:
    // Returns only once the other thread has the lock. From then on no query can be answered, so a
    // test can rely on its refresh being stuck.
    explicit NodeHold(devnet::Devnet &node)
        : m_thread([this, &node] {
              node.withNode([this](devnet::Node &) {
                  // Set inside withNode, where the lock is already held; setting it earlier would
                  // let the constructor return too soon.
                  m_holding = true;
                  while (!m_release)
                      std::this_thread::sleep_for(5ms);
              });
          })
    {
        while (!m_holding)
            std::this_thread::yield();
    }
    ~NodeHold() { release(); }
    // May be called more than once: after the first join the thread is no longer joinable, so the
    // destructor's call does nothing.
    void release()
    {
        m_release = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    // Both flags have to be declared before the thread. Members are initialised in this order, and
    // the thread uses the flags as soon as it starts.
    std::atomic<bool> m_holding = false;
    std::atomic<bool> m_release = false;
    std::thread m_thread;
};

// A refresh whose queries are still out when the wallet is removed stores none of their
// results.
TEST_F(WalletControllerTest, RemovalWhileARefreshWaits)
{
    auto controller = readyController(demoAccount().phrase);
    NodeHold hold(*node);

    // The returned task is not needed: the coroutine starts at once and runs on by itself, and
    // `refreshing` tells when it ends.
    controller->refresh();
    ASSERT_TRUE(controller->refreshing());
    // Completes while the node is still blocked, so removing a wallet does not depend on the
    // network.
    waitTask(controller->removeWallet());
    EXPECT_TRUE(controller->refreshing()); // its queries are still waiting
    // Now the late replies arrive for an account that is gone. Everything checked below would be
    // filled again if they were stored.
    hold.release();
    ASSERT_TRUE(waitUntil([&] { return !controller->refreshing(); }));

    EXPECT_EQ(controller->status(), WalletStatus::empty);
    EXPECT_EQ(controller->balance(), std::nullopt);
    EXPECT_TRUE(controller->history().isEmpty());
    EXPECT_FALSE(controller->loaded());
    // The dropped results are not reported as a failure either.
    EXPECT_EQ(controller->error(), std::nullopt);
}

// ---- refresh ------------------------------------------------------------------------------

TEST_F(WalletControllerTest, GoesOfflineAndBackKeepingTheLastData)
{
    const QString creator = testing::testKey(QStringLiteral("alice")).address();
    node->stop();
    // The test's own node, on which the account holds 7 of one token besides its native coins, so
    // that there is a token list to keep.
    node = startDevnet({{QStringLiteral("asset/%1/gold").arg(creator), BigInt(7)}});
    // Taken while the node is running, because the one started later has to listen on the same
    // port.
    const quint16 port = node->port();
    auto controller = readyController(demoAccount().phrase);
    // Copies, taken before the outage, of what the screen should go on showing.
    const auto balance = controller->balance();
    const QList<TokenInfo> tokens = controller->tokens();
    ASSERT_EQ(tokens.size(), 1);
    ASSERT_TRUE(controller->online());

    node->stop();
    // Awaiting the refresh is enough: it reports the failure through `online` and `error` and does
    // not throw.
    waitTask(controller->refresh());
    EXPECT_FALSE(controller->online());
    EXPECT_EQ(controller->error(),
              std::optional<QString>(QStringLiteral("Can't reach the node at %1.").arg(node->url())));
    EXPECT_EQ(controller->balance(), balance);
    EXPECT_EQ(controller->tokens().size(), 1);
    EXPECT_TRUE(controller->loaded());

    // The node comes back on the same address.
    node = startDevnet({{QStringLiteral("asset/%1/gold").arg(creator), BigInt(7)}}, {}, port);
    waitTask(controller->refresh());
    EXPECT_TRUE(controller->online());
    EXPECT_EQ(controller->error(), std::nullopt);
    // The new node starts from the same genesis, so the same balance is the freshly fetched one as
    // well.
    EXPECT_EQ(controller->balance(), balance);
}

TEST_F(WalletControllerTest, ANodeThatDoesNotAnswerIsNotResponding)
{
    // Accepts connections but never answers, unlike a stopped node, which refuses them. The wallet
    // words the two differently, as "not responding" and "can't reach".
    testing::LoopbackServer silent([](const testing::HttpRequest &) {
        return testing::HttpResponse::silence();
    });
    const QString url = QStringLiteral("http://127.0.0.1:%1").arg(silent.port());
    store.set(QStringLiteral("qelt.endpoint"), url);
    store.set(QStringLiteral("qelt.mnemonic"), demoAccount().phrase);
    WalletController controller(store);
    // With 300 ms the timeout comes quickly; nothing else would end the wait.
    controller.setClientSetup([](CosmosClient &client) { client.setTimeout(300ms); });
    waitTask(controller.init());

    ASSERT_TRUE(waitUntil([&] { return controller.error().has_value(); }));
    EXPECT_EQ(controller.error(),
              std::optional<QString>(QStringLiteral("The node at %1 is not responding.").arg(url)));
    EXPECT_FALSE(controller.online());
    // Loaded means that data has arrived at least once, so a failed first refresh does not set it.
    EXPECT_FALSE(controller.loaded());
}

TEST_F(WalletControllerTest, FailingIdentityQueriesDoNotMarkOffline)
{
    node->stop();
    // The node runs without the identity module, so only those queries fail.
    node = startDevnet({}, {QStringLiteral("identity")});
    auto controller = readyController(demoAccount().phrase);

    // Online follows from the queries every node can answer. An optional module that is missing
    // just leaves its values empty, with a fee of 0 and no right to verify people.
    EXPECT_TRUE(controller->online());
    EXPECT_EQ(controller->error(), std::nullopt);
    EXPECT_EQ(controller->identity(), std::nullopt);
    EXPECT_EQ(controller->verifier(), std::nullopt);
    EXPECT_FALSE(controller->canVerifyPeople());
    EXPECT_EQ(controller->registerFee(), BigInt(0));
    EXPECT_EQ(controller->displayName(), std::nullopt);
}

TEST_F(WalletControllerTest, TokensWithoutMetadataAreSortedPlaceholders)
{
    const QString c = testing::testKey(QStringLiteral("alice")).address();
    node->stop();
    // Listed out of order on purpose, to show the sorting. The last coin has no asset prefix and
    // must not appear, so four extra coins give three tokens.
    node = startDevnet({{QStringLiteral("asset/%1/zulu").arg(c), BigInt(5)},
                        {QStringLiteral("asset/%1/alpha").arg(c), BigInt(12)},
                        {QStringLiteral("asset/%1/b2").arg(c), BigInt(1)},
                        {QStringLiteral("other"), BigInt(3)}},
                       {QStringLiteral("assets")});
    auto controller = readyController(demoAccount().phrase);

    const QList<TokenInfo> tokens = controller->tokens();
    ASSERT_EQ(tokens.size(), 3);
    // The placeholder symbol is the last part of the denomination in capitals: asset/.../alpha
    // becomes ALPHA.
    EXPECT_EQ(tokens[0].symbol, QStringLiteral("ALPHA"));
    EXPECT_EQ(tokens[1].symbol, QStringLiteral("B2"));
    EXPECT_EQ(tokens[2].symbol, QStringLiteral("ZULU"));
    const TokenInfo &alpha = tokens[0];
    EXPECT_EQ(alpha.denom, QStringLiteral("asset/%1/alpha").arg(c));
    EXPECT_EQ(alpha.name, alpha.denom);
    // Without metadata the scale is unknown, so the balance is shown in whole base units, here 12.
    EXPECT_EQ(alpha.decimals, 0);
    EXPECT_EQ(alpha.balance, BigInt(12));
    EXPECT_EQ(alpha.supply, BigInt(0));
    EXPECT_TRUE(alpha.creator.isEmpty());
    EXPECT_FALSE(alpha.hidden);
    // Failed lookups are not cached.
    EXPECT_EQ(controller->tokenFor(alpha.denom), std::nullopt);

    // The assets screen's overview needs the assets module.
    EXPECT_THROW(waitTask(controller->loadAssets()), ChainException);

    // What QML reads.
    EXPECT_EQ(controller->property("status").toString(), QStringLiteral("ready"));
    // Amounts reach QML as decimal text, since a JavaScript number cannot hold every large integer
    // exactly.
    EXPECT_EQ(controller->property("balance").toString(), toDecimal(*controller->balance()));
    const QVariantList shown = controller->property("tokens").toList();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].toMap().value(QStringLiteral("symbol")).toString(), QStringLiteral("ALPHA"));
    EXPECT_EQ(shown[0].toMap().value(QStringLiteral("balance")).toString(), QStringLiteral("12"));
    EXPECT_TRUE(controller->property("identity").value<std::nullptr_t>() == nullptr);
}

TEST_F(WalletControllerTest, TokensNftsAndIdentityFromTheModules)
{
    node->stop();
    // Port 0 and no missing modules, but with the demo network's contents, so metadata, NFTs and
    // identity parameters exist to be read.
    node = startDevnet({}, {}, 0, true);
    const auto demo = demoAccount();
    auto controller = readyController(demo.phrase);
    const QString carnival = QStringLiteral("asset/%1/carnival-coin").arg(demo.address);

    QStringList symbols;
    for (const TokenInfo &token : controller->tokens())
        symbols.append(token.symbol);
    EXPECT_EQ(symbols, (QStringList{QStringLiteral("COCOA"), QStringLiteral("CRNV"), QStringLiteral("GOLD"),
                                    QStringLiteral("NORV"), QStringLiteral("OLDT")}));
    // Second in the list because the symbols are sorted, COCOA before CRNV.
    const TokenInfo &crnv = controller->tokens().at(1);
    EXPECT_EQ(crnv.denom, carnival);
    EXPECT_EQ(crnv.decimals, 2);
    // In base units: with 2 decimals, 2500000 stands for 25000.00 coins.
    EXPECT_EQ(crnv.balance, BigInt(2500000));
    // Metadata that was found is cached, in contrast to the failed look-ups of the test above.
    ASSERT_TRUE(controller->tokenFor(carnival).has_value());
    EXPECT_EQ(controller->tokenFor(carnival)->name, QStringLiteral("Carnival Coin"));

    EXPECT_EQ(controller->nfts().size(), 2);
    ASSERT_TRUE(controller->nftClasses().contains(QStringLiteral("steelpan-tickets")));
    EXPECT_EQ(controller->nftClasses().value(QStringLiteral("steelpan-tickets")).name,
              QStringLiteral("Steelpan Festival Tickets"));

    ASSERT_TRUE(controller->identityParams().has_value());
    EXPECT_EQ(controller->registerFee(), BigInt(1000));
    // This account is an ordinary user; the next test signs in as the one with the rights.
    EXPECT_FALSE(controller->isIdentityAdmin());
    EXPECT_FALSE(controller->canVerifyPeople());

    const AssetsOverview overview = waitTask(controller->loadAssets());
    EXPECT_TRUE(overview.params.tokensEnabled);
    ASSERT_EQ(overview.classes.size(), 1);
    EXPECT_EQ(overview.classes[0].id, QStringLiteral("steelpan-tickets"));
    EXPECT_EQ(overview.nfts.size(), 2);
    // Created by the account (CRNV, NORV, OLDT) and only held (COCOA, GOLD), sorted by symbol.
    QStringList overviewSymbols;
    // Symbol and balance are joined so that one comparison covers order, completeness and amounts,
    // and shows a token listed twice because it is both created and held.
    for (const TokenInfo &token : overview.tokens)
        overviewSymbols.append(token.symbol + QLatin1Char(':') + toDecimal(token.balance));
    EXPECT_EQ(overviewSymbols, (QStringList{QStringLiteral("COCOA:750"), QStringLiteral("CRNV:2500000"),
                                            QStringLiteral("GOLD:123450"), QStringLiteral("NORV:250000500000"),
                                            QStringLiteral("OLDT:10")}));
    EXPECT_EQ(overview.nativeBalance, *controller->balance());
}

TEST_F(WalletControllerTest, TheIdentityAdminCanVerifyPeople)
{
    node->stop();
    node = startDevnet({}, {}, 0, true);
    // The second demo account, on the same kind of network where the first has no such rights.
    auto controller = readyController(devnet::demoAccounts().at(1).phrase);

    EXPECT_TRUE(controller->isIdentityAdmin());
    EXPECT_TRUE(controller->canVerifyPeople());
    EXPECT_TRUE(controller->property("isIdentityAdmin").toBool());
}

// ---- submission -------------------------------------------------------------------------

TEST_F(WalletControllerTest, SubmitForAnUnknownAccountFailsBeforeSigning)
{
    auto controller = readyController(kFreshPhrase);
    QList<SendStage> stages;
    // Owner object for the callback, which is dropped once this object is gone. It lives as long
    // as the test here, so all stages are seen.
    QObject context;
    const EncodedMsg send = msgSend(BigInt(1), QStringLiteral("qelm"), controller->address(),
                                    testing::testKey(QStringLiteral("bob")).address());
    try {
        waitTask(controller->submit({send}, StageCallback(&context, [&](SendStage s) { stages.append(s); })));
        FAIL() << "submitted from an account the chain does not know";
    } catch (const ChainException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("This wallet has no Qelt yet. Receive some first."));
    }
    // Signing is announced before the account is looked up, so it is the one stage reported. A
    // broadcasting entry would mean that something had gone out.
    EXPECT_EQ(stages, QList<SendStage>{SendStage::signing});
}

TEST_F(WalletControllerTest, SubmitsATransferThroughItsThreeStages)
{
    const auto demo = demoAccount();
    auto controller = readyController(demo.phrase);
    // A copy from before the payment. The balance is later expected to be 1750 lower: 1500 for bob
    // and a fee of 250.
    const BigInt before = *controller->balance();
    const QString bob = testing::testKey(QStringLiteral("bob")).address();
    QList<SendStage> stages;
    QObject context;

    const QString hash = waitTask(controller->submit(
        {msgSend(BigInt(1500), QStringLiteral("qelm"), demo.address, bob)},
        StageCallback(&context, [&](SendStage s) { stages.append(s); })));

    EXPECT_EQ(stages, (QList<SendStage>{SendStage::signing, SendStage::broadcasting, SendStage::confirming}));
    EXPECT_EQ(hash.size(), 64);
    // submit starts a refresh that shows the new state.
    ASSERT_TRUE(waitUntil([&] { return controller->balance() == before - 1500 - 250; }));
    // Waited for separately, because the new history may arrive later than the new balance.
    // Comparing the hash makes sure that the entry is this payment.
    ASSERT_TRUE(waitUntil([&] {
        return !controller->history().isEmpty() && controller->history().first().txhash == hash;
    }));
    EXPECT_EQ(controller->history().first().direction, TxDirection::sent);

    // A transaction that fails on the chain gives its log, not a hash.
    EXPECT_THROW(waitTask(controller->submit(
                     {msgSend(before * 10, QStringLiteral("qelm"), demo.address, bob)})),
                 ChainException);
}

TEST_F(WalletControllerTest, SendsOneCoinToTheTrimmedRecipientWithTheTrimmedMemo)
{
    // The demo modules are needed for the second half, which sends one of their tokens.
    node = startDevnet({}, {}, 0, true);
    const auto demo = demoAccount();
    auto controller = readyController(demo.phrase);
    const QString bob = testing::testKey(QStringLiteral("bob")).address();
    QList<SendStage> stages;
    QObject context;

    // Memo and recipient carry spaces, a tab and a line break, as pasted text does. They have to
    // be removed before signing, because the chain would take the memo literally and the address
    // would not be valid.
    const QString hash = waitTask(controller->send(
        BigInt(1234), QStringLiteral("qelm"), QStringLiteral("  rent for May \n"),
        StageCallback(&context, [&](SendStage s) { stages.append(s); }), QStringLiteral("  ") + bob + QStringLiteral("\t")));

    EXPECT_EQ(stages, (QList<SendStage>{SendStage::signing, SendStage::broadcasting, SendStage::confirming}));
    ASSERT_TRUE(waitUntil([&] {
        return !controller->history().isEmpty() && controller->history().first().txhash == hash;
    }));
    // Read back from the chain's history, so these values show what was signed and not just what
    // was asked for.
    const TxRecord record = controller->history().first();
    EXPECT_EQ(record.direction, TxDirection::sent);
    EXPECT_EQ(record.counterparty, bob);
    EXPECT_EQ(record.amount, BigInt(1234));
    EXPECT_EQ(record.memo, QStringLiteral("rent for May"));
    EXPECT_EQ(record.fee, feePerMsg) << "one message";

    // A token goes the same way, in its own denomination.
    const QString carnival = QStringLiteral("asset/%1/carnival-coin").arg(demo.address);
    // An empty callback is allowed when nobody follows the stages.
    waitTask(controller->send(BigInt(5), carnival, QString(), {}, bob));
    // A separate client is used because the controller only fetches its own account.
    CosmosClient client(node->url());
    const QMap<QString, BigInt> bobBalances = waitTask(client.balances(bob));
    EXPECT_EQ(bobBalances.value(carnival), BigInt(5));
}

// A screen may close while its payment is still running. The callback is bound to an object for
// that reason: after the object is destroyed, calling it does nothing instead of reaching into the
// closed screen.
TEST(StageCallback, IsDroppedOnceItsContextIsGone)
{
    QList<SendStage> seen;
    auto context = std::make_unique<QObject>();
    const StageCallback bound(context.get(), [&](SendStage s) { seen.append(s); });
    EXPECT_TRUE(bool(bound));
    bound(SendStage::signing);
    context.reset();
    // The callback notices by itself that its object is gone; nobody has to reset it.
    EXPECT_FALSE(bool(bound));
    bound(SendStage::broadcasting);
    EXPECT_EQ(seen, QList<SendStage>{SendStage::signing});

    // An empty callback reports nothing, and calling it is harmless.
    const StageCallback none;
    EXPECT_FALSE(bool(none));
    none(SendStage::confirming);
}

// ---- a payment that may have gone out --------------------------------------------------

// The transactions the node has put in blocks so far.
qsizetype includedTxs(devnet::Devnet &node)
{
    // Counted under the node's lock, so no block is added during the loop. Any transaction counts,
    // which makes the result 1 only if the wallet's payment went in exactly once; heights without
    // a block are skipped.
    return node.withNode([](const devnet::Node &n) {
        qsizetype count = 0;
        for (qint64 height = 0; height <= n.latestBlock().height; ++height) {
            if (const devnet::Block *block = n.block(height))
                count += block->txs.size();
        }
        return count;
    });
}

// The wallet sends through a proxy in front of the devnet, which plays the faults of a
// network between them.
class SubmitThroughProxyTest : public WalletControllerTest {
protected:
    // The demo wallet, ready behind `proxy`, with short timeouts and `confirmWindow`.
    std::unique_ptr<WalletController> readyBehind(NodeProxy &proxy,
                                                  std::chrono::milliseconds confirmWindow = 40s)
    {
        store.set(QStringLiteral("qelt.endpoint"), proxy.url());
        store.set(QStringLiteral("qelt.mnemonic"), demoAccount().phrase);
        auto controller = std::make_unique<WalletController>(store);
        // The shorter timeout of 1.5 s keeps lost replies cheap. The confirm window is captured by
        // value, as the callback outlives this call.
        controller->setClientSetup([confirmWindow](CosmosClient &client) {
            client.setPollInterval(100ms);
            client.setTimeout(1500ms);
            client.setConfirmWindow(confirmWindow);
        });
        waitTask(controller->init());
        EXPECT_TRUE(waitUntil([&] { return controller->loaded(); }));
        return controller;
    }

    // Sends 1500 qelm to bob: the hash, or the text a screen would show.
    using Outcome = testing::SendOutcome;
    Outcome sendToBob(WalletController &controller) { return testing::sendWorded(controller, BigInt(1500), bob); }

    // Counts what arrived at the proxy, including look-ups that it answered itself.
    qsizetype lookups(const NodeProxy &proxy) const
    {
        return std::count_if(proxy.requests().cbegin(), proxy.requests().cend(), testing::isTxLookup);
    }

    const QString bob = testing::testKey(QStringLiteral("bob")).address();
};

TEST_F(SubmitThroughProxyTest, ALostBroadcastReplyIsFoundByTheLocalHash)
{
    NodeProxy proxy(node->url(), [](const HttpRequest &request, const NodeProxy::Upstream &upstream)
                                     -> std::optional<HttpResponse> {
        // Everything except the broadcast passes through, so the later look-up gets the node's
        // true answer.
        if (!testing::isBroadcast(request))
            return std::nullopt;
        upstream.forward(request); // the node takes it; its reply never comes back
        return HttpResponse::silence();
    });
    auto controller = readyBehind(proxy);

    const Outcome out = sendToBob(*controller);
    EXPECT_EQ(out.failure, QString());
    ASSERT_EQ(out.hash.size(), 64);
    // Upper case is the form in which Cosmos nodes give transaction hashes, so the locally
    // computed one can be compared with theirs directly.
    EXPECT_EQ(out.hash, out.hash.toUpper());
    // Asks the node itself for the hash, which proves that the wallet computed it correctly.
    EXPECT_TRUE(node->withNode([&](const devnet::Node &n) { return n.findTx(out.hash) != nullptr; }));
    EXPECT_EQ(includedTxs(*node), 1) << "one payment, sent once";
}

TEST_F(SubmitThroughProxyTest, FailingLookUpsAreNotYetUntilTheTransactionIsFound)
{
    // Counts the look-ups that were spoiled; from the third on they pass.
    int failed = 0;
    NodeProxy proxy(node->url(), [&failed](const HttpRequest &request, const NodeProxy::Upstream &)
                                     -> std::optional<HttpResponse> {
        if (!testing::isTxLookup(request) || failed >= 2)
            return std::nullopt;
        ++failed;
        // First an error in the API's own JSON, then plain text as a gateway sends it. Neither
        // says anything about the payment, so both must be treated like "not found yet".
        return failed == 1 ? HttpResponse::json(500, R"({"code":13,"message":"internal"})")
                           : HttpResponse::text(502, "Bad Gateway");
    });
    auto controller = readyBehind(proxy);

    const Outcome out = sendToBob(*controller);
    EXPECT_EQ(out.failure, QString());
    EXPECT_EQ(failed, 2);
    ASSERT_EQ(out.hash.size(), 64);
    // Two failures and at least one real answer.
    EXPECT_GE(lookups(proxy), 3);
    EXPECT_EQ(includedTxs(*node), 1);
}

TEST_F(SubmitThroughProxyTest, ARefusalAtBroadcastSendsNothingAndSaysTheCode)
{
    NodeProxy proxy(node->url(), [](const HttpRequest &request, const NodeProxy::Upstream &)
                                     -> std::optional<HttpResponse> {
        if (!testing::isBroadcast(request))
            return std::nullopt;
        // A refusal without a log; the wallet falls back to the number and shows "code 13" instead
        // of an empty message.
        return HttpResponse::json(200, R"({"tx_response":{"code":13,"raw_log":"","txhash":""}})");
    });
    auto controller = readyBehind(proxy);

    const Outcome out = sendToBob(*controller);
    EXPECT_TRUE(out.refused);
    EXPECT_EQ(out.failure, "code 13");
    EXPECT_EQ(lookups(proxy), 0) << "nothing was sent, so nothing is looked for";
    EXPECT_EQ(includedTxs(*node), 0);
}

TEST_F(SubmitThroughProxyTest, ATransactionNeverSeenEndsAsNotConfirmedNeverAsNotSent)
{
    // The broadcast gets lost on the way and every look-up fails to connect.
    NodeProxy proxy(node->url(), [](const HttpRequest &request, const NodeProxy::Upstream &)
                                     -> std::optional<HttpResponse> {
        // The request is not forwarded, so in this test the node never gets the transaction. The
        // wallet cannot know that and may not claim it.
        if (testing::isBroadcast(request))
            return HttpResponse::silence();
        if (testing::isTxLookup(request))
            return HttpResponse::text(503, "");
        return std::nullopt;
    });
    // A window of 2 s ends the search soon; the default would take 40 s.
    auto controller = readyBehind(proxy, 2s);

    const Outcome out = sendToBob(*controller);
    EXPECT_FALSE(out.refused);
    EXPECT_EQ(out.failure, CosmosClient::notConfirmedText());
    // The text is a constant: it names 40 s although this test waits only 2 s.
    EXPECT_EQ(out.failure,
              "Sent, but not confirmed within 40s. It may still land; check your activity shortly.");
    EXPECT_EQ(includedTxs(*node), 0);
}

TEST_F(SubmitThroughProxyTest, AnIncludedFailureWithoutALogSaysItsCode)
{
    NodeProxy proxy(node->url(), [](const HttpRequest &request, const NodeProxy::Upstream &upstream)
                                     -> std::optional<HttpResponse> {
        if (!testing::isTxLookup(request))
            return std::nullopt;
        HttpResponse reply = upstream.forward(request);
        // As long as the node has not included the transaction, its "not found" goes back
        // unchanged.
        if (reply.status != 200)
            return reply;
        Json json = Json::parse(reply.body.toStdString());
        // Only the result is altered. The transaction really is in a block, so the wallet sees one
        // that was included and then failed.
        json["tx_response"]["code"] = 11;
        json["tx_response"]["raw_log"] = "";
        reply.body = compactJson(json);
        return reply;
    });
    auto controller = readyBehind(proxy);

    const Outcome out = sendToBob(*controller);
    // It was included, so it is a failure on the chain and not a refusal at broadcast.
    EXPECT_FALSE(out.refused);
    EXPECT_EQ(out.failure, "code 11");
}

// ---- nothing runs on a destroyed controller ----------------------------------------------

TEST_F(WalletControllerTest, DestroyedDuringARefresh)
{
    auto controller = readyController(demoAccount().phrase);
    // Keeps the queries unanswered. Without it the refresh could be over before the controller is
    // destroyed, and the test would show nothing.
    NodeHold hold(*node);
    QCoro::Task<> refresh = controller->refresh();
    controller.reset();
    hold.release();
    // The replies arrive after the controller is gone. The coroutine has to run to its end without
    // touching it, and the task must still finish.
    waitTask(std::move(refresh));
}

TEST_F(WalletControllerTest, DestroyedWhileLoadingMetadata)
{
    node = startDevnet({}, {}, 0, true);
    // Both flags are declared before the proxy, whose handler refers to them, so they outlive it.
    std::atomic<bool> holdMetadata = false;
    std::atomic<bool> metadataAsked = false;
    NodeProxy proxy(node->url(), [&](const HttpRequest &request, const NodeProxy::Upstream &)
                                     -> std::optional<HttpResponse> {
        // Until the test sets the flag, token look-ups pass, so the first load is a normal one.
        if (!holdMetadata || request.path() != QLatin1String("/norvale/assets/v1/token"))
            return std::nullopt;
        metadataAsked = true;
        return HttpResponse::silence();
    });
    store.set(QStringLiteral("qelt.endpoint"), proxy.url());
    store.set(QStringLiteral("qelt.mnemonic"), demoAccount().phrase);
    auto controller = std::make_unique<WalletController>(store);
    controller->setPollInterval(10min); // only the test starts refreshes
    // Also ends the look-ups that never get an answer, so that the last wait takes about a second.
    controller->setClientSetup([](CosmosClient &client) { client.setTimeout(1s); });
    waitTask(controller->init());
    ASSERT_TRUE(waitUntil([&] { return controller->loaded() && !controller->refreshing(); }));
    // Shows that metadata was being fetched at all; otherwise the wait below could never succeed.
    ASSERT_FALSE(controller->tokenMeta().isEmpty());

    holdMetadata = true;
    // A reload asks for the metadata again although it is cached, which a plain refresh would not
    // do for known tokens.
    QCoro::Task<> reload = controller->reload();
    // The controller must be destroyed while a look-up is open, not before it was sent.
    ASSERT_TRUE(waitUntil([&] { return bool(metadataAsked); }));
    controller.reset();
    waitTask(std::move(reload));
}

TEST_F(WalletControllerTest, DestroyedDuringASubmissionThatStillLands)
{
    std::atomic<bool> broadcastSeen = false;
    NodeProxy proxy(node->url(), [&](const HttpRequest &request, const NodeProxy::Upstream &upstream)
                                     -> std::optional<HttpResponse> {
        if (!testing::isBroadcast(request))
            return std::nullopt;
        // Set before forwarding, so the test can destroy the controller while the broadcast is
        // still under way.
        broadcastSeen = true;
        upstream.forward(request);
        return HttpResponse::silence(); // the reply is lost: the wait goes on past the reset
    });
    auto controller = readyController(demoAccount().phrase);
    // The controller starts on the node itself and is switched to the proxy afterwards, so only
    // the payment meets the fault.
    waitTask(controller->setEndpoint(proxy.url()));
    // Stands for the page that started the payment and is closed before it ends.
    auto screen = std::make_unique<QObject>();
    QList<SendStage> stages;
    QCoro::Task<QString> sending = controller->send(
        BigInt(700), QStringLiteral("qelm"), QString(),
        StageCallback(screen.get(), [&](SendStage s) { stages.append(s); }),
        testing::testKey(QStringLiteral("bob")).address());
    ASSERT_TRUE(waitUntil([&] { return bool(broadcastSeen); }));
    controller.reset();
    // The client waits 3 s for the lost reply before it goes on to confirming. By then the screen
    // is gone, so that third stage is never recorded.
    screen.reset();
    // The running task does not need the controller: it still looks the transaction up and returns
    // its hash.
    EXPECT_EQ(waitTask(std::move(sending)).size(), 64) << "the transaction stands";
    EXPECT_EQ(stages, (QList<SendStage>{SendStage::signing, SendStage::broadcasting}))
        << "nothing is reported to a screen that has gone";
    EXPECT_EQ(includedTxs(*node), 1);
}

// ---- node endpoint ------------------------------------------------------------------

TEST_F(WalletControllerTest, TestEndpointLeavesTheEndpointAlone)
{
    auto controller = readyController(demoAccount().phrase);
    // A second node, so that any mix-up between the tested and the used endpoint shows.
    auto other = startDevnet();
    const auto chainId = controller->chainId();

    const QString description = waitTask(controller->testEndpoint(other->url()));

    EXPECT_TRUE(description.startsWith(other->chainId() + QStringLiteral(", block ")));
    bool numeric = false;
    // Takes what follows the last space as a number: from a description ending in "block 12" it
    // parses 12.
    description.mid(description.lastIndexOf(QLatin1Char(' ')) + 1).toLongLong(&numeric);
    EXPECT_TRUE(numeric) << description.toStdString();
    EXPECT_EQ(controller->endpoint(), node->url());
    EXPECT_EQ(controller->chainId(), chainId);
    EXPECT_EQ(store.value(QStringLiteral("qelt.endpoint")), std::optional<QString>(node->url()));

    // The address is copied before the node is stopped and then serves as one that refuses
    // connections.
    const QString dead = other->url();
    other->stop();
    try {
        waitTask(controller->testEndpoint(dead));
        FAIL() << "a stopped node passed the test";
    } catch (const ChainException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Can't reach the node at %1.").arg(dead));
    }
    EXPECT_EQ(controller->endpoint(), node->url());
}

TEST_F(WalletControllerTest, SetEndpointSwitchesStoresAndRefreshes)
{
    // Start on a node that refuses connections.
    const QString dead = QStringLiteral("http://127.0.0.1:1");
    store.set(QStringLiteral("qelt.endpoint"), dead);
    store.set(QStringLiteral("qelt.mnemonic"), demoAccount().phrase);
    auto controller = makeController();
    waitTask(controller->init());
    // The failed first refresh has to be over, so that its error cannot appear after the switch.
    ASSERT_TRUE(waitUntil([&] { return controller->error().has_value() && !controller->refreshing(); }));
    EXPECT_EQ(controller->error(), std::optional<QString>(QStringLiteral("Can't reach the node at %1.").arg(dead)));
    // No node has answered yet, so there is no chain id to show.
    EXPECT_EQ(controller->chainId(), std::nullopt);

    // Spaces around the address and slashes at its end are dropped. Otherwise the paths appended
    // to it would begin with several slashes.
    waitTask(controller->setEndpoint(QStringLiteral("  ") + node->url() + QStringLiteral("///  ")));

    EXPECT_EQ(controller->endpoint(), node->url());
    EXPECT_EQ(store.value(QStringLiteral("qelt.endpoint")), std::optional<QString>(node->url()));
    // Checked without waiting: setEndpoint finishes only after a refresh from the new node.
    EXPECT_TRUE(controller->online());
    EXPECT_EQ(controller->error(), std::nullopt);
    EXPECT_EQ(controller->chainId(), std::optional<QString>(node->chainId()));
    EXPECT_TRUE(controller->balance().has_value());
}

// ---- QML entry points ------------------------------------------------------------------

TEST_F(WalletControllerTest, QmlEntryPointsReportTheirOutcome)
{
    store.set(QStringLiteral("qelt.endpoint"), node->url());
    auto controller = makeController();
    // The spy has to exist before the call, because it records only what is emitted afterwards.
    QSignalSpy initDone(controller.get(), &WalletController::initFinished);
    controller->startInit();
    ASSERT_TRUE(initDone.wait());
    EXPECT_EQ(controller->property("status").toString(), QStringLiteral("empty"));

    QSignalSpy saved(controller.get(), &WalletController::saveWalletFinished);
    controller->startSaveWallet(QStringLiteral("abandon abandon abandon"));
    ASSERT_TRUE(saved.wait());
    // takeFirst also empties the spy, so the next check reads the second result and not this one
    // again.
    EXPECT_EQ(saved.takeFirst().at(0).toString(), kInvalidMessage);
    controller->startSaveWallet(demoAccount().phrase);
    ASSERT_TRUE(saved.wait());
    // Empty text means success, as QML gets the outcome as a signal argument and not as an
    // exception.
    EXPECT_EQ(saved.takeFirst().at(0).toString(), QString());
    EXPECT_EQ(controller->property("status").toString(), QStringLiteral("ready"));

    QSignalSpy tested(controller.get(), &WalletController::testEndpointFinished);
    controller->startTestEndpoint(QStringLiteral("http://127.0.0.1:1"));
    ASSERT_TRUE(tested.wait());
    // Two arguments here: whether the node answered, and the text to show in either case.
    EXPECT_FALSE(tested.first().at(0).toBool());
    EXPECT_EQ(tested.first().at(1).toString(), QStringLiteral("Can't reach the node at http://127.0.0.1:1."));

    QSignalSpy removed(controller.get(), &WalletController::removeWalletFinished);
    controller->startRemoveWallet();
    ASSERT_TRUE(removed.wait());
    EXPECT_EQ(removed.first().at(0).toString(), QString());
    EXPECT_EQ(controller->property("status").toString(), QStringLiteral("empty"));
}

// ---- wording of failures ----------------------------------------------------------------

TEST(DescribeError, WordsEveryKindOfFailure)
{
    const QString endpoint = QStringLiteral("https://node.example/api");
    struct Case {
        // An exception_ptr keeps the concrete type of the exception, on which the wording depends.
        std::exception_ptr error;
        QString text;
    };
    // Chain, format, state and standard exceptions show their own message. Timeouts and transport
    // errors are replaced by a sentence that names the endpoint, because "timed out" alone would
    // not tell the user which node to check.
    const Case cases[] = {
        {std::make_exception_ptr(ChainException(QStringLiteral("insufficient funds"), 400)),
         QStringLiteral("insufficient funds")},
        {std::make_exception_ptr(FormatError(QStringLiteral("Not a stamp."))), QStringLiteral("Not a stamp.")},
        {std::make_exception_ptr(TimeoutError(QStringLiteral("timed out"))),
         QStringLiteral("The node at https://node.example/api is not responding.")},
        {std::make_exception_ptr(TransportError(QStringLiteral("Connection refused"))),
         QStringLiteral("Can't reach the node at https://node.example/api.")},
        {std::make_exception_ptr(StateError(QStringLiteral("engine failed"))), QStringLiteral("engine failed")},
        {std::make_exception_ptr(std::runtime_error("plain failure")), QStringLiteral("plain failure")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(describeError(c.error, endpoint), c.text);
}

} // namespace
} // namespace qelt
