// Honest dApp sign requests whose bytes CosmJS encoded: the wallet's strict decoding
// accepts them, the sheet's rows and warnings are those expected, and CosmJS verifies the
// signatures of the answers over the sign bytes it makes itself (sign_requests.mjs).

#include "core/amounts.h"
#include "core/errors.h"
#include "core/format.h"
#include "core/keys.h"
#include "core/walletconnect/cosmos_sign.h"

#include "support/sign_request_fixtures.h"

#include <QDateTime>
#include <QProcess>

#include <gtest/gtest.h>

using namespace qelt;
using qelt::testing::rowsText;

namespace {

// The one signing account of this test, made on the first call and then kept. The key is fixed, so
// the address and public key given to the script are the same ones that the expected rows name and
// that the answers are verified with.
const WalletKey &key()
{
    static const WalletKey k = WalletKey::fromPrivateKey(
        toSecure(QByteArray::fromHex("5a1f3e2d4c6b7a8998a7b6c5d4e3f2015a1f3e2d4c6b7a8998a7b6c5d4e3f201")));
    return k;
}
// The other party in the cases. It is passed to the script as well as put into the expected texts,
// so both sides use the same address.
const QString kOther = QStringLiteral("cosmos1zg69v7ys40x77y352eufp27daufrg4nc7ttlu0");

// Runs the script with these arguments and this input; gives its JSON output.
Json runNode(const QStringList &args, const QByteArray &input = {})
{
    // Blocks until the script ends. A script that does not start gives a null value, and output
    // that is not JSON gives a discarded one, so callers check for an object or array before
    // reading the result.
    QProcess node;
    node.setWorkingDirectory(QStringLiteral(QELT_INTEROP_DIR));
    node.start(QStringLiteral(QELT_NODE), QStringList{QStringLiteral("sign_requests.mjs")} + args);
    if (!node.waitForStarted(10000))
        return Json();
    node.write(input);
    // Ends the script's standard input, so a script that reads up to the end of its input can go
    // on.
    node.closeWriteChannel();
    node.waitForFinished(60000);
    const QByteArray out = node.readAllStandardOutput();
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
    // give one.
    EXPECT_EQ(node.exitCode(), 0) << node.readAllStandardError().constData();
    return Json::parse(out.constData(), out.constData() + out.size(), nullptr, false);
}

// What one case should show. The table fills the fields in this order and may leave out the last
// ones. Left-out dangers or cautions still count: they are compared as empty lists, so an
// unexpected warning fails the case. A left-out detail is simply not checked.
struct Expected {
    QString rows;
    QString fee;
    QStringList dangers;
    QStringList cautions;
    // A line that the message details hold (for messages shown field by field).
    QString detail;
};

// Joins the details of all messages into one text, indented two spaces per depth, so nesting can
// be matched too. A row with an empty value keeps the space after its colon: the "unknown type"
// case expects "#3 message: " and below it, at depth 1, "  #1 text: qelm".
QString detailLines(const TxSummary &s)
{
    QStringList out;
    for (const TxMessageSummary &m : s.messages)
        for (const DetailRow &d : m.details)
            out.append(QString(2 * d.depth, u' ') + d.label + QStringLiteral(": ") + d.value);
    return out.join(QLatin1Char('\n'));
}

TEST(SignRequestInterop, HonestRequestsAreShownAndTheirSignaturesVerify)
{
    const QString me = key().address();
    const QString contract = ChainConfig::escrowContract();
    // The full denom. The rows are expected to shorten it to "5 gold (base units)", while the
    // details must still hold all of it.
    const QString gold = QStringLiteral("asset/%1/gold").arg(kOther);
    // The script takes these arguments by position, and the expected texts below are built from
    // the same values.
    const Json made = runNode({QStringLiteral("make"), me, QString::fromLatin1(key().publicKey().toBase64()), kOther, contract});
    ASSERT_TRUE(made.is_object() && made["cases"].is_array()) << made.dump();

    // Keyed by the names the script gives its cases. The fee cautions depend on the amount moved:
    // 0.25 Qelt draws none beside a send of 1.5 Qelt but one beside funds of 0.1 Qelt, and 900
    // Qelt for moving 1 Qelt also names the 10 Qelt limit.
    const QMap<QString, Expected> expected = {
        {QStringLiteral("send"),
         {QStringLiteral("Send\n  From: %1\n  To: %2\n  Amount: 1.5 Qelt").arg(me, kOther), QStringLiteral("0.25 Qelt")}},
        {QStringLiteral("network messages"),
         {QStringLiteral("Send NFT\n  NFT: art #7\n  To: %1\nMint NFT\n  Collection: art\n  ID: 9\n"
                         "Create NFT collection\n  ID: art\n  Name: Art\nCreate token\n  Symbol: GLD\n  Name: Gold\n"
                         "Mint tokens\n  Token: asset/%2/gld\n  Amount: 500 base units").arg(kOther, me),
          QStringLiteral("0.25 Qelt"), {}, {}, QStringLiteral("max_supply: 50")}},
        {QStringLiteral("contract call with funds"),
         {QStringLiteral("Execute contract\n  Contract: %1\n  Funds: 5 gold (base units), 2 Qelt\n"
                         "  Message: {\n  \"create\": {\n    \"counterparty\": \"%2\",\n    \"amount\": \"2000\"\n  }\n}")
              .arg(contract, kOther),
          QStringLiteral("0.25 Qelt"), {}, {}, QStringLiteral("denom: %1").arg(gold)}},
        {QStringLiteral("authz grant"),
         {QStringLiteral("Grant permission\n  Granter: %1\n  Grantee: %2\n  Permission: Any /cosmos.bank.v1beta1.MsgSend message\n"
                         "  Expires: %3")
              .arg(me, kOther, formatDateTime(QDateTime::fromSecsSinceEpoch(1798761600, Qt::UTC))),
          QStringLiteral("0.25 Qelt"),
          {QStringLiteral("This lets %1 act for this account (authz grant).").arg(kOther)}}},
        {QStringLiteral("authz exec"),
         {QStringLiteral("Act for another account\n  Grantee: %1\n  Messages: 1\n"
                         "In the exec: Send\n  From: %2\n  To: %1\n  Amount: 3 Qelt").arg(me, kOther),
          QStringLiteral("0.25 Qelt"),
          {QStringLiteral("This runs messages under an authz permission: check each one.")}}},
        {QStringLiteral("fee grant"),
         {QStringLiteral("Grant fee allowance\n  Granter: %1\n  Grantee: %2\n  Allowance: Fees up to 5 Qelt, until never").arg(me, kOther),
          QStringLiteral("0.25 Qelt"),
          {QStringLiteral("This lets %1 pay network fees from this account (fee grant).").arg(kOther)}}},
        {QStringLiteral("unknown type"),
         {QStringLiteral("Delegate\n  Type: /cosmos.staking.v1beta1.MsgDelegate"), QStringLiteral("0.25 Qelt"), {}, {},
          QStringLiteral("#2 text: cosmosvaloper1zg69v7ys40x77y352eufp27daufrg4nccr0rfk\n#3 message: \n  #1 text: qelm\n  #2 text: 1000")}},
        {QStringLiteral("high fee"),
         {QStringLiteral("Send\n  From: %1\n  To: %2\n  Amount: 1 Qelt").arg(me, kOther), QStringLiteral("900 Qelt"), {},
          {QStringLiteral("The network fee is 900 Qelt: more than 10 Qelt, and more than the 1 Qelt this request moves.")}}},
        {QStringLiteral("another signer"),
         {QStringLiteral("Send\n  From: %1\n  To: %2\n  Amount: 1 Qelt").arg(kOther, me), QStringLiteral("0.25 Qelt"),
          {QStringLiteral("The Send message is to be signed by %1, which is not this wallet.").arg(kOther)}}},
        {QStringLiteral("amino send"),
         {QStringLiteral("Send\n  From: %1\n  To: %2\n  Amount: 1.5 Qelt").arg(me, kOther), QStringLiteral("0.25 Qelt"), {}, {},
          QStringLiteral("to_address: %1").arg(kOther)}},
        {QStringLiteral("amino contract call"),
         {QStringLiteral("Execute contract\n  Contract: %1\n  Funds: 0.1 Qelt\n  Message: {\n  \"approve\": {\n    \"id\": 17\n  }\n}")
              .arg(contract),
          QStringLiteral("0.25 Qelt"), {},
          {QStringLiteral("The network fee is 0.25 Qelt, more than the 0.1 Qelt this request moves.")}}},
    };

    Json answers = Json::array();
    for (const Json &c : made["cases"]) {
        const QString name = fromStd(c["name"].get<std::string>());
        SCOPED_TRACE(name.toStdString());
        // A name without an entry would otherwise be compared with an empty Expected, since
        // looking up a missing key in a const QMap gives a default value.
        ASSERT_TRUE(expected.contains(name));
        const Expected &e = expected[name];
        // signerAddress is this wallet in every case, even in "another signer", where the message
        // itself names kOther. That request is therefore expected to parse and be signed, with the
        // mismatch shown as a danger.
        const Json params = Json{{"signerAddress", toStd(me)}, {"signDoc", c["signDoc"]}};
        const bool amino = c["method"] == "cosmos_signAmino";
        TxSummary s;
        Json result;
        // Both kinds of request go through the same steps: parse checks the request against the
        // chain and the key, and the summary and the signature come from that one parsed object.
        try {
            if (amino) {
                const auto r = SignAminoRequest::parse(params, QStringLiteral("norvale-1"), key());
                s = r.summarize();
                result = r.sign(key());
            } else {
                const auto r = SignDirectRequest::parse(params, QStringLiteral("norvale-1"), key());
                s = r.summarize();
                result = r.sign(key());
            }
        } catch (const SignRequestException &err) {
            // A refused request adds no answer, so the other cases still run and the count after
            // the loop comes out short.
            ADD_FAILURE() << "refused: " << err.message().toStdString();
            continue;
        }
        // These checks do not stop the loop, so a case with wrong texts still has its signature
        // verified.
        EXPECT_EQ(rowsText(s), e.rows);
        EXPECT_EQ(s.fee, e.fee);
        EXPECT_EQ(s.dangers, e.dangers);
        EXPECT_EQ(s.cautions, e.cautions);
        if (!e.detail.isEmpty())
            EXPECT_TRUE(detailLines(s).contains(e.detail)) << detailLines(s).toStdString();
        // The public key goes along with each answer, as the second run of the script is given
        // nothing but this array.
        answers.push_back({{"name", toStd(name)}, {"method", c["method"]},
                           {"pubkey", key().publicKey().toBase64().toStdString()}, {"result", result}});
    }
    // Stops here when a case was refused or the script left one out. It also makes sure that there
    // is a first answer to copy below.
    ASSERT_EQ(answers.size(), expected.size());

    // CosmJS checks every signature; and one altered document does not verify.
    Json tampered = answers[0];
    // Only the account number of the copy changes and the signature stays as it was, so it no
    // longer fits the sign bytes made from the document.
    tampered["name"] = "tampered";
    tampered["result"]["signed"]["accountNumber"] = "13";
    answers.push_back(tampered);
    const Json verdicts = runNode({QStringLiteral("verify")}, QByteArray::fromStdString(answers.dump()));
    ASSERT_TRUE(verdicts.is_array()) << verdicts.dump();
    // One verdict per answer, so a skipped answer cannot pass unnoticed in the loop.
    ASSERT_EQ(verdicts.size(), answers.size());
    // Each verdict must be true except the one for "tampered". A verifier that said yes to
    // everything would fail here.
    for (const Json &v : verdicts)
        EXPECT_EQ(v["ok"].get<bool>(), v["name"] != "tampered") << v.dump();
}

} // namespace
