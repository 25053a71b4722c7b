// The wallet's WalletConnect service against a dApp made of the protocol pieces, over the
// test relay on 127.0.0.1, with the controller on a devnet: pairing, approval and
// rejection, the requests it answers by itself and those it queues, what it refuses
// before showing, expiry, disconnection from both sides, reconnection and restart.

#include "core/keys.h"
#include "support/wc_test_dapp.h"
#include "support/wc_wallet_fixture.h"

#include "core/crypto.h"
#include "core/walletconnect/pairing_uri.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>

#include "support/wait_task.h"

#include <gtest/gtest.h>

using namespace qelt;
using namespace qelt::testing;
using namespace std::chrono_literals;

namespace {

// The long default is for conditions that need a message to travel through the relay and be
// handled on the other side.
bool waitLong(const std::function<bool()> &done, int ms = 20000)
{
    return qelt::testing::waitUntil(done, ms);
}

Json cosmosNamespace(const QString &chain, QStringList methods)
{
    // Started as an array, so that an empty list of methods is written as [] and not as null.
    Json m = Json::array();
    for (const QString &s : methods)
        m.push_back(toStd(s));
    return Json{{"cosmos", {{"chains", Json::array({toStd(chain)})}, {"methods", m}, {"events", Json::array()}}}};
}

// Puts a dApp on the fixture's relay. A session comes about in three steps: propose() pairs and
// returns the queued proposal, the service approves it, and the dApp's approval() returns what was
// settled.
class WalletConnectServiceTest : public WalletConnectWalletTest {
protected:
    void SetUp() override
    {
        WalletConnectWalletTest::SetUp();
        // Needs the relay's address, so the base class has to be set up first.
        dapp = std::make_unique<WcTestDapp>(relay.url());
    }
    void TearDown() override
    {
        // The dApp goes before the relay it is connected to.
        dapp.reset();
        WalletConnectWalletTest::TearDown();
    }

    // Pairs the dApp and gives the proposal the service queued.
    WcProposal propose(const Json &optional, const Json &required = Json::object())
    {
        // The spy has to exist before pairing, or a proposal arriving meanwhile would be missed.
        QSignalSpy proposals(service.get(), &WalletConnectService::proposalArrived);
        const QString uri = waitTask(dapp->connect(optional, required));
        waitTask(service->pair(uri));
        EXPECT_TRUE(waitLong([&] { return proposals.count() == 1; }));
        // After a timeout the list is empty and first() would not be allowed; an empty proposal
        // lets the failed expectation above be reported.
        return proposals.isEmpty() ? WcProposal() : proposals.first().first().value<WcProposal>();
    }

    // A session approved with these methods; gives the settlement's params.
    Json connectSession(QStringList methods)
    {
        const WcProposal p = propose(cosmosNamespace(caip2, methods));
        EXPECT_EQ(service->whyUnsupported(p), std::nullopt);
        waitTask(service->approve(p));
        // Gives the settlement after an approval; after a rejection the same call gives the error.
        return waitTask(dapp->approval());
    }

    Json aminoParams() const
    {
        // Nothing signed from this is broadcast, so account number and sequence can be 0 and the
        // message list empty. Fee and memo are there to be found again in the summary.
        return Json{{"signerAddress", toStd(controller->address())},
                    {"signDoc",
                     {{"chain_id", toStd(devnet->chainId())},
                      {"account_number", "0"},
                      {"sequence", "0"},
                      {"fee", {{"amount", Json::array({{{"denom", "qelm"}, {"amount", "250"}}})}, {"gas", "200000"}}},
                      {"msgs", Json::array()},
                      {"memo", "hi"}}}};
    }

    std::unique_ptr<WcTestDapp> dapp;
};

} // namespace

TEST_F(WalletConnectServiceTest, ApprovedSessionAnswersAndRefusesRequests)
{
    // Asks for one method the wallet does not have, and for the other two in the opposite of the
    // wallet's order, so both the filtering and the sorting show in the settlement.
    const Json settle = connectSession({QStringLiteral("cosmos_signAmino"), QStringLiteral("cosmos_getAccounts"),
                                        QStringLiteral("eth_sign")});
    // Only the supported methods that were asked for, in the wallet's order.
    EXPECT_EQ(settle["namespaces"]["cosmos"]["methods"], Json::array({"cosmos_getAccounts", "cosmos_signAmino"}));
    // An account is named by its chain and address together, joined by a colon.
    EXPECT_EQ(settle["namespaces"]["cosmos"]["accounts"],
              Json::array({toStd(caip2 + QLatin1Char(':') + controller->address())}));
    EXPECT_EQ(settle["namespaces"]["cosmos"]["events"], Json::array());
    // Seven days are 604800 seconds, so a session of a week passes with 4800 seconds to spare for
    // the time the test takes.
    EXPECT_GT(settle["expiry"].get<qint64>(), QDateTime::currentSecsSinceEpoch() + 600000);
    ASSERT_EQ(service->sessions().size(), 1);
    EXPECT_EQ(service->sessions().first().peer.name, QStringLiteral("Test dApp"));
    // The store is written once the dApp's acknowledgement is in, some time after the settlement,
    // so this has to wait.
    EXPECT_TRUE(waitLong([&] { return store.value(QStringLiteral("qelt.wc.sessions")).value_or("").contains("true"); }))
        << "the settlement is acknowledged and kept";

    QSignalSpy requests(service.get(), &WalletConnectService::requestArrived);
    // Accounts are answered without the user.
    const Json accounts = waitTask(dapp->request(caip2, QStringLiteral("cosmos_getAccounts"), Json::object()));
    EXPECT_EQ(accounts["result"][0]["address"], toStd(controller->address()));
    EXPECT_EQ(requests.count(), 0);

    // Refused before they are shown: a method and a chain not approved, an expired request.
    struct Refusal {
        // One request the service has to answer with an error by itself. The expiry is in seconds
        // since the epoch.
        QString chain;
        QString method;
        qint64 expiry;
        int code;
        QString message;
    };
    // cosmos_signDirect is a method the wallet can sign, but this session did not ask for it; what
    // counts is the session's own list.
    const QList<Refusal> refusals = {
        {caip2, QStringLiteral("cosmos_signDirect"), 0, 5101, QStringLiteral("The wallet does not support \"cosmos_signDirect\".")},
        {QStringLiteral("cosmos:cosmoshub-4"), QStringLiteral("cosmos_signAmino"), 0, 5100,
         QStringLiteral("The request is for cosmos:cosmoshub-4, not %1.").arg(caip2)},
        {caip2, QStringLiteral("cosmos_signAmino"), QDateTime::currentSecsSinceEpoch() - 1, 8000, QStringLiteral("Request expired.")},
    };
    for (const Refusal &r : refusals) {
        const Json answer = waitTask(dapp->request(r.chain, r.method, aminoParams(), r.expiry));
        EXPECT_EQ(answer["error"]["code"], r.code) << r.method.toStdString();
        EXPECT_EQ(fromStd(answer["error"]["message"].get<std::string>()), r.message);
    }
    // None of the three reached the user.
    EXPECT_EQ(requests.count(), 0);

    // A signing request waits for the user, then gets the signature.
    const qint64 id = waitTask(dapp->sendRequest(caip2, QStringLiteral("cosmos_signAmino"), aminoParams()));
    // Fatal on failure, because the next line takes the first entry.
    ASSERT_TRUE(waitLong([&] { return requests.count() == 1; }));
    const WcRequest request = requests.first().first().value<WcRequest>();
    ASSERT_TRUE(request.peer);
    EXPECT_EQ(request.peer->name, QStringLiteral("Test dApp"));
    // Preparing only checks the request and describes it; the signature is made when the returned
    // function is called.
    const auto [sign, summary] = service->prepare(request);
    // 250 qelm are shown as 0.25 Qelt, a thousand to one.
    EXPECT_EQ(summary.fee, QStringLiteral("0.25 Qelt"));
    EXPECT_EQ(summary.memo, QStringLiteral("hi"));
    waitTask(service->respond(request, sign()));
    const Json signed_ = waitTask(dapp->answerTo(id));
    // The document comes back exactly as it was sent, which the dApp needs to check the signature
    // against it.
    EXPECT_EQ(signed_["result"]["signed"], aminoParams()["signDoc"]);
    EXPECT_EQ(signed_["jsonrpc"], "2.0");
    // The id has to stay a number, as the dApp sent it, or the answer could not be matched to its
    // request.
    EXPECT_TRUE(signed_["id"].is_number_integer());

    EXPECT_EQ(waitTask(dapp->ping())["result"], true);

    // The dApp ends the session.
    QSignalSpy notices(service.get(), &WalletConnectService::notice);
    waitTask(dapp->disconnect());
    // The session leaves the list first and its key leaves the store later, hence the second wait
    // at the end.
    ASSERT_TRUE(waitLong([&] { return service->sessions().isEmpty(); }));
    EXPECT_EQ(notices.count(), 1);
    EXPECT_EQ(notices.first().first().toString(), QStringLiteral("A dApp disconnected."));
    EXPECT_TRUE(waitLong([&] { return !store.value(QStringLiteral("qelt.wc.keys")).value_or("").contains(dapp->sessionTopic()); }));
}

TEST_F(WalletConnectServiceTest, PrepareChecksInOrderAndNeverSignsLate)
{
    connectSession({QStringLiteral("cosmos_signAmino"), QStringLiteral("cosmos_signDirect"), QStringLiteral("cosmos_sign")});
    qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The clock reads `now` by reference, so moving the variable moves the service's time without
    // any waiting.
    service->setClock([&] { return now; });
    QSignalSpy requests(service.get(), &WalletConnectService::requestArrived);
    // Seconds, while `now` is in milliseconds: five minutes ahead.
    const qint64 expiry = now / 1000 + 300;
    const qint64 id = waitTask(dapp->sendRequest(caip2, QStringLiteral("cosmos_signAmino"), aminoParams(), expiry));
    ASSERT_TRUE(waitLong([&] { return requests.count() == 1; }));
    const WcRequest request = requests.first().first().value<WcRequest>();

    // Gives the refusal's text, or an empty text when prepare() accepts the request. The signing
    // function is dropped, so nothing is signed here.
    const auto failure = [&](WcRequest r) {
        try {
            service->prepare(r);
        } catch (const SignRequestException &e) {
            return e.message();
        }
        return QString();
    };
    // Each altered copy starts again from the good request and differs from it in one thing: the
    // chain, the method or the signer.
    WcRequest other = request;
    other.request.chainId = QStringLiteral("cosmos:other-1");
    EXPECT_EQ(failure(other), QStringLiteral("The request is for cosmos:other-1, not %1.").arg(caip2));
    other = request;
    // The dApp asked for this method when it connected, yet the wallet does not support it, so
    // asking was not enough to get it.
    other.request.method = QStringLiteral("cosmos_sign");
    EXPECT_EQ(failure(other), QStringLiteral("The wallet does not support \"cosmos_sign\"."));
    other = request;
    other.request.params["signerAddress"] = "cosmos1zg69v7ys40x77y352eufp27daufrg4nc7ttlu0";
    EXPECT_EQ(failure(other), QStringLiteral("The app asked to sign for cosmos1zg69v7ys40x77y352eufp27daufrg4nc7ttlu0, which is not this wallet."));

    // Prepared in time, but the user answers after the expiry: nothing signed goes out.
    auto [sign, summary] = service->prepare(request);
    // 301 seconds on, one past the 300 the request was given, so it has expired whatever fraction
    // of a second `now` started with.
    now += 301000;
    // The signing function looks at the clock again when it is called; having been prepared in
    // time does not help.
    EXPECT_THROW(sign(), StateError);
    // A result already in hand is held back as well. The dApp is not left waiting: it gets the
    // expiry error checked below.
    EXPECT_THROW(waitTask(service->respond(request, Json::object())), StateError);
    const Json answer = waitTask(dapp->answerTo(id));
    EXPECT_EQ(answer["error"]["code"], 8000);
    EXPECT_EQ(failure(request), QStringLiteral("The request has expired."));
}

TEST_F(WalletConnectServiceTest, RejectionsReachTheDapp)
{
    const WcProposal p = propose(cosmosNamespace(caip2, {QStringLiteral("cosmos_signDirect")}));
    waitTask(service->reject(p, QStringLiteral("User rejected")));
    // For a rejected proposal approval() gives the error instead of a settlement.
    const Json error = waitTask(dapp->approval());
    EXPECT_EQ(error["code"], 5000);
    EXPECT_EQ(error["message"], "User rejected");
    EXPECT_TRUE(service->sessions().isEmpty());
    // The pairing of a rejected proposal is given up at the relay.
    EXPECT_TRUE(waitUntil([&] {
        // Looks through the relay's log. The defaults given to value() let frames without a method
        // or topic pass as no match instead of throwing.
        for (const auto &f : relay.log())
            if (f.frame.value("method", Json()) == "irn_unsubscribe" &&
                f.frame["params"].value("topic", Json()) == toStd(p.pairingTopic))
                return true;
        return false;
    }));

    // A signing request turned down by the user.
    dapp = std::make_unique<WcTestDapp>(relay.url());
    // Runs on a new dApp with a pairing of its own, since the rejected one has been given up.
    connectSession({QStringLiteral("cosmos_signAmino")});
    QSignalSpy requests(service.get(), &WalletConnectService::requestArrived);
    const qint64 id = waitTask(dapp->sendRequest(caip2, QStringLiteral("cosmos_signAmino"), aminoParams()));
    ASSERT_TRUE(waitLong([&] { return requests.count() == 1; }));
    waitTask(service->rejectRequest(requests.first().first().value<WcRequest>()));
    const Json answer = waitTask(dapp->answerTo(id));
    // Turning down a request has its own code, 4001; turning down a proposal above gave 5000.
    EXPECT_EQ(answer["error"]["code"], 4001);
    EXPECT_EQ(answer["error"]["message"], "User rejected the request");
}

TEST_F(WalletConnectServiceTest, UnsupportedProposals)
{
    const QString other = QStringLiteral("cosmos:cosmoshub-4");
    // The reason is the text shown for an unsupported proposal; no value means the wallet can
    // accept it.
    struct Case {
        const char *name;
        Json optional;
        Json required;
        std::optional<QString> reason;
    };
    // This chain among the optional ones is enough. It may also be the key itself, without a list
    // of chains. A single required chain that the wallet lacks spoils the proposal even with this
    // chain beside it, and an offer of other networks only is refused with a different text.
    const QList<Case> cases = {
        {"optional only", cosmosNamespace(caip2, {}), Json::object(), std::nullopt},
        {"required inline key", Json::object(),
         Json{{toStd(caip2), {{"methods", Json::array()}, {"events", Json::array()}}}}, std::nullopt},
        {"required with another chain", Json::object(),
         Json{{"cosmos", {{"chains", {toStd(caip2), toStd(other)}}, {"methods", Json::array()}, {"events", Json::array()}}}},
         QStringLiteral("The app requires %1. This wallet only supports %2 (norvale).").arg(other, caip2)},
        {"another network only", cosmosNamespace(other, {}), Json::object(),
         QStringLiteral("The app does not support the norvale network (%1).").arg(caip2)},
    };
    for (const Case &c : cases) {
        // A new dApp for each case, so that each proposal comes over a pairing of its own.
        dapp = std::make_unique<WcTestDapp>(relay.url());
        const WcProposal p = propose(c.optional, c.required);
        // Only the verdict is checked; the proposals are neither approved nor rejected.
        EXPECT_EQ(service->whyUnsupported(p), c.reason) << c.name;
    }
}

TEST_F(WalletConnectServiceTest, WalletDisconnectsAndTheRelayComesBack)
{
    connectSession({QStringLiteral("cosmos_signAmino")});
    // Every socket dropped right after the request is published: the wallet reconnects,
    // re-subscribes and answers once.
    relay.dropAfterPublishTag = 1108;
    QSignalSpy requests(service.get(), &WalletConnectService::requestArrived);
    const qint64 id = waitTask(dapp->sendRequest(caip2, QStringLiteral("cosmos_signAmino"), aminoParams()));
    ASSERT_TRUE(waitLong([&] { return requests.count() == 1; }));
    const WcRequest request = requests.first().first().value<WcRequest>();
    // `first` is the signing function in the pair that prepare() returns, so this signs at once
    // without looking at the summary.
    waitTask(service->respond(request, service->prepare(request).first()));
    EXPECT_TRUE(waitTask(dapp->answerTo(id)).contains("result"));
    // Gives a second delivery of the same request time to arrive; the count has to stay at 1.
    QTest::qWait(300);
    EXPECT_EQ(requests.count(), 1);

    // Copied beforehand, because the store is searched for it after the session has ended.
    const QString topic = dapp->sessionTopic();
    waitTask(service->disconnect(topic));
    // The dApp is told with a message of its own, so both sides drop the session.
    const Json del = waitTask(dapp->waitForRequest(QStringLiteral("wc_sessionDelete")));
    EXPECT_EQ(del["params"]["code"], 6000);
    EXPECT_EQ(del["params"]["message"], "User disconnected.");
    EXPECT_TRUE(service->sessions().isEmpty());
    // The list is already empty when disconnect() finishes; the stored copy may follow a little
    // later.
    EXPECT_TRUE(waitLong([&] { return !store.value(QStringLiteral("qelt.wc.sessions")).value_or("").contains(topic); }));
}

TEST_F(WalletConnectServiceTest, RestartKeepsTheSessionAndLegacyRelays)
{
    relay.legacyApproval = true;
    connectSession({QStringLiteral("cosmos_signAmino"), QStringLiteral("cosmos_getAccounts")});
    // Leaves time for the session to reach the store, from which the new service has to restore
    // it.
    QTest::qWait(200);
    // The wallet goes away; the request waits at the relay for it.
    controller->setWalletConnect(nullptr);
    // Destroyed only after the controller has let go of it, so the controller is not left with a
    // dangling pointer.
    service.reset();
    // Sending completes without the wallet, because it ends at the relay and does not wait for an
    // answer.
    const qint64 id = waitTask(dapp->sendRequest(caip2, QStringLiteral("cosmos_getAccounts"), Json::object()));
    restartService();
    ASSERT_TRUE(service->isStarted());
    ASSERT_EQ(service->sessions().size(), 1);
    EXPECT_EQ(service->sessions().first().topic, dapp->sessionTopic());
    // Needs no user, so the answer alone shows that the restored service kept the session's key
    // and fetched the waiting message.
    EXPECT_EQ(waitTask(dapp->answerTo(id))["result"][0]["address"], toStd(controller->address()));
}

TEST_F(WalletConnectServiceTest, LinksThatAreNotPairingLinks)
{
    try {
        // waitTask() passes on the exception of the task, so ADD_FAILURE() is reached only when
        // pairing succeeded.
        waitTask(service->pair(QStringLiteral("  https://dapp.example/connect ")));
        ADD_FAILURE();
    } catch (const FormatError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("That is not a WalletConnect link (it starts with \"wc:\")."));
    }
    // Starts like a pairing link, but the topic is too short and the key is missing.
    EXPECT_THROW(waitTask(service->pair(QStringLiteral("wc:abc@2?relay-protocol=irn"))), FormatError);
}

TEST_F(WalletConnectServiceTest, RelayAndProjectIdSettings)
{
    // Blanks around the id are dropped and capitals made small; what remains has to be 32 hex
    // digits.
    EXPECT_EQ(WalletConnectService::parseProjectId(QStringLiteral(" 0123456789ABCDEF0123456789abcdef ")),
              QStringLiteral("0123456789abcdef0123456789abcdef"));
    // In turn: nothing, 31 digits, 33 digits, a letter that is no hex digit, and a blank inside.
    // The last two have the right length, so counting characters is not enough.
    for (const char *bad : {"", "0123456789abcdef0123456789abcde", "0123456789abcdef0123456789abcdef0",
                            "0123456789abcdef0123456789abcdeg", "0123456789abcdef 0123456789abcde"})
        EXPECT_THROW(WalletConnectService::parseProjectId(QString::fromLatin1(bad)), FormatError) << bad;
    EXPECT_EQ(WalletConnectService::parseRelayUrl(QStringLiteral("wss://relay.example/v1")).path(), "/v1");
    // In turn: the wrong scheme, no host, no scheme, a port without a host, and a fragment.
    for (const char *bad : {"https://relay.example", "wss://", "relay.example", "ws://:80", "wss://relay.example/#x"})
        EXPECT_THROW(WalletConnectService::parseRelayUrl(QString::fromLatin1(bad)), FormatError) << bad;

    // A relay saved in the settings is used at once, and stays over a restart.
    WcTestRelay other;
    // Kept to show later that a refused setting changes nothing and that a reset leads back here.
    const QUrl firstRelay = relay.url();
    // The fixture's dApp stays on the first relay, beside the wallet.
    ASSERT_TRUE(waitUntil([&] { return relay.openSockets() == 2; }));
    // The wallet's socket and the dApp's.
    const int onFirst = 2;
    // Refused before anything is stored, so the relay in use stays the same.
    EXPECT_THROW(waitTask(service->saveRelaySetting(QStringLiteral("http://127.0.0.1:1"))), FormatError);
    EXPECT_EQ(service->relayUrl(), firstRelay);
    waitTask(service->saveRelaySetting(other.url().toString()));
    EXPECT_EQ(store.value(QStringLiteral("qelt.wc.relay")), std::optional<QString>(other.url().toString()));
    // One socket on the new relay and, below, one fewer on the old: the wallet has moved and does
    // not keep both connections.
    ASSERT_TRUE(waitUntil([&] { return service->isStarted() && other.openSockets() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return relay.openSockets() == onFirst - 1; }));
    restartService();
    // The new service was not told about this relay; it read it from the store.
    EXPECT_EQ(service->relayUrl(), other.url());
    EXPECT_TRUE(waitUntil([&] { return other.openSockets() == 1; }));
    // Reset: back to the build's relay.
    waitTask(service->saveRelaySetting(QString()));
    // An empty text removes the entry and does not store an empty one, so the default applies
    // again.
    EXPECT_EQ(store.value(QStringLiteral("qelt.wc.relay")), std::nullopt);
    EXPECT_EQ(service->relayUrl(), firstRelay);
    EXPECT_TRUE(waitUntil([&] { return service->isStarted() && relay.openSockets() == onFirst; }));

    // Without any project id WalletConnect does not try, and says what is missing.
    service->setDefaultProjectId(QString());
    EXPECT_EQ(service->projectId(), QString());
    EXPECT_TRUE(service->setupHint().contains(QStringLiteral("project id")));
    waitTask(service->saveProjectIdSetting(QStringLiteral("FEDCBA9876543210FEDCBA9876543210")));
    EXPECT_EQ(store.value(QStringLiteral("qelt.wc.projectId")),
              std::optional<QString>(QStringLiteral("fedcba9876543210fedcba9876543210")));
    EXPECT_EQ(service->setupHint(), QString());
    // Saving a valid id is enough to start the service; the test does not call start().
    EXPECT_TRUE(waitUntil([&] { return service->isStarted(); }));
    EXPECT_THROW(waitTask(service->saveProjectIdSetting(QStringLiteral("abc"))), FormatError);
    // Clearing the setting leaves no id at all, as the default is empty too, so the running
    // service stops.
    waitTask(service->saveProjectIdSetting(QString()));
    EXPECT_FALSE(service->isStarted());
    try {
        // A complete link that is valid for five more minutes, so the missing project id is the
        // only thing left to fail on.
        waitTask(service->pair(wc::pairingUriText(QString(64, QLatin1Char('a')), toSecure(QByteArray(32, 'b')),
                                              QDateTime::currentSecsSinceEpoch() + 300)));
        ADD_FAILURE();
    } catch (const StateError &e) {
        EXPECT_EQ(e.message(), service->setupHint());
    }
}

// The opening request of the relay connection, as a plain HTTP server reads it.
TEST(WalletConnectRelayConnection, OpeningRequestLineIsValidHttp)
{
    // With no path, with the bare root and with a longer path. The first matters most: an HTTP
    // request line cannot have an empty path, so "/" has to be sent for it.
    for (const QString &path : {QString(), QStringLiteral("/"), QStringLiteral("/relay/v1")}) {
        QTcpServer server;
        // Port 0 lets the system choose a free port, which serverPort() then tells.
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        const QUrl url(QStringLiteral("ws://127.0.0.1:%1%2").arg(server.serverPort()).arg(path));
        RelayConnection relay(url, QStringLiteral("0123456789abcdef0123456789abcdef"), crypto::randomBytes(32));
        // Only begins to connect. The server never answers the handshake, as the test needs no
        // more than the first line sent.
        relay.open();
        ASSERT_TRUE(waitUntil([&] { return server.hasPendingConnections(); }, 10000));
        QTcpSocket *socket = server.nextPendingConnection();
        ASSERT_TRUE(waitUntil([&] { return socket->canReadLine(); }, 10000));
        const QString line = QString::fromLatin1(socket->readLine()).trimmed();
        // The first group is the path, without blanks or a question mark; the second is the query
        // behind it.
        static const QRegularExpression requestLine(QStringLiteral("^GET (/[^ ?]*)\\?([^ ]+) HTTP/1\\.1$"));
        const QRegularExpressionMatch m = requestLine.match(line);
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();
        EXPECT_EQ(m.captured(1), path.isEmpty() ? QStringLiteral("/") : path);
        // The token's audience is the relay as configured.
        const QString token = QUrlQuery(m.captured(2)).queryItemValue(QStringLiteral("auth"));
        // The token has three parts separated by dots, and the middle one holds the claims in the
        // URL form of base64. The signature is not checked here.
        const Json claims = Json::parse(
            QByteArray::fromBase64(token.section(QLatin1Char('.'), 1, 1).toLatin1(), QByteArray::Base64UrlEncoding).toStdString());
        // Compared with the address exactly as configured: the "/" added to the request line for
        // an empty path must not appear in the audience.
        EXPECT_EQ(fromStd(claims["aud"].get<std::string>()), url.toString());
        EXPECT_EQ(QUrlQuery(m.captured(2)).queryItemValue(QStringLiteral("projectId")),
                  QStringLiteral("0123456789abcdef0123456789abcdef"));
    }
}

TEST(WalletConnectServiceStart, UnreachableRelaySetsLastErrorAndRetries)
{
    // Declared in the order of use, so the service is destroyed first and the store last.
    MemorySecureStore store;
    WalletController controller(store);
    auto settings = WalletConnectService::defaultSettings();
    // A local port on which nothing is expected to listen.
    settings.relayUrl = QUrl(QStringLiteral("ws://127.0.0.1:9"));
    settings.projectId = QStringLiteral("0123456789abcdef0123456789abcdef");
    // Keeps the attempt short even if the connection hangs instead of being refused.
    settings.connectTimeout = 1s;
    WalletConnectService service(controller, settings);
    QSignalSpy settled(&service, &WalletConnectService::startSettled);
    // Two starts at once share one attempt.
    service.start();
    // Comes while the first attempt is under way and joins it, so startSettled is emitted once for
    // both.
    service.start();
    ASSERT_TRUE(qelt::testing::waitUntil([&] { return settled.count() >= 1; }, 10000));
    // Time for a second signal to turn up, if the two starts had not shared an attempt.
    QTest::qWait(200);
    EXPECT_EQ(settled.count(), 1);
    EXPECT_FALSE(service.isStarted());
    EXPECT_EQ(service.lastError(),
              std::optional<QString>(QStringLiteral("WalletConnect could not start: The WalletConnect relay could not be reached.")));
    try {
        // The link is well formed, so pair() goes on to start the service again and fails with the
        // start's own error.
        waitTask(service.pair(QStringLiteral("wc:") + QString(64, QLatin1Char('a'))
                              + QStringLiteral("@2?relay-protocol=irn&symKey=") + QString(64, QLatin1Char('b'))));
        ADD_FAILURE();
    } catch (const StateError &e) {
        EXPECT_EQ(e.message(), *service.lastError());
    }
    // The second signal proves that pair() made a new attempt and did not just repeat the old
    // error.
    EXPECT_EQ(settled.count(), 2);
    // A link that is no pairing link says so, before any start is tried.
    try {
        waitTask(service.pair(QStringLiteral("wc:hello")));
        ADD_FAILURE();
    } catch (const FormatError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("The WalletConnect link is incomplete."));
    }
    // Still two: the link is read before the relay is tried, so a mistyped link is reported at
    // once even without a connection.
    EXPECT_EQ(settled.count(), 2);
}
