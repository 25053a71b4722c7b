// The chain client and the transaction builder of the core against a real devnet over
// loopback: transfers, refusals at broadcast, failing messages and history.

#include "support/devnet_fixture.h"
#include "support/wait_task.h"

#include "core/bytes.h"
#include "core/client.h"
#include "core/crypto.h"
#include "core/errors.h"
#include "core/history.h"
#include "core/keys.h"
#include "core/proto.h"
#include "core/tx.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qelt;
using qelt::testing::DevnetTest;
using qelt::testing::kTestFunds;
using qelt::testing::testKey;
using qelt::testing::waitTask;

namespace {

// Takes transactions from building and signing through broadcast to a block, then compares
// balances, accounts and history with what should have changed. Ordinary ones go through argsFor
// and buildTx; assemble writes the protobuf by hand where a test needs bytes that buildTx won't
// produce. There are two kinds of failure: a refusal at broadcast throws and changes nothing,
// while a message that fails in a block returns a non-zero code and still costs the fee. The
// expected figures rest on alice starting with kTestFunds, account number 0 and sequence 0, and on
// a fee of 250 qelm per message.
const QString kQelm = QStringLiteral("qelm");

// A transaction assembled by hand, for what buildTx never makes: another fee, a
// high-S signature.
struct HandTx {
    QList<EncodedMsg> messages;
    // The total for the whole transaction, not per message: two messages need 500.
    BigInt fee;
    // Goes into the sign document only, not into the bytes sent, so the node notices a wrong
    // number just by the signature failing. The same holds for the chain id.
    BigInt accountNumber;
    // Travels in the signer info, so the node can compare it with its own count and name both in
    // the refusal.
    BigInt sequence;
    QString chainId;
    bool highS = false;
};

// Returns the raw transaction: body, auth info and signature. Body and auth info are serialized
// once, and those same bytes are both signed and sent, because the signature covers the exact
// bytes. The field numbers are those of the Cosmos SDK's protobuf messages and can't be changed
// freely.
QByteArray assemble(const HandTx &t, const WalletKey &key)
{
    ProtoWriter body;
    for (const EncodedMsg &m : t.messages)
        body.message(1, detail::anyOf(m.typeUrl, m.value));
    // The key is wrapped with its type URL, as the messages are, so that the node knows how to
    // decode it.
    const QByteArray pubKey = detail::anyOf(QStringLiteral("/cosmos.crypto.secp256k1.PubKey"),
                                            ProtoWriter().bytes(1, key.publicKey()).toBytes());
    // Mode 1 in the single-signer form is SIGN_MODE_DIRECT, which fits the protobuf sign document
    // built below.
    const QByteArray modeInfo = ProtoWriter().message(1, ProtoWriter().uint64(1, 1).toBytes()).toBytes();
    const QByteArray signerInfo =
        ProtoWriter().message(1, pubKey).message(2, modeInfo).uint64(3, t.sequence).toBytes();
    // The gas limit stays at 200000 whatever the number of messages; only the fee varies between
    // the cases.
    const QByteArray fee = ProtoWriter().message(1, encodeCoin(kQelm, t.fee)).uint64(2, 200000).toBytes();
    const QByteArray authInfo = ProtoWriter().message(1, signerInfo).message(2, fee).toBytes();
    const QByteArray bodyBytes = body.toBytes();
    // Account number and chain id are added here, which ties the signature to one account on one
    // chain.
    const QByteArray signDoc =
        ProtoWriter().bytes(1, bodyBytes).bytes(2, authInfo).string(3, t.chainId).uint64(4, t.accountNumber).toBytes();
    // The signature is r followed by s, 32 bytes each.
    QByteArray sig = key.sign(signDoc);
    if (t.highS) {
        // The same signature in its other form: s' = n - s.
        static const BigInt n("0xFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEBAAEDCE6AF48A03BBFD25E8CD0364141");
        // Keeps r and replaces s. Plain ECDSA accepts both forms, so only a node that insists on
        // the low one refuses this. When s is low, n - s is at least about n / 2 and its top byte
        // is 0x7F or more, so the result fills its 32 bytes without padding.
        sig = sig.left(32) + bigIntToBytes(n - bytesToBigInt(sig.mid(32)));
    }
    return ProtoWriter().bytes(1, bodyBytes).bytes(2, authInfo).bytes(3, sig).toBytes();
}

// MsgMultiSend from one input to several outputs, all in qelm.
EncodedMsg multiSend(const QString &from, const QList<std::pair<QString, BigInt>> &outputs)
{
    // The single input has to carry the sum of all outputs, so the total is worked out before
    // anything is written: outputs of 100, 200 and 300 give an input of 600.
    BigInt total = 0;
    ProtoWriter w;
    for (const auto &[to, amount] : outputs)
        total += amount;
    w.message(1, ProtoWriter().string(1, from).message(2, encodeCoin(kQelm, total)).toBytes());
    // Field 2 repeats, one entry for each recipient, in the order given.
    for (const auto &[to, amount] : outputs)
        w.message(2, ProtoWriter().string(1, to).message(2, encodeCoin(kQelm, amount)).toBytes());
    return EncodedMsg{QStringLiteral("/cosmos.bank.v1beta1.MsgMultiSend"), w.toBytes()};
}

// Finds a transaction by hash and returns a copy, so the result stays valid when the list passed
// in is a temporary. An empty result means the history doesn't contain it, which some tests
// expect.
std::optional<TxRecord> recordOf(const QList<TxRecord> &history, const QString &hash)
{
    for (const TxRecord &r : history) {
        if (r.txhash == hash)
            return r;
    }
    return std::nullopt;
}

// Keeps two funded keys at hand and wraps the client's asynchronous calls, so that the tests read
// as a plain sequence of steps.
class DevnetClient : public DevnetTest {
protected:
    WalletKey alice = testKey(QStringLiteral("alice"));
    WalletKey bob = testKey(QStringLiteral("bob"));

    // An address without qelm gives 0, whether it is unknown to the chain or has just no such
    // coin.
    BigInt qelmOf(const QString &address) { return waitTask(client->balances(address)).value(kQelm, BigInt(0)); }

    // Reads the account number and sequence from the node, so the account must already exist
    // there. The result is good for one accepted transaction; after that the sequence has moved on
    // and the arguments must be fetched again.
    TxArgs argsFor(const WalletKey &key, QList<EncodedMsg> messages)
    {
        const std::optional<AccountInfo> info = waitTask(client->account(key.address()));
        EXPECT_TRUE(info.has_value());
        TxArgs args;
        args.accountNumber = info->accountNumber;
        args.sequence = info->sequence;
        args.chainId = devnet->chainId();
        args.messages = std::move(messages);
        return args;
    }

    // A refusal at broadcast leaves this as an exception, while a failing message is reported in
    // the returned code. Callers have to check that code themselves.
    TxResult submit(const TxArgs &args, const WalletKey &key)
    {
        const QString hash = waitTask(client->broadcast(buildTx(args, key).txBytes));
        return waitTask(client->waitForTx(hash));
    }
};

TEST_F(DevnetClient, TransferIsConfirmedAndShownFromBothSides)
{
    const WalletKey carol = testKey(QStringLiteral("carol"));
    EXPECT_EQ(waitTask(client->chainId()), QStringLiteral("qelt-devnet-1"));
    // Carol isn't part of the genesis, and the chain has no account for her until she receives
    // coins.
    EXPECT_FALSE(waitTask(client->account(carol.address())).has_value());

    TxArgs args = argsFor(alice, {msgSend(1500, kQelm, alice.address(), carol.address())});
    EXPECT_EQ(args.accountNumber, 0); // absent from the sign document, as is sequence 0
    args.memo = QStringLiteral("lunch");
    const SignedTx signedTx = buildTx(args, alice);
    const QString hash = waitTask(client->broadcast(signedTx.txBytes));
    EXPECT_EQ(hash, txHash(signedTx.txBytes)) << "the hash is known before broadcasting";
    const TxResult result = waitTask(client->waitForTx(hash));
    EXPECT_EQ(result.code, 0) << result.log.toStdString();

    // The recipient gets the full 1500. The fee comes on top for alice, who goes from 1000000 to
    // 998250.
    EXPECT_EQ(qelmOf(carol.address()), 1500);
    EXPECT_EQ(qelmOf(alice.address()), kTestFunds - 1500 - 250);
    EXPECT_EQ(waitTask(client->account(alice.address()))->sequence, 1);
    // Carol's first funds give her the number after the genesis accounts.
    const std::optional<AccountInfo> carolInfo = waitTask(client->account(carol.address()));
    ASSERT_TRUE(carolInfo.has_value());
    EXPECT_EQ(carolInfo->accountNumber, qelt::testing::testGenesis().accounts.size());
    EXPECT_EQ(carolInfo->sequence, 0);

    // The history is asked for by address and searched by hash, which also proves that the
    // sender's search finds the transaction.
    const std::optional<TxRecord> sent = recordOf(waitTask(client->history(alice.address())), hash);
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->direction, TxDirection::sent);
    EXPECT_EQ(sent->amount, 1500);
    EXPECT_EQ(sent->fee, 250);
    EXPECT_EQ(sent->counterparty, carol.address());
    EXPECT_EQ(sent->memo, QStringLiteral("lunch"));
    EXPECT_GT(sent->height, 1);
    EXPECT_TRUE(sent->timestamp.has_value());

    // The same transaction seen from the other side: only direction and counterparty swap. The fee
    // is still shown, although alice paid it, and isn't taken off the amount.
    const std::optional<TxRecord> received = recordOf(waitTask(client->history(carol.address())), hash);
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->direction, TxDirection::received);
    EXPECT_EQ(received->amount, 1500);
    EXPECT_EQ(received->fee, 250);
    EXPECT_EQ(received->counterparty, alice.address());

    // The new account can spend: its first transaction carries its key and number 5.
    const TxResult back = submit(argsFor(carol, {msgSend(500, kQelm, carol.address(), alice.address())}), carol);
    EXPECT_EQ(back.code, 0) << back.log.toStdString();
    EXPECT_EQ(qelmOf(carol.address()), 1500 - 500 - 250);
}

TEST_F(DevnetClient, RefusedTransactionsReportTheNodesLogAndChangeNothing)
{
    const QString a = alice.address();
    const QString carol = testKey(QStringLiteral("carol")).address();
    // Shared by three cases. The node checks the signature against its own values and names those
    // in the log, so a wrong chain id or account number doesn't appear there.
    const QString signatureFailed = QStringLiteral(
        "signature verification failed; please verify account number (0), sequence (0) and chain-id (qelt-devnet-1): "
        "unauthorized");
    // Not sent until the very end; the cases copy it and change the copy.
    const TxArgs good = argsFor(alice, {msgSend(1000, kQelm, a, carol)});
    // Carries the same content as the valid transaction with the minimum fee, so that a case
    // differs from it only in what it sets.
    const HandTx hand{good.messages, 250, good.accountNumber, good.sequence, good.chainId};

    struct Case {
        const char *name;
        // A function rather than finished bytes, so building happens inside the try block for the
        // row being run. The lambdas refer to locals of this test and can't outlive it.
        std::function<QByteArray()> tx;
        QString log;
    };
    // Most rows alter one thing in a valid transaction, and the log shows which check caught it.
    // Sending the whole balance fails because the fee is added: 1000000 + 250 = 1000250. Bob's
    // signature over alice's message is caught by comparing key and address, before any talk of a
    // bad signature. The last row starts a length whose final byte announces another one, and then
    // ends.
    const Case cases[] = {
        {"wrong sequence",
         [&] { TxArgs t = good; t.sequence = 5; return buildTx(t, alice).txBytes; },
         QStringLiteral("account sequence mismatch, expected 0, got 5: incorrect account sequence")},
        {"fee below 250 qelm",
         [&] { HandTx t = hand; t.fee = 100; return assemble(t, alice); },
         QStringLiteral("insufficient fee; got: 100qelm required: 250qelm: insufficient fee")},
        {"fee of one message for two",
         [&] { HandTx t = hand; t.messages.append(t.messages.front()); return assemble(t, alice); },
         QStringLiteral("insufficient fee; got: 250qelm required: 500qelm: insufficient fee")},
        {"other chain id",
         [&] { TxArgs t = good; t.chainId = QStringLiteral("qelt-other-1"); return buildTx(t, alice).txBytes; },
         signatureFailed},
        {"other account number",
         [&] { TxArgs t = good; t.accountNumber = 1; return buildTx(t, alice).txBytes; },
         signatureFailed},
        {"high-S signature",
         [&] { HandTx t = hand; t.highS = true; return assemble(t, alice); },
         signatureFailed},
        {"signed by another key",
         [&] { return buildTx(good, bob).txBytes; },
         QStringLiteral("pubKey does not match signer address %1 with signer index: 0: invalid pubkey").arg(a)},
        {"more than the balance",
         [&] { TxArgs t = good; t.messages = {msgSend(kTestFunds, kQelm, a, carol)}; return buildTx(t, alice).txBytes; },
         QStringLiteral("spendable balance 1000000qelm is smaller than 1000250qelm: insufficient funds")},
        {"sender unknown to the chain",
         [&] {
             // Alice's account number and sequence stay in place; the log shows that the missing
             // account is reported before they could matter.
             TxArgs t = good;
             t.messages = {msgSend(1, kQelm, carol, a)};
             return buildTx(t, testKey(QStringLiteral("carol"))).txBytes;
         },
         QStringLiteral("account %1 not found: unknown address").arg(carol)},
        {"not a transaction",
         [&] { return QByteArray("\x0a\xff", 2); },
         QStringLiteral("truncated varint: tx parse error")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Only the broadcast is awaited: a refused transaction never reaches a block, so there
            // is nothing to wait for afterwards.
            waitTask(client->broadcast(c.tx()));
            ADD_FAILURE() << "accepted";
        } catch (const ChainException &e) {
            EXPECT_EQ(e.message(), c.log);
            // The refusal carries no status code, so a caller has to go by the message.
            EXPECT_FALSE(e.statusCode().has_value());
        }
    }

    // Had a refused transaction used up the sequence, the valid one below, signed for sequence 0,
    // would fail as well.
    EXPECT_EQ(waitTask(client->account(a))->sequence, 0);
    EXPECT_EQ(qelmOf(a), kTestFunds);
    EXPECT_FALSE(waitTask(client->account(carol)).has_value());
    // Nothing was used up: the transaction that was right all along still goes through.
    EXPECT_EQ(submit(good, alice).code, 0);
}

// Something unknown is answered with an empty value by each of these queries, not with an
// exception, so callers can tell it from a failed request.
TEST_F(DevnetClient, UnknownAccountGivesNoneAndNoCoins)
{
    const QString nobody = testKey(QStringLiteral("nobody")).address();
    EXPECT_FALSE(waitTask(client->account(nobody)).has_value());
    EXPECT_TRUE(waitTask(client->balances(nobody)).isEmpty());
    EXPECT_TRUE(waitTask(client->history(nobody)).isEmpty());
    EXPECT_FALSE(waitTask(client->tx(QString(64, QLatin1Char('A')))).has_value());
}

TEST_F(DevnetClient, FailingMessageLeavesOnlyFeeAndSequence)
{
    // The fee collector is a module account: the bank refuses to send to it, but only
    // when the message runs, after the checks at broadcast have passed.
    const QString feeCollector = devnet::ChainState::moduleAddress(QStringLiteral("fee_collector"));
    // The valid transfer comes first on purpose: it has already run when the second message fails,
    // so there is something to undo.
    const TxArgs args = argsFor(alice, {msgSend(100, kQelm, alice.address(), bob.address()),
                                        msgSend(100, kQelm, alice.address(), feeCollector)});
    // The broadcast returns a hash as for any good transaction; the failure appears only in the
    // result from the block.
    const QString hash = waitTask(client->broadcast(buildTx(args, alice).txBytes));
    const TxResult result = waitTask(client->waitForTx(hash));

    // Code 4 is the Cosmos SDK's unauthorized error, the word that also ends the log.
    EXPECT_EQ(result.code, 4);
    EXPECT_EQ(result.log, QStringLiteral("%1 is not allowed to receive funds: unauthorized").arg(feeCollector));
    // Two messages cost 2 * 250 = 500. Neither of the transfers of 100 is missing from the
    // balance.
    EXPECT_EQ(qelmOf(alice.address()), kTestFunds - 500);
    EXPECT_EQ(qelmOf(bob.address()), kTestFunds); // the first message was undone too
    // The sequence moves on even though the transaction failed, so the same bytes can't be sent
    // again.
    EXPECT_EQ(waitTask(client->account(alice.address()))->sequence, 1);

    const std::optional<TxRecord> record = recordOf(waitTask(client->history(alice.address())), hash);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->code, 4);
    EXPECT_EQ(record->fee, 500);
    // The history keeps the SDK's prefix, which the result above doesn't have. The index counts
    // from zero, so 1 is the second message.
    EXPECT_TRUE(record->rawLog.startsWith(QStringLiteral("failed to execute message; message index: 1: ")))
        << record->rawLog.toStdString();
    // The undone transfer left no event behind for bob's searches.
    EXPECT_FALSE(recordOf(waitTask(client->history(bob.address())), hash).has_value());
}

TEST_F(DevnetClient, MultiSendShowsAsRecipientsAndAsReceipt)
{
    const QString carol = testKey(QStringLiteral("carol")).address();
    const QString dave = testKey(QStringLiteral("dave")).address();
    // One message with three outputs, so the fee stays at 250 and alice pays 600 + 250 = 850 in
    // all.
    const TxArgs args = argsFor(alice, {multiSend(alice.address(), {{bob.address(), 100}, {carol, 200}, {dave, 300}})});
    const QString hash = waitTask(client->broadcast(buildTx(args, alice).txBytes));
    ASSERT_EQ(waitTask(client->waitForTx(hash)).code, 0);

    EXPECT_EQ(qelmOf(alice.address()), kTestFunds - 600 - 250);
    EXPECT_EQ(qelmOf(dave), 300);

    const std::optional<TxRecord> sent = recordOf(waitTask(client->history(alice.address())), hash);
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->direction, TxDirection::sent);
    // The sender sees the sum of all outputs and, in place of one address, the number of
    // recipients.
    EXPECT_EQ(sent->amount, 600);
    EXPECT_EQ(sent->counterparty, QStringLiteral("3 recipients"));

    // Carol is the second of the three outputs, which shows that her own share of 200 is picked
    // out rather than the first output or the total.
    const std::optional<TxRecord> received = recordOf(waitTask(client->history(carol)), hash);
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->direction, TxDirection::received);
    EXPECT_EQ(received->amount, 200);
    EXPECT_EQ(received->counterparty, alice.address());
}

} // namespace
