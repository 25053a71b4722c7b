// Sign requests of dApps: the checks and their texts, the summaries shown to the user,
// the exact bytes signed and the answers.

#include "core/crypto.h"
#include "core/errors.h"
#include "core/keys.h"
#include "core/proto.h"
#include "core/tx.h"
#include "core/walletconnect/cosmos_sign.h"

#include <gtest/gtest.h>
#include <secp256k1.h>

using namespace qelt;

namespace {

const QString kChain = QStringLiteral("norvale-1");
const QString kOther = QStringLiteral("cosmos1zg69v7ys40x77y352eufp27daufrg4nc7ttlu0");

// The wallet key the tests share, built on the first call and reused after that. Because the
// private key is fixed, the address, the public key and the signatures checked below belong
// together in every run.
const WalletKey &key()
{
    static const WalletKey k = WalletKey::fromPrivateKey(
        toSecure(QByteArray::fromHex("1f2e3d4c5b6a79881f2e3d4c5b6a79881f2e3d4c5b6a79881f2e3d4c5b6a7988")));
    return k;
}

// Standard Base64 with its "=" padding. The parser refuses bodyBytes without padding, so the
// encoded protobuf fields must go through this form.
std::string b64(const QByteArray &b)
{
    return b.toBase64().toStdString();
}

// A Cosmos Coin message: field 1 is the denom, field 2 the amount as decimal text rather than as a
// varint.
QByteArray coin(const QString &denom, const QString &amount)
{
    return ProtoWriter().string(1, denom).string(2, amount).toBytes();
}

// A protobuf Any: the type URL in field 1 says how the bytes in field 2 are to be read. The
// summary picks its title and rows by that URL.
QByteArray anyMsg(const QString &typeUrl, const QByteArray &value)
{
    return ProtoWriter().string(1, typeUrl).bytes(2, value).toBytes();
}

// A TxBody: one field 1 entry for each Any in the order given, then the memo in field 2. The
// summary must list the messages in the same order.
QByteArray body(const QList<QByteArray> &anys, const QString &memo = {})
{
    ProtoWriter w;
    for (const QByteArray &a : anys)
        w.message(1, a);
    w.string(2, memo);
    return w.toBytes();
}

// An AuthInfo holding only its fee (field 2). Inside the fee, field 1 repeats for each coin and
// field 2 is the gas limit. Signer infos are left out, and the requests built from it still parse
// and sign.
QByteArray authInfo(const QList<QByteArray> &coins)
{
    ProtoWriter fee;
    for (const QByteArray &c : coins)
        fee.message(1, c);
    fee.uint64Int(2, 200000);
    return ProtoWriter().message(2, fee.toBytes()).toBytes();
}

// A direct request that passes the checks of the parser as it stands, so a test can spoil one part
// and know which check answered. The account number is a Json and not an integer because both 7
// and "7" are accepted, and the refusal tests need malformed ones as well.
Json directParams(const QByteArray &bodyBytes, const QByteArray &authInfoBytes, Json accountNumber = "7")
{
    Json doc = Json::object();
    doc["chainId"] = toStd(kChain);
    doc["accountNumber"] = accountNumber;
    doc["bodyBytes"] = b64(bodyBytes);
    doc["authInfoBytes"] = b64(authInfoBytes);
    return Json{{"signerAddress", toStd(key().address())}, {"signDoc", doc}};
}

// Turns a refusal into its text so that tests can compare it with EXPECT_EQ. Only
// SignRequestException is caught: another exception leaves the function and fails the test. The
// fixed text at the end makes a missing refusal show up as a plain mismatch.
QString failure(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const SignRequestException &e) {
        return e.message();
    }
    return QStringLiteral("(no failure)");
}

bool verifies(const QByteArray &signature, const QByteArray &message, const QByteArray &publicKey)
{
    // Created once and kept until the process ends, so repeated checks don't pay for a new
    // context.
    static secp256k1_context *ctx = secp256k1_context_create(SECP256K1_CONTEXT_NONE);
    secp256k1_ecdsa_signature sig;
    secp256k1_pubkey pub;
    // The length test has to come first: the compact parser takes no length and reads 64 bytes, r
    // followed by s.
    if (signature.size() != 64
        || !secp256k1_ecdsa_signature_parse_compact(ctx, &sig, reinterpret_cast<const uchar *>(signature.constData()))
        || !secp256k1_ec_pubkey_parse(ctx, &pub, reinterpret_cast<const uchar *>(publicKey.constData()),
                                      size_t(publicKey.size())))
        return false;
    // The message is hashed here once with SHA-256, so callers pass the unhashed sign bytes.
    // Passing a digest would hash twice and never match.
    const QByteArray digest = crypto::sha256(message);
    // libsecp256k1 accepts only signatures in the lower-S form here, so a signer that skipped that
    // normalisation would fail this check too.
    return secp256k1_ecdsa_verify(ctx, &sig, reinterpret_cast<const uchar *>(digest.constData()), &pub) == 1;
}

// Flattens a summary into one text: each message title on its own line, its rows below it indented
// by two spaces. One comparison then covers titles, labels, values and their order.
QString rowsText(const TxSummary &s)
{
    QStringList out;
    for (const TxMessageSummary &m : s.messages) {
        out.append(m.title);
        // The two-argument arg() fills both places in a single pass, so a value that itself
        // contains "%1" is not substituted again.
        for (const auto &[label, value] : m.rows)
            out.append(QStringLiteral("  %1: %2").arg(label, value));
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace

TEST(CosmosSign, RefusalsInOrder)
{
    const QByteArray b = body({});
    const QByteArray a = authInfo({});
    // Builds a new request for each case and lets the edit change it, so no change leaks from one
    // case into the next.
    const auto withDoc = [&](const std::function<void(Json &)> &edit) {
        Json p = directParams(b, a);
        edit(p);
        return p;
    };
    struct Case {
        const char *name;
        Json params;
        QString message;
    };
    // Apart from the first, each case spoils an otherwise accepted request. The limits are tight:
    // 18446744073709551616 is 2^64, one more than a uint64 holds, and "EgQ" lacks nothing but its
    // final "=". A missing chainId is reported as the empty chain "" and not as a malformed
    // request.
    const QList<Case> cases = {
        {"not an object", Json::array(), QStringLiteral("Malformed request.")},
        {"signer not text", withDoc([](Json &p) { p["signerAddress"] = 5; }), QStringLiteral("Malformed request.")},
        {"doc not object", withDoc([](Json &p) { p["signDoc"] = "x"; }), QStringLiteral("Malformed request.")},
        {"another signer, before decoding",
         withDoc([](Json &p) {
             // Two things are wrong at once here, the signer and the Base64. The expected text is
             // the one about the signer, which shows that the address is compared before any bytes
             // are decoded.
             p["signerAddress"] = toStd(kOther);
             p["signDoc"]["bodyBytes"] = "%%%";
         }),
         QStringLiteral("The app asked to sign for %1, which is not this wallet.").arg(kOther)},
        {"another chain", withDoc([](Json &p) { p["signDoc"]["chainId"] = "cosmoshub-4"; }),
         QStringLiteral("The app asked to sign for chain \"cosmoshub-4\", but this wallet is on \"norvale-1\".")},
        {"no chain", withDoc([](Json &p) { p["signDoc"].erase("chainId"); }),
         QStringLiteral("The app asked to sign for chain \"\", but this wallet is on \"norvale-1\".")},
        {"negative account", withDoc([](Json &p) { p["signDoc"]["accountNumber"] = -1; }),
         QStringLiteral("Bad account number.")},
        {"fractional account", withDoc([](Json &p) { p["signDoc"]["accountNumber"] = "7.5"; }),
         QStringLiteral("Bad account number.")},
        {"account beyond uint64", withDoc([](Json &p) { p["signDoc"]["accountNumber"] = "18446744073709551616"; }),
         QStringLiteral("Bad account number.")},
        {"missing account", withDoc([](Json &p) { p["signDoc"].erase("accountNumber"); }),
         QStringLiteral("Bad account number.")},
        {"body not base64", withDoc([](Json &p) { p["signDoc"]["bodyBytes"] = "a$b="; }), QStringLiteral("Bad bodyBytes.")},
        {"body unpadded", withDoc([](Json &p) { p["signDoc"]["bodyBytes"] = "EgQ"; }), QStringLiteral("Bad bodyBytes.")},
        {"auth info missing", withDoc([](Json &p) { p["signDoc"].erase("authInfoBytes"); }),
         QStringLiteral("Bad authInfoBytes.")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(failure([&] { SignDirectRequest::parse(c.params, kChain, key()); }), c.message) << c.name;

    // The same shape checks for amino, whose parse stops after the chain.
    Json amino = Json{{"signerAddress", toStd(key().address())}, {"signDoc", {{"chain_id", "other"}}}};
    // The document holds nothing but chain_id. That is enough to reach the chain check, and
    // without a wallet chain it even parses, so missing messages, fee and memo are not refused at
    // this stage.
    EXPECT_EQ(failure([&] { SignAminoRequest::parse(amino, kChain, key()); }),
              QStringLiteral("The app asked to sign for chain \"other\", but this wallet is on \"norvale-1\"."));
    // Without a known wallet chain the chain is not tested.
    EXPECT_NO_THROW(SignAminoRequest::parse(amino, std::nullopt, key()));
    // A signDoc that is no object is a shape error and is reported as such, even though a wallet
    // chain is given to compare with.
    amino["signDoc"] = Json::array();
    EXPECT_EQ(failure([&] { SignAminoRequest::parse(amino, kChain, key()); }), QStringLiteral("Malformed request."));
}

TEST(CosmosSign, DirectSummaries)
{
    const QString me = key().address();
    struct Case {
        const char *name;
        QList<QByteArray> messages;
        QString memo;
        QList<QByteArray> fee;
        QString rows;
        QString feeText;
    };
    // One Qelt is 1000 qelm, so 1234567 qelm reads 1,234.567 Qelt and 250 reads 0.25 Qelt. An
    // "asset/…/gold" denom shrinks to its last part with "(base units)", while other denoms such
    // as uatom stay as sent. Rows depend on what is present: a mint without field 3 has no ID row.
    // A type without its own layout gets the last part of its URL minus "Msg" as title, and the
    // full URL as its only row.
    const QList<Case> cases = {
        {"send of qelm, empty memo, two fee coins",
         {anyMsg(QStringLiteral("/cosmos.bank.v1beta1.MsgSend"), msgSend(1234567, QStringLiteral("qelm"), me, kOther).value)},
         {},
         {coin(QStringLiteral("qelm"), QStringLiteral("250")), coin(QStringLiteral("uatom"), QStringLiteral("3"))},
         QStringLiteral("Send\n  From: %1\n  To: %2\n  Amount: 1,234.567 Qelt").arg(me, kOther),
         QStringLiteral("0.25 Qelt, 3 uatom")},
        {"send of an asset and another denom",
         {anyMsg(QStringLiteral("/cosmos.bank.v1beta1.MsgSend"),
                 ProtoWriter().string(1, me).string(2, kOther)
                     .message(3, coin(QStringLiteral("asset/cosmos1abc/gold"), QStringLiteral("42")))
                     .message(3, coin(QStringLiteral("ibc/ABC"), QStringLiteral("9"))).toBytes())},
         QStringLiteral("for <you> & me"),
         {},
         QStringLiteral("Send\n  From: %1\n  To: %2\n  Amount: 42 gold (base units), 9 ibc/ABC").arg(me, kOther),
         QStringLiteral("none")},
        {"the network's own messages",
         {anyMsg(QStringLiteral("/norvale.assets.MsgSendNFT"),
                 ProtoWriter().string(1, me).string(2, QStringLiteral("art")).string(3, QStringLiteral("7")).string(4, kOther).toBytes()),
          anyMsg(QStringLiteral("/norvale.assets.MsgMintNFT"), ProtoWriter().string(2, QStringLiteral("art")).toBytes()),
          anyMsg(QStringLiteral("/norvale.assets.MsgMintNFT"),
                 ProtoWriter().string(2, QStringLiteral("art")).string(3, QStringLiteral("9")).toBytes()),
          anyMsg(QStringLiteral("/norvale.assets.MsgCreateClass"),
                 ProtoWriter().string(2, QStringLiteral("art")).string(3, QStringLiteral("Art")).toBytes()),
          anyMsg(QStringLiteral("/norvale.assets.MsgCreateToken"),
                 ProtoWriter().string(3, QStringLiteral("Gold")).string(4, QStringLiteral("GLD")).toBytes()),
          anyMsg(QStringLiteral("/norvale.assets.MsgMintTokens"),
                 ProtoWriter().string(2, QStringLiteral("asset/x/gld")).string(3, QStringLiteral("500")).toBytes()),
          anyMsg(QStringLiteral("/cosmwasm.wasm.v1.MsgExecuteContract"), QByteArray())},
         {},
         {},
         QStringLiteral("Send NFT\n  NFT: art #7\n  To: %1\nMint NFT\n  Collection: art\nMint NFT\n  Collection: art\n  ID: 9\n"
                        "Create NFT collection\n  ID: art\n  Name: Art\nCreate token\n  Symbol: GLD\n  Name: Gold\n"
                        "Mint tokens\n  Token: asset/x/gld\n  Amount: 500 base units\n"
                        "ExecuteContract\n  Type: /cosmwasm.wasm.v1.MsgExecuteContract").arg(kOther),
         QStringLiteral("none")},
    };
    for (const Case &c : cases) {
        // Each case goes through the same path as a real request: encode, Base64, parse, then
        // summarize. The first send uses the encoder msgSend of the wallet, so encoder and reader
        // are held to the same field numbers.
        const auto r = SignDirectRequest::parse(directParams(body(c.messages, c.memo), authInfo(c.fee)), kChain, key());
        const TxSummary s = r.summarize();
        EXPECT_EQ(rowsText(s), c.rows) << c.name;
        EXPECT_EQ(s.fee, c.feeText) << c.name;
        EXPECT_EQ(s.memo, c.memo) << c.name;
        EXPECT_EQ(s.chainId, kChain) << c.name;
    }
}

// Parsing accepts these bytes, because it only undoes the Base64. The protobuf is read in
// summarize(), and that is where the refusal must come from.
TEST(CosmosSign, UnreadableTransactionsAreNotSigned)
{
    const QString unreadable = QStringLiteral("The transaction could not be read, so it will not be signed.");
    // A tag byte is the field number times 8 plus the wire type. 0x0a is field 1 with a length,
    // here 5, though one byte follows. 0x08 and 0x10 are fields 1 and 2 as varints where a nested
    // message belongs. A lone 0xff announces another varint byte that never comes.
    const QList<std::pair<QByteArray, QByteArray>> cases = {
        {QByteArray("\x0a\x05\x01", 3), authInfo({})},         // truncated message entry
        {QByteArray("\x08\x01", 2), authInfo({})},             // message entry as a varint
        {body({}), QByteArray("\x10\x01", 2)},                 // fee as a varint
        {body({}), ProtoWriter().message(2, QByteArray("\x08\x01", 2)).toBytes()}, // coin as a varint
        {body({anyMsg(QStringLiteral("/cosmos.bank.v1beta1.MsgSend"), QByteArray("\xff", 1))}), authInfo({})},
    };
    for (const auto &[b, a] : cases) {
        // Stands outside failure() on purpose: a refusal already at this step would end the test
        // with an exception instead of passing as the expected text.
        const auto r = SignDirectRequest::parse(directParams(b, a), kChain, key());
        EXPECT_EQ(failure([&] { r.summarize(); }), unreadable) << b.toHex().constData() << " " << a.toHex().constData();
    }
}

TEST(CosmosSign, DirectSignDocAndSignature)
{
    const QByteArray b = body({}, QStringLiteral("m"));
    const QByteArray a = authInfo({});
    // The account number is a JSON number here and text in the next request; both must give the
    // same kind of varint in field 4.
    const auto r = SignDirectRequest::parse(directParams(b, a, 7), kChain, key());
    // The SignDoc layout: body bytes, auth info bytes, chain id, account number. The first two go
    // in exactly as the app sent them and are not encoded again, since a re-encoding could differ
    // from what the app will broadcast.
    const QByteArray expected = ProtoWriter().bytes(1, b).bytes(2, a).string(3, kChain).uint64Int(4, 7).toBytes();
    EXPECT_EQ(r.signDocBytes(), expected);
    // Account number 0 leaves field 4 out.
    const auto zero = SignDirectRequest::parse(directParams(b, a, "0"), kChain, key());
    EXPECT_EQ(zero.signDocBytes(), ProtoWriter().bytes(1, b).bytes(2, a).string(3, kChain).toBytes());
    // 0x20 is the tag of field 4 as a varint, so 20 00 would be an explicitly written zero. Proto3
    // leaves default values out, and one extra byte pair would change the hash that is signed.
    EXPECT_FALSE(zero.signDocBytes().endsWith(QByteArray("\x20\x00", 2)));

    const Json result = r.sign(key());
    // The answer returns the document in the form it arrived in, so the account number stays the
    // number 7 and does not become text.
    EXPECT_EQ(result["signed"], directParams(b, a, 7)["signDoc"]);
    EXPECT_EQ(result["signature"]["pub_key"]["type"], "tendermint/PubKeySecp256k1");
    EXPECT_EQ(QByteArray::fromStdString(result["signature"]["pub_key"]["value"].get<std::string>()),
              key().publicKey().toBase64());
    const QByteArray sig = QByteArray::fromBase64(QByteArray::fromStdString(result["signature"]["signature"].get<std::string>()));
    EXPECT_TRUE(verifies(sig, expected, key().publicKey()));
}

TEST(CosmosSign, AminoCanonicalTextAndSummary)
{
    // Keys out of order at every depth, a memo with angle brackets and an ampersand.
    const Json doc = Json::parse(R"({"sequence":"3","msgs":[{"value":{"to_address":"b","from_address":"a",)"
                                 R"("amount":[{"denom":"qelm","amount":"1500"},{"amount":"2","denom":"asset/c/gold"}]},)"
                                 R"("type":"cosmos-sdk/MsgSend"},{"type":"cosmos-sdk/MsgDelegate","value":"x"},7],)"
                                 R"("memo":"<b> & \"q\"\n\u0001é","fee":{"gas":"200000","amount":[{"denom":"qelm","amount":"250"}]},)"
                                 R"("chain_id":"norvale-1","account_number":"7","f":1.5,"g":2.0,"h":-3})");
    // The document holds odd values on purpose: numbers of several kinds, a message that is just 7
    // and a delegate whose value is text. All of them must survive into the sign bytes.
    const Json params = Json{{"signerAddress", toStd(key().address())}, {"signDoc", doc}};
    const auto r = SignAminoRequest::parse(params, kChain, key());
    const QString canonical = QString::fromUtf8(r.signBytes());
    EXPECT_EQ(canonical,
              QStringLiteral(R"({"account_number":"7","chain_id":"norvale-1","f":1.5,"fee":{"amount":[{"amount":"250","denom":"qelm"}],"gas":"200000"},"g":2.0,"h":-3,)"
                             R"("memo":"\u003cb\u003e \u0026 \"q\"\n\u0001é","msgs":[{"type":"cosmos-sdk/MsgSend","value":{"amount":[{"amount":"1500","denom":"qelm"},{"amount":"2","denom":"asset/c/gold"}],"from_address":"a","to_address":"b"}},)"
                             R"({"type":"cosmos-sdk/MsgDelegate","value":"x"},7],"sequence":"3"})"));
    // Keys sorted by UTF-16 code units: "Z" before "a", U+00E9 before U+FF21.
    EXPECT_EQ(canonicalJson(Json::parse(R"({"a":1,"Z":2,"Ａ":3,"é":4})")), QStringLiteral(R"({"Z":2,"a":1,"é":4,"Ａ":3})"));

    // The summary is lenient where it has no layout to fill: the delegate with a text value still
    // shows its type, and the bare 7 becomes "?" in both places.
    const TxSummary s = r.summarize();
    EXPECT_EQ(rowsText(s), QStringLiteral("Send\n  From: a\n  To: b\n  Amount: 1.5 Qelt, 2 gold (base units)\n"
                                          "Delegate\n  Type: cosmos-sdk/MsgDelegate\n?\n  Type: ?"));
    EXPECT_EQ(s.fee, QStringLiteral("0.25 Qelt"));
    EXPECT_EQ(s.memo, QStringLiteral("<b> & \"q\"\n\u0001é"));

    const Json result = r.sign(key());
    EXPECT_EQ(result["signed"].dump(), doc.dump()); // as received, not sorted
    const QByteArray sig = QByteArray::fromBase64(QByteArray::fromStdString(result["signature"]["signature"].get<std::string>()));
    EXPECT_TRUE(verifies(sig, canonical.toUtf8(), key().publicKey()));

    // Runs parse and summarize inside one failure(), as amino content is not looked at until the
    // summary is made. Broken containers and broken coins are refused, unlike the unknown messages
    // above.
    const auto malformed = [&](const char *text) {
        const Json p = Json{{"signerAddress", toStd(key().address())}, {"signDoc", Json::parse(text)}};
        return failure([&] { SignAminoRequest::parse(p, kChain, key()).summarize(); });
    };
    EXPECT_EQ(malformed(R"({"chain_id":"norvale-1","msgs":{}})"), QStringLiteral("Malformed request."));
    EXPECT_EQ(malformed(R"({"chain_id":"norvale-1","fee":{"amount":["qelm"]}})"), QStringLiteral("Malformed request."));
    EXPECT_EQ(malformed(R"({"chain_id":"norvale-1","msgs":[{"type":"cosmos-sdk/MsgSend","value":{"amount":[1]}}]})"),
              QStringLiteral("Malformed request."));
    // Absent msgs, fee and memo count as empty, so the summary has no messages, a fee of "none"
    // and no memo.
    const TxSummary empty = SignAminoRequest::parse(Json{{"signerAddress", toStd(key().address())},
                                                         {"signDoc", {{"chain_id", "norvale-1"}}}},
                                                    kChain, key()).summarize();
    EXPECT_TRUE(empty.messages.isEmpty());
    EXPECT_EQ(empty.fee, QStringLiteral("none"));
    EXPECT_EQ(empty.memo, QString());
}

TEST(CosmosSign, AccountsAnswer)
{
    const Json accounts = getAccountsResult(key());
    // An assertion rather than an expectation, because indexing a const Json array past its end is
    // undefined; the test has to stop here if the list is empty.
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0]["algo"], "secp256k1");
    EXPECT_EQ(fromStd(accounts[0]["address"].get<std::string>()), key().address());
    EXPECT_EQ(QByteArray::fromStdString(accounts[0]["pubkey"].get<std::string>()), key().publicKey().toBase64());
}
