// Keys and transactions of the wallet's core compared byte for byte with CosmJS.
//
// The ctest fixture `interop.cosmjs_fixture` runs make_fixtures.mjs (CosmJS pinned by
// package-lock.json) before these tests. It writes QELT_COSMJS_FIXTURE, which is
// <build>/tests/interop/cosmjs_tx_fixture.json and stays there after the run: other tests
// (the devnet's transaction decoding and signature checks) may read the same file. Its
// shape is described at the top of make_fixtures.mjs.
//
// CosmJS accepts high-S signatures and does not sort contract funds, so the low-S
// signature and the order of the funds are also checked here on their own.

#include "core/amounts.h"
#include "core/crypto.h"
#include "core/json.h"
#include "core/keys.h"
#include "core/proto.h"
#include "core/tx.h"

#include <QFile>

#include <gtest/gtest.h>
#include <secp256k1.h>

using namespace qelt;

namespace {

const Json &fixture()
{
    static const Json json = [] {
        QFile file(QStringLiteral(QELT_COSMJS_FIXTURE));
        if (!file.open(QIODevice::ReadOnly))
            return Json();
        return Json::parse(file.readAll().toStdString(), nullptr, false);
    }();
    return json;
}

// The cases of the fixture. The test names do not depend on it: ctest lists the tests
// before its fixture step has written the file.
Json cases()
{
    const Json &f = fixture();
    if (!f.is_object() || !f.contains("cases") || !f["cases"].is_array())
        return Json::array();
    return f["cases"];
}

std::string nameOf(const Json &c)
{
    return c["name"].get<std::string>();
}

QString text(const Json &j)
{
    return fromStd(j.get<std::string>());
}

BigInt integer(const Json &j)
{
    BigInt v = 0;
    for (char ch : j.get<std::string>())
        v = v * 10 + (ch - '0');
    return v;
}

QByteArray hexOf(const QByteArray &bytes)
{
    return bytes.toHex();
}

QByteArray expectedHex(const Json &c, const char *key)
{
    return QByteArray::fromStdString(c["expected"][key].get<std::string>());
}

EncodedMsg toMessage(const Json &m)
{
    if (m["kind"] == "send")
        return msgSend(integer(m["amount"]), text(m["denom"]), text(m["from"]), text(m["to"]));
    Funds funds;
    for (const Json &pair : m["funds"])
        funds.append({text(pair[0]), integer(pair[1])});
    return msgExecuteContract(m["msg"], text(m["sender"]), funds);
}

// The phrase as a person might type it: capitals, doubled spaces, a tab and a line break.
QString messy(const QString &phrase)
{
    QStringList words = phrase.split(u' ');
    words[0] = words[0].toUpper();
    return QStringLiteral("  ") + words.join(QStringLiteral("  \t")) + QStringLiteral("\n");
}

bool isLowS(const QByteArray &signature)
{
    // n / 2 for secp256k1, big-endian.
    static const QByteArray halfOrder =
        QByteArray::fromHex("7fffffffffffffffffffffffffffffff5d576e7357a4501ddfe92f46681b20a0");
    return signature.size() == 64 && signature.mid(32) <= halfOrder;
}

bool verifies(const QByteArray &signature, const QByteArray &message, const QByteArray &publicKey)
{
    static secp256k1_context *ctx = secp256k1_context_create(SECP256K1_CONTEXT_NONE);
    secp256k1_ecdsa_signature sig;
    secp256k1_pubkey pub;
    const auto *sigData = reinterpret_cast<const unsigned char *>(signature.constData());
    const auto *pubData = reinterpret_cast<const unsigned char *>(publicKey.constData());
    if (signature.size() != 64 || !secp256k1_ecdsa_signature_parse_compact(ctx, &sig, sigData)
        || !secp256k1_ec_pubkey_parse(ctx, &pub, pubData, size_t(publicKey.size())))
        return false;
    const QByteArray digest = crypto::sha256(message);
    return secp256k1_ecdsa_verify(ctx, &sig, reinterpret_cast<const unsigned char *>(digest.constData()), &pub)
           == 1;
}

TEST(CosmjsTx, FixtureIsPresentAndMatchesThisBuild)
{
    ASSERT_TRUE(fixture().is_object())
        << "missing or unreadable " << QELT_COSMJS_FIXTURE
        << " (run through ctest, whose fixture interop.cosmjs_fixture writes it)";
    EXPECT_GE(cases().size(), 5u);
    EXPECT_EQ(text(fixture()["contract"]), ChainConfig::escrowContract());
}

TEST(CosmjsTx, KeysMatch)
{
    ASSERT_FALSE(cases().empty());
    for (const Json &c : cases()) {
        SCOPED_TRACE(nameOf(c));
        const QString phrase = text(c["mnemonic"]);
        EXPECT_TRUE(WalletKey::isValidMnemonic(phrase));

        const WalletKey key = WalletKey::fromMnemonic(phrase);
        EXPECT_EQ(hexOf(key.publicKey()), expectedHex(c, "publicKey"));
        EXPECT_EQ(key.address(), text(c["expected"]["address"]));

        const WalletKey typed = WalletKey::fromMnemonic(messy(phrase));
        EXPECT_EQ(typed.address(), key.address());
    }
}

TEST(CosmjsTx, TransactionsMatchByteForByte)
{
    ASSERT_FALSE(cases().empty());
    for (const Json &c : cases()) {
        SCOPED_TRACE(nameOf(c));
        const WalletKey key = WalletKey::fromMnemonic(text(c["mnemonic"]));

        TxArgs args;
        args.chainId = text(c["chainId"]);
        args.accountNumber = integer(c["accountNumber"]);
        args.sequence = integer(c["sequence"]);
        args.gasLimit = c["gasLimit"].get<quint64>();
        args.memo = text(c["memo"]);
        for (const Json &m : c["messages"])
            args.messages.append(toMessage(m));

        const SignedTx tx = buildTx(args, key);
        const ProtoFields raw = readProto(tx.txBytes);
        ASSERT_TRUE(raw.field(1) && raw.field(2) && raw.field(3));
        const QByteArray body = raw.field(1)->bytes->toByteArray();
        const QByteArray authInfo = raw.field(2)->bytes->toByteArray();
        const QByteArray signature = raw.field(3)->bytes->toByteArray();

        EXPECT_EQ(hexOf(body), expectedHex(c, "bodyBytes"));
        EXPECT_EQ(hexOf(authInfo), expectedHex(c, "authInfoBytes"));
        EXPECT_EQ(hexOf(signature), expectedHex(c, "signature"));
        EXPECT_EQ(hexOf(tx.txBytes), expectedHex(c, "txRaw"));

        // Our signature is over CosmJS's sign document, and it is low-S.
        const QByteArray signDoc = QByteArray::fromHex(expectedHex(c, "signDocBytes"));
        EXPECT_TRUE(verifies(signature, signDoc, key.publicKey()));
        EXPECT_TRUE(isLowS(signature));
        EXPECT_EQ(key.sign(signDoc), signature);
    }
}

TEST(CosmjsTx, ContractFundsAreWrittenInDenomOrder)
{
    int calls = 0;
    for (const Json &c : cases()) {
        for (const Json &m : c["messages"]) {
            if (m["kind"] != "execute")
                continue;
            SCOPED_TRACE(nameOf(c));
            ++calls;
            const EncodedMsg msg = toMessage(m);
            const ProtoFields fields = readProto(msg.value);
            EXPECT_EQ(fields.field(2)->string(), ChainConfig::escrowContract());
            const QList<ProtoField> coins = fields.fields(5);
            ASSERT_EQ(coins.size(), qsizetype(m["funds"].size()));
            QStringList denoms;
            for (const ProtoField &coin : coins) {
                const ProtoFields coinFields = readProto(*coin.bytes);
                denoms.append(coinFields.field(1)->string());
            }
            for (qsizetype i = 1; i < denoms.size(); ++i)
                EXPECT_LE(denoms[i - 1], denoms[i]) << denoms.join(u' ').toStdString();
        }
    }
    EXPECT_GT(calls, 0);
}

} // namespace
