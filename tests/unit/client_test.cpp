/*
 * Tests CosmosClient against scripted loopback servers over real HTTP, and its static decode and
 * cleanLog directly. A typical test gives a Node a handler that plays the chain's REST interface,
 * runs one client coroutine with waitTask, then checks the result or exception and the requests
 * the server recorded. Client and server share the test's thread, so the server answers while
 * waitTask runs the event loop. Timeouts, poll intervals and confirmation windows are cut to
 * milliseconds where a test has to run into them.
 */
#include "core/amounts.h"
#include "core/client.h"
#include "core/errors.h"
#include "support/loopback_server.h"
#include "support/wait_task.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <functional>
#include <memory>

using namespace qelt;
using namespace std::chrono_literals;
using qelt::testing::HttpRequest;
using qelt::testing::HttpResponse;
using qelt::testing::LoopbackServer;
using qelt::testing::waitTask;

namespace {

const QString kMe = QStringLiteral("cosmos1me");
const QString kBob = QStringLiteral("cosmos1bob");

// A client of a loopback server that answers every request with `handler`.
struct Node {
    // The server is built first because the client needs its URL, and with it the port that was
    // picked at run time.
    explicit Node(qelt::testing::HttpHandler handler)
        : server(std::move(handler))
        , client(std::make_unique<CosmosClient>(server.url()))
    {
    }
    LoopbackServer server;
    // Held by pointer so that a test can destroy the client while the server and the client's
    // coroutines live on. Declared after the server, it is also destroyed before it.
    std::unique_ptr<CosmosClient> client;
};

HttpResponse grpcError(int status, int code, const char *message)
{
    // The HTTP status and the gRPC code in the body are set apart from each other, as a gateway
    // may pair them in different ways: the tests use both 404 with code 5 and 400 with code 3 for
    // a missing transaction.
    return HttpResponse::json(status, compactJson(Json{{"code", code}, {"message", message}, {"details", Json::array()}}));
}

// Runs `task` and gives the ChainException it fails with; fails the test otherwise.
template<typename T>
ChainException chainFailure(QCoro::Task<T> task)
{
    // The exception is returned by value as a ChainException, so the type of a derived one is
    // lost; tests that care about the type catch it themselves. Exceptions of other types, such as
    // waitTask's own std::runtime_error at its limit, pass through and fail the test.
    try {
        waitTask(std::move(task));
    } catch (const ChainException &e) {
        return e;
    }
    // ADD_FAILURE records the failure and goes on, where FAIL() could not be used in a function
    // that returns a value. The empty exception below lets the caller's checks run to their end.
    ADD_FAILURE() << "expected a ChainException";
    return ChainException(QString());
}

TEST(CosmosClient, baseUrlIsTheTrimmedEndpointWithoutTrailingSlashes)
{
    // Blanks have to go before the slashes: in the first case the two slashes are at the end only
    // once the spaces after them are removed. Slashes inside the path, as in a//b, stay as they
    // are.
    const struct {
        const char *endpoint;
        const char *base;
    } cases[] = {
        {"  https://node.example:1317//  ", "https://node.example:1317"},
        {"\thttps://node.example/api/\n", "https://node.example/api"},
        {"https://node.example", "https://node.example"},
        {"https://node.example/a//b/", "https://node.example/a//b"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CosmosClient(QString::fromUtf8(c.endpoint)).baseUrl(), c.base) << c.endpoint;

    // Paths are appended to the base, keeping its own path.
    LoopbackServer server([](const HttpRequest &) {
        return HttpResponse::json(200, R"({"default_node_info":{"network":"norvale-devnet-1"}})");
    });
    // The endpoint has a blank on both sides and two slashes at the end. It is cut to ".../api",
    // and the request path adds its own leading slash, so the server must see exactly one slash
    // after "api".
    CosmosClient client(QStringLiteral(" ") + server.url() + QStringLiteral("/api// "));
    EXPECT_EQ(waitTask(client.chainId()), "norvale-devnet-1");
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[0].path(), "/api/cosmos/base/tendermint/v1beta1/node_info");
}

TEST(CosmosClient, decodeTurnsRepliesIntoObjectsOrChainExceptions)
{
    // Success takes status 200 and an object, with an empty body accepted as one; 201 fails even
    // with a good object. For other statuses the node's message comes first, and JSON without a
    // usable message gives "HTTP n", as does an empty body. Text that is not JSON gives
    // "Unexpected response". So 502 with no body reads "HTTP 502", while 500 with plain text reads
    // "Unexpected response from the node (HTTP 500)."
    const struct {
        int status;
        const char *contentType;
        QByteArray body;
        const char *failure; // nullptr: the object is returned
    } cases[] = {
        {200, "application/json", R"({"a":1})", nullptr},
        {200, "application/json", "", nullptr},
        {200, "application/json", "[1,2]", "Unexpected response from the node (HTTP 200)."},
        {200, "text/html", "<html>", "Unexpected response from the node (HTTP 200)."},
        {200, "application/json", R"({"a":)", "Unexpected response from the node (HTTP 200)."},
        {500, "text/plain", "upstream failed", "Unexpected response from the node (HTTP 500)."},
        {400, "application/json", R"({"code":3,"details":[]})", "HTTP 400"},
        {404, "application/json", R"({"code":5,"message":"account cosmos1x not found","details":[]})",
         "account cosmos1x not found"},
        {503, "application/json", R"({"message":null})", "HTTP 503"},
        {502, "application/json", "", "HTTP 502"},
        {201, "application/json", R"({"a":1})", "HTTP 201"},
        {429, "application/json", "[]", "HTTP 429"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        if (!c.failure) {
            const Json json = CosmosClient::decode(c.status, c.contentType, c.body);
            EXPECT_TRUE(json.is_object());
            continue;
        }
        try {
            // The status is kept in the exception even when it is 200, so a caller can tell an
            // unusable reply from a failure that carries no HTTP status at all.
            CosmosClient::decode(c.status, c.contentType, c.body);
            ADD_FAILURE() << "no failure";
        } catch (const ChainException &e) {
            EXPECT_EQ(e.message(), c.failure);
            EXPECT_EQ(e.statusCode(), c.status);
        }
    }
}

TEST(CosmosClient, decodeReadsTheBodyInTheCharsetOfItsContentType)
{
    // The é tells the charsets apart: it is the byte E9 in Latin-1, C3 A9 in UTF-8 and E9 00 in
    // UTF-16LE, so reading a body in the wrong one cannot give the expected text.
    const QString network = QStringLiteral("réseau");
    const QByteArray latin1 = "{\"n\":\"" + network.toLatin1() + "\"}";
    const QByteArray utf8 = "{\"n\":\"" + network.toUtf8() + "\"}";
    const QString utf16Text = QStringLiteral("{\"n\":\"") + network + QStringLiteral("\"}");
    // These are the code units in the machine's own byte order, which agrees with the UTF-16LE
    // label on little-endian machines. The size is doubled because size() counts 16-bit units, not
    // bytes.
    const QByteArray utf16le(reinterpret_cast<const char *>(utf16Text.utf16()), utf16Text.size() * 2);
    // The charset name may be quoted, in either case, and with or without a blank before it.
    // Without a charset, or without a content type, the body is read as UTF-8.
    const struct {
        const char *contentType;
        QByteArray body;
    } cases[] = {
        {"application/json; charset=ISO-8859-1", latin1},
        {"application/json;charset=\"iso-8859-1\"", latin1},
        {"application/json", utf8},
        {"application/json; charset=utf-8", utf8},
        {"", utf8},
        {"application/json; charset=UTF-16LE", utf16le},
    };
    for (const auto &c : cases) {
        const Json json = CosmosClient::decode(200, c.contentType, c.body);
        EXPECT_EQ(fromStd(json.value("n", std::string())), network) << c.contentType;
    }
}

// The failure shapes of a real HTTP exchange, each against a server of its own.
TEST(CosmosClient, nodeFailuresReachTheCallerWithTheNodesWording)
{
    {
        // The page's HTML must not end up in the message the caller shows; the status is all that
        // is told of it.
        Node node([](const HttpRequest &) { return HttpResponse::text(500, "<h1>Internal Server Error</h1>", "text/html"); });
        const ChainException e = chainFailure(node.client->chainId());
        EXPECT_EQ(e.message(), "Unexpected response from the node (HTTP 500).");
        EXPECT_EQ(e.statusCode(), 500);
    }
    {
        // The body is proper JSON but has no message, so the wording falls back to the bare
        // status.
        Node node([](const HttpRequest &) { return HttpResponse::json(400, R"({"code":3,"details":[]})"); });
        const ChainException e = chainFailure(node.client->balances(kMe));
        EXPECT_EQ(e.message(), "HTTP 400");
        EXPECT_EQ(e.statusCode(), 400);
    }
    {
        Node node([](const HttpRequest &) { return grpcError(501, 12, "Not Implemented"); });
        const ChainException e = chainFailure(node.client->latestHeight());
        EXPECT_EQ(e.message(), "Not Implemented");
        EXPECT_EQ(e.statusCode(), 501);
    }
}

TEST(CosmosClient, silentNodeTimesOut)
{
    Node node([](const HttpRequest &) { return HttpResponse::silence(); });
    // Far below waitTask's default limit of 60 s, so it is the client that gives up. If waitTask
    // did, its std::runtime_error would not match the expected type.
    node.client->setTimeout(300ms);
    EXPECT_THROW(waitTask(node.client->chainId()), TimeoutError);
}

// The timeout bounds the whole exchange, not only the silences within it.
TEST(CosmosClient, tricklingNodeTimesOut)
{
    // At one byte per 20 ms, 4096 bytes take about 82 s. A timeout that started afresh with each
    // byte would never reach 300 ms of silence, so the expected error shows that the total time is
    // what counts.
    Node node([](const HttpRequest &) {
        HttpResponse r = HttpResponse::json(200, QByteArray(4096, ' '));
        r.trickleMs = 20;
        return r;
    });
    node.client->setTimeout(300ms);
    // The shorter limit of 20 s makes a client without a total bound fail this test soon, well
    // before the body would have ended.
    EXPECT_THROW(waitTask(node.client->chainId(), 20s), TimeoutError);
}

TEST(CosmosClient, closedPortIsATransportFailure)
{
    CosmosClient client(QStringLiteral("http://127.0.0.1:%1").arg(LoopbackServer::closedPort()));
    EXPECT_THROW(waitTask(client.chainId()), TransportError);
    // A URL that is not HTTP ends in the same type of error as a refused connection, so callers
    // need no case of their own for it.
    CosmosClient notHttp(QStringLiteral("file:///etc"));
    EXPECT_THROW(waitTask(notHttp.chainId()), TransportError);
}

TEST(CosmosClient, refusesRepliesBeyondTheLimitWithoutHoldingThem)
{
    const qint64 limit = CosmosClient::kMaxReplyBytes;
    // Builds a valid reply of exactly `size` bytes. The opening text has 22 bytes and the closing
    // quote and brace 2, so for a size of 100 the filler is 76 bytes long. The exact length
    // matters for the test at the limit below.
    const auto padded = [](qint64 size) {
        QByteArray body = R"({"balances":[],"pad":")";
        body += QByteArray(size - body.size() - 2, 'x');
        body += "\"}";
        return body;
    };

    // The body is two bytes long and just the announced length is too big, so the refusal has to
    // come from the header.
    HttpResponse announced = HttpResponse::json(200, "{}");
    announced.announcedLength = limit + 1;
    // A body that goes past the limit and never ends: only reading it as it comes can refuse it.
    HttpResponse streamed = HttpResponse::json(200, padded(limit + 1024 * 1024));
    // Without a Content-Length the header gives no warning, and because the connection stays open,
    // a client that waited for the end of the body would run into its timeout instead.
    streamed.closeDelimited = true;
    streamed.stallAfterBody = true;
    for (const HttpResponse &tooBig : {announced, streamed}) {
        Node node([tooBig](const HttpRequest &) { return tooBig; });
        // Leaves ample time to transfer a body of more than the limit, so that the refusal by size
        // comes before the timeout.
        node.client->setTimeout(30s);
        const ChainException e = chainFailure(node.client->balances(kMe));
        EXPECT_EQ(e.message(), "Unexpected response from the node (HTTP 200).");
        EXPECT_EQ(e.statusCode(), 200);
    }

    // A reply of exactly the limit is still read.
    Node atLimit([body = padded(limit)](const HttpRequest &) { return HttpResponse::json(200, body); });
    // The limit itself is allowed. The map is empty because the reply's balances are; the padding
    // member is ignored.
    EXPECT_TRUE(waitTask(atLimit.client->balances(kMe)).isEmpty());
}

TEST(CosmosClient, chainIdAndLatestHeightReadTheirMembers)
{
    Node node([](const HttpRequest &r) {
        if (r.path().endsWith(QLatin1String("/node_info")))
            return HttpResponse::json(200, R"({"default_node_info":{"network":"norvale-1","version":"0.50"}})");
        // The height has 21 digits, more than a 64-bit integer can hold, so it has to be read as a
        // BigInt straight from the string.
        return HttpResponse::json(200, R"({"block":{"header":{"height":"123456789012345678901"}}})");
    });
    EXPECT_EQ(waitTask(node.client->chainId()), "norvale-1");
    EXPECT_EQ(waitTask(node.client->latestHeight()), BigInt("123456789012345678901"));

    // One reply serves two failures: for latestHeight the member is there but is not a number, and
    // for chainId the member is missing altogether. Both are refused although the status is 200.
    Node broken([](const HttpRequest &) { return HttpResponse::json(200, R"({"block":{"header":{"height":"tall"}}})"); });
    EXPECT_EQ(chainFailure(broken.client->latestHeight()).message(), "Unexpected response from the node (HTTP 200).");
    EXPECT_EQ(chainFailure(broken.client->chainId()).message(), "Unexpected response from the node (HTTP 200).");
}

TEST(CosmosClient, accountReadsEveryAccountShape)
{
    // The numbers may sit in the account itself, in its base_account, or one level deeper in a
    // vesting account, and may be strings or JSON numbers. Leading zeros are decimal: "010" is 10,
    // not the octal 8, and "09" is valid. A missing sequence counts as 0.
    const struct {
        const char *name;
        const char *reply;
        int number;
        int sequence;
    } cases[] = {
        {"base", R"({"account":{"@type":"/cosmos.auth.v1beta1.BaseAccount","address":"cosmos1me","account_number":"7","sequence":"42"}})", 7, 42},
        {"wrapped", R"({"account":{"@type":"/x.Eth","base_account":{"account_number":"8","sequence":"3"}}})", 8, 3},
        {"vesting", R"({"account":{"base_vesting_account":{"base_account":{"account_number":"9","sequence":"1"}}}})", 9, 1},
        {"numbers", R"({"account":{"account_number":11,"sequence":0}})", 11, 0},
        {"leading zeros", R"({"account":{"account_number":"010","sequence":"09"}})", 10, 9},
        {"fresh", R"({"account":{"address":"cosmos1me","account_number":"12"}})", 12, 0},
    };
    for (const auto &c : cases) {
        Node node([&c](const HttpRequest &) { return HttpResponse::json(200, c.reply); });
        const std::optional<AccountInfo> info = waitTask(node.client->account(kMe));
        ASSERT_TRUE(info.has_value()) << c.name;
        EXPECT_EQ(info->accountNumber, c.number) << c.name;
        EXPECT_EQ(info->sequence, c.sequence) << c.name;
        EXPECT_EQ(node.server.requests()[0].path(), "/cosmos/auth/v1beta1/accounts/cosmos1me");
    }
}

TEST(CosmosClient, unknownAccountIsNoneOtherFailuresPass)
{
    // An account the chain does not know is an ordinary answer and not an error, so the caller
    // gets none instead of an exception.
    Node unknown([](const HttpRequest &) {
        return grpcError(404, 5, "rpc error: code = NotFound desc = account cosmos1me not found: key not found");
    });
    EXPECT_FALSE(waitTask(unknown.client->account(kMe)).has_value());

    Node failing([](const HttpRequest &) { return grpcError(500, 13, "internal"); });
    EXPECT_EQ(chainFailure(failing.client->account(kMe)).message(), "internal");

    // A negative sequence is refused rather than used. The status of 200 on the exception shows
    // that the reply arrived and that its content was the trouble.
    Node garbled([](const HttpRequest &) { return HttpResponse::json(200, R"({"account":{"sequence":"-1"}})"); });
    EXPECT_EQ(chainFailure(garbled.client->account(kMe)).statusCode(), 200);
}

TEST(CosmosClient, balancesMapDenominationsToAmounts)
{
    // Amounts come as strings, but a plain JSON integer such as 25 is read as well.
    Node node([](const HttpRequest &) {
        return HttpResponse::json(200, R"({"balances":[{"denom":"qelm","amount":"1500"},)"
                                       R"({"denom":"asset/cosmos1x/gold","amount":25}],"pagination":{"total":"2"}})");
    });
    const QMap<QString, BigInt> balances = waitTask(node.client->balances(kMe));
    const QMap<QString, BigInt> expected{{"qelm", 1500}, {"asset/cosmos1x/gold", 25}};
    EXPECT_EQ(balances, expected);
    // An amount that is not a whole number of base units is no balance of 0: the reply is refused.
    for (const char *amount : {R"("1e3")", R"("-5")", R"("1.5")", "-5", "1.5", R"("")", "[1]"}) {
        SCOPED_TRACE(amount);
        // The amount is put into the JSON as it stands, so the list can hold strings, numbers and
        // an array: "-5" is tried both with and without quotes.
        Node odd([amount](const HttpRequest &) {
            return HttpResponse::json(200, QByteArray(R"({"balances":[{"denom":"odd","amount":)") + amount + "}]}");
        });
        EXPECT_THROW(waitTask(odd.client->balances(kMe)), MalformedReply);
    }
    const HttpRequest &request = node.server.requests()[0];
    EXPECT_EQ(request.path(), "/cosmos/bank/v1beta1/balances/cosmos1me");
    // The request must ask for a page size of its own, or the node's default page would decide how
    // many denominations come back.
    EXPECT_EQ(request.query().queryItemValue("pagination.limit"), "500");

    Node empty([](const HttpRequest &) { return HttpResponse::json(200, R"({"balances":[],"pagination":{}})"); });
    EXPECT_TRUE(waitTask(empty.client->balances(kMe)).isEmpty());
    // A reply without the balances member means the same as an empty list, unlike a malformed
    // amount, which is an error.
    Node missing([](const HttpRequest &) { return HttpResponse::json(200, "{}"); });
    EXPECT_TRUE(waitTask(missing.client->balances(kMe)).isEmpty());
}

TEST(CosmosClient, broadcastPostsSyncModeAndGivesTheHash)
{
    // In sync mode the node answers after its own check of the transaction and before any block
    // has it, hence the height of 0. Code 0 means that the check passed, not that the transaction
    // was executed.
    Node node([](const HttpRequest &) {
        return HttpResponse::json(200, R"({"tx_response":{"height":"0","txhash":"9F86D081","code":0,"raw_log":""}})");
    });
    // The bytes are not text, and their base64 form "CgL//gE=" has slashes and padding. It shows
    // that the standard alphabet is used here, whereas the smart query below needs the URL-safe
    // one.
    const QByteArray txBytes("\x0a\x02\xff\xfe\x01", 5);
    EXPECT_EQ(waitTask(node.client->broadcast(txBytes)), "9F86D081");
    const HttpRequest &request = node.server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path(), "/cosmos/tx/v1beta1/txs");
    EXPECT_EQ(request.header("content-type"), "application/json");
    // Both sides are compared as parsed JSON, so the order of the members in the body does not
    // matter.
    EXPECT_EQ(Json::parse(request.body.toStdString()), (Json{{"tx_bytes", "CgL//gE="}, {"mode", "BROADCAST_MODE_SYNC"}}));
}

TEST(CosmosClient, broadcastRefusalFailsWithTheCleanedLog)
{
    // The HTTP status is 200 in each case; it is the code inside tx_response that makes it a
    // failure. The code may be a number or a string such as "5". A log that is missing or empty
    // gives "code 13" as the text.
    const struct {
        const char *txResponse;
        const char *failure;
    } cases[] = {
        {R"({"code":32,"raw_log":"account sequence mismatch, expected 5, got 4: incorrect account sequence","txhash":"AB"})",
         "account sequence mismatch, expected 5, got 4: incorrect account sequence"},
        {R"({"code":"5","raw_log":"failed to execute message; message index: 12: insufficient funds: 3qelm < 9qelm","txhash":"AB"})",
         "insufficient funds: 3qelm < 9qelm"},
        {R"({"code":13,"txhash":"AB"})", "code 13"},
        {R"({"code":13,"raw_log":"","txhash":"AB"})", "code 13"},
    };
    for (const auto &c : cases) {
        Node node([&c](const HttpRequest &) {
            return HttpResponse::json(200, QByteArray(R"({"tx_response":)") + c.txResponse + "}");
        });
        const ChainException e = chainFailure(node.client->broadcast("tx"));
        EXPECT_EQ(e.message(), c.failure);
        // The HTTP exchange itself went well, so the exception has no status; this sets it apart
        // from the failures that decode reports.
        EXPECT_FALSE(e.statusCode().has_value());
    }
}

TEST(CosmosClient, cleanLogRemovesOneLeadingMessageIndexPrefix)
{
    // The prefix is removed when it stands at the very start and has digits for its index, and
    // then once: the second case keeps its inner prefix. A text without the full prefix comes back
    // unchanged.
    const struct {
        const char *raw;
        const char *clean;
    } cases[] = {
        {"failed to execute message; message index: 0: out of funds", "out of funds"},
        {"failed to execute message; message index: 0: failed to execute message; message index: 1: x",
         "failed to execute message; message index: 1: x"},
        {"failed to execute message; message index: : x", "failed to execute message; message index: : x"},
        {"note: failed to execute message; message index: 0: x", "note: failed to execute message; message index: 0: x"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CosmosClient::cleanLog(QString::fromUtf8(c.raw)), c.clean);
}

TEST(CosmosClient, txGivesItsResultOrNoneWhileNotFound)
{
    // A transaction that failed on the chain is still included in a block. It therefore comes back
    // as a result with its code and cleaned log, and not as an exception.
    Node included([](const HttpRequest &) {
        return HttpResponse::json(200, R"({"tx":{},"tx_response":{"height":"10","txhash":"AB","code":5,)"
                                       R"("raw_log":"failed to execute message; message index: 0: insufficient funds"}})");
    });
    const std::optional<TxResult> result = waitTask(included.client->tx(QStringLiteral("AB")));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->code, 5);
    EXPECT_EQ(result->log, "insufficient funds");
    EXPECT_EQ(included.server.requests()[0].path(), "/cosmos/tx/v1beta1/txs/AB");

    // Nodes and gateways word a missing transaction differently: a 404 counts even when its body
    // is plain text, and a 400 counts here with "tx not found" in its message.
    for (const HttpResponse &missing : {grpcError(404, 5, "tx not found: AB"), grpcError(400, 3, "tx not found: AB"),
                                        HttpResponse::text(404, "404 page not found")}) {
        Node node([missing](const HttpRequest &) { return missing; });
        EXPECT_FALSE(waitTask(node.client->tx(QStringLiteral("AB"))).has_value());
    }
    Node failing([](const HttpRequest &) { return grpcError(500, 13, "store is closed"); });
    EXPECT_EQ(chainFailure(failing.client->tx(QStringLiteral("AB"))).message(), "store is closed");
}

TEST(CosmosClient, waitForTxGivesUpWithTheConfirmationText)
{
    Node node([](const HttpRequest &) { return grpcError(404, 5, "tx not found"); });
    node.client->setPollInterval(5ms);
    // The text checked below is fixed, so it says 40s although the window is 60 ms here.
    node.client->setConfirmWindow(60ms);
    const ChainException e = chainFailure(node.client->waitForTx(QStringLiteral("AB")));
    EXPECT_EQ(e.message(), "Sent, but not confirmed within 40s. It may still land; check your activity shortly.");
    // The look-ups ended in 404, but that status must not appear on the final failure, which is
    // about the wait and not about one reply.
    EXPECT_FALSE(e.statusCode().has_value());
    EXPECT_GE(node.server.requests().size(), 1);
}

TEST(CosmosClient, waitForTxPollsUntilIncludedWhateverTheLookUpsSay)
{
    // Not found, an error reply, a reply without the node's words, a silent node: all
    // "not yet". The included transaction is given whatever its code.
    int polls = 0;
    // Each look-up advances the script by one step, so the count of 5 checked below shows that
    // each of the four bad answers led to exactly one more look-up.
    Node node([&polls](const HttpRequest &) {
        switch (++polls) {
        case 1: return grpcError(404, 5, "tx not found");
        case 2: return grpcError(500, 13, "internal");
        case 3: return HttpResponse::text(502, "Bad Gateway");
        case 4: return HttpResponse::silence();
        default: break;
        }
        return HttpResponse::json(200, R"({"tx_response":{"code":7,"raw_log":"unauthorized"}})");
    });
    node.client->setPollInterval(1ms);
    // The silent fourth look-up ends after this long. The confirmation window keeps its default
    // here and has to outlast that wait.
    node.client->setTimeout(200ms);
    const TxResult result = waitTask(node.client->waitForTx(QStringLiteral("AB")));
    EXPECT_EQ(polls, 5);
    // A code other than 0 ends the wait like any included transaction; judging the code is left to
    // the caller.
    EXPECT_EQ(result.code, 7);
    EXPECT_EQ(result.log, "unauthorized");

    // A node that fails every look-up ends in the confirmation text, never in its own.
    Node failing([](const HttpRequest &) { return grpcError(500, 13, "internal"); });
    failing.client->setPollInterval(5ms);
    failing.client->setConfirmWindow(80ms);
    EXPECT_EQ(chainFailure(failing.client->waitForTx(QStringLiteral("AB"))).message(),
              CosmosClient::notConfirmedText());
    // A second request proves that the first error did not end the wait.
    EXPECT_GE(failing.server.requests().size(), 2);
}

TEST(CosmosClient, refusalsTheNodeStatesAreNodeRefusals)
{
    // Only the node's own check of this transaction says for certain that nothing was done.
    // An error status, even with the node's words, may come from a gateway that passed the
    // transaction on; a refusal about another hash says nothing of this one.
    const struct {
        const char *name;
        HttpResponse reply;
        // True when broadcast must fail with NodeRefusal, false when it must fail with a
        // ChainException of another kind.
        bool refusal;
        const char *message;
    } cases[] = {
        {"coded", HttpResponse::json(200, R"({"tx_response":{"code":5,"raw_log":"","txhash":""}})"), true, "code 5"},
        {"error status with words", grpcError(400, 3, "tx parse error"), false, "tx parse error"},
        {"another hash", HttpResponse::json(200, R"({"tx_response":{"code":5,"raw_log":"","txhash":"AB"}})"), false,
         "code 5"},
        {"bad gateway", HttpResponse::text(502, "Bad Gateway"), false, "Unexpected response from the node (HTTP 502)."},
        {"error status without words", HttpResponse::json(503, "{}"), false, "HTTP 503"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Node node([&c](const HttpRequest &) { return c.reply; });
        // NodeRefusal is caught ahead of the more general ChainException, so that each handler can
        // check that the failure arrived as the kind the case expects.
        try {
            waitTask(node.client->broadcast("x"));
            ADD_FAILURE() << "expected a failure";
        } catch (const NodeRefusal &e) {
            EXPECT_TRUE(c.refusal);
            EXPECT_EQ(e.message(), c.message);
        } catch (const ChainException &e) {
            EXPECT_FALSE(c.refusal);
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

TEST(CosmosClient, smartQuerySendsTheMessageAsUrlSafeBase64)
{
    Node node([](const HttpRequest &) { return HttpResponse::json(200, R"({"data":{"escrows":[1,2]}})"); });
    // The id is chosen for its encoding: "~~?" starts at byte 21 of the message, a multiple of 3,
    // and becomes "fn4_", where standard base64 would give "fn4/". That slash would split the path
    // into one more segment. The padding stays at the end as "==".
    const Json data = waitTask(node.client->smartQuery(Json{{"get_escrow", {{"id", "~~?>"}}}}));
    // The result is the content of "data", without the wrapper around it.
    EXPECT_EQ(data, (Json{{"escrows", {1, 2}}}));
    EXPECT_EQ(node.server.requests()[0].path(),
              QStringLiteral("/cosmwasm/wasm/v1/contract/") + ChainConfig::escrowContract()
                  + QStringLiteral("/smart/eyJnZXRfZXNjcm93Ijp7ImlkIjoifn4_PiJ9fQ=="));
}

// Makes one search result: a successful bank transfer in a single message. The height is written
// as a string, as the node does with 64-bit integers. Passing the same address twice makes a
// transfer to oneself.
Json txResponse(int height, const char *hash, const QString &from, const QString &to, const char *amount)
{
    return {{"height", std::to_string(height)},
            {"txhash", hash},
            {"code", 0},
            {"tx",
             {{"body",
               {{"messages",
                 Json::array({{{"@type", "/cosmos.bank.v1beta1.MsgSend"},
                               {"from_address", from.toStdString()},
                               {"to_address", to.toStdString()},
                               {"amount", Json::array({{{"denom", "qelm"}, {"amount", amount}}})}}})}}}}}};
}

QByteArray txSearchReply(Json responses)
{
    // The total stays "0" even when responses are listed. The history tests expect the records all
    // the same, so the client must go by the list.
    return compactJson(Json{{"txs", Json::array()}, {"tx_responses", std::move(responses)}, {"total", "0"}});
}

TEST(CosmosClient, historyMergesTheFourSearches)
{
    // The test account takes no part in this message as its minter, just as its recipient, which
    // is why the record is expected to read "ReceiveNFT". There is no code member, unlike in the
    // transfers.
    const Json mint = {{"height", "30"},
                       {"txhash", "MINT"},
                       {"tx",
                        {{"body",
                          {{"messages",
                            Json::array({{{"@type", "/norvale.assets.MsgMintNFT"},
                                          {"minter", "cosmos1bob"},
                                          {"recipient", "cosmos1me"},
                                          {"class_id", "art"},
                                          {"id", "1"}}})}}}}}};
    Node node([&](const HttpRequest &r) {
        // The query is decoded in full before it is compared, so the test checks its meaning and
        // not how the client escaped the quotes and the equals sign.
        const QString query = r.query().queryItemValue("query", QUrl::FullyDecoded);
        // SELF is found by this search and by the recipient search, since the account is on both
        // sides of it. The merged list must hold it once.
        if (query == "message.sender='cosmos1me'")
            return HttpResponse::json(200, txSearchReply(Json::array({txResponse(10, "OUT", kMe, kBob, "1000"),
                                                                     txResponse(5, "SELF", kMe, kMe, "20")})));
        if (query == "transfer.recipient='cosmos1me'")
            return HttpResponse::json(200, txSearchReply(Json::array({txResponse(20, "IN", kBob, kMe, "300"),
                                                                     txResponse(5, "SELF", kMe, kMe, "20")})));
        // This reply has no tx_responses member at all, which counts as no matches.
        if (query == "nft_sent.recipient='cosmos1me'")
            return HttpResponse::json(200, R"({"total":"0"})");
        if (query == "nft_minted.owner='cosmos1me'")
            return HttpResponse::json(200, txSearchReply(Json::array({mint})));
        return HttpResponse::json(400, R"({"message":"unexpected query"})");
    });
    const QList<TxRecord> records = waitTask(node.client->history(kMe));
    QStringList hashes;
    for (const TxRecord &r : records)
        hashes << r.txhash;
    // The order is by falling height over all searches together: 30, 20, 10, 5.
    EXPECT_EQ(hashes, (QStringList{"MINT", "IN", "OUT", "SELF"}));
    EXPECT_EQ(records[0].action, "ReceiveNFT");
    EXPECT_EQ(records[1].direction, TxDirection::received);
    EXPECT_EQ(records[2].direction, TxDirection::sent);
    EXPECT_EQ(records[3].direction, TxDirection::self);

    // One request for each search: history reads the first page of each and does not go on to
    // further ones.
    ASSERT_EQ(node.server.requests().size(), 4);
    for (const HttpRequest &r : node.server.requests()) {
        EXPECT_EQ(r.path(), "/cosmos/tx/v1beta1/txs");
        EXPECT_EQ(r.query().queryItemValue("limit"), "30");
        EXPECT_EQ(r.query().queryItemValue("page"), "1");
        EXPECT_EQ(r.query().queryItemValue("order_by"), "ORDER_BY_DESC");
    }
}

TEST(CosmosClient, historyNeedsOnlyTheBankSearches)
{
    // Makes a handler that fails the searches `fails` picks and answers the others, with one
    // outgoing transfer for the sender search. `fails` is captured by value because the handler
    // lives on after this lambda has returned.
    const auto nodeFailing = [](std::function<bool(const QString &)> fails) {
        return [fails](const HttpRequest &r) {
            const QString query = r.query().queryItemValue("query", QUrl::FullyDecoded);
            if (fails(query))
                return grpcError(500, 2, "unknown event");
            if (query.startsWith(QLatin1String("message.sender")))
                return HttpResponse::json(200, txSearchReply(Json::array({txResponse(10, "OUT", kMe, kBob, "1000")})));
            return HttpResponse::json(200, txSearchReply(Json::array()));
        };
    };

    // A node may not know the NFT events. Its error for those searches is dropped, and the
    // transfers are still listed.
    Node withoutNft(nodeFailing([](const QString &q) { return q.startsWith(QLatin1String("nft_")); }));
    const QList<TxRecord> records = waitTask(withoutNft.client->history(kMe));
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].txhash, "OUT");

    Node silentNft([](const HttpRequest &r) {
        if (r.query().queryItemValue("query", QUrl::FullyDecoded).startsWith(QLatin1String("nft_")))
            return HttpResponse::silence();
        return HttpResponse::json(200, txSearchReply(Json::array()));
    });
    // The silent NFT searches have to run into the timeout before history can finish. The timeout
    // is then tolerated just like an error reply.
    silentNft.client->setTimeout(200ms);
    EXPECT_TRUE(waitTask(silentNft.client->history(kMe)).isEmpty());

    // Either bank search failing fails the whole call with the node's words, since a list without
    // half of its transfers would look complete.
    for (const char *bank : {"message.sender", "transfer.recipient"}) {
        Node node(nodeFailing([bank](const QString &q) { return q.startsWith(QLatin1String(bank)); }));
        EXPECT_EQ(chainFailure(node.client->history(kMe)).message(), "unknown event") << bank;
    }
}

TEST(CosmosClient, valuesOfTheNodeInPathsArePercentEncoded)
{
    // A value that would climb out of its path, add a query or a fragment stays one segment.
    const QString hostile = QStringLiteral("../x?y=1#z/ü");
    // The two dots may stay, since without a raw slash after them they are no path step. The slash
    // becomes %2F, the question mark %3F, the equals sign %3D, the hash sign %23, and ü its two
    // UTF-8 bytes C3 BC.
    const QByteArray encoded = "..%2Fx%3Fy%3D1%23z%2F%C3%BC";
    // What the calls make of this reply does not matter; the test looks at the requests the server
    // recorded.
    Node node([](const HttpRequest &) { return HttpResponse::json(404, R"({"code":5,"message":"not found"})"); });
    const struct {
        // The calls return different types, so each is wrapped in a coroutine without a result to
        // fit one function type. The wrappers stay in the array while their tasks run, which keeps
        // their captures valid.
        std::function<QCoro::Task<void>()> call;
        QByteArray prefix;
    } cases[] = {
        {[&]() -> QCoro::Task<void> { co_await node.client->account(hostile); }, "/cosmos/auth/v1beta1/accounts/"},
        {[&]() -> QCoro::Task<void> { co_await node.client->balances(hostile); }, "/cosmos/bank/v1beta1/balances/"},
        {[&]() -> QCoro::Task<void> { co_await node.client->tx(hostile); }, "/cosmos/tx/v1beta1/txs/"},
        {[&]() -> QCoro::Task<void> { co_await node.client->identity(hostile); }, "/norvale/identity/v1/identity/"},
        {[&]() -> QCoro::Task<void> { co_await node.client->verifier(hostile); }, "/norvale/identity/v1/verifier/"},
        {[&]() -> QCoro::Task<void> { co_await node.client->classById(hostile); }, "/norvale/assets/v1/class/"},
        {[&]() -> QCoro::Task<void> { co_await node.client->nftsOwned(hostile); }, "/norvale/assets/v1/nfts-owned/"},
    };
    for (const auto &c : cases) {
        try {
            waitTask(c.call());
        } catch (const std::exception &) {
        }
        ASSERT_FALSE(node.server.requests().isEmpty());
        // The target is compared as it was sent, because the percent signs themselves are being
        // tested and decoding would hide them.
        const QByteArray target = node.server.requests().last().target;
        EXPECT_TRUE(target.startsWith(c.prefix + encoded)) << target.toStdString();
    }
    // Query values were encoded already: a denomination with "&" stays one parameter.
    try {
        waitTask(node.client->token(QStringLiteral("asset/a&b=c")));
    } catch (const std::exception &) {
    }
    // Left unencoded, the "&" would end the value at "asset/a" and start a second parameter named
    // b.
    EXPECT_EQ(node.server.requests().last().query().queryItemValue(QStringLiteral("denom"), QUrl::FullyDecoded),
              "asset/a&b=c");
}

TEST(CosmosClient, closingEndsPendingAndLaterRequests)
{
    Node node([](const HttpRequest &) { return HttpResponse::silence(); });
    // A QCoro task starts running when it is called, so both requests are already under way when
    // close() comes, although nothing has waited for them yet.
    QCoro::Task<QString> pending = node.client->chainId();
    QCoro::Task<std::optional<TxResult>> alsoPending = node.client->tx(QStringLiteral("AB"));
    node.client->close();
    EXPECT_THROW(waitTask(std::move(pending)), TransportError);
    EXPECT_THROW(waitTask(std::move(alsoPending)), TransportError);
    // A call made after close() must fail at once in the same way; the node is silent, so a
    // request that was really sent would end in a timeout.
    EXPECT_THROW(waitTask(node.client->balances(kMe)), TransportError);
}

TEST(CosmosClient, destroyingTheClientEndsItsCoroutines)
{
    // A request in flight.
    Node node([](const HttpRequest &) { return HttpResponse::silence(); });
    QCoro::Task<QList<TxRecord>> history = node.client->history(kMe);
    // The coroutine is suspended inside the client that goes away here. It has to be resumed with
    // an error: left alone it would never end, and carrying on as normal it would use a destroyed
    // object.
    node.client.reset();
    EXPECT_THROW(waitTask(std::move(history)), TransportError);

    // A confirmation wait between two polls: the transaction may still land, so the wait
    // ends with the confirmation text, never with one that reads as "not sent".
    Node polled([](const HttpRequest &) { return grpcError(404, 5, "tx not found"); });
    polled.client->setPollInterval(50ms);
    QCoro::Task<TxResult> waiting = polled.client->waitForTx(QStringLiteral("AB"));
    polled.client.reset();
    // A TransportError like the one above could lead a user to send the same transfer twice.
    EXPECT_EQ(chainFailure(std::move(waiting)).message(), CosmosClient::notConfirmedText());
}

} // namespace

namespace qelt {
namespace {

// Besides its bytes, a reply is bounded in nesting and in the values it holds; a large
// reply within the bounds is decoded (off the event loop's thread) like a small one.
TEST(CosmosClient, repliesAreBoundedInDepthAndValues)
{
    // A depth of 2 gives {"a":[[]]}. The object around the arrays adds one more level to the
    // nesting.
    const auto nested = [](int depth) {
        return "{\"a\":" + QByteArray(depth, '[') + QByteArray(depth, ']') + "}";
    };
    EXPECT_NO_THROW(CosmosClient::decode(200, "application/json", nested(20)));
    EXPECT_THROW(CosmosClient::decode(200, "application/json", nested(CosmosClient::kMaxReplyDepth + 5)), MalformedReply);
    // At this depth, code that calls itself once per level could exhaust the stack, so the bound
    // has to act before the whole structure is built or walked.
    EXPECT_THROW(CosmosClient::decode(200, "application/json", nested(200000)), MalformedReply);

    // One zero here and kMaxReplyValues more from the loop make one value too many, whether or not
    // the object and the array are counted as values too.
    QByteArray many = "{\"a\":[0";
    for (qsizetype i = 0; i < CosmosClient::kMaxReplyValues; ++i)
        many += ",0";
    many += "]}";
    EXPECT_THROW(CosmosClient::decode(200, "application/json", many), MalformedReply);

    // 12,000 coins (about 500 kB): past the size decoded at once, within the bounds.
    QByteArray large = R"({"balances":[)";
    // Each denomination gets its own number, because equal ones would fall together in the map and
    // spoil the count of 12,000.
    for (int i = 0; i < 12000; ++i)
        large += (i ? "," : "") + QByteArray(R"({"denom":"asset/cosmos1x/t)") + QByteArray::number(i) + R"(","amount":"7"})";
    large += "]}";
    Node node([large](const HttpRequest &) { return HttpResponse::json(200, large); });
    const QMap<QString, BigInt> balances = waitTask(node.client->balances(kMe));
    EXPECT_EQ(balances.size(), 12000);
    // The last entry is looked up to show that the reply was read to its end.
    EXPECT_EQ(balances.value(QStringLiteral("asset/cosmos1x/t11999")), BigInt(7));
}

} // namespace
} // namespace qelt
