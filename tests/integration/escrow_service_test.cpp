// The escrow service of three wallets (two parties and the referee) against the devnet's
// escrow contract: creation in Qelt and in a token, agreement both ways, the referee's
// settlement, withdrawn approvals, refusals, and paging.

#include "wallet/escrow_service.h"

#include "core/amounts.h"
#include "core/bigint.h"
#include "core/client.h"
#include "core/errors.h"
#include "core/escrow/escrow.h"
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

// Runs escrows end to end against a running devnet. GoogleTest builds a new fixture for each test,
// so every test starts with its own chain and three freshly opened wallets. A test acts through a
// wallet's EscrowService, or submits raw messages through its controller, then checks the outcome
// from another wallet's view and from balances read by a separate client. Refusals pass through
// failure(), which turns a ChainException into text to match. The balance sums rely on each
// message costing its signer one fee in qelm, even when the contract refuses it.
const QString kQelm = QStringLiteral("qelm");

// One wallet: its keychain, controller and escrow service.
struct Wallet {
    // Declaration order matters: members are destroyed in reverse, so the service goes before the
    // controller it was built from, and the controller before the store it was built on.
    MemorySecureStore store;
    std::unique_ptr<WalletController> controller;
    std::unique_ptr<EscrowService> escrow;

    // Valid only after open() has created the controller.
    QString address() const { return controller->address(); }
};

// The constructor opens all three wallets, so test bodies can use their addresses at once.
class EscrowServiceTest : public ::testing::Test {
protected:
    // The devnet is declared ahead of the client and the wallets, so it is running before they
    // connect and is destroyed after them.
    EscrowServiceTest() : devnet(devnet::Genesis::demo(), 200ms), client(devnet.client())
    {
        const QList<devnet::DemoAccount> demo = devnet::demoAccounts();
        open(sender, demo[0].phrase);
        open(receiver, demo[1].phrase);
        open(referee, demo[2].phrase);
        // The denomination contains the sender's address, so this has to come after the sender's
        // wallet is opened.
        token = QStringLiteral("asset/%1/carnival-coin").arg(sender.address());
    }

    // Kept as a void function because ASSERT_EQ returns from the function it is in, which a
    // constructor does not allow.
    void open(Wallet &w, const QString &phrase)
    {
        // Endpoint and phrase go into the store before the controller is built on it, so init()
        // finds a wallet to open and the devnet to talk to.
        w.store.set(QStringLiteral("qelt.endpoint"), devnet.url());
        w.store.set(QStringLiteral("qelt.mnemonic"), phrase);
        w.controller = std::make_unique<WalletController>(w.store);
        // Registered before init(), with a short poll interval so confirmations are noticed soon
        // after their block.
        w.controller->setClientSetup([](CosmosClient &c) {
            c.setPollInterval(100ms);
            c.setTimeout(5s);
        });
        waitTask(w.controller->init());
        ASSERT_EQ(w.controller->status(), WalletStatus::ready);
        w.escrow = std::make_unique<EscrowService>(*w.controller);
    }

    // Reads the ledger through the fixture's own client, so a wallet's cached figures cannot hide
    // an error. A denomination the account does not hold counts as zero.
    BigInt balance(const QString &address, const QString &denom)
    {
        return waitTask(client->balances(address)).value(denom, BigInt(0));
    }

    // Finds the new id by listing the sender's escrows and taking the first, which works because
    // the list runs newest first. If the creation is refused, waitTask throws before the listing.
    qint64 create(const BigInt &amount, const QString &denom = kQelm,
                  const QString &description = QStringLiteral("Laptop, Arlen, 14 November"))
    {
        waitTask(sender.escrow->escrowCreate(amount, denom, description, {}, receiver.address()));
        return waitTask(sender.escrow->escrows()).constFirst().id;
    }

    // An empty vote withdraws the earlier approval. A refused vote throws here, so tests that
    // expect a refusal call escrowVote() through failure() instead.
    void vote(Wallet &w, qint64 id, std::optional<EscrowVote> v) { waitTask(w.escrow->escrowVote(id, v, {})); }

    Escrow escrow(Wallet &w, qint64 id) { return waitTask(w.escrow->escrow(id)); }

    // The text of the failure of a submission, "" when it went through.
    template <class Task>
    QString failure(Task task)
    {
        // Only ChainException becomes text; another exception type leaves the function and fails
        // the test. A submission that unexpectedly succeeds yields an empty string, so the
        // caller's contains() check fails too.
        try {
            waitTask(std::move(task));
        } catch (const ChainException &e) {
            return e.message();
        }
        return QString();
    }

    testing::TestDevnet devnet;
    std::unique_ptr<CosmosClient> client;
    Wallet sender;
    Wallet receiver;
    Wallet referee;
    QString token;
};

TEST_F(EscrowServiceTest, QeltEscrowReleasedWhenBothApprove)
{
    // Both balances are read before anything is sent, so the later sums show the exact cost to
    // each side.
    const BigInt senderBefore = balance(sender.address(), kQelm);
    const BigInt receiverBefore = balance(receiver.address(), kQelm);

    QList<SendStage> stages;
    QObject context;
    waitTask(sender.escrow->escrowCreate(12'500, kQelm, QStringLiteral("  Laptop \n"),
                                         StageCallback(&context, [&](SendStage s) { stages.append(s); }),
                                         receiver.address()));
    // Comparing the whole list checks the order and also that no stage is reported twice.
    EXPECT_EQ(stages, (QList<SendStage>{SendStage::signing, SendStage::broadcasting, SendStage::confirming}));
    // The money left the sender with one fee and sits in the contract.
    EXPECT_EQ(balance(sender.address(), kQelm), senderBefore - 12'500 - feePerMsg);
    // Exactly 12'500 also shows that the contract held no qelm before this escrow.
    EXPECT_EQ(balance(ChainConfig::escrowContract(), kQelm), 12'500);

    const QList<Escrow> mine = waitTask(sender.escrow->escrows());
    const QList<Escrow> theirs = waitTask(receiver.escrow->escrows());
    ASSERT_EQ(mine.size(), 1);
    ASSERT_EQ(theirs.size(), 1);
    const Escrow created = mine.first();
    EXPECT_EQ(theirs.first().id, created.id);
    EXPECT_EQ(created.sender, sender.address());
    EXPECT_EQ(created.receiver, receiver.address());
    EXPECT_EQ(created.denom, kQelm);
    EXPECT_EQ(created.amount, 12'500);
    // The text was sent with spaces and a line break around it; only the trimmed word is stored.
    EXPECT_EQ(created.description, "Laptop");
    EXPECT_EQ(created.status, EscrowStatus::open);
    ASSERT_TRUE(created.createdAt);
    // Compares the creation time with the local clock, allowing a minute either way.
    EXPECT_LT(qAbs(created.createdAt->secsTo(QDateTime::currentDateTime())), 60);
    EXPECT_FALSE(created.settledAt);
    // The referee is no party: it has none of them.
    EXPECT_TRUE(waitTask(referee.escrow->escrows()).isEmpty());

    vote(sender, created.id, EscrowVote::release);
    Escrow e = escrow(receiver, created.id);
    EXPECT_EQ(e.senderVote, EscrowVote::release);
    EXPECT_EQ(e.status, EscrowStatus::open);
    // The sender's release already stands, so the receiver's matching vote would be the second of
    // the two and settle the escrow.
    EXPECT_TRUE(e.settlesIfVoted(receiver.address(), EscrowVote::release));

    vote(receiver, created.id, EscrowVote::release);
    e = escrow(sender, created.id);
    EXPECT_EQ(e.status, EscrowStatus::released);
    EXPECT_FALSE(e.byArbiter());
    EXPECT_TRUE(e.settledAt);
    // The receiver gets the full 12'500 and pays one fee, for its own vote.
    EXPECT_EQ(balance(receiver.address(), kQelm), receiverBefore + 12'500 - feePerMsg);
    EXPECT_EQ(balance(ChainConfig::escrowContract(), kQelm), 0);
    // A settled escrow takes no more votes.
    EXPECT_TRUE(failure(sender.escrow->escrowVote(created.id, EscrowVote::cancel, {})).contains("already settled"));
}

TEST_F(EscrowServiceTest, TokenEscrowRefundedWhenBothApproveCancel)
{
    const BigInt tokensBefore = balance(sender.address(), token);
    const qint64 id = create(1'500, token);
    // Exactly 1'500 leaves the token balance, because the fee is charged in qelm.
    EXPECT_EQ(balance(sender.address(), token), tokensBefore - 1'500);
    EXPECT_EQ(balance(ChainConfig::escrowContract(), token), 1'500);

    // The receiver's wallet never held the token: listing its escrows loads the metadata.
    ASSERT_FALSE(receiver.controller->tokenFor(token));
    // Listing has to come before the tokenFor() call below, since it is the listing that brings
    // the metadata into this wallet.
    const Escrow seen = waitTask(receiver.escrow->escrows()).constFirst();
    EXPECT_EQ(seen.denom, token);
    const std::optional<TokenInfo> meta = receiver.controller->tokenFor(token);
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->symbol, "CRNV");
    EXPECT_EQ(meta->decimals, 2);

    vote(receiver, id, EscrowVote::cancel);
    vote(sender, id, EscrowVote::cancel);
    const Escrow e = escrow(sender, id);
    EXPECT_EQ(e.status, EscrowStatus::cancelled);
    // The full amount returns, with no fee to subtract in this denomination.
    EXPECT_EQ(balance(sender.address(), token), tokensBefore);
    EXPECT_EQ(balance(ChainConfig::escrowContract(), token), 0);
}

TEST_F(EscrowServiceTest, DisagreementSettledByTheReferee)
{
    const BigInt senderBefore = balance(sender.address(), kQelm);
    const qint64 id = create(40'000);
    vote(sender, id, EscrowVote::release);
    vote(receiver, id, EscrowVote::cancel);
    // Two opposite votes settle nothing; the money stays in the contract until the referee decides
    // or the votes agree.
    EXPECT_EQ(escrow(sender, id).status, EscrowStatus::open);

    const EscrowConfig config = waitTask(referee.escrow->escrowConfig());
    EXPECT_EQ(config.arbiter, referee.address());
    // Only the referee may settle.
    EXPECT_TRUE(failure(sender.escrow->escrowResolve(id, {}, true)).contains("only the arbiter"));

    // The last argument picks the outcome: false refunds the sender, true would release to the
    // receiver.
    waitTask(referee.escrow->escrowResolve(id, {}, false));
    const Escrow e = escrow(referee, id);
    EXPECT_EQ(e.status, EscrowStatus::cancelled);
    EXPECT_TRUE(e.byArbiter());
    // Refunded: the sender paid the fees of its creation, its vote and the failed resolve.
    EXPECT_EQ(balance(sender.address(), kQelm), senderBefore - 3 * feePerMsg);
    EXPECT_TRUE(failure(referee.escrow->escrowResolve(id, {}, true)).contains("already settled"));

    // Read once, then kept: it still answers with the node gone.
    ASSERT_TRUE(referee.escrow->cachedEscrowConfig());
    // The node stops only after the config has been read, so the next call can be answered from
    // the cache alone.
    devnet.node().stop();
    EXPECT_EQ(waitTask(referee.escrow->escrowConfig()).arbiter, referee.address());
    // Escrows are not answered from a cache, so this read needs the node and throws.
    EXPECT_THROW(waitTask(referee.escrow->escrow(id)), std::exception);
}

TEST_F(EscrowServiceTest, WithdrawnApprovalsAndRefusedVotes)
{
    const qint64 id = create(5'000);
    vote(sender, id, EscrowVote::release);
    // Withdrawing leaves the sender with no vote at all, which the refused second withdrawal
    // further down depends on.
    vote(sender, id, std::nullopt);
    Escrow e = escrow(sender, id);
    EXPECT_FALSE(e.senderVote);
    // With the approval withdrawn, the receiver's release no longer settles it.
    vote(receiver, id, EscrowVote::release);
    e = escrow(sender, id);
    // Only one approval is standing now, so the receiver's release does not pay out.
    EXPECT_EQ(e.status, EscrowStatus::open);
    EXPECT_EQ(e.receiverVote, EscrowVote::release);
    // Changing a vote is a new vote.
    vote(receiver, id, EscrowVote::cancel);
    EXPECT_EQ(escrow(sender, id).receiverVote, EscrowVote::cancel);

    // A stranger's vote, a withdrawal without a vote, an unknown escrow: each a failed
    // transaction with the contract's reason.
    EXPECT_TRUE(failure(referee.escrow->escrowVote(id, EscrowVote::release, {}))
                    .contains("only the sender or the receiver"));
    EXPECT_TRUE(failure(sender.escrow->escrowVote(id, std::nullopt, {})).contains("no approval to withdraw"));
    EXPECT_TRUE(failure(sender.escrow->escrowVote(id + 100, EscrowVote::release, {})).contains("not found"));
    // None of the refused votes changed the escrow.
    EXPECT_EQ(escrow(sender, id).status, EscrowStatus::open);
    EXPECT_THROW(waitTask(sender.escrow->escrow(id + 100)), ChainException);
}

TEST_F(EscrowServiceTest, FundsAreCheckedAgainstTheCall)
{
    const QString me = sender.address();
    const QString to = receiver.address();
    const Funds one{{kQelm, BigInt(1'000)}};
    const Funds two{{kQelm, BigInt(1'000)}, {token, BigInt(5)}};
    struct Case {
        EncodedMsg msg;
        const char *reason;
    };
    // A real escrow is needed so that the vote with coins attached is refused for its funds and
    // not for an unknown id.
    const qint64 id = create(2'000);
    // Each message breaks one rule and is otherwise well formed, so the reason text shows which
    // check refused it.
    const Case cases[] = {
        {msgExecuteContract(escrowCreateBody(to, QString()), me), "No funds sent"},
        {msgExecuteContract(escrowCreateBody(to, QString()), me, two), "exactly one coin"},
        {msgExecuteContract(escrowCreateBody(me, QString()), me, one), "someone other than the sender"},
        {msgExecuteContract(escrowCreateBody(QStringLiteral("cosmos1nope"), QString()), me, one), "Invalid receiver"},
        {msgExecuteContract(escrowCreateBody(to, QStringLiteral("two\nlines")), me, one), "one line"},
        {msgExecuteContract(escrowVoteBody(id, EscrowVote::release), me, one), "takes no funds"},
        {msgExecuteContract(Json{{"steal", Json::object()}}, me), "unknown variant"},
    };
    const BigInt held = balance(ChainConfig::escrowContract(), kQelm);
    for (const Case &c : cases) {
        // Submits through the controller, one transaction per case, because the service's own
        // calls would not build these malformed messages.
        const QString text = failure(sender.controller->submit({c.msg}, {}, escrowGasLimit));
        EXPECT_TRUE(text.contains(QLatin1String(c.reason))) << text.toStdString();
    }
    // Coins attached to a refused message never stay with the contract.
    EXPECT_EQ(balance(ChainConfig::escrowContract(), kQelm), held);
    EXPECT_EQ(escrow(sender, id).senderVote, std::nullopt);
}

TEST_F(EscrowServiceTest, ThirtyOneEscrowsPageIntoThirtyAndOne)
{
    QList<EncodedMsg> messages;
    for (int i = 1; i <= 31; ++i) {
        // All 31 creations go into one transaction, so their ids follow the message order: Lot 1
        // gets the lowest and Lot 31 the highest.
        messages.append(msgEscrowCreate(100 + i, kQelm, QStringLiteral("Lot %1").arg(i), receiver.address(),
                                        sender.address()));
    }
    waitTask(sender.controller->submit(messages, {}, 31 * escrowGasLimit));

    const QList<Escrow> first = waitTask(receiver.escrow->escrows());
    ASSERT_EQ(first.size(), escrowPageSize);
    EXPECT_EQ(first.first().description, "Lot 31");
    for (int i = 1; i < first.size(); ++i)
        EXPECT_GT(first[i - 1].id, first[i].id);
    // The last id of a page is the cursor for the next and is itself left out: page one holds Lots
    // 31 to 2, page two only Lot 1.
    const QList<Escrow> second = waitTask(receiver.escrow->escrows(first.last().id));
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second.first().description, "Lot 1");
    EXPECT_LT(second.first().id, first.last().id);
    EXPECT_TRUE(waitTask(receiver.escrow->escrows(second.first().id)).isEmpty());
}

TEST_F(EscrowServiceTest, SmartQueryRouteAnswersOnlyItsContract)
{
    const Json config = waitTask(client->smartQuery(escrowConfigQuery()));
    EXPECT_EQ(config, (Json{{"arbiter", toStd(referee.address())}, {"native_denom", "qelm"}}));

    const QString query = QString::fromLatin1(compactJson(escrowConfigQuery()).toBase64());
    // Gives the HTTP status of a raw query: 200 when nothing is thrown, 0 when the exception
    // carries no status code.
    const auto status = [&](const QString &contract, const QString &data) {
        try {
            waitTask(client->get(QStringLiteral("/cosmwasm/wasm/v1/contract/%1/smart/%2").arg(contract, data)));
        } catch (const ChainException &e) {
            return e.statusCode().value_or(0);
        }
        return 200;
    };
    EXPECT_EQ(status(ChainConfig::escrowContract(), query), 200);
    // A valid query sent to an address that is not the contract finds nothing there.
    EXPECT_EQ(status(sender.address(), query), 404);
    // Three kinds of bad data give 400: text that is not base64, an unknown query name, and JSON
    // that is not an object.
    EXPECT_EQ(status(ChainConfig::escrowContract(), QStringLiteral("!!!")), 400);
    EXPECT_EQ(status(ChainConfig::escrowContract(), QString::fromLatin1(QByteArray("{\"steal\":{}}").toBase64())), 400);
    EXPECT_EQ(status(ChainConfig::escrowContract(), QString::fromLatin1(QByteArray("[1,2]").toBase64())), 400);
}

} // namespace
} // namespace qelt
