// The devnet's attest module: attest and revoke messages built by the core, signed and
// broadcast over loopback, and read back through the client's attest queries.

#include "support/devnet_fixture.h"
#include "support/wait_task.h"

#include "core/client.h"
#include "core/documents/attest.h"
#include "core/errors.h"
#include "core/keys.h"
#include "core/tx.h"

#include <QThread>

#include <gtest/gtest.h>

using namespace qelt;
using qelt::testing::testKey;
using qelt::testing::waitTask;

namespace {

// Sends attest and revoke messages to a devnet whose genesis sets the fee, the page limit and the
// identities, then checks the chain's answers. SetUp builds that genesis and a client for each
// test; a message then goes through submit, and outcome turns the result into a short log that is
// empty on success. Rules that depend on chain state show up in that log, while malformed messages
// are refused at broadcast and throw. The constant is the attest fee in qelm, used both in the
// genesis and as the default in messages, so the two can't drift apart.
constexpr int kFee = 300;

// Each test gets its own devnet, so attestations, balances and revocations don't carry over from
// one to the next.
class DevnetAttest : public ::testing::Test {
protected:
    WalletKey alice = testKey(QStringLiteral("alice")); // verified
    WalletKey bob = testKey(QStringLiteral("bob"));     // registered only

    void SetUp() override
    {
        devnet::Genesis genesis = qelt::testing::testGenesis();
        // All three values go in with a single arg call, which fills both places of the shared
        // details hash. The differing levels are what lets alice attest and keeps bob from it.
        genesis.modules["identity"] = Json::parse(QStringLiteral(R"({"identities": [
            {"address": "%1", "level": "LEVEL_VERIFIED", "details_hash": "%3"},
            {"address": "%2", "level": "LEVEL_REGISTERED", "details_hash": "%3"}]})")
                                                      .arg(alice.address(), bob.address(), QString(64, u'c'))
                                                      .toStdString());
        // The chained arg calls each fill the lowest marker left, so the fee has to come before
        // the address. The page limit of 5 is what the six-page case in AttestRules runs into.
        genesis.modules["attest"] = Json::parse(QStringLiteral(R"({
            "params": {"enabled": true, "attest_fee": "%1", "max_pages": 5},
            "issuers": [{"address": "%2", "name": "Alice & Co"}]})")
                                                    .arg(kFee)
                                                    .arg(alice.address())
                                                    .toStdString());
        // The genesis has to be complete by now, since the node is built from it.
        devnet = std::make_unique<qelt::testing::TestDevnet>(genesis);
        client = devnet->client();
    }

    void TearDown() override
    {
        // The client goes first because it was obtained from this devnet and talks to it.
        client.reset();
        devnet.reset();
    }

    // Sends one message as a transaction of its own, so each call that gets into a block costs one
    // network fee. A refusal at broadcast throws; a failure during execution comes back as a
    // non-zero code.
    TxResult submit(const WalletKey &key, const EncodedMsg &message)
    {
        return qelt::testing::submitTx(*devnet, *client, key, {message});
    }

    // The transaction's raw log without the SDK's prefix; "" when it succeeded.
    QString outcome(const WalletKey &key, const EncodedMsg &message)
    {
        // An exception from the broadcast passes through, so this helper suits only messages that
        // reach a block.
        const TxResult result = submit(key, message);
        return result.code == 0 ? QString() : CosmosClient::cleanLog(result.log);
    }

    // The defaults make a valid attestation, page 1 of 2 with the right fee and no expiry, so a
    // case states only what it changes. The key given here supplies the issuer address only; the
    // signer is passed to submit or outcome and must be the same key.
    static EncodedMsg attest(const WalletKey &key, const QString &hash, qint64 page = 1, qint64 pages = 2,
                             BigInt fee = kFee, std::optional<QDateTime> expiresAt = std::nullopt)
    {
        return msgAttest(QStringLiteral("invoice"), expiresAt, hash, key.address(), fee, page, pages, QString());
    }

    // Declared before the client, so that it is also destroyed after it.
    std::unique_ptr<qelt::testing::TestDevnet> devnet;
    std::unique_ptr<CosmosClient> client;
};

TEST_F(DevnetAttest, AttestRules)
{
    const QString hash = QString(64, u'1');
    // Built from whole seconds, which keeps the milliseconds in the expected log at .000.
    const QDateTime past = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 60, Qt::UTC);
    struct Case {
        const char *what;
        WalletKey key;
        EncodedMsg message;
        QString log;
    };
    // The order matters. The rows before "valid" use the same hash, so if one of them had been
    // stored, the valid one would be refused as a duplicate. The last row needs the valid one
    // before it and shows that the hash alone identifies a document: another page number doesn't
    // make it new.
    const Case cases[] = {
        {"no fee", alice, attest(alice, hash, 1, 2, 0),
         QStringLiteral("attest fee 0qelm does not match the required 300qelm: invalid fee")},
        {"registered, not verified", bob, attest(bob, hash),
         bob.address() + QStringLiteral(" is not a verified identity: unauthorized")},
        {"more pages than allowed", alice, attest(alice, hash, 1, 6),
         QStringLiteral("6 pages exceed the limit of 5")},
        {"expiry in the past", alice, attest(alice, hash, 1, 2, kFee, past),
         QStringLiteral("expiry %1 is not in the future").arg(past.toString(Qt::ISODateWithMs))},
        {"valid", alice, attest(alice, hash), QString()},
        {"the same hash again", alice, attest(alice, hash, 2, 2), QStringLiteral("document %1 is already attested").arg(hash)},
    };
    // Read before the cases run. Alice ends up 300 + 5 * 250 = 1550 lower: her failed transactions
    // still pay the network fee but not the attest fee, and bob pays for his own.
    const BigInt before = waitTask(client->balances(alice.address())).value(QStringLiteral("qelm"));
    for (const Case &c : cases)
        EXPECT_EQ(outcome(c.key, c.message), c.log) << c.what;
    // The fee of the one attestation that went in, and the network fee of alice's five.
    EXPECT_EQ(waitTask(client->balances(alice.address())).value(QStringLiteral("qelm")), before - kFee - 5 * 250);

    // Rules that need no state refuse the transaction at broadcast.
    for (const EncodedMsg &bad : {attest(alice, QStringLiteral("ABC")), attest(alice, hash, 0, 2), attest(alice, hash, 3, 2)})
        EXPECT_THROW(submit(alice, bad), ChainException);
}

TEST_F(DevnetAttest, QueryAndRevoke)
{
    const QString hash = QString(64, u'2');
    const AttestParams params = waitTask(client->attestParams());
    EXPECT_TRUE(params.enabled);
    EXPECT_EQ(params.attestFee, BigInt(kFee));
    EXPECT_EQ(params.maxPages, 5);

    // A well-formed hash that nobody attested is a normal answer, while a malformed one is an
    // error.
    EXPECT_FALSE(waitTask(client->attestation(hash)).found);
    EXPECT_THROW(waitTask(client->attestation(QStringLiteral("not-a-hash"))), ChainException);

    // Expires two seconds from now: the flag follows the block time.
    const QDateTime expiry = QDateTime::currentDateTimeUtc().addSecs(2);
    // Everything below needs this attestation, so a failure ends the test here.
    ASSERT_EQ(outcome(alice, attest(alice, hash, 1, 2, kFee, expiry)), QString());
    AttestationInfo info = waitTask(client->attestation(hash));
    EXPECT_TRUE(info.found);
    EXPECT_EQ(info.issuer, alice.address());
    EXPECT_EQ(info.issuerName, QStringLiteral("Alice & Co"));
    EXPECT_TRUE(info.issuerVerified);
    EXPECT_EQ(info.docType, QStringLiteral("invoice"));
    EXPECT_EQ(info.page, 1);
    EXPECT_EQ(info.pages, 2);
    EXPECT_GE(info.height, 1);
    EXPECT_TRUE(info.time);
    // Compared in whole seconds, since the expiry was taken from the clock with its milliseconds.
    EXPECT_EQ(info.expiresAt->toSecsSinceEpoch(), expiry.toSecsSinceEpoch());
    // Holds only while the two seconds are running, so slow steps must not be added above.
    EXPECT_FALSE(info.expired);

    // Bob tries before alice revokes; afterwards the attestation would already be withdrawn and
    // the case would no longer test the issuer rule alone.
    EXPECT_EQ(outcome(bob, msgRevokeAttestation(hash, QStringLiteral("mine now"), bob.address())),
              QStringLiteral("%1 is not the issuer of %2: unauthorized").arg(bob.address(), hash));
    EXPECT_EQ(outcome(alice, msgRevokeAttestation(QString(64, u'9'), QString(), alice.address())),
              QStringLiteral("attestation %1 not found").arg(QString(64, u'9')));
    // The spaces around the reason are there for the trimming check at the end. The second, empty
    // revocation is refused and must not overwrite this reason.
    EXPECT_EQ(outcome(alice, msgRevokeAttestation(hash, QStringLiteral(" Sent in error "), alice.address())), QString());
    EXPECT_EQ(outcome(alice, msgRevokeAttestation(hash, QString(), alice.address())),
              QStringLiteral("attestation %1 is already revoked").arg(hash));

    // Later blocks pass the expiry; the withdrawal keeps its trimmed reason.
    QThread::msleep(2200);
    // Queried again because the earlier value is a snapshot from before the revocation. Expiry and
    // revocation are separate flags, and both are set by now.
    info = waitTask(client->attestation(hash));
    EXPECT_TRUE(info.expired);
    EXPECT_TRUE(info.revoked);
    EXPECT_EQ(info.revokeReason, QStringLiteral("Sent in error"));
}

} // namespace
