// The wallet's WalletConnect service against the unmodified WalletConnect SDK
// (@walletconnect/sign-client, pinned in package-lock.json) as the dApp, over the strict
// relay on 127.0.0.1 (wc_relay.mjs on Node's HTTP server and `ws`). walletconnect_dapp.mjs
// drives the SDK and verifies the wallet's signatures with CosmJS.

#include "host/services/profile_instance.h"
#include "support/wc_wallet_fixture.h"
#include "wc_node_relay.h"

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
    QUrl relayUrl() const override { return strictRelay.url(); }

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

    // The strict relay starts before the fixture's wallet does.
    NodeWcRelay strictRelay;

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
    ASSERT_TRUE(strictRelay.ready());
    SdkDapp dapp(strictRelay.url());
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
    ASSERT_TRUE(strictRelay.ready());
    SdkDapp dapp(strictRelay.url());
    ASSERT_TRUE(dapp.ready());
    ASSERT_TRUE(connect(dapp, true).contains("approved"));
    ASSERT_EQ(service->sessions().size(), 1);
    QSignalSpy notices(service.get(), &WalletConnectService::notice);
    EXPECT_EQ(dapp.command(Json{{"cmd", "disconnect"}}, "disconnected")["disconnected"], true);
    ASSERT_TRUE(qelt::testing::waitUntil([&] { return service->sessions().isEmpty(); }, 20000));
    EXPECT_EQ(notices.count(), 1);
    // Every response the wallet published kept a numeric id and "jsonrpc": checked by the
    // SDK, which drops anything else; the relay saw only 2.0 frames from both sides.
    const QList<Json> frames = strictRelay.frames();
    EXPECT_FALSE(frames.isEmpty());
    for (const Json &f : frames)
        EXPECT_EQ(f["frame"].value("jsonrpc", Json()), "2.0") << f.dump();
    // Node's HTTP server took every upgrade of both sides.
    EXPECT_TRUE(strictRelay.rejected().isEmpty());
}

TEST_F(WalletConnectSdkTest, AnAnswerApprovedDuringARelayOutageArrivesAfterIt)
{
    using namespace std::chrono_literals;
    ASSERT_TRUE(strictRelay.ready());
    SdkDapp dapp(strictRelay.url());
    ASSERT_TRUE(dapp.ready());
    ASSERT_TRUE(connect(dapp, true).contains("approved"));

    QSignalSpy requests(service.get(), &WalletConnectService::requestArrived);
    dapp.send(Json{{"cmd", "signAmino"}, {"chainId", toStd(caip2)}, {"memo", "through an outage"}, {"timeoutMs", 240000}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests.count() == 1; }, 30000));
    const WcRequest r = requests.first().first().value<WcRequest>();

    // The relay goes away for longer than a relay call waits (30 s); the user approves
    // meanwhile. The answer stays with the session and goes out once the relay is back.
    strictRelay.down();
    QElapsedTimer outage;
    outage.start();
    QTest::qWait(500);
    EXPECT_FALSE(service->relay()->isOpen());
    waitTask(service->respond(r, service->prepare(r).first()), 60s);
    while (outage.elapsed() < 33000)
        QTest::qWait(100);
    strictRelay.up();
    const Json answer = dapp.next([](const Json &j) { return j.contains("verified") || j.contains("error"); }, 180000);
    EXPECT_EQ(answer["verified"], true) << answer.dump();
    // The wallet published it again after the outage.
    int published = 0;
    for (const Json &f : strictRelay.frames())
        if (f["frame"].value("method", Json()) == "irn_publish" && f["frame"]["params"].value("tag", 0) == 1109)
            ++published;
    EXPECT_GE(published, 1);
}

TEST_F(WalletConnectSdkTest, ALinkGivenToASecondStartPairs)
{
    ASSERT_TRUE(strictRelay.ready());
    SdkDapp dapp(strictRelay.url());
    ASSERT_TRUE(dapp.ready());
    // This wallet is the running one of its profile.
    const QString profile = QStringLiteral("interop-%1").arg(QCoreApplication::applicationPid());
    ProfileInstance instance(profile, {});
    ASSERT_TRUE(instance.listen());
    service->followLinks(&instance);
    QSignalSpy raised(&instance, &ProfileInstance::raiseRequested);
    QSignalSpy proposals(service.get(), &WalletConnectService::proposalArrived);

    dapp.send(Json{{"cmd", "connect"}, {"namespaces", namespaces(caip2)}});
    const Json uri = dapp.next([](const Json &j) { return j.contains("uri"); });
    ASSERT_TRUE(uri.is_object());

    // The program started again with the link, as a browser's "Open in wallet" does, and
    // without any display: it hands the link over and ends at once with 0.
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(QELT_WALLET_PROGRAM),
                 {QStringLiteral("--profile"), profile, fromStd(uri["uri"].get<std::string>())});
    // The running wallet answers from this event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 30000))
        << "the second start kept running";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(raised.count(), 1);

    ASSERT_TRUE(QTest::qWaitFor([&] { return proposals.count() == 1; }, 20000));
    const WcProposal p = proposals.first().first().value<WcProposal>();
    EXPECT_EQ(p.proposer.name, QStringLiteral("Interop dApp"));
    waitTask(service->approve(p));
    const Json approved = dapp.next([](const Json &j) { return j.contains("approved") || j.contains("rejected"); });
    EXPECT_TRUE(approved.contains("approved")) << approved.dump();
}
