// The devnet's REST gateway as any client sees it: reply shapes, errors, the transaction
// search and pagination.

#include "support/devnet_fixture.h"
#include "support/wait_task.h"

#include "core/client.h"
#include "core/errors.h"
#include "core/tx.h"

#include <gtest/gtest.h>

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QUrlQuery>

using namespace qelt;
using qelt::testing::DevnetTest;
using qelt::testing::kTestFunds;
using qelt::testing::TestDevnet;
using qelt::testing::testKey;
using qelt::testing::waitTask;

namespace {

const QString kQelm = QStringLiteral("qelm");

// What came back from one request. The status stays 0 if no HTTP answer arrived, and the body is a
// discarded value if the answer was not JSON.
struct Http {
    int status = 0;
    Json body;
};

// Sends a GET when post is nullopt and a POST otherwise, even for an empty body. The parameters
// are taken by value because the coroutine outlives the call expression: references to temporaries
// would dangle after the first suspension.
QCoro::Task<Http> httpExchange(QUrl url, std::optional<QByteArray> post)
{
    // Lives in the coroutine frame, so it is still there while the reply is awaited.
    QNetworkAccessManager nam;
    QNetworkRequest request(url);
    QNetworkReply *reply = nullptr;
    if (post) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        reply = nam.post(request, *post);
    } else {
        reply = nam.get(request);
    }
    // Resumes when the reply is finished, whatever its status. A 404 or 400 does not throw, which
    // lets the tests look at error bodies.
    co_await reply;
    Http out;
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.body = Json::parse(reply->readAll().toStdString(), nullptr, false);
    reply->deleteLater();
    co_return out;
}

// Gives each test a devnet and a client from DevnetTest and two keys. Alice signs and pays for the
// transfers, bob receives them; get and post go past the client to see the raw replies.
class Gateway : public DevnetTest {
protected:
    WalletKey alice = testKey(QStringLiteral("alice"));
    WalletKey bob = testKey(QStringLiteral("bob"));

    // The query is a list of pairs and not a map because a key may come twice, as "events" does in
    // the search test. Values are percent-encoded first, since search conditions hold characters
    // with a meaning in URLs: "tx.height=5" is sent as "tx.height%3D5".
    Http get(const QString &path, const QList<std::pair<QString, QString>> &query = {})
    {
        QUrl url(devnet->url() + path);
        if (!query.isEmpty()) {
            QUrlQuery q;
            for (const auto &[k, v] : query)
                q.addQueryItem(k, QString::fromLatin1(QUrl::toPercentEncoding(v)));
            url.setQuery(q);
        }
        return waitTask(httpExchange(url, std::nullopt));
    }
    // The body goes out as given, so a test can post text that is not JSON.
    Http post(const QString &path, const QByteArray &body)
    {
        return waitTask(httpExchange(QUrl(devnet->url() + path), body));
    }

    // Sends amount qelm from alice to bob and waits for the block; gives the hash.
    QString transfer(const BigInt &amount, const QString &memo = {})
    {
        // Read anew for each transfer, because the sequence grows by one with each included
        // transaction. Transfers in a row work because each waits for its block before the next
        // one reads the account.
        const AccountInfo info = *waitTask(client->account(alice.address()));
        TxArgs args{info.accountNumber, devnet->chainId(), 200000, memo,
                    {msgSend(amount, kQelm, alice.address(), bob.address())}, info.sequence};
        const QString hash = waitTask(client->broadcast(buildTx(args, alice).txBytes));
        // EXPECT and not ASSERT: ASSERT returns without a value and cannot be used in a function
        // that returns the hash.
        EXPECT_EQ(waitTask(client->waitForTx(hash)).code, 0);
        return hash;
    }

    // The amounts of the transfers a search found, in reply order.
    static QStringList amounts(const Http &reply)
    {
        // Reads the first coin of the first message, which is enough as transfer puts one message
        // with one coin in a transaction. The reply must hold "tx_responses": subscripting a const
        // Json with a missing key is undefined, so check the status before calling.
        QStringList out;
        for (const Json &r : reply.body["tx_responses"])
            out.append(fromStd(r.at("tx").at("body").at("messages").at(0).at("amount").at(0).at("amount").get<std::string>()));
        return out;
    }
};

// Each refusal carries an HTTP status and a gRPC code that belong together: 404 with 5 (not
// found), 400 with 3 (invalid argument). The body must be an object with code, message and an
// empty details list.
TEST_F(Gateway, ErrorsHaveTheGatewayShapeAndStatus)
{
    const QString nobody = testKey(QStringLiteral("nobody")).address();
    // As long as a SHA-256 hash in hex, so the lookup fails because no such transaction exists and
    // not because of the length.
    const QString zeros(64, QLatin1Char('0'));
    const QString search = QStringLiteral("/cosmos/tx/v1beta1/txs");
    struct Case {
        const char *name;
        // A function, so that the request is sent inside the loop under its SCOPED_TRACE and not
        // while the table is being built.
        std::function<Http()> call;
        int status;
        int code;
        QString message; // the whole message, or a part of it when partial
        bool partial = false;
    };
    const Case cases[] = {
        {"unknown account", [&] { return get(QStringLiteral("/cosmos/auth/v1beta1/accounts/") + nobody); }, 404, 5,
         QStringLiteral("rpc error: code = NotFound desc = account %1 not found").arg(nobody)},
        {"unknown transaction", [&] { return get(QStringLiteral("/cosmos/tx/v1beta1/txs/") + zeros); }, 404, 5,
         QStringLiteral("rpc error: code = NotFound desc = tx not found: %1").arg(zeros)},
        {"not an address", [&] { return get(QStringLiteral("/cosmos/bank/v1beta1/balances/cosmos1xyz")); }, 400, 3,
         QStringLiteral("rpc error: code = InvalidArgument desc = invalid address cosmos1xyz"), true},
        {"search without a query", [&] { return get(search, {{QStringLiteral("limit"), QStringLiteral("5")}}); }, 400, 3,
         QStringLiteral("rpc error: code = InvalidArgument desc = query cannot be empty")},
        {"search with a broken query", [&] { return get(search, {{QStringLiteral("query"), QStringLiteral("message.sender")}}); },
         400, 3, QStringLiteral("invalid query"), true},
        {"broadcast of no JSON", [&] { return post(search, "tx_bytes"); }, 400, 3,
         QStringLiteral("not a JSON object"), true},
        {"broadcast in block mode", [&] { return post(search, R"({"tx_bytes":"CgA=","mode":"BROADCAST_MODE_BLOCK"})"); },
         400, 3, QStringLiteral("rpc error: code = InvalidArgument desc = supported types: sync, async")},
        {"unknown path", [&] { return get(QStringLiteral("/cosmos/nothing/here")); }, 404, 5, QStringLiteral("Not Found")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Http reply = c.call();
        EXPECT_EQ(reply.status, c.status);
        // Must stop the test here: value() below throws on anything but an object.
        ASSERT_TRUE(reply.body.is_object()) << reply.body.dump();
        // The default -1 is no expected code, so a missing field fails the comparison instead of
        // throwing.
        EXPECT_EQ(reply.body.value("code", -1), c.code);
        const QString message = fromStd(reply.body.value("message", std::string()));
        if (c.partial)
            EXPECT_TRUE(message.contains(c.message)) << message.toStdString();
        else
            EXPECT_EQ(message, c.message);
        // A missing field gives null, which differs from the empty list that is wanted.
        EXPECT_EQ(reply.body.value("details", Json()), Json::array());
    }
}

// Sends one transfer and checks the reply field by field: the outer response, the decoded
// transaction, its events, and then what the sender's account shows afterwards.
TEST_F(Gateway, IncludedTransactionHasTheGatewayShape)
{
    const QString hash = transfer(1500, QStringLiteral("rent"));
    // Hashes are looked up in either case.
    Http reply = get(QStringLiteral("/cosmos/tx/v1beta1/txs/") + hash.toLower());
    ASSERT_EQ(reply.status, 200) << reply.body.dump();
    // A copy that is not const: subscripting a missing key then adds a null, and the comparison
    // fails with a readable message.
    Json r = reply.body["tx_response"];

    EXPECT_EQ(r["txhash"], toStd(hash));
    EXPECT_EQ(r["code"], 0);
    // The height is a JSON string, as 64-bit integers are in protobuf's JSON form. The pattern
    // refuses 0 and leading zeros.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[1-9][0-9]*$")).match(fromStd(r["height"].get<std::string>())).hasMatch());
    // UTC with a closing Z; the fraction of a second may be left out.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?Z$)"))
                    .match(fromStd(r["timestamp"].get<std::string>()))
                    .hasMatch())
        << r["timestamp"];
    EXPECT_EQ(r["gas_wanted"], "200000");
    EXPECT_EQ(r["tx"]["@type"], "/cosmos.tx.v1beta1.Tx");

    // Compared as parsed Json, so the order of the keys does not matter, while a missing or extra
    // key does.
    const Json expectedMessage = Json::parse(QStringLiteral(R"({"@type":"/cosmos.bank.v1beta1.MsgSend",
        "from_address":"%1","to_address":"%2","amount":[{"denom":"qelm","amount":"1500"}]})")
                                                 .arg(alice.address(), bob.address())
                                                 .toStdString());
    EXPECT_EQ(r["tx"]["body"]["messages"], Json::array({expectedMessage}));
    EXPECT_EQ(r["tx"]["body"]["memo"], "rent");
    // The payer and granter are not set, yet they must be present as empty strings.
    EXPECT_EQ(r["tx"]["auth_info"]["fee"],
              Json::parse(R"({"amount":[{"denom":"qelm","amount":"250"}],"gas_limit":"200000","payer":"","granter":""})"));
    const Json &signer = r["tx"]["auth_info"]["signer_infos"][0];
    // The sequence that was signed, 0; the account itself shows 1 once the transaction is in.
    EXPECT_EQ(signer["sequence"], "0");
    EXPECT_EQ(signer["mode_info"]["single"]["mode"], "SIGN_MODE_DIRECT");
    EXPECT_EQ(signer["public_key"]["key"], alice.publicKey().toBase64().toStdString());
    // The reply holds the transaction twice, beside tx_response and inside it, and both must
    // agree.
    EXPECT_EQ(reply.body["tx"]["body"], r["tx"]["body"]);

    // True when a single event of the type has all the given attributes; more attributes on it do
    // no harm. A sender in one "message" event and a module in another are not a match, because
    // the search starts again with each event.
    const auto hasEvent = [&](const char *type, const std::vector<std::pair<std::string, QString>> &attributes) {
        for (const Json &e : r["events"]) {
            if (e.value("type", Json()) != type)
                continue;
            bool all = true;
            for (const auto &[key, value] : attributes) {
                bool found = false;
                for (const Json &a : e.value("attributes", Json::array()))
                    found = found || (a.value("key", Json()) == key && a.value("value", Json()) == toStd(value));
                all = all && found;
            }
            if (all)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(hasEvent("message", {{"action", QStringLiteral("/cosmos.bank.v1beta1.MsgSend")},
                                     {"sender", alice.address()},
                                     {"module", QStringLiteral("bank")}}));
    // The amount is written as number and denomination in one word, the form that search
    // conditions use too.
    EXPECT_TRUE(hasEvent("transfer", {{"recipient", bob.address()},
                                      {"sender", alice.address()},
                                      {"amount", QStringLiteral("1500qelm")}}));

    // The account now shows the key it signed with, and blocks go on past the transaction.
    Http account = get(QStringLiteral("/cosmos/auth/v1beta1/accounts/") + alice.address());
    EXPECT_EQ(account.body["account"]["pub_key"]["key"], alice.publicKey().toBase64().toStdString());
    EXPECT_EQ(account.body["account"]["account_number"], "0");
    EXPECT_EQ(account.body["account"]["sequence"], "1");
    // Equal is allowed, as the next block may not have been made yet.
    EXPECT_GE(waitTask(client->latestHeight()), BigInt(fromStd(r["height"].get<std::string>()).toLongLong()));
}

// Sends 1, 2 and 3 qelm in turn, so an amount identifies its transaction in the results. Each
// transfer is included before the next is sent, which puts them in three different blocks in that
// order.
TEST_F(Gateway, SearchPagesOrdersAndMatchesAnyEvent)
{
    QStringList hashes;
    for (int amount = 1; amount <= 3; ++amount)
        hashes.append(transfer(amount));
    const QString search = QStringLiteral("/cosmos/tx/v1beta1/txs");
    const QString toBob = QStringLiteral("transfer.recipient='%1'").arg(bob.address());

    // The amounts are those on the requested page, in reply order; the total counts all matches,
    // on whatever page.
    struct Case {
        const char *name;
        QList<std::pair<QString, QString>> query;
        QStringList amounts;
        QString total;
    };
    // An empty limit, page or order leaves the parameter out of the request, so the case checks
    // the gateway's own default.
    const auto q = [](const QString &query, const QString &limit, const QString &page, const QString &order) {
        QList<std::pair<QString, QString>> params{{QStringLiteral("query"), query}};
        if (!limit.isEmpty())
            params.append({QStringLiteral("limit"), limit});
        if (!page.isEmpty())
            params.append({QStringLiteral("page"), page});
        if (!order.isEmpty())
            params.append({QStringLiteral("order_by"), order});
        return params;
    };
    const QString desc = QStringLiteral("ORDER_BY_DESC");
    const QString asc = QStringLiteral("ORDER_BY_ASC");
    Http tx2 = get(search + QLatin1Char('/') + hashes[1]);
    // Known only at run time. The search by height finds just the second transfer, since no two of
    // them share a block.
    const QString height2 = fromStd(tx2.body["tx_response"]["height"].get<std::string>());

    // Pages count from 1. With limit 2, newest first, the order 3, 2, 1 splits into {3, 2} and
    // {1}; page 3 is empty, but the total stays 3. Conditions joined by AND have to hold for the
    // transaction, not for one event: coin_received.receiver and transfer.amount belong to events
    // of different types. Repeated "events" parameters are joined in the same way.
    const Case cases[] = {
        {"newest first, first page", q(toBob, "2", "1", desc), {"3", "2"}, "3"},
        {"newest first, second page", q(toBob, "2", "2", desc), {"1"}, "3"},
        {"past the last page", q(toBob, "2", "3", desc), {}, "3"},
        {"oldest first", q(toBob, "2", "1", asc), {"1", "2"}, "3"},
        {"no order means oldest first", q(toBob, "", "", ""), {"1", "2", "3"}, "3"},
        {"two conditions on any events",
         q(QStringLiteral("coin_received.receiver='%1' AND transfer.amount='2qelm'").arg(bob.address()), "", "", ""),
         {"2"}, "1"},
        {"message action and sender",
         q(QStringLiteral("message.action='/cosmos.bank.v1beta1.MsgSend' AND message.sender='%1'").arg(alice.address()),
           "30", "1", desc),
         {"3", "2", "1"}, "3"},
        {"by height", q(QStringLiteral("tx.height=") + height2, "", "", ""), {"2"}, "1"},
        {"nobody's transfers", q(QStringLiteral("transfer.recipient='%1'").arg(testKey(QStringLiteral("x")).address()), "30", "1", desc),
         {}, "0"},
        {"events parameters, joined by AND",
         {{QStringLiteral("events"), toBob}, {QStringLiteral("events"), QStringLiteral("transfer.amount='3qelm'")}},
         {"3"}, "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Http reply = get(search, c.query);
        // Has to come before amounts(), which relies on a reply with "tx_responses".
        ASSERT_EQ(reply.status, 200) << reply.body.dump();
        EXPECT_EQ(amounts(reply), c.amounts);
        // The total is a string too.
        EXPECT_EQ(reply.body["total"], toStd(c.total));
        EXPECT_EQ(reply.body["txs"].size(), reply.body["tx_responses"].size());
    }
}

// Reads three balances in pages of two by handing next_key back as pagination.key, then reads them
// all through the client.
TEST(DevnetGenesis, BalancesHonourPaginationLimit)
{
    const QString holder = testKey(QStringLiteral("holder")).address();
    devnet::Genesis genesis;
    genesis.accounts.append({holder,
                             {{QStringLiteral("qelm"), 5},
                              {QStringLiteral("asset/a/one"), 1},
                              {QStringLiteral("asset/a/two"), 2}}});
    TestDevnet node(genesis);

    // Uses httpExchange directly, since this test runs its own network outside the Gateway class.
    // The encoding matters for next_key, which has to come back to the gateway exactly as it was
    // given.
    const auto balances = [&](const QList<std::pair<QString, QString>> &query) {
        QUrl url(node.url() + QStringLiteral("/cosmos/bank/v1beta1/balances/") + holder);
        QUrlQuery q;
        for (const auto &[k, v] : query)
            q.addQueryItem(k, QString::fromLatin1(QUrl::toPercentEncoding(v)));
        url.setQuery(q);
        return waitTask(httpExchange(url, std::nullopt)).body;
    };
    Json firstPage = balances({{QStringLiteral("pagination.limit"), QStringLiteral("2")}});
    // Sorted by denomination and not in genesis order: qelm is listed first above, but comes after
    // both assets.
    EXPECT_EQ(firstPage["balances"], Json::parse(R"([{"denom":"asset/a/one","amount":"1"},{"denom":"asset/a/two","amount":"2"}])"));
    // Stops here if there is no key, because get<std::string>() below throws on null.
    ASSERT_TRUE(firstPage["pagination"]["next_key"].is_string());
    Json rest = balances({{QStringLiteral("pagination.limit"), QStringLiteral("2")},
                                {QStringLiteral("pagination.key"), fromStd(firstPage["pagination"]["next_key"].get<std::string>())}});
    EXPECT_EQ(rest["balances"], Json::parse(R"([{"denom":"qelm","amount":"5"}])"));
    // A null key marks the last page.
    EXPECT_TRUE(rest["pagination"]["next_key"].is_null());

    auto client = node.client();
    const QMap<QString, BigInt> all = waitTask(client->balances(holder));
    EXPECT_EQ(all.size(), 3);
    EXPECT_EQ(all.value(QStringLiteral("asset/a/two")), 2);
}

TEST(DevnetGenesis, FileErrorsNameWhatIsWrong)
{
    const std::string good = testKey(QStringLiteral("alice")).address().toStdString();
    // An @ in either text stands for a valid address, put in by the loop.
    struct Case {
        const char *json;
        const char *message;
    };
    // Each entry has one fault, so the message can be compared in full. The account index in a
    // message counts from 0.
    const Case cases[] = {
        {R"([])", "genesis: not a JSON object"},
        {R"({"chain_id": ""})", "genesis: \"chain_id\" must be a non-empty text"},
        {R"({"accounts": {}})", "genesis: \"accounts\" is not a list"},
        {R"({"accounts": [{"address": "cosmos1abc"}]})", "genesis: \"address\" is not a cosmos1 address"},
        {R"({"accounts": [{"address": "@"}, {"address": "@"}]})", "genesis: @ is listed twice"},
        {R"({"accounts": [{"address": "@", "balances": [{"denom": "qelm", "amount": "-5"}]}]})",
         "genesis: account 0: the amount of qelm is not a whole number"},
        {R"({"accounts": [{"address": "@", "balances": [{"denom": "q", "amount": "5"}]}]})",
         "genesis: account 0: invalid denomination \"q\""},
        {R"({"identity_authority": 7})", "genesis: \"identity_authority\" is not a cosmos1 address"},
        {R"({"modules": []})", "genesis: \"modules\" is not an object"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        QString text = QString::fromUtf8(c.json);
        // Replaces each @, so an entry must not use that character for anything else.
        text.replace(QLatin1Char('@'), QString::fromStdString(good));
        QString expected = QString::fromUtf8(c.message);
        expected.replace(QLatin1Char('@'), QString::fromStdString(good));
        try {
            devnet::Genesis::fromJson(Json::parse(text.toStdString()));
            // Reached only if fromJson did not throw. An exception of another type passes the
            // catch and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const FormatError &e) {
            EXPECT_EQ(e.message(), expected);
        }
    }

    // What toJson writes, fromJson reads back.
    const devnet::Genesis demo = devnet::Genesis::demo();
    const devnet::Genesis again = devnet::Genesis::fromJson(demo.toJson());
    EXPECT_EQ(again.toJson(), demo.toJson());
    // Compared on the struct as well: the JSON comparison cannot notice a field that toJson leaves
    // out.
    EXPECT_EQ(again.escrowArbiter, demo.escrowArbiter);
}

} // namespace
