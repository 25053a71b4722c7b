// The wallet's own controller sending through a fault-injecting proxy in front of a real
// devnet: whatever the network does, a payment lands at most once, and the wallet never
// says "nothing was sent" of a transaction that may land.

#include "wallet/wallet_controller.h"

#include "core/client.h"
#include "core/errors.h"
#include "core/format.h"
#include "core/tx.h"
#include "devnet/devnet.h"
#include "platform/testing/memory_secure_store.h"
#include "support/devnet_fixture.h"
#include "support/node_proxy.h"
#include "support/send_outcome.h"
#include "support/wait_task.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace qelt {
namespace {

using namespace std::chrono_literals;
using testing::HttpRequest;
using testing::HttpResponse;
using testing::NodeProxy;
using testing::waitTask;
namespace faults = testing::faults;

// In the chain's smallest unit: the pending record of this payment reads "1.5 Qelt", so 1000 of
// these make one Qelt.
constexpr quint64 kAmount = 1500;

// Keeps the event loop running while it polls, since the controller under test works on this
// thread's loop. It returns false at the limit instead of failing, so each caller has to check the
// result.
bool waitUntil(const std::function<bool()> &done, std::chrono::milliseconds limit = 30s)
{
    return QTest::qWaitFor(done, int(limit.count()));
}

// Each test puts a NodeProxy between the wallet and a real devnet, makes one payment, and then
// compares two accounts of it: what the controller reports and what the devnet's blocks hold. The
// second is read directly from the node, past the proxy, so an injected fault cannot distort it.
class MoneySafetyTest : public ::testing::Test {
protected:
    // Also called by hand inside a test that needs a fresh chain per case. It replaces the node
    // but leaves the store and the folder as they are.
    void SetUp() override
    {
        devnet::DevnetOptions options;
        // Short blocks keep the waits short; tests that count in blocks rely on it, as 5 blocks
        // take about one second.
        options.blockTime = 200ms;
        node = std::make_unique<devnet::Devnet>(testing::testGenesis(), options, devnet::defaultModules());
        node->start();
        ASSERT_TRUE(dir.isValid());
    }

    // The demo wallet behind `proxyUrl`, its pending records in the test's folder.
    std::unique_ptr<WalletController> walletBehind(const QString &proxyUrl, std::chrono::milliseconds confirmWindow = 40s)
    {
        store.set(QStringLiteral("qelt.endpoint"), proxyUrl);
        store.set(QStringLiteral("qelt.mnemonic"), devnet::demoAccounts().at(0).phrase);
        auto controller = std::make_unique<WalletController>(store);
        controller->setPendingFile(dir.filePath(QStringLiteral("pending-transactions.json")));
        controller->setPollInterval(10min); // only the test refreshes
        // The window is captured by value because the controller keeps this callback after the
        // function, and with it the parameter, is gone. It is installed before init so that the
        // first client already has the short times.
        controller->setClientSetup([confirmWindow](CosmosClient &client) {
            client.setPollInterval(100ms);
            // Bounds the wait for a reply that the proxy withholds, so a silent broadcast costs
            // about 1.5 s before the wallet moves on to looking the transaction up.
            client.setTimeout(1500ms);
            client.setConfirmWindow(confirmWindow);
        });
        waitTask(controller->init());
        // init returns while the first refresh is still running, and a payment made then would
        // overlap it. EXPECT is used because the ASSERT macros need a function that returns void.
        EXPECT_TRUE(waitUntil([&] { return controller->loaded() && !controller->refreshing(); }));
        return controller;
    }

    using Outcome = testing::SendOutcome;
    // Gives the hash on success; otherwise the failure text, with `refused` telling a definite
    // refusal from an outcome that is unknown.
    Outcome payBob(WalletController &controller) { return testing::sendWorded(controller, BigInt(kAmount), bob); }

    // Transfers to bob that the chain holds.
    qsizetype transfersToBob()
    {
        // Adds up all transactions in all blocks without looking at the recipient. The result
        // equals the payments to bob only as long as a test puts no other kind of transaction on
        // the chain.
        return node->withNode([&](const devnet::Node &n) {
            qsizetype count = 0;
            for (qint64 height = 1; height <= n.latestBlock().height; ++height) {
                if (const devnet::Block *block = n.block(height))
                    count += block->txs.size();
            }
            return count;
        });
    }
    BigInt bobBalance()
    {
        // Read from the node's state, so it shows a double payment even if the wallet believes it
        // paid once.
        return node->withNode([&](const devnet::Node &n) { return n.state().balance(bob, QStringLiteral("qelm")); });
    }

    void refreshOnce(WalletController &controller)
    {
        // Waits out a refresh that is already under way, so that the awaited one starts after
        // whatever the test changed last. A failed ASSERT here leaves only this helper, not the
        // calling test.
        ASSERT_TRUE(waitUntil([&] { return !controller.refreshing(); }));
        waitTask(controller.refresh());
    }

    MemorySecureStore store;
    // Outlives any controller a test creates, which is what lets a second controller find the
    // records of the first. The folder is deleted with the fixture, so no record leaks into
    // another test.
    QTemporaryDir dir;
    std::unique_ptr<devnet::Devnet> node;
    const QString bob = testing::testKey(QStringLiteral("bob")).address();
    // Checks expect exactly this plus kAmount: the fee is the sender's, and a second landing would
    // show as another 1500.
    const BigInt bobBefore = BigInt(testing::kTestFunds);
};

// What Qt itself does: the same POST with a plain body, answered by a connection that
// closes after the node took it, reaches the node again.
TEST_F(MoneySafetyTest, QtResendsAPlainPostWhenTheConnectionCloses)
{
    // Shared ownership, because the fault handler inside the proxy keeps its own copy of the
    // counter while the test reads it.
    auto broadcasts = std::make_shared<std::atomic<int>>(0);
    NodeProxy proxy(node->url(), faults::dropReplyAfterAccept(broadcasts));
    QNetworkAccessManager nam;
    QNetworkRequest request(QUrl(proxy.url() + QStringLiteral("/cosmos/tx/v1beta1/txs")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply *reply = nam.post(request, QByteArrayLiteral(R"({"tx_bytes":"AA==","mode":"BROADCAST_MODE_SYNC"})"));
    // A reply also counts as finished when it fails, so this does not depend on how the request
    // ends; only the number of copies that arrived matters.
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    EXPECT_GE(broadcasts->load(), 2) << "Qt 6.4 re-sends a POST by itself";
    reply->deleteLater();
}

// The same fault as in the test above, now against the wallet's own client: one broadcast must
// arrive where the plain POST gave two or more. The hash cannot come from the lost reply, so
// success here means the wallet worked it out itself and found the transaction by looking it up.
TEST_F(MoneySafetyTest, ADroppedReplyAfterAcceptIsNeitherResentNorReportedAsNotSent)
{
    auto broadcasts = std::make_shared<std::atomic<int>>(0);
    NodeProxy proxy(node->url(), faults::dropReplyAfterAccept(broadcasts));
    auto controller = walletBehind(proxy.url());

    const Outcome out = payBob(*controller);

    EXPECT_EQ(out.failure, QString());
    EXPECT_EQ(out.hash.size(), 64);
    EXPECT_EQ(broadcasts->load(), 1) << "the wallet's POST cannot be re-sent by the HTTP layer";
    EXPECT_EQ(transfersToBob(), 1);
    EXPECT_EQ(bobBalance(), bobBefore + kAmount);
    // A confirmed payment leaves no record behind, otherwise the wallet would go on warning about
    // it.
    EXPECT_TRUE(controller->pendingTransactions().isEmpty());
}

// A second copy of a transaction the node took is refused ("tx already exists in cache",
// or a sequence mismatch on a node without that cache); neither means "not sent".
TEST_F(MoneySafetyTest, TheRefusalsOfASecondCopyAreLookedUp)
{
    struct Case {
        const char *name;
        QByteArray reply; // what the wallet gets after the node took the transaction
    };
    const Case cases[] = {
        {"duplicate", R"({"tx_response":{"code":19,"codespace":"sdk","raw_log":"tx already exists in cache","txhash":""}})"},
        {"sequence", R"({"tx_response":{"code":32,"codespace":"sdk","raw_log":"account sequence mismatch, expected 1, got 0: incorrect account sequence","txhash":""}})"},
        {"gateway 500", R"({"code":14,"message":"upstream request timeout","details":[]})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts a new chain for each case. Otherwise the second case would find the first case's
        // payment too, and the count of 1 and the balance would no longer hold.
        SetUp();
        NodeProxy proxy(node->url(), [&](const HttpRequest &request, const NodeProxy::Upstream &upstream)
                                         -> std::optional<HttpResponse> {
            // An empty optional lets the request go through to the node unchanged, so balances and
            // look-ups are genuine.
            if (!testing::isBroadcast(request))
                return std::nullopt;
            // The node really takes the transaction; its own answer is dropped and the case's
            // reply is returned instead.
            upstream.forward(request);
            // Bodies that begin with the code itself are gateway errors and go out as 500. The two
            // that begin with tx_response are 200, as a node reports a refusal inside a successful
            // HTTP reply.
            return HttpResponse::json(c.reply.startsWith(R"({"code")") ? 500 : 200, c.reply);
        });
        auto controller = walletBehind(proxy.url());
        const Outcome out = payBob(*controller);
        // Codes 19 and 32 look like refusals, yet the payment is on the chain. Treating them as
        // final would invite the user to pay a second time.
        EXPECT_FALSE(out.refused);
        EXPECT_EQ(out.failure, QString());
        EXPECT_EQ(transfersToBob(), 1);
        EXPECT_EQ(bobBalance(), bobBefore + kAmount);
    }
}

// A 500 does not tell whether the transaction got through, so the wallet has to settle the
// question by look-up, not by the status.
TEST_F(MoneySafetyTest, AGatewayErrorAfterAcceptIsLookedUp)
{
    NodeProxy proxy(node->url(), faults::errorAfterAccept(500, "upstream request timeout"));
    auto controller = walletBehind(proxy.url());

    const Outcome out = payBob(*controller);

    EXPECT_EQ(out.failure, QString());
    EXPECT_EQ(transfersToBob(), 1);
}

// The counterpart of the tests above: a refusal with code 5 is final. The handler never forwards
// the broadcast, so the chain must stay empty, and the wallet may say so at once without keeping a
// record.
TEST_F(MoneySafetyTest, TheNodesOwnRefusalSendsNothingAndKeepsNoRecord)
{
    NodeProxy proxy(node->url(), [](const HttpRequest &request, const NodeProxy::Upstream &)
                                     -> std::optional<HttpResponse> {
        if (!testing::isBroadcast(request))
            return std::nullopt;
        return HttpResponse::json(200, R"({"tx_response":{"code":5,"codespace":"sdk","raw_log":"insufficient funds","txhash":""}})");
    });
    auto controller = walletBehind(proxy.url());

    const Outcome out = payBob(*controller);

    EXPECT_TRUE(out.refused);
    EXPECT_EQ(out.failure, "insufficient funds");
    EXPECT_TRUE(controller->pendingTransactions().isEmpty());
    EXPECT_EQ(controller->pendingWarning(), QString());
    EXPECT_EQ(transfersToBob(), 0);
}

// Included while every look-up said "not found" for 45 s: the wallet says it may still
// land, keeps it pending (a refresh does not call it "Not sent" though its sequence has
// moved on), warns of it, and the user's "Try again" sends the same bytes, which cannot
// pay twice.
TEST_F(MoneySafetyTest, AHiddenInclusionStaysPendingAndTryAgainPaysOnce)
{
    // 45 s of hiding outlasts the 40 s confirm window of walletBehind, so the payment ends
    // unconfirmed although it is in a block.
    NodeProxy proxy(node->url(), faults::hideInclusion(45s));
    auto controller = walletBehind(proxy.url());
    // At 200 ms a block, 1000 blocks last about 200 s. The timeout height therefore stays out of
    // reach during the test, and the refresh below has no ground to call the payment not sent.
    controller->setTimeoutBlocks(1000);

    const Outcome out = payBob(*controller);
    EXPECT_EQ(out.failure, CosmosClient::notConfirmedText());
    EXPECT_FALSE(out.refused);
    // ASSERT, since front() on an empty list would be undefined behaviour.
    ASSERT_EQ(controller->pendingTransactions().size(), 1);
    // A copy, because the list it comes from changes with the refresh and the retry below.
    const PendingTx record = controller->pendingTransactions().front();
    EXPECT_EQ(record.summary, QStringLiteral("A payment of 1.5 Qelt to %1").arg(shortAddress(bob, 7, 5)));
    EXPECT_TRUE(controller->pendingWarning().startsWith(record.summary + QStringLiteral(" from ")));
    EXPECT_TRUE(controller->pendingWarning().endsWith(QStringLiteral(" is still pending. Sending again may pay twice.")));

    refreshOnce(*controller);
    ASSERT_EQ(controller->pendingTransactions().size(), 1);
    EXPECT_EQ(controller->pendingTransactions().front().state, PendingTx::State::pending);

    QSignalSpy resolved(controller.get(), &WalletController::pendingResolved);
    const QString hash = waitTask(controller->retryPending(record.hash));
    // The hash is computed from the transaction's bytes, so an equal hash shows that the retry did
    // not sign a new transaction.
    EXPECT_EQ(hash, record.hash);
    EXPECT_TRUE(controller->pendingTransactions().isEmpty());
    EXPECT_EQ(controller->pendingWarning(), QString());
    EXPECT_EQ(transfersToBob(), 1);
    EXPECT_EQ(bobBalance(), bobBefore + kAmount);
}

TEST_F(MoneySafetyTest, APendingPaymentSurvivesARestartAndResolvesOnRefresh)
{
    // Declared before the proxy, whose handler refers to it, so that it is destroyed after the
    // proxy.
    std::atomic<bool> hidden = true;
    NodeProxy proxy(node->url(), [&](const HttpRequest &request, const NodeProxy::Upstream &upstream)
                                     -> std::optional<HttpResponse> {
        if (testing::isBroadcast(request)) {
            // The node includes the payment, but the wallet hears nothing and, while `hidden`
            // holds, finds nothing either.
            upstream.forward(request);
            return HttpResponse::silence();
        }
        if (testing::isTxLookup(request) && hidden)
            return HttpResponse::json(404, R"({"code":5,"message":"tx not found","details":[]})");
        return std::nullopt;
    });
    auto controller = walletBehind(proxy.url(), 2s);
    const Outcome out = payBob(*controller);
    EXPECT_EQ(out.failure, CosmosClient::notConfirmedText());
    ASSERT_EQ(controller->pendingTransactions().size(), 1);
    const QString hash = controller->pendingTransactions().front().hash;
    // The first controller has to be gone before the second opens the same store and pending file,
    // as in a real restart.
    controller.reset();

    auto restarted = walletBehind(proxy.url(), 2s);
    ASSERT_EQ(restarted->pendingTransactions().size(), 1);
    EXPECT_EQ(restarted->pendingTransactions().front().hash, hash);
    // The list that QML reads must agree with the C++ accessor after the restart.
    EXPECT_EQ(restarted->property("pending").toList().size(), 1);
    EXPECT_NE(restarted->pendingWarning(), QString());

    hidden = false;
    // The spy is attached before the refresh that resolves the payment, as it records only signals
    // sent after its creation. No timed refresh can slip in between, with the poll interval at 10
    // minutes.
    QSignalSpy resolved(restarted.get(), &WalletController::pendingResolved);
    refreshOnce(*restarted);
    EXPECT_TRUE(restarted->pendingTransactions().isEmpty());
    ASSERT_EQ(resolved.size(), 1);
    EXPECT_TRUE(resolved.first().at(0).toString().endsWith(QStringLiteral(" went through.")));
    EXPECT_TRUE(std::any_of(restarted->history().cbegin(), restarted->history().cend(),
                            [&](const TxRecord &r) { return r.txhash == hash; }));
    EXPECT_EQ(transfersToBob(), 1);
}

// A transaction that never reached the node becomes "Not sent" once its timeout height has
// passed; a late copy of it is refused by the node, and the user's new payment lands once.
TEST_F(MoneySafetyTest, PastItsTimeoutHeightATransactionIsNotSentAndCannotLandLate)
{
    QByteArray swallowed;
    std::atomic<bool> swallow = true;
    NodeProxy proxy(node->url(), [&](const HttpRequest &request, const NodeProxy::Upstream &)
                                     -> std::optional<HttpResponse> {
        if (testing::isBroadcast(request) && swallow) {
            // Kept so that the very same transaction can be delivered later, after its timeout
            // height.
            swallowed = request.body;
            return HttpResponse::silence();
        }
        return std::nullopt;
    });
    auto controller = walletBehind(proxy.url(), 1s);
    controller->setTimeoutBlocks(5); // one second of devnet blocks
    // With no grace, the verdict depends only on the two refreshes below and not on elapsed time.
    controller->setNotSentGrace(0ms);

    Outcome out = payBob(*controller);
    EXPECT_EQ(out.failure, CosmosClient::notConfirmedText());
    ASSERT_EQ(controller->pendingTransactions().size(), 1);
    const PendingTx record = controller->pendingTransactions().front();
    // The strict comparison waits for two blocks past the limit: with a timeout height of 12 it
    // goes on until the chain is at 14, so height 13 is certainly complete.
    ASSERT_TRUE(waitUntil([&] {
        return node->withNode([](const devnet::Node &n) { return n.latestBlock().height; }) > record.timeoutHeight + 1;
    }));

    QSignalSpy resolved(controller.get(), &WalletController::pendingResolved);
    refreshOnce(*controller); // the evidence is seen
    refreshOnce(*controller); // and has held for the (zero) grace
    ASSERT_EQ(controller->pendingTransactions().size(), 1);
    EXPECT_EQ(controller->pendingTransactions().front().state, PendingTx::State::notSent);
    EXPECT_EQ(controller->pendingTransactions().front().reason, QStringLiteral("The network did not take it in time."));
    EXPECT_EQ(controller->pendingWarning(), QString()) << "a transaction that cannot land warns of nothing";
    ASSERT_EQ(resolved.size(), 1);
    EXPECT_TRUE(resolved.first().at(0).toString().contains(QStringLiteral("was not sent")));

    // The late copy.
    const Json body = Json::parse(swallowed.toStdString());
    // Undoes the base64 of the broadcast body; the hash comparison then proves that these are the
    // bytes of the recorded payment.
    const QByteArray late = QByteArray::fromBase64(QByteArray::fromStdString(body["tx_bytes"].get<std::string>()));
    EXPECT_EQ(txHash(late), record.hash);
    // Goes straight to the node, because the proxy still swallows broadcasts at this point.
    auto direct = std::make_unique<CosmosClient>(node->url());
    try {
        waitTask(direct->broadcast(late));
        ADD_FAILURE() << "a transaction past its timeout height was taken";
    } catch (const NodeRefusal &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("block height: "))) << e.message().toStdString();
    }

    swallow = false;
    out = payBob(*controller);
    EXPECT_EQ(out.failure, QString());
    // A record marked as not sent stays, even after a later payment succeeds, until it is
    // dismissed.
    controller->dismissPending(record.hash);
    EXPECT_TRUE(controller->pendingTransactions().isEmpty());
    EXPECT_EQ(transfersToBob(), 1);
    EXPECT_EQ(bobBalance(), bobBefore + kAmount);
}

} // namespace
} // namespace qelt

namespace qelt {
namespace {

// A node that answers, but with replies the wallet cannot read, never blanks the screen:
// the last good balance, tokens and history stay, and the network state says why.
TEST_F(MoneySafetyTest, UnreadableRepliesKeepTheLastGoodData)
{
    struct Case {
        const char *name;
        std::function<bool(const HttpRequest &)> hits;
        QByteArray body;
    };
    const auto balancesPath = [](const HttpRequest &r) { return r.path().startsWith(QLatin1String("/cosmos/bank/v1beta1/balances/")); };
    // The history shares its path with the broadcast, which is a POST, so the method has to be
    // checked as well.
    const auto historyPath = [](const HttpRequest &r) {
        return r.method == "GET" && r.path() == QLatin1String("/cosmos/tx/v1beta1/txs");
    };
    // 20000 opening brackets matched by 20000 closing ones: well-formed JSON whose only problem is
    // its depth.
    QByteArray deep(20000, '[');
    deep += QByteArray(20000, ']');
    const Case cases[] = {
        {"balances as an object", balancesPath, R"({"balances":{"denom":"qelm","amount":"5"}})"},
        {"negative amount", balancesPath, R"({"balances":[{"denom":"qelm","amount":"-5"}]})"},
        {"fractional amount", balancesPath, R"({"balances":[{"denom":"qelm","amount":"1.5"}]})"},
        {"amount as a list", balancesPath, R"({"balances":[{"denom":"qelm","amount":[1]}]})"},
        {"tx_responses as text", historyPath, R"({"tx_responses":"none","pagination":null})"},
        {"deep nesting", balancesPath, R"({"balances":)" + deep + "}"},
    };

    // Index of the case being played; -1 lets everything through, which the payment and the final
    // recovery need.
    std::atomic<int> hostile = -1;
    NodeProxy proxy(node->url(), [&](const HttpRequest &request, const NodeProxy::Upstream &)
                                     -> std::optional<HttpResponse> {
        // Read once, so the index that is checked is also the one used, even if the test changes
        // it meanwhile.
        const int at = hostile;
        if (at >= 0 && cases[at].hits(request))
            return HttpResponse::json(200, cases[at].body);
        return std::nullopt;
    });
    auto controller = walletBehind(proxy.url());
    ASSERT_TRUE(controller->online());
    // Some history and a balance to keep.
    ASSERT_EQ(payBob(*controller).failure, QString());
    refreshOnce(*controller);
    // A copy of the state to compare with. The two checks that follow make sure there is something
    // to lose, as comparing empty values would prove nothing.
    const auto good = controller->chainData();
    ASSERT_TRUE(good.balance.has_value());
    ASSERT_FALSE(good.history.isEmpty());

    // No good refresh happens between the cases, so the data also has to survive a whole series of
    // unreadable replies.
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        hostile = i;
        refreshOnce(*controller);
        EXPECT_FALSE(controller->online());
        EXPECT_TRUE(controller->replyUnreadable());
        EXPECT_EQ(controller->error(), std::optional<QString>(WalletController::unreadableReplyText()));
        EXPECT_EQ(controller->balance(), good.balance);
        EXPECT_EQ(controller->history(), good.history);
        EXPECT_EQ(controller->tokens().size(), good.tokens.size());
    }
    hostile = -1;
    refreshOnce(*controller);
    EXPECT_TRUE(controller->online());
    EXPECT_FALSE(controller->replyUnreadable());
}

} // namespace
} // namespace qelt
