// Sign requests of dApps: the checks and their texts, the summaries shown to the user,
// the exact bytes signed and the answers.

#include "core/crypto.h"
#include "core/errors.h"
#include "core/keys.h"
#include "core/proto.h"
#include "core/tx.h"
#include "core/amounts.h"
#include "core/walletconnect/cosmos_sign.h"
#include "core/walletconnect/session_protocol.h"
#include "core/walletconnect/strict_json.h"
#include "support/sign_request_fixtures.h"

#include <gtest/gtest.h>
#include <secp256k1.h>

using namespace qelt;
using qelt::testing::authInfoWith;
using qelt::testing::rowsText;

namespace {

// The wallet's chain in these tests. directParams writes the same id into the document, so a chain
// refusal arises only where a case edits it.
const QString kChain = QStringLiteral("norvale-1");
// A valid-looking address that is not the wallet's: the recipient in sends, and the signer in
// cases that must be refused for asking another account.
const QString kOther = QStringLiteral("cosmos1zg69v7ys40x77y352eufp27daufrg4nc7ttlu0");

// Built at the first call and returned by reference, so the helpers and tests all share one key.
// The signer address, the public key in the auth info and the key that signs therefore agree
// unless a case changes one of them.
const WalletKey &key()
{
    // The 64 hex digits decode to 32 bytes, the length of a secp256k1 private key.
    static const WalletKey k = WalletKey::fromPrivateKey(
        toSecure(QByteArray::fromHex("1f2e3d4c5b6a79881f2e3d4c5b6a79881f2e3d4c5b6a79881f2e3d4c5b6a7988")));
    return k;
}

// QByteArray writes the standard alphabet with padding here. The padding matters, because parse
// refuses base64 text without it.
std::string b64(const QByteArray &b)
{
    return b.toBase64().toStdString();
}

// The amount is a decimal string in the protobuf coin, not an integer, which is why callers pass
// text such as "250".
QByteArray coin(const QString &denom, const QString &amount)
{
    return ProtoWriter().string(1, denom).string(2, amount).toBytes();
}

// Wraps encoded bytes with the URL that names their type. Transaction messages and the signer's
// public key both travel in this form.
QByteArray anyMsg(const QString &typeUrl, const QByteArray &value)
{
    return ProtoWriter().string(1, typeUrl).bytes(2, value).toBytes();
}

// Each entry becomes one occurrence of the repeated field 1, in list order. An empty memo adds
// nothing, as the writer leaves it out; the reader refuses a memo field that is present but empty.
QByteArray body(const QList<QByteArray> &anys, const QString &memo = {})
{
    ProtoWriter w;
    for (const QByteArray &a : anys)
        w.message(1, a);
    w.string(2, memo);
    return w.toBytes();
}

// This wallet's one signer info in direct mode.
QByteArray signerInfo(const QByteArray &publicKey)
{
    // The public key is itself wrapped with a type URL, and inside that wrapper the raw key bytes
    // sit in field 1.
    const QByteArray pubKey = anyMsg(QStringLiteral("/cosmos.crypto.secp256k1.PubKey"), ProtoWriter().bytes(1, publicKey).toBytes());
    // Value 1 is the direct sign mode. A later case puts 127, the legacy amino mode, in the same
    // place and must be refused.
    const QByteArray single = ProtoWriter().uint64Int(1, 1).toBytes();
    // The mode sits two messages deep: field 2 holds a mode info, whose field 1 holds the
    // single-signer part. Field 3 is the account sequence, here 4.
    return ProtoWriter().message(1, pubKey).message(2, ProtoWriter().message(1, single).toBytes()).uint64Int(3, 4).toBytes();
}

// Coins go into the repeated field 1 and the gas limit into field 2. With an empty list only the
// gas limit is left, and the summary then gives the fee as "none".
QByteArray feeOf(const QList<QByteArray> &coins)
{
    ProtoWriter fee;
    for (const QByteArray &c : coins)
        fee.message(1, c);
    fee.uint64Int(2, 200000);
    return fee.toBytes();
}

// The valid auth info: exactly one signer, carrying this wallet's key, followed by the fee. Tests
// that need other signers or several fees use authInfoWith instead.
QByteArray authInfo(const QList<QByteArray> &coins)
{
    return ProtoWriter().message(1, signerInfo(key().publicKey())).message(2, feeOf(coins)).toBytes();
}

// Builds a complete request that passes the signer and chain checks, so a test fails only on what
// it changes. The account number is taken as Json and stored as given, which lets callers send
// text ("7") or a number (7) and check that the answer keeps that form.
Json directParams(const QByteArray &bodyBytes, const QByteArray &authInfoBytes, Json accountNumber = "7")
{
    Json doc = Json::object();
    doc["chainId"] = toStd(kChain);
    doc["accountNumber"] = accountNumber;
    doc["bodyBytes"] = b64(bodyBytes);
    doc["authInfoBytes"] = b64(authInfoBytes);
    return Json{{"signerAddress", toStd(key().address())}, {"signDoc", doc}};
}

// Turns a refusal into its text so that it can be compared with one EXPECT_EQ. Only
// SignRequestException is caught; another exception type passes through and fails the test. When
// nothing is thrown, the placeholder text differs from the expected refusals and shows in the test
// output.
QString failure(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const SignRequestException &e) {
        return e.message();
    }
    return QStringLiteral("(no failure)");
}

// Checks a signature with libsecp256k1 itself rather than with the wallet's own code. Bad lengths
// and unparsable signatures or keys give false, not an exception.
bool verifies(const QByteArray &signature, const QByteArray &message, const QByteArray &publicKey)
{
    // One context serves the later calls too; it is created at first use and kept until the
    // process ends.
    static secp256k1_context *ctx = secp256k1_context_create(SECP256K1_CONTEXT_NONE);
    secp256k1_ecdsa_signature sig;
    secp256k1_pubkey pub;
    // The length test has to come first. The compact parser takes a bare pointer and reads 64
    // bytes from it, so a shorter array would be read past its end; the short-circuit prevents
    // that.
    if (signature.size() != 64
        || !secp256k1_ecdsa_signature_parse_compact(ctx, &sig, reinterpret_cast<const uchar *>(signature.constData()))
        || !secp256k1_ec_pubkey_parse(ctx, &pub, reinterpret_cast<const uchar *>(publicKey.constData()),
                                      size_t(publicKey.size())))
        return false;
    // ECDSA signs a 32-byte digest, so callers pass the full message and it is hashed here once.
    // Passing an already hashed message would make the check fail.
    const QByteArray digest = crypto::sha256(message);
    // The library accepts only signatures whose s is in the lower half of the range, so a true
    // result also shows that the wallet produces that normal form.
    return secp256k1_ecdsa_verify(ctx, &sig, reinterpret_cast<const uchar *>(digest.constData()), &pub) == 1;
}

// A direct request with these bytes and the refusal it must get.
struct RefusalCase {
    // Printed when a case fails, as the cases share one assertion and its line number would not
    // tell them apart.
    const char *name;
    QByteArray body;
    QByteArray authInfo;
    QString message;
};

// Runs each case through parse and then summarize, and compares the whole refusal text.
void expectRefusals(const QList<RefusalCase> &cases)
{
    for (const RefusalCase &c : cases) {
        // This call stands outside failure() on purpose of the check: parse has to accept the
        // request, and the refusal has to come from summarize. An exception thrown here would end
        // the test instead of being compared.
        const auto r = SignDirectRequest::parse(directParams(c.body, c.authInfo), kChain, key());
        EXPECT_EQ(failure([&] { r.summarize(); }), c.message) << c.name;
    }
}

} // namespace

// Each case spoils a valid request and expects parse alone to refuse it with an exact text. Where
// a request has two faults, the expected text also fixes which check runs first.
TEST(CosmosSign, RefusalsInOrder)
{
    const QByteArray b = body({});
    const QByteArray a = authInfo({});
    // Every call builds a new request before editing it, so the change made for one case cannot
    // leak into the next.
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
    // The boundary values are chosen closely. 18446744073709551616 is 2 to the power of 64, one
    // more than a uint64 can hold. "a$b=" has a character outside the base64 alphabet, while "EgQ"
    // uses only valid characters but lacks its closing "=". A missing chainId is treated as an
    // empty chain name and gets the chain text, not the text for a malformed request.
    const QList<Case> cases = {
        {"not an object", Json::array(), QStringLiteral("Malformed request.")},
        {"signer not text", withDoc([](Json &p) { p["signerAddress"] = 5; }), QStringLiteral("Malformed request.")},
        {"doc not object", withDoc([](Json &p) { p["signDoc"] = "x"; }), QStringLiteral("Malformed request.")},
        {"another signer, before decoding",
         withDoc([](Json &p) {
             // Two faults at once: a foreign signer and, on the next line, a body that is not
             // base64. The expected text names the signer, so the signer check must run before the
             // bytes are decoded.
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
    // Only parse is called and its result is dropped, so a check that moved to summarize would
    // show up here as "(no failure)".
    for (const Case &c : cases)
        EXPECT_EQ(failure([&] { SignDirectRequest::parse(c.params, kChain, key()); }), c.message) << c.name;

    // The same shape checks for amino, whose parse stops after the chain.
    Json amino = Json{{"signerAddress", toStd(key().address())}, {"signDoc", {{"chain_id", "other"}}}};
    // This document has neither messages nor fee, yet the chain is what gets reported. The same
    // document passes below once no wallet chain is given.
    EXPECT_EQ(failure([&] { SignAminoRequest::parse(amino, kChain, key()); }),
              QStringLiteral("The app asked to sign for chain \"other\", but this wallet is on \"norvale-1\"."));
    // Without a known wallet chain the chain is not tested.
    EXPECT_NO_THROW(SignAminoRequest::parse(amino, std::nullopt, key()));
    amino["signDoc"] = Json::array();
    EXPECT_EQ(failure([&] { SignAminoRequest::parse(amino, kChain, key()); }), QStringLiteral("Malformed request."));
}

// Well-formed requests go through parse and summarize, and the rows, fee, memo and chain shown to
// the user are compared. rowsText flattens the messages to one text: a title line, then an
// indented "label: value" line for each row.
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
    // One Qelt is 1,000 qelm, so 1234567 qelm reads 1,234.567 Qelt and a fee of 250 reads 0.25
    // Qelt. Other denominations keep their raw amount: an asset shows its last path segment marked
    // "(base units)", an ibc denomination stays as it is. The first mint has no ID and so gets no
    // ID row, while a contract call with an empty value still shows its rows, with blank contract
    // and message.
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
                        "Execute contract\n  Contract: \n  Funds: none\n  Message: ").arg(kOther),
         QStringLiteral("none")},
    };
    for (const Case &c : cases) {
        // The request is encoded and parsed like a real one, so the summary is drawn from the same
        // bytes that would be signed.
        const auto r = SignDirectRequest::parse(directParams(body(c.messages, c.memo), authInfo(c.fee)), kChain, key());
        const TxSummary s = r.summarize();
        EXPECT_EQ(rowsText(s), c.rows) << c.name;
        EXPECT_EQ(s.fee, c.feeText) << c.name;
        EXPECT_EQ(s.memo, c.memo) << c.name;
        EXPECT_EQ(s.chainId, kChain) << c.name;
    }
}

// Separates two refusals. Bytes that cannot be walked as protobuf fields get the "could not be
// read" text; bytes that can be walked, but hold a known field in the wrong wire type, get the
// unusual-encoding text.
TEST(CosmosSign, UnreadableTransactionsAreNotSigned)
{
    const QString unreadable = QStringLiteral("The transaction could not be read, so it will not be signed.");
    const QString unusual = unusualEncodingMessage();
    // In 0a 05 01 the key announces field 1 with five bytes, but only one follows. A lone ff has
    // its continuation bit set and nothing after it. 0b is field 1 with wire type 3, the start of
    // a group. These three are unreadable. 08 01 and 10 01 are complete varints in fields 1 and 2,
    // where a nested message belongs, so they are readable but unusual.
    expectRefusals({
        {"truncated message entry", QByteArray("\x0a\x05\x01", 3), authInfo({}), unreadable},
        {"value cut inside a varint", body({anyMsg(QStringLiteral("/cosmos.bank.v1beta1.MsgSend"), QByteArray("\xff", 1))}),
         authInfo({}), unreadable},
        {"a group", body({}) + QByteArray("\x0b", 1), authInfo({}), unreadable},
        {"message entry as a varint", QByteArray("\x08\x01", 2), authInfo({}), unusual},
        {"fee as a varint", body({}), QByteArray("\x10\x01", 2), unusual},
        {"coin as a varint", body({}),
         ProtoWriter().message(1, signerInfo(key().publicKey())).message(2, QByteArray("\x08\x01", 2)).toBytes(), unusual},
    });
}

// Pins the exact bytes that are signed, the document sent back and the signature, for an account
// number above zero and for zero.
TEST(CosmosSign, DirectSignDocAndSignature)
{
    // The memo keeps the body from being empty, so field 1 of the sign document has content to
    // compare.
    const QByteArray b = body({}, QStringLiteral("m"));
    const QByteArray a = authInfo({});
    // The account number is a JSON number here and text in the default request; parse accepts
    // both.
    const auto r = SignDirectRequest::parse(directParams(b, a, 7), kChain, key());
    // The sign document holds body, auth info, chain id and account number in fields 1 to 4. Body
    // and auth info go in as the received bytes. Encoding them again could change them, and the
    // app's transaction would then no longer match the signature.
    const QByteArray expected = ProtoWriter().bytes(1, b).bytes(2, a).string(3, kChain).uint64Int(4, 7).toBytes();
    EXPECT_EQ(r.signDocBytes(), expected);
    // Account number 0 leaves field 4 out.
    const auto zero = SignDirectRequest::parse(directParams(b, a, "0"), kChain, key());
    // Protobuf leaves out a field that holds its default value, and the chain rebuilds the
    // document by that rule. Writing the zero would give other bytes and a signature the chain
    // rejects.
    EXPECT_EQ(zero.signDocBytes(), ProtoWriter().bytes(1, b).bytes(2, a).string(3, kChain).toBytes());
    // 20 is the key of field 4 as a varint (4 shifted left by 3, plus 0) and 00 its value. This
    // check does not depend on ProtoWriter, which built the expected bytes above.
    EXPECT_FALSE(zero.signDocBytes().endsWith(QByteArray("\x20\x00", 2)));

    const Json result = r.sign(key());
    // The document comes back unchanged, with the account number still the number 7 and not the
    // text "7"; the two are unequal as JSON.
    EXPECT_EQ(result["signed"], directParams(b, a, 7)["signDoc"]);
    EXPECT_EQ(result["signature"]["pub_key"]["type"], "tendermint/PubKeySecp256k1");
    EXPECT_EQ(QByteArray::fromStdString(result["signature"]["pub_key"]["value"].get<std::string>()),
              key().publicKey().toBase64());
    const QByteArray sig = QByteArray::fromBase64(QByteArray::fromStdString(result["signature"]["signature"].get<std::string>()));
    // Verified against the bytes assembled in this test, not against signDocBytes(), so signing
    // something other than the expected document would be noticed.
    EXPECT_TRUE(verifies(sig, expected, key().publicKey()));
}

// Follows one amino document through its canonical text, summary, answer and signature, then tries
// malformed and nearly empty documents.
TEST(CosmosSign, AminoCanonicalTextAndSummary)
{
    // Keys out of order at every depth, a memo with angle brackets and an ampersand.
    const Json doc = Json::parse(R"({"sequence":"3","msgs":[{"value":{"to_address":"b","from_address":"a",)"
                                 R"("amount":[{"denom":"qelm","amount":"1500"},{"amount":"2","denom":"asset/c/gold"}]},)"
                                 R"("type":"cosmos-sdk/MsgSend"},{"type":"cosmos-sdk/MsgDelegate","value":"x"},7],)"
                                 R"("memo":"<b> & \"q\"\n\u0001é","fee":{"gas":"200000","amount":[{"denom":"qelm","amount":"250"}]},)"
                                 R"("chain_id":"norvale-1","account_number":"7","f":1.5,"g":2.0,"h":-3})");
    const Json params = Json{{"signerAddress", toStd(key().address())}, {"signDoc", doc}};
    const auto r = SignAminoRequest::parse(params, kChain, key());
    // signBytes() returns UTF-8; decoding it lets a mismatch print as readable text.
    const QString canonical = QString::fromUtf8(r.signBytes());
    EXPECT_EQ(canonical,
              QStringLiteral(R"({"account_number":"7","chain_id":"norvale-1","f":1.5,"fee":{"amount":[{"amount":"250","denom":"qelm"}],"gas":"200000"},"g":2.0,"h":-3,)"
                             R"("memo":"\u003cb\u003e \u0026 \"q\"\n\u0001é","msgs":[{"type":"cosmos-sdk/MsgSend","value":{"amount":[{"amount":"1500","denom":"qelm"},{"amount":"2","denom":"asset/c/gold"}],"from_address":"a","to_address":"b"}},)"
                             R"({"type":"cosmos-sdk/MsgDelegate","value":"x"},7],"sequence":"3"})"));
    // Keys sorted by UTF-16 code units: "Z" before "a", U+00E9 before U+FF21.
    EXPECT_EQ(canonicalJson(Json::parse(R"({"a":1,"Z":2,"Ａ":3,"é":4})")), QStringLiteral(R"({"Z":2,"a":1,"é":4,"Ａ":3})"));

    const TxSummary s = r.summarize();
    // Messages of odd shape are still listed, so the user sees that they are there. MsgDelegate,
    // whose value is a text and not an object, shows its type, and the bare number 7 shows as "?".
    EXPECT_EQ(rowsText(s), QStringLiteral("Send\n  From: a\n  To: b\n  Amount: 1.5 Qelt, 2 gold (base units)\n"
                                          "Delegate\n  Type: cosmos-sdk/MsgDelegate\n?\n  Type: ?"));
    EXPECT_EQ(s.fee, QStringLiteral("0.25 Qelt"));
    // The user reads the memo as the app sent it; the escapes belong to the signed text only.
    EXPECT_EQ(s.memo, QStringLiteral("<b> & \"q\"\n\u0001é"));

    const Json result = r.sign(key());
    EXPECT_EQ(result["signed"].dump(), doc.dump()); // as received, not sorted
    const QByteArray sig = QByteArray::fromBase64(QByteArray::fromStdString(result["signature"]["signature"].get<std::string>()));
    // The signature covers the canonical text, although the answer returns the document in its
    // received order. Whoever verifies it has to bring the document into canonical form first.
    EXPECT_TRUE(verifies(sig, canonical.toUtf8(), key().publicKey()));

    // Runs parse and summarize together with a valid signer and chain, so the refusal comes from
    // the shape of the rest of the document.
    const auto malformed = [&](const char *text) {
        const Json p = Json{{"signerAddress", toStd(key().address())}, {"signDoc", Json::parse(text)}};
        return failure([&] { SignAminoRequest::parse(p, kChain, key()).summarize(); });
    };
    // Present but of the wrong shape is refused: an object in place of the message list, then a
    // text and a number in place of a coin.
    EXPECT_EQ(malformed(R"({"chain_id":"norvale-1","msgs":{}})"), QStringLiteral("Malformed request."));
    EXPECT_EQ(malformed(R"({"chain_id":"norvale-1","fee":{"amount":["qelm"]}})"), QStringLiteral("Malformed request."));
    EXPECT_EQ(malformed(R"({"chain_id":"norvale-1","msgs":[{"type":"cosmos-sdk/MsgSend","value":{"amount":[1]}}]})"),
              QStringLiteral("Malformed request."));
    // Missing is not malformed. Without msgs, fee and memo the summary has no messages, a fee of
    // "none" and an empty memo.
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
    // A fatal assertion, because the checks below index the first element.
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0]["algo"], "secp256k1");
    EXPECT_EQ(fromStd(accounts[0]["address"].get<std::string>()), key().address());
    // The same base64 text of the public key that the answer to a sign request carries.
    EXPECT_EQ(QByteArray::fromStdString(accounts[0]["pubkey"].get<std::string>()), key().publicKey().toBase64());
}

namespace {

const QString kSendUrl = QStringLiteral("/cosmos.bank.v1beta1.MsgSend");
// Appears only in repeated or added fields, while the honest fields name kOther. A summary built
// from the wrong occurrence would therefore show a different recipient.
const QString kAttacker = QStringLiteral("cosmos1qypqxpq9qcrsszg2pvxq6rs0zqg3yyc5lzv7xu");

// A length-delimited field whose length is written in two bytes where one would do.
QByteArray longLengthField(int field, const QByteArray &data)
{
    // The first byte is the field key: the number shifted left by 3, plus wire type 2. Field 1
    // gives 0a.
    return QByteArray(1, char(field << 3 | 2)) + QByteArray(1, char(0x80 | data.size())) + QByteArray(1, '\0') + data;
}

} // namespace

// Requests whose bytes a reader that keeps the first occurrence of a field would show one
// way and the chain, which keeps the last, would execute another; and every other
// encoding a canonical writer never makes. Each is refused before anything is signed.
TEST(CosmosSign, SpoofedEncodingsAreRefused)
{
    const QString me = key().address();
    const QByteArray qelm250 = coin(QStringLiteral("qelm"), QStringLiteral("250"));
    const QByteArray send = msgSend(1000, QStringLiteral("qelm"), me, kOther).value;
    // This message, and the body and auth info below, form a valid request. Most cases keep one
    // half intact and alter the other, so the refusal can be tied to the altered half.
    const QByteArray sendAny = anyMsg(kSendUrl, send);
    const QByteArray goodBody = body({sendAny}, QStringLiteral("thanks"));
    const QByteArray goodAuth = authInfo({qelm250});
    const QByteArray mine = signerInfo(key().publicKey());
    // Another valid private key. Its public key is well formed, so a refusal concerns whose key it
    // is and not its encoding.
    const QByteArray otherKey = WalletKey::fromPrivateKey(SecureBytes(32, 7)).publicKey();
    const QString unusual = unusualEncodingMessage();
    // One text covers three situations: a second signer, a single signer with another key, and no
    // signer. What passes is exactly one signer with this wallet's key.
    const QString otherSigner =
        QStringLiteral("This transaction is to be signed by another account as well, so it will not be signed.");
    // Puts a MsgSend value into an otherwise valid body without a memo, for cases that alter only
    // the message.
    const auto msgSendBody = [&](const QByteArray &value) { return body({anyMsg(kSendUrl, value)}); };
    // Some bytes worked out: 8a 00 is a two-byte varint for 10, the same key as 0a. c3 opens a
    // two-byte character that never ends, c0 af spells "/" in two bytes instead of one, and ed a0
    // 80 encodes the surrogate U+D800. 18 is the key of the sequence, field 3; nine ff bytes fill
    // 63 bits, and the final 02 would set bit 64. The amino case takes the public key out of the
    // valid signer info by skipping its key and length bytes.
    const QList<RefusalCase> cases = {
        {"a second to_address and amount in a MsgSend",
         msgSendBody(send + ProtoWriter().string(2, kAttacker).message(3, coin(QStringLiteral("qelm"), QStringLiteral("90000"))).toBytes()),
         goodAuth, unusual},
        {"a second Any.value",
         body({sendAny + ProtoWriter().bytes(2, msgSend(80000, QStringLiteral("qelm"), me, kAttacker).value).toBytes()},
              QStringLiteral("thanks")),
         goodAuth, unusual},
        {"a second type_url",
         body({ProtoWriter().string(1, QStringLiteral("/norvale.assets.MsgMintNFT")).string(1, kSendUrl).bytes(2, send).toBytes()}),
         goodAuth, unusual},
        {"a second Fee", goodBody,
         authInfoWith({mine}, {feeOf({qelm250}), feeOf({coin(QStringLiteral("qelm"), QStringLiteral("900000"))})}), unusual},
        {"a second memo", goodBody + ProtoWriter().string(2, QStringLiteral("pwned")).toBytes(), goodAuth, unusual},
        {"a coin amount given twice",
         msgSendBody(ProtoWriter().string(1, me).string(2, kOther)
                         .message(3, qelm250 + ProtoWriter().string(2, QStringLiteral("250000")).toBytes()).toBytes()),
         goodAuth, unusual},
        {"to_address with the wrong wire type",
         msgSendBody(ProtoWriter().string(1, me).uint64Int(2, 5).message(3, qelm250).toBytes()), goodAuth, unusual},
        {"a trailing byte after the body", goodBody + QByteArray(1, '\0'), goodAuth, unusual},
        {"a trailing byte after the auth info", goodBody, goodAuth + QByteArray(1, '\0'), unusual},
        {"an unknown field in a MsgSend", msgSendBody(send + ProtoWriter().string(4, kAttacker).toBytes()), goodAuth, unusual},
        {"a non-minimal varint length", longLengthField(1, sendAny), goodAuth, unusual},
        {"a non-minimal varint key", QByteArray("\x8a\x00", 2) + ProtoWriter().message(1, sendAny).toBytes().mid(1), goodAuth, unusual},
        {"a memo written though empty", body({sendAny}) + QByteArray("\x12\x00", 2), goodAuth, unusual},
        {"fields out of order", msgSendBody(ProtoWriter().string(2, kOther).string(1, me).message(3, qelm250).toBytes()),
         goodAuth, unusual},
        {"a text that is not UTF-8",
         msgSendBody(ProtoWriter().string(1, me).bytes(2, QByteArray("cosmos1\xff", 8)).message(3, qelm250).toBytes()),
         goodAuth, unusual},
        {"a text cut inside a UTF-8 sequence",
         msgSendBody(ProtoWriter().string(1, me).bytes(2, QByteArray("cosmos1\xc3", 8)).message(3, qelm250).toBytes()),
         goodAuth, unusual},
        {"an overlong UTF-8 sequence",
         msgSendBody(ProtoWriter().string(1, me).bytes(2, QByteArray("cosmos1\xc0\xaf", 9)).message(3, qelm250).toBytes()),
         goodAuth, unusual},
        {"a UTF-16 surrogate in UTF-8",
         msgSendBody(ProtoWriter().string(1, me).bytes(2, QByteArray("cosmos1\xed\xa0\x80", 10)).message(3, qelm250).toBytes()),
         goodAuth, unusual},
        {"a sequence of more than 64 bits", goodBody,
         authInfoWith({mine + QByteArray("\x18\xff\xff\xff\xff\xff\xff\xff\xff\xff\x02", 11)}, {feeOf({qelm250})}), unusual},
        {"a tip in the auth info", goodBody, goodAuth + ProtoWriter().message(3, ProtoWriter().message(1, qelm250).toBytes()).toBytes(),
         unusual},
        {"an extension option in the body", goodBody + ProtoWriter().message(1023, sendAny).toBytes(), goodAuth, unusual},
        {"contract JSON with a repeated key",
         body({anyMsg(QStringLiteral("/cosmwasm.wasm.v1.MsgExecuteContract"),
                      ProtoWriter().string(1, me).string(2, ChainConfig::escrowContract())
                          .bytes(3, QByteArray(R"({"release":{"id":1},"release":{"id":2}})")).toBytes())}),
         goodAuth, unusual},
        {"an amino sign mode in a direct request", goodBody,
         authInfoWith({ProtoWriter().message(1, mine.mid(2, int(quint8(mine[1]))))
                           .message(2, ProtoWriter().message(1, ProtoWriter().uint64Int(1, 127).toBytes()).toBytes()).toBytes()},
                      {feeOf({qelm250})}),
         unusual},
        {"a second signer", goodBody, authInfoWith({mine, signerInfo(otherKey)}, {feeOf({qelm250})}), otherSigner},
        {"a signer with another key", goodBody, authInfoWith({signerInfo(otherKey)}, {feeOf({qelm250})}), otherSigner},
        {"no signer", goodBody, authInfoWith({}, {feeOf({qelm250})}), otherSigner},
    };
    // The honest request these are made from passes.
    ASSERT_NO_THROW(SignDirectRequest::parse(directParams(goodBody, goodAuth), kChain, key()).summarize());
    // These requests pass the checks of parse, as their signer, chain and base64 are valid. Their
    // encoding is judged when the summary is built, so summarize has to run before sign.
    expectRefusals(cases);
}

TEST(CosmosSign, RepeatedJsonKeysAreSeenAtAnyDepth)
{
    // A key counts as repeated only within one object, even if both values are equal. The same key
    // in neighbouring or nested objects is fine. The last text breaks off after the comma; it
    // gives false and no exception.
    const QList<std::pair<const char *, bool>> cases = {
        {R"({"a":1,"b":2})", false},
        {R"({"a":1,"a":1})", true},
        {R"({"msgs":[{"value":{"amount":"1","amount":"9"}}]})", true},
        {R"([{"a":1},{"a":2}])", false},
        {R"({"a":{"a":{"a":1}},"b":{"a":2}})", false},
        {R"({"x":[[[{"k":1,"j":2,"k":3}]]]})", true},
        {R"({"a":1,)", false},
    };
    for (const auto &[text, repeated] : cases)
        EXPECT_EQ(hasDuplicateKeys(QByteArray(text)), repeated) << text;

    // A sign request whose amino document repeats a key is marked for refusal; the
    // parsed value alone would not tell.
    const QByteArray message = R"({"jsonrpc":"2.0","id":5,"method":"wc_sessionRequest","params":{"chainId":"cosmos:norvale-1",)"
                               R"("request":{"method":"cosmos_signAmino","params":{"signerAddress":"a","signDoc":)"
                               R"({"chain_id":"norvale-1","memo":"thanks","memo":"pwned"}}}}})";
    // The flag has to survive both steps, from the raw message to the session request, since the
    // repetition can be seen only in the raw text.
    const wc::SessionRequest r = wc::parseSessionRequest(wc::parsePeerMessage(message), QStringLiteral("t"));
    EXPECT_TRUE(r.duplicateKeys);
    // The two entries are chain_id and one memo. Parsing has merged the repeated key, so the
    // parsed document looks ordinary.
    EXPECT_EQ(r.params["signDoc"].size(), 2u);
    // The same message with only the second memo renamed, which shows that the repeated key alone
    // sets the flag.
    EXPECT_FALSE(wc::parseSessionRequest(wc::parsePeerMessage(QByteArray(message).replace("\"memo\":\"pwned\"", "\"m\":1")),
                                         QStringLiteral("t")).duplicateKeys);
}

// First the warnings about fees and foreign signers, then the field-by-field view of a message of
// unknown type.
TEST(CosmosSign, WarningsAndDetails)
{
    const QString me = key().address();
    // Builds, parses and summarizes a request with the given messages and a fee in qelm, so 250
    // stands for 0.25 Qelt.
    const auto summary = [&](const QList<QByteArray> &messages, const QString &feeQelm) {
        return SignDirectRequest::parse(directParams(body(messages), authInfo({coin(QStringLiteral("qelm"), feeQelm)})), kChain, key())
            .summarize();
    };
    // Moves 1 Qelt, the next one 0.1 Qelt, and the mint none. The fee is weighed against these
    // amounts.
    const QByteArray sendOne = anyMsg(kSendUrl, msgSend(1000, QStringLiteral("qelm"), me, kOther).value);
    const QByteArray sendTenth = anyMsg(kSendUrl, msgSend(100, QStringLiteral("qelm"), me, kOther).value);
    const QByteArray mint = anyMsg(QStringLiteral("/norvale.assets.MsgMintNFT"),
                                   ProtoWriter().string(1, me).string(2, QStringLiteral("art")).toBytes());
    struct Case {
        const char *name;
        TxSummary summary;
        QStringList cautions;
        QStringList dangers;
    };
    // The fee is tested against 10 Qelt and against the Qelt moved. 250 qelm against 1,000 passes.
    // 900,000 breaks both limits and gives one joint sentence. 10,001 is just over the fixed
    // limit, and with nothing moved the second comparison drops out. 250 against 100 breaks only
    // the second. A sender other than this wallet is a danger, not a caution.
    const QList<Case> cases = {
        {"usual fee", summary({sendOne}, QStringLiteral("250")), {}, {}},
        {"fee above 10 Qelt and above the amount moved", summary({sendOne}, QStringLiteral("900000")),
         {QStringLiteral("The network fee is 900 Qelt: more than 10 Qelt, and more than the 1 Qelt this request moves.")}, {}},
        {"fee above 10 Qelt, nothing moved", summary({mint}, QStringLiteral("10001")),
         {QStringLiteral("The network fee is 10.001 Qelt, more than 10 Qelt.")}, {}},
        {"fee above the amount moved", summary({sendTenth}, QStringLiteral("250")),
         {QStringLiteral("The network fee is 0.25 Qelt, more than the 0.1 Qelt this request moves.")}, {}},
        {"a send from another address", summary({anyMsg(kSendUrl, msgSend(1000, QStringLiteral("qelm"), kOther, me).value)}, QStringLiteral("250")),
         {}, {QStringLiteral("The Send message is to be signed by %1, which is not this wallet.").arg(kOther)}},
    };
    for (const Case &c : cases) {
        // Both lists are compared whole, so an extra warning fails a case just as a missing one
        // does.
        EXPECT_EQ(c.summary.cautions, c.cautions) << c.name;
        EXPECT_EQ(c.summary.dangers, c.dangers) << c.name;
    }

    // A message of a type the wallet does not know: every field, told apart by its shape.
    const QByteArray nested = ProtoWriter().string(1, QStringLiteral("inner")).uint64Int(2, 3).toBytes();
    // The last five bytes are added by hand: 2d is the key of field 5 with wire type 5 (5 shifted
    // left by 3, plus 5), followed by its four bytes.
    const QByteArray unknown = ProtoWriter().string(1, me).uint64Int(2, 150).message(3, nested)
                                   .bytes(4, QByteArray("\x00\xff\x10", 3)).toBytes() + QByteArray("\x2d\x01\x02\x03\x04", 5);
    const TxSummary s = summary({anyMsg(QStringLiteral("/cosmos.gov.v1.MsgVote"), unknown)}, QStringLiteral("250"));
    ASSERT_EQ(s.messages.size(), 1);
    EXPECT_EQ(s.messages[0].title, QStringLiteral("Vote"));
    QStringList lines;
    // Nesting becomes visible as one ">" for each level, so a field shown at the wrong depth fails
    // the comparison.
    for (const DetailRow &d : s.messages[0].details)
        lines.append(QStringLiteral("%1%2=%3").arg(QString(d.depth, u'>'), d.label, d.value));
    // Without a schema the kind is worked out from the bytes. Field 3 reads as a message and its
    // fields follow one level deeper; field 4 is neither text nor message and appears as hex. The
    // fixed32 is shown in the order of its bytes, 01020304, not as the little-endian number they
    // form.
    EXPECT_EQ(lines, QStringList({QStringLiteral("#1 text=%1").arg(me), QStringLiteral("#2 varint=150"),
                                  QStringLiteral("#3 message="), QStringLiteral(">#1 text=inner"), QStringLiteral(">#2 varint=3"),
                                  QStringLiteral("#4 bytes=00ff10"), QStringLiteral("#5 fixed32=01020304")}));
    // An unknown type alone raises no danger, even though its first field holds an address.
    EXPECT_TRUE(s.dangers.isEmpty());
    // The data holds the sign document as received and both decoded halves.
    EXPECT_TRUE(s.data.startsWith(QStringLiteral("Sign document as received:\n{\n  \"chainId\": \"norvale-1\"")));
    // The same details as above, now as indented text under the type URL of their message.
    EXPECT_TRUE(s.data.contains(QStringLiteral("Body (bodyBytes):\n  messages: /cosmos.gov.v1.MsgVote\n    #1 text: %1\n    #2 varint: 150")
                                    .arg(me)))
        << s.data.toStdString();
    EXPECT_TRUE(s.data.contains(QStringLiteral("Auth info (authInfoBytes):\n  signer_infos\n    public_key: /cosmos.crypto.secp256k1.PubKey")));
}
