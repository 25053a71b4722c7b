// Spoofed sign requests against the wallet's service with a devnet behind it. Each request
// is the text a dApp would send, made from real protobuf (the encodings the chain reads),
// and passes the service's own reading of the peer message. Every one is refused before
// anything is signed; whatever the wallet did sign would be broadcast here, and the devnet
// sees no transaction at all, until an honest request made the same way goes through.

#include "core/keys.h"
#include "core/proto.h"
#include "core/tx.h"
#include "core/walletconnect/cosmos_sign.h"
#include "core/walletconnect/session_protocol.h"
#include "devnet/devnet.h"
#include "devnet/node.h"
#include "support/sign_request_fixtures.h"
#include "support/wc_wallet_fixture.h"

#include <gtest/gtest.h>

using namespace qelt;
using namespace qelt::testing;

namespace {

const QString kSend = QStringLiteral("/cosmos.bank.v1beta1.MsgSend");

// The amount is text in a Coin, a decimal string and not a number.
QByteArray coin(const char *denom, const char *amount)
{
    return ProtoWriter().string(1, QString::fromLatin1(denom)).string(2, QString::fromLatin1(amount)).toBytes();
}

// Each field is written once and in order. Cases that need a field twice append it to these bytes
// or write the message by hand.
QByteArray any(const QString &typeUrl, const QByteArray &value)
{
    return ProtoWriter().string(1, typeUrl).bytes(2, value).toBytes();
}

// Builds a direct sign request from the inside out: signer info and fee make the auth info,
// messages make the body, directText() wraps both as params and peerText() wraps those as the
// peer's message. A case spoils one layer and leaves the others intact, so a refusal can be traced
// to that layer.
class SignRequestSpoofTest : public WalletConnectWalletTest {
protected:
    void SetUp() override
    {
        // The base class comes first: the controller and the devnet used below are its work.
        WalletConnectWalletTest::SetUp();
        me = controller->address();
        publicKey = controller->key()->publicKey();
        const auto account = waitTask(controller->client().account(me));
        // Has to stop here on failure, since the account is dereferenced next.
        ASSERT_TRUE(account);
        accountNumber = account->accountNumber;
        // Read once, before anything is signed. The helpers keep using this value, so it is right
        // only as long as no transaction of this account has gone through.
        sequence = account->sequence;
    }

    QByteArray signerInfo(const QByteArray &key) const
    {
        const QByteArray pub = any(QStringLiteral("/cosmos.crypto.secp256k1.PubKey"), ProtoWriter().bytes(1, key).toBytes());
        // The sign mode sits two levels deep: a ModeInfo whose field 1, the single-signer form,
        // has mode 1, SIGN_MODE_DIRECT.
        const QByteArray mode = ProtoWriter().message(1, ProtoWriter().uint64Int(1, 1).toBytes()).toBytes();
        return ProtoWriter().message(1, pub).message(2, mode).uint64(3, sequence).toBytes();
    }
    static QByteArray fee(const char *qelm)
    {
        return ProtoWriter().message(1, coin("qelm", qelm)).uint64Int(2, 200000).toBytes();
    }
    // The decrypted text of a wc_sessionRequest whose request params are `params` as written.
    QByteArray peerText(const char *method, const QByteArray &params) const
    {
        // The params are pasted in as raw text and not parsed into a Json object, which would keep
        // just one of two equal keys. The chain id here has the namespace in front, unlike the
        // bare one inside the sign document.
        return QByteArray(R"({"jsonrpc":"2.0","id":)") + QByteArray::number(++ids) + R"(,"method":"wc_sessionRequest","params":{"chainId":")"
               + caip2.toUtf8() + R"(","request":{"method":")" + method + R"(","params":)" + params + "}}}";
    }
    QByteArray directText(const QByteArray &body, const QByteArray &auth) const
    {
        Json doc = Json::object();
        doc["chainId"] = toStd(devnet->chainId());
        doc["accountNumber"] = accountNumber.str();
        // The bytes are encoded as they stand and never parsed here, so an odd encoding reaches
        // the service unchanged.
        doc["bodyBytes"] = body.toBase64().toStdString();
        doc["authInfoBytes"] = auth.toBase64().toStdString();
        return QByteArray::fromStdString(Json{{"signerAddress", toStd(me)}, {"signDoc", doc}}.dump());
    }

    // The service's answer to the request: its refusal, or "" when it signed, in which case
    // the signed transaction goes to the devnet.
    QString submit(const QByteArray &text)
    {
        // Goes through the same two parsing steps as a message from a peer, so a malformed wrapper
        // would show up here and not as a refusal.
        const wc::SessionRequest r = wc::parseSessionRequest(wc::parsePeerMessage(text), QStringLiteral("topic"));
        Json result;
        try {
            // Both preparing and signing are inside the try, so a refusal counts from either step.
            // An exception of another type is not caught and fails the test.
            auto [sign, summary] = service->prepare(WcRequest{r, std::nullopt});
            result = sign();
        } catch (const SignRequestException &e) {
            return e.message();
        }
        if (r.method == QLatin1String("cosmos_signDirect")) {
            const Json &doc = result["signed"];
            // A TxRaw: body, auth info, signature. The first two come from the wallet's answer and
            // not from the request, so what is broadcast is what the wallet says it signed.
            const QByteArray raw = ProtoWriter()
                                       .bytes(1, QByteArray::fromBase64(QByteArray::fromStdString(doc["bodyBytes"].get<std::string>())))
                                       .bytes(2, QByteArray::fromBase64(QByteArray::fromStdString(doc["authInfoBytes"].get<std::string>())))
                                       .bytes(3, QByteArray::fromBase64(QByteArray::fromStdString(result["signature"]["signature"].get<std::string>())))
                                       .toBytes();
            // Waits for the transaction to be found, so the counts and balances read afterwards
            // include it.
            waitTask(controller->client().waitForTx(waitTask(controller->client().broadcast(raw))));
        }
        return QString();
    }

    // Every transaction the devnet has taken, waiting or in a block.
    qsizetype devnetTransactions()
    {
        return devnet->node().withNode([](const devnet::Node &n) {
            qsizetype count = n.pendingCount();
            // Heights start at 1; a height for which the node gives no block is skipped.
            for (qint64 h = 1; h <= n.latestBlock().height; ++h)
                if (const devnet::Block *b = n.block(h))
                    count += b->txs.size();
            return count;
        });
    }

    QString me;
    QByteArray publicKey;
    BigInt accountNumber;
    BigInt sequence;
    // Mutable because peerText() is const but gives every message a new id; the first is 101.
    mutable qint64 ids = 100;
};

TEST_F(SignRequestSpoofTest, SpoofsAreRefusedAndTheDevnetSeesNothing)
{
    const QString other = devnet::demoAccounts().at(1).address;
    const QString attacker = devnet::demoAccounts().at(2).address;
    // Balances are compared with these starting values, so the test does not depend on what the
    // genesis hands out.
    const BigInt otherBefore = waitTask(controller->client().balances(other)).value(QStringLiteral("qelm"));
    const BigInt attackerBefore = waitTask(controller->client().balances(attacker)).value(QStringLiteral("qelm"));
    const QByteArray send = msgSend(1000, QStringLiteral("qelm"), me, other).value;
    const QByteArray toAttacker = msgSend(90000, QStringLiteral("qelm"), me, attacker).value;
    // The honest body. Every direct case is this transfer, its signer or its fee with something
    // changed, and it is sent unchanged at the end.
    const QByteArray body = ProtoWriter().message(1, any(kSend, send)).string(2, QStringLiteral("thanks")).toBytes();
    const QByteArray auth = authInfoWith({signerInfo(publicKey)}, {fee("250")});
    const QString unusual = unusualEncodingMessage();
    const QString otherSigner =
        QStringLiteral("This transaction is to be signed by another account as well, so it will not be signed.");
    // Wraps already encoded bytes as the body's one message, without checking that they are a
    // proper Any.
    const auto bodyOf = [](const QByteArray &anyBytes) { return ProtoWriter().message(1, anyBytes).toBytes(); };

    // Written as text because a Json object cannot hold to_address twice. The arg() call with
    // several values fills all places in one pass, so %1 serves both the signer and the sender.
    const QString amino = QStringLiteral(
        R"({"signerAddress":"%1","signDoc":{"chain_id":"%2","account_number":"%3","sequence":"%4",)"
        R"("fee":{"amount":[{"denom":"qelm","amount":"250"}],"gas":"200000"},"msgs":[{"type":"cosmos-sdk/MsgSend",)"
        R"("value":{"from_address":"%1","to_address":"%5","to_address":"%6","amount":[{"denom":"qelm","amount":"1000"}]}}],"memo":""}})")
        .arg(me, devnet->chainId(), QString::fromStdString(accountNumber.str()), QString::fromStdString(sequence.str()), other, attacker);

    // The name is printed when a case fails. The refusal is compared in full, so a case refused
    // for another reason fails as well.
    struct Case {
        const char *name;
        QByteArray text;
        QString refusal;
    };
    // Protobuf parsers let the last copy of a single field win, so a repeated field could be shown
    // one way and executed another; the service has to refuse the encoding itself. The non-minimal
    // varint rewrites the length behind the first tag: a length of 0x4E becomes 0xCE 0x00, the
    // same number in two bytes. The duplicate key in the direct document is put into the finished
    // text, as Json would drop it. The last case is properly encoded and gets a refusal of its
    // own.
    const QList<Case> cases = {
        {"a second to_address and amount in a MsgSend",
         peerText("cosmos_signDirect",
                  directText(bodyOf(any(kSend, send + ProtoWriter().string(2, attacker).message(3, coin("qelm", "90000")).toBytes())), auth)),
         unusual},
        {"a second Any.value",
         peerText("cosmos_signDirect", directText(bodyOf(any(kSend, send) + ProtoWriter().bytes(2, toAttacker).toBytes()), auth)),
         unusual},
        {"a second type_url",
         peerText("cosmos_signDirect",
                  directText(bodyOf(ProtoWriter().string(1, QStringLiteral("/norvale.assets.MsgMintNFT")).string(1, kSend).bytes(2, toAttacker).toBytes()),
                             auth)),
         unusual},
        {"a second Fee", peerText("cosmos_signDirect", directText(body, authInfoWith({signerInfo(publicKey)}, {fee("250"), fee("900000")}))),
         unusual},
        {"a wrong wire type",
         peerText("cosmos_signDirect",
                  directText(bodyOf(any(kSend, ProtoWriter().string(1, me).uint64Int(2, 7).message(3, coin("qelm", "1000")).toBytes())), auth)),
         unusual},
        {"a trailing byte", peerText("cosmos_signDirect", directText(body + QByteArray(1, '\0'), auth)), unusual},
        {"an unknown field in a MsgSend",
         peerText("cosmos_signDirect", directText(bodyOf(any(kSend, send + ProtoWriter().string(9, attacker).toBytes())), auth)), unusual},
        {"a non-minimal varint",
         peerText("cosmos_signDirect", directText(body, auth.left(1) + QByteArray(1, char(0x80 | quint8(auth[1]))) + QByteArray(1, '\0') + auth.mid(2))),
         unusual},
        {"a duplicate amino key", peerText("cosmos_signAmino", amino.toUtf8()), unusual},
        {"a duplicate key in the direct sign document",
         peerText("cosmos_signDirect", directText(body, auth).replace(R"("bodyBytes":)", R"("bodyBytes":"CgA=","bodyBytes":)")), unusual},
        {"a second signer",
         peerText("cosmos_signDirect",
                  directText(body, authInfoWith({signerInfo(publicKey), signerInfo(WalletKey::fromMnemonic(devnet::demoAccounts().at(2).phrase).publicKey())},
                                            {fee("250")}))),
         otherSigner},
    };
    // EXPECT lets the remaining cases run after a failure. A spoof that was signed would return an
    // empty text, which differs from every refusal in the list.
    for (const Case &c : cases)
        EXPECT_EQ(submit(c.text), c.refusal) << c.name;

    EXPECT_EQ(devnetTransactions(), 0);
    // An executed transaction would have raised the sequence. Its staying the same is also what
    // lets the honest request below use the value from SetUp().
    EXPECT_EQ(waitTask(controller->client().account(me))->sequence, sequence);
    EXPECT_EQ(waitTask(controller->client().balances(attacker)).value(QStringLiteral("qelm")), attackerBefore);

    // The honest request the spoofs were made from is signed and executed.
    EXPECT_EQ(submit(peerText("cosmos_signDirect", directText(body, auth))), QString());
    EXPECT_EQ(devnetTransactions(), 1);
    // Exactly the 1000 sent. The fee of 250 is paid by the sender and does not show here.
    EXPECT_EQ(waitTask(controller->client().balances(other)).value(QStringLiteral("qelm")), otherBefore + 1000);
    EXPECT_EQ(waitTask(controller->client().balances(attacker)).value(QStringLiteral("qelm")), attackerBefore);
}

} // namespace
