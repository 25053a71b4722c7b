// The wallet's WalletConnect service against the unmodified WalletConnect SDK
// (@walletconnect/sign-client, pinned in package-lock.json) as the dApp, over the test
// relay on 127.0.0.1. walletconnect_dapp.mjs drives the SDK and verifies the wallet's
// signatures with CosmJS.

#include "support/wc_wallet_fixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>

#include "support/wait_task.h"

#include <gtest/gtest.h>

using namespace qelt;
using namespace qelt::testing;

namespace {

// The SDK dApp in a Node process: commands in, answers out, one JSON object per line.
class SdkDapp {
public:
    explicit SdkDapp(const QUrl &relayUrl)
    {
        m_node.setWorkingDirectory(QStringLiteral(QELT_INTEROP_DIR));
        m_node.setProcessChannelMode(QProcess::SeparateChannels);
        m_node.start(QStringLiteral(QELT_NODE), {QStringLiteral("walletconnect_dapp.mjs"), relayUrl.toString()});
        m_ready = m_node.waitForStarted(10000) && !next([](const Json &j) { return j.contains("ready"); }).is_null();
    }
    ~SdkDapp()
    {
        m_node.kill();
        m_node.waitForFinished(3000);
    }
    bool ready() const { return m_ready; }

    void send(const Json &command) { m_node.write(QByteArray::fromStdString(command.dump() + "\n")); }
    // The next line that matches; null when none came in time. Lines of failures and of
    // contacts outside the loopback fail the test.
    Json next(const std::function<bool(const Json &)> &match, int ms = 60000)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            for (qsizetype i = 0; i < m_lines.size(); ++i) {
                if (match(m_lines[i]))
                    return m_lines.takeAt(i);
            }
            QTest::qWait(20);
            while (m_node.canReadLine()) {
                const Json j = Json::parse(m_node.readLine().toStdString(), nullptr, false);
                if (j.is_discarded())
                    continue;
                EXPECT_FALSE(j.contains("failure")) << j.dump();
                EXPECT_FALSE(j.contains("offline")) << j.dump();
                m_lines.append(j);
            }
        }
        ADD_FAILURE() << "no answer from the SDK dApp; stderr: " << m_node.readAllStandardError().toStdString();
        return Json();
    }
    Json command(const Json &c, const char *answerKey)
    {
        send(c);
        return next([&](const Json &j) { return j.contains(answerKey) || j.contains("error") || j.contains("failure"); });
    }

private:
    QProcess m_node;
    QList<Json> m_lines;
    bool m_ready = false;
};

class WalletConnectSdkTest : public WalletConnectWalletTest {
protected:
    Json namespaces(const QString &chain) const
    {
        return Json{{"cosmos",
                     {{"chains", Json::array({toStd(chain)})},
                      {"methods", Json::array({"cosmos_getAccounts", "cosmos_signDirect", "cosmos_signAmino"})},
                      {"events", Json::array()}}}};
    }

    // The dApp connects; the wallet pairs and answers the proposal it gets.
    Json connect(SdkDapp &dapp, bool approve)
    {
        QSignalSpy proposals(service.get(), &WalletConnectService::proposalArrived);
        dapp.send(Json{{"cmd", "connect"}, {"namespaces", namespaces(caip2)}});
        const Json uri = dapp.next([](const Json &j) { return j.contains("uri"); });
        if (uri.is_null())
            return Json();
        waitTask(service->pair(fromStd(uri["uri"].get<std::string>())));
        EXPECT_TRUE(qelt::testing::waitUntil([&] { return proposals.count() == 1; }, 20000));
        if (proposals.isEmpty())
            return Json();
        const WcProposal p = proposals.first().first().value<WcProposal>();
        EXPECT_EQ(p.proposer.name, QStringLiteral("Interop dApp"));
        EXPECT_EQ(service->whyUnsupported(p), std::nullopt);
        if (approve)
            waitTask(service->approve(p));
        else
            waitTask(service->reject(p, QStringLiteral("User rejected")));
        return dapp.next([](const Json &j) { return j.contains("approved") || j.contains("rejected"); });
    }

    // Approves the next signing request the service queues, as the user would.
    void approveNextRequest(QSignalSpy &requests, int count)
    {
        ASSERT_TRUE(qelt::testing::waitUntil([&] { return requests.count() == count; }, 30000));
        const WcRequest r = requests.at(count - 1).first().value<WcRequest>();
        const auto [sign, summary] = service->prepare(r);
        EXPECT_FALSE(summary.messages.isEmpty());
        waitTask(service->respond(r, sign()));
    }
};

} // namespace

TEST_F(WalletConnectSdkTest, SessionWithTheSdkDapp)
{
    SdkDapp dapp(relay.url());
    ASSERT_TRUE(dapp.ready());

    // A rejected proposal reaches the SDK as its error.
    const Json rejected = connect(dapp, false);
    EXPECT_EQ(rejected["rejected"]["code"], 5000) << rejected.dump();

    const Json approved = connect(dapp, true);
    ASSERT_TRUE(approved.contains("approved")) << approved.dump();
    EXPECT_EQ(approved["approved"]["cosmos"]["accounts"],
              Json::array({toStd(caip2 + QLatin1Char(':') + controller->address())}));
    const QString topic = fromStd(approved["topic"].get<std::string>());

    const Json accounts = dapp.command(Json{{"cmd", "request"}, {"chainId", toStd(caip2)},
                                            {"method", "cosmos_getAccounts"}, {"params", Json::object()}},
                                       "result");
    EXPECT_EQ(accounts["result"][0]["address"], toStd(controller->address()));
    EXPECT_EQ(accounts["result"][0]["algo"], "secp256k1");

    QSignalSpy requests(service.get(), &WalletConnectService::requestArrived);
    dapp.send(Json{{"cmd", "signDirect"}, {"chainId", toStd(caip2)}, {"memo", "interop <direct> & more"}});
    approveNextRequest(requests, 1);
    EXPECT_EQ(dapp.next([](const Json &j) { return j.contains("verified") || j.contains("error"); })["verified"], true);

    dapp.send(Json{{"cmd", "signAmino"}, {"chainId", toStd(caip2)}, {"memo", "interop <amino> & more"}});
    approveNextRequest(requests, 2);
    EXPECT_EQ(dapp.next([](const Json &j) { return j.contains("verified") || j.contains("error"); })["verified"], true);

    // A sign document for another chain is refused with its reason, never shown.
    dapp.send(Json{{"cmd", "signDirect"}, {"chainId", toStd(caip2)}, {"signChainId", "cosmoshub-4"}});
    ASSERT_TRUE(qelt::testing::waitUntil([&] { return requests.count() == 3; }, 30000));
    const WcRequest other = requests.at(2).first().value<WcRequest>();
    try {
        service->prepare(other);
        ADD_FAILURE() << "prepared";
    } catch (const SignRequestException &e) {
        waitTask(service->rejectRequest(other, e.message()));
    }
    const Json refusal = dapp.next([](const Json &j) { return j.contains("error"); });
    EXPECT_EQ(refusal["error"]["code"], 4001);
    EXPECT_EQ(fromStd(refusal["error"]["message"].get<std::string>()),
              QStringLiteral("The app asked to sign for chain \"cosmoshub-4\", but this wallet is on \"%1\".")
                  .arg(devnet->chainId()));

    EXPECT_EQ(dapp.command(Json{{"cmd", "ping"}}, "pinged")["pinged"], true);

    // The wallet restarts and keeps the session: the next request is answered.
    restartService();
    ASSERT_EQ(service->sessions().size(), 1);
    EXPECT_EQ(service->sessions().first().topic, topic);
    QSignalSpy afterRestart(service.get(), &WalletConnectService::requestArrived);
    dapp.send(Json{{"cmd", "signAmino"}, {"chainId", toStd(caip2)}, {"memo", "after restart"}});
    approveNextRequest(afterRestart, 1);
    EXPECT_EQ(dapp.next([](const Json &j) { return j.contains("verified") || j.contains("error"); })["verified"], true);

    // The wallet disconnects: the SDK sees the session deleted.
    waitTask(service->disconnect(topic));
    EXPECT_EQ(dapp.next([](const Json &j) { return j.contains("event"); })["event"], "session_delete");
    EXPECT_TRUE(service->sessions().isEmpty());
}

TEST_F(WalletConnectSdkTest, TheSdkDappDisconnects)
{
    SdkDapp dapp(relay.url());
    ASSERT_TRUE(dapp.ready());
    ASSERT_TRUE(connect(dapp, true).contains("approved"));
    ASSERT_EQ(service->sessions().size(), 1);
    QSignalSpy notices(service.get(), &WalletConnectService::notice);
    EXPECT_EQ(dapp.command(Json{{"cmd", "disconnect"}}, "disconnected")["disconnected"], true);
    ASSERT_TRUE(qelt::testing::waitUntil([&] { return service->sessions().isEmpty(); }, 20000));
    EXPECT_EQ(notices.count(), 1);
    // Every response the wallet published kept a numeric id and "jsonrpc": checked by the
    // SDK, which drops anything else; the relay saw only 2.0 frames from both sides.
    for (const auto &f : relay.log())
        EXPECT_EQ(f.frame.value("jsonrpc", Json()), "2.0") << f.frame.dump();
}
