/*
 * Checks the encoding of messages and the building of signed transactions by reading the bytes
 * back. buildTx gets TxArgs and a key; DecodedTx then splits the raw bytes into body, auth info
 * and signature and parses the nested parts. signDocOf rebuilds the signed bytes from those parts
 * plus chain id and account number, and verifies checks the signature over them with libsecp256k1.
 * Parsed fields point into their source bytes, so Message holds both together.
 */
#include "core/amounts.h"
#include "core/crypto.h"
#include "core/errors.h"
#include "core/keys.h"
#include "core/proto.h"
#include "core/tx.h"

#include <gtest/gtest.h>
#include <secp256k1.h>

using namespace qelt;

namespace {

const QString kFrom = QStringLiteral("cosmos1qypqxpq9qcrsszg2pvxq6rs0zqg3yyc5lzv7xu");
const QString kTo = QStringLiteral("cosmos1zg69v7ys40x77y352eufp27daufrg4nc7ttlu0");

QByteArray hexBytes(const char *hex)
{
    return QByteArray::fromHex(hex);
}

// Copies the payload, so the result may outlive the source of f. A missing field or a varint gives
// an empty array, which readProto takes as a message without fields.
QByteArray bytesOf(const ProtoFields &f, qint64 number)
{
    const auto field = f.field(number);
    return field && field->bytes ? field->bytes->toByteArray() : QByteArray();
}

const WalletKey &testKey()
{
    // Built on the first call and then shared by the tests, so the key is not computed before
    // main.
    static const WalletKey key = WalletKey::fromPrivateKey(toSecure(
        hexBytes("1f2e3d4c5b6a79881f2e3d4c5b6a79881f2e3d4c5b6a79881f2e3d4c5b6a7988")));
    return key;
}

// Reads a message and keeps its bytes, which the fields point into.
struct Message {
    // Members are set in the order of their declaration: bytes must stay above fields, or
    // readProto would parse an array that is not yet built.
    explicit Message(QByteArray b) : bytes(std::move(b)), fields(readProto(bytes)) {}
    // Declaring this also removes the implicit move, so fields cannot end up beside bytes other
    // than the ones they point into.
    Message(const Message &) = delete;
    QByteArray bytes;
    ProtoFields fields;
};

// The parts of a raw transaction, read back with the reader.
struct DecodedTx {
    // Each member after raw is built from ones declared above it, so the order of the declarations
    // below matters: raw yields bodyBytes, which yields body. bytesOf takes the first match only,
    // hence the checks for exactly one signature and one signer.
    explicit DecodedTx(const SignedTx &tx)
        : raw(tx.txBytes),
          bodyBytes(bytesOf(raw.fields, 1)),
          authInfoBytes(bytesOf(raw.fields, 2)),
          signature(bytesOf(raw.fields, 3)),
          body(bodyBytes),
          authInfo(authInfoBytes),
          signerInfo(bytesOf(authInfo.fields, 1)),
          fee(bytesOf(authInfo.fields, 2))
    {
        EXPECT_EQ(raw.fields.fields(3).size(), 1);
        EXPECT_EQ(authInfo.fields.fields(1).size(), 1);
    }
    Message raw;
    // The exact bytes as carried, kept next to the parsed form because the signature covers bytes,
    // and encoding the fields anew could give different ones.
    QByteArray bodyBytes;
    QByteArray authInfoBytes;
    QByteArray signature;
    Message body;
    Message authInfo;
    Message signerInfo;
    Message fee;
};

// Writes fields 1 to 4: body, auth info, chain id, account number. The last is left out when it is
// 0, as the writer does with defaults; writing it would change the digest.
QByteArray signDocOf(const DecodedTx &d, const QString &chainId, quint64 accountNumber)
{
    QByteArray doc = hexBytes("0a");
    // Written by hand here (not with ProtoWriter) so that the check does not share the writer.
    auto appendVarint = [&doc](quint64 v) {
        // Low 7 bits go first, with the high bit set while more follow: 300 gives ac 02.
        while (v >= 0x80) {
            doc.append(char((v & 0x7f) | 0x80));
            v >>= 7;
        }
        doc.append(char(v));
    };
    appendVarint(quint64(d.bodyBytes.size()));
    doc.append(d.bodyBytes);
    doc.append('\x12');
    appendVarint(quint64(d.authInfoBytes.size()));
    doc.append(d.authInfoBytes);
    doc.append('\x1a');
    appendVarint(quint64(chainId.toUtf8().size()));
    doc.append(chainId.toUtf8());
    if (accountNumber != 0) {
        doc.append('\x20');
        appendVarint(accountNumber);
    }
    return doc;
}

// Verifies with libsecp256k1, which accepts only low-S signatures.
bool verifies(const QByteArray &signature, const QByteArray &message, const QByteArray &publicKey)
{
    static secp256k1_context *ctx = secp256k1_context_create(SECP256K1_CONTEXT_NONE);
    secp256k1_ecdsa_signature sig;
    secp256k1_pubkey pub;
    // The length is tested first because the compact parser takes no length and reads 64 bytes.
    if (signature.size() != 64
        || !secp256k1_ecdsa_signature_parse_compact(ctx, &sig,
                                                    reinterpret_cast<const unsigned char *>(signature.constData()))
        || !secp256k1_ec_pubkey_parse(ctx, &pub, reinterpret_cast<const unsigned char *>(publicKey.constData()),
                                      size_t(publicKey.size())))
        return false;
    // The library checks a 32-byte digest, so the message is hashed here, whereas WalletKey::sign
    // takes the message itself.
    const QByteArray digest = crypto::sha256(message);
    return secp256k1_ecdsa_verify(ctx, &sig, reinterpret_cast<const unsigned char *>(digest.constData()), &pub) == 1;
}

TEST(Messages, EncodeCoinAndTransfer)
{
    // Coin{denom "qelm", amount "0"}: the amount 0 is the text "0" and is written.
    EXPECT_EQ(encodeCoin(QStringLiteral("qelm"), 0).toHex(), "0a0471656c6d120130");
    // 2^70 has 22 digits, hence the length 0x16. Amounts travel as decimal text, so they are not
    // bound to 64 bits.
    EXPECT_EQ(encodeCoin(QStringLiteral("qelm"), BigInt(1) << 70).toHex(),
              QByteArray("0a0471656c6d1216") + QByteArray("1180591620717411303424").toHex());

    const EncodedMsg send = msgSend(1500, QStringLiteral("qelm"), kFrom, kTo);
    EXPECT_EQ(send.typeUrl, QStringLiteral("/cosmos.bank.v1beta1.MsgSend"));
    // 0x2d is 45, the length of each address. 0x0c is the size of the coin: 2 + 4 bytes for the
    // denomination and 2 + 4 for "1500".
    QByteArray expected = "0a2d" + kFrom.toLatin1().toHex() + "122d" + kTo.toLatin1().toHex()
                          + "1a0c" + "0a0471656c6d1204" + QByteArray("1500").toHex();
    EXPECT_EQ(send.value.toHex(), expected);
}

TEST(Messages, ExecuteContractSortsFundsAndWritesCompactJson)
{
    Json msg = Json::object();
    msg["create"] = {{"zeta", 1}, {"alpha", "é"}};
    // The order is mixed, one denomination comes twice and one amount is 0, so a missing sort, a
    // merge or a dropped zero coin would each show.
    const Funds funds = {
        {QStringLiteral("qelm"), 5},
        {QStringLiteral("asset/cosmos1abc/tokb"), 2},
        {QStringLiteral("asset/cosmos1abc/toka"), 1},
        {QStringLiteral("asset/cosmos1abc/Tokz"), 0},
        {QStringLiteral("asset/cosmos1abc/toka"), 9},
    };
    const EncodedMsg m = msgExecuteContract(msg, kFrom, funds);
    EXPECT_EQ(m.typeUrl, QStringLiteral("/cosmwasm.wasm.v1.MsgExecuteContract"));

    const ProtoFields f = readProto(m.value);
    ASSERT_EQ(f.size(), 8);
    EXPECT_EQ(f[0].number, 1);
    EXPECT_EQ(f[0].string(), kFrom);
    EXPECT_EQ(f[1].number, 2);
    EXPECT_EQ(f[1].string(), ChainConfig::escrowContract());
    EXPECT_EQ(f[2].number, 3);
    // Members in insertion order, no whitespace.
    EXPECT_EQ(f[2].string(), QStringLiteral(u"{\"create\":{\"zeta\":1,\"alpha\":\"é\"}}"));

    // Upper case sorts before lower case; equal denominations keep their order and are
    // not merged; "asset/" sorts before "qelm".
    const std::pair<const char *, const char *> order[] = {
        {"asset/cosmos1abc/Tokz", "0"}, {"asset/cosmos1abc/toka", "1"}, {"asset/cosmos1abc/toka", "9"},
        {"asset/cosmos1abc/tokb", "2"}, {"qelm", "5"}};
    for (int i = 0; i < 5; ++i) {
        const ProtoField &coinField = f[3 + i];
        EXPECT_EQ(coinField.number, 5);
        const ProtoFields coin = readProto(*coinField.bytes);
        EXPECT_EQ(coin.field(1)->string(), QString::fromLatin1(order[i].first)) << i;
        EXPECT_EQ(coin.field(2)->string(), QString::fromLatin1(order[i].second)) << i;
    }

    // Without funds there is no field 5.
    const EncodedMsg noFunds = msgExecuteContract(msg, kFrom);
    EXPECT_TRUE(readProto(noFunds.value).fields(5).isEmpty());
}

TEST(Messages, ExecuteContractSortsByUtf16CodeUnits)
{
    // U+FF5A (one code unit 0xFF5A) sorts after U+1F600 (surrogates 0xD83D 0xDE00) in code-unit
    // order, though its code point is smaller.
    const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80");
    const QString fullwidth = QString::fromUtf8("\xef\xbd\x9a");
    // fullwidth goes in first, so keeping the input order would fail, and so would sorting by code
    // point or by UTF-8 bytes.
    const EncodedMsg m = msgExecuteContract(Json::object(), kFrom, {{fullwidth, 1}, {emoji, 2}});
    const ProtoFields f = readProto(m.value);
    const QList<ProtoField> coins = f.fields(5);
    ASSERT_EQ(coins.size(), 2);
    EXPECT_EQ(readProto(*coins[0].bytes).field(1)->string(), emoji);
    EXPECT_EQ(readProto(*coins[1].bytes).field(1)->string(), fullwidth);
}

TEST(BuildTx, AssemblesSignsAndSerialises)
{
    struct Case {
        const char *name;
        quint64 accountNumber;
        quint64 sequence;
        QString memo;
        int messages;
        quint64 gasLimit;
    };
    // The rows cover the defaults that leave fields out, a memo beyond ASCII, and counters at 2^64
    // - 1, the largest a uint64 field takes.
    const Case cases[] = {
        {"new account", 0, 0, QString(), 1, 200000},
        {"memo", 7, 3, QStringLiteral("thanks ✓"), 1, 200000},
        {"two messages", 12, 1, QString(), 2, 500000},
        {"largest counters", 18446744073709551615ull, 18446744073709551615ull, QString(), 3, 400000},
    };
    const WalletKey &key = testKey();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TxArgs args;
        args.accountNumber = c.accountNumber;
        args.sequence = c.sequence;
        args.chainId = QStringLiteral("norvale-devnet-1");
        args.gasLimit = c.gasLimit;
        args.memo = c.memo;
        // Amounts 1000, 1001 and so on make each message distinct, so a swapped order shows.
        for (int i = 0; i < c.messages; ++i)
            args.messages.append(msgSend(1000 + i, QStringLiteral("qelm"), key.address(), kTo));

        const SignedTx tx = buildTx(args, key);
        const DecodedTx d(tx);

        // Body: the messages as Any in order, then the memo only when not empty.
        const QList<ProtoField> anys = d.body.fields.fields(1);
        ASSERT_EQ(anys.size(), c.messages);
        for (int i = 0; i < c.messages; ++i) {
            const ProtoFields any = readProto(*anys[i].bytes);
            EXPECT_EQ(any.field(1)->string(), args.messages[i].typeUrl);
            EXPECT_EQ(any.field(2)->bytes->toByteArray(), args.messages[i].value);
        }
        // Presence is checked apart from the value: an empty memo written out would carry the same
        // text as none, yet change the signed bytes.
        EXPECT_EQ(d.body.fields.field(2).has_value(), !c.memo.isEmpty());
        if (!c.memo.isEmpty())
            EXPECT_EQ(d.body.fields.field(2)->string(), c.memo);

        // Signer info: the public key as Any, direct mode, sequence only when not 0.
        const Message pubAny(bytesOf(d.signerInfo.fields, 1));
        EXPECT_EQ(pubAny.fields.field(1)->string(), QStringLiteral("/cosmos.crypto.secp256k1.PubKey"));
        const Message pubKey(bytesOf(pubAny.fields, 2));
        EXPECT_EQ(bytesOf(pubKey.fields, 1), key.publicKey());
        // Field 1 holds a two-byte message whose own field 1 is 1, the value for direct signing.
        EXPECT_EQ(bytesOf(d.signerInfo.fields, 2).toHex(), "0a020801");
        EXPECT_EQ(d.signerInfo.fields.field(3).has_value(), c.sequence != 0);
        if (c.sequence != 0)
            EXPECT_EQ(d.signerInfo.fields.field(3)->varint, BigInt(c.sequence));

        // Fee: 250 qelm per message, the gas limit, nothing else.
        ASSERT_EQ(d.fee.fields.size(), 2);
        const Message feeCoin(bytesOf(d.fee.fields, 1));
        EXPECT_EQ(feeCoin.fields.field(1)->string(), QStringLiteral("qelm"));
        // The fee grows with the message count and not with the gas limit: three messages give
        // 750.
        EXPECT_EQ(feeCoin.fields.field(2)->string(), QString::number(250 * c.messages));
        EXPECT_EQ(d.fee.fields.field(2)->varint, BigInt(c.gasLimit));

        // The signature covers exactly the body and auth info bytes carried in the raw
        // transaction, and is low-S.
        const QByteArray signDoc = signDocOf(d, args.chainId, c.accountNumber);
        EXPECT_TRUE(verifies(d.signature, signDoc, key.publicKey()));
        // This equality relies on deterministic signing; a random nonce would give a valid but
        // different signature.
        EXPECT_EQ(d.signature, key.sign(signDoc));

        // The same inputs give the same bytes.
        EXPECT_EQ(buildTx(args, key).txBytes, tx.txBytes);
    }
}

TEST(BuildTx, SignatureDependsOnChainAndAccount)
{
    TxArgs args;
    args.chainId = QStringLiteral("norvale-1");
    args.messages = {msgSend(1, QStringLiteral("qelm"), testKey().address(), kTo)};
    const QByteArray base = buildTx(args, testKey()).txBytes;
    TxArgs otherChain = args;
    otherChain.chainId = QStringLiteral("norvale-2");
    TxArgs otherAccount = args;
    otherAccount.accountNumber = 1;
    // Neither the chain id nor the account number is in the raw transaction; only the
    // signature tells them apart.
    for (const TxArgs &other : {otherChain, otherAccount}) {
        const DecodedTx a(SignedTx{base});
        const DecodedTx b(buildTx(other, testKey()));
        // If the body or auth info differed as well, the last check would pass without showing
        // that the signature covers the chain id and account number.
        EXPECT_EQ(a.bodyBytes, b.bodyBytes);
        EXPECT_EQ(a.authInfoBytes, b.authInfoBytes);
        EXPECT_NE(a.signature, b.signature);
    }
}

TEST(BuildTx, RefusesCountersBeyond64Bits)
{
    TxArgs args;
    args.chainId = QStringLiteral("norvale-1");
    args.messages = {msgSend(1, QStringLiteral("qelm"), testKey().address(), kTo)};
    // The two values just outside the range 0..2^64 - 1.
    for (const BigInt &bad : {BigInt(1) << 64, BigInt(-1)}) {
        TxArgs a = args;
        a.sequence = bad;
        EXPECT_THROW(buildTx(a, testKey()), ArgumentError);
        // Starts over from the good arguments, so that only the account number is wrong in the
        // second call.
        a = args;
        a.accountNumber = bad;
        EXPECT_THROW(buildTx(a, testKey()), ArgumentError);
    }
}

} // namespace
