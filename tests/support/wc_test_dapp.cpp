/*
 * Plays the proposing side of a WalletConnect session over a relay connection. Deliveries are
 * opened with the key kept for their topic and appended to one list, which the waiting coroutines
 * search from its start. Outgoing peer messages are sealed by topic too. connect() has to come
 * before approval(), which derives the session key and sets the topic that requests, pings and the
 * disconnect are published on.
 */
#include "support/wc_test_dapp.h"

#include "core/bytes.h"
#include "core/crypto.h"
#include "core/errors.h"
#include "core/walletconnect/pairing_uri.h"
#include "core/walletconnect/relay_rpc.h"
#include "wallet/walletconnect_service.h"

#include <QDateTime>

#include <QCoro/QCoroSignal>

namespace qelt::testing {

namespace {
qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}
} // namespace

WcTestDapp::WcTestDapp(const QUrl &relayUrl, QString name, QObject *parent)
    : QObject(parent)
    , m_relay(new RelayConnection(relayUrl, QString(32, QLatin1Char('0')), crypto::randomBytes(32), this))
    , m_name(std::move(name))
    , m_keys(wc::generateKeyPair())
{
    // Qualified because the class has its own connect(), which hides QObject's. The handler is
    // attached before the relay opens, so that no delivery can come before it.
    QObject::connect(m_relay, &RelayConnection::delivered, this, &WcTestDapp::onDelivered);
    m_relay->open();
}

WcTestDapp::~WcTestDapp() = default;

void WcTestDapp::onDelivered(const QString &topic, const QByteArray &message)
{
    // Without a key for the topic the message can't be opened, so it is dropped. Keys must
    // therefore be stored before anything can arrive on their topic.
    if (!m_symKeys.contains(topic))
        return;
    // A message that can't be opened or parsed is skipped here, because an exception must not
    // leave a slot called by Qt.
    try {
        const QByteArray plain = wc::openEnvelope(wc::parseEnvelope(message), m_symKeys.value(topic));
        Json j = Json::parse(plain.toStdString());
        // The topic is not part of the peer message; it is added so that matchers can tell the
        // pairing topic from the session topic. It also makes sure that each stored message is a
        // JSON object, which the value() calls of the matchers need.
        j["_topic"] = toStd(topic);
        // Stored before the signal, since a woken waitFor() looks in the list for the message.
        m_received.append(j);
        Q_EMIT messageReceived();
    } catch (const std::exception &) {
    }
}

// Messages stay in the list after a match, so the oldest match wins and the same call made twice
// gives the same message.
QCoro::Task<Json> WcTestDapp::waitFor(std::function<bool(const Json &)> match)
{
    for (int i = 0;; ++i) {
        // The list is searched before the first wait, so a message that came in before the call is
        // found as well.
        for (const Json &j : m_received)
            if (match(j))
                co_return j;
        // The 20 seconds start anew with each message received, matching or not, so the whole wait
        // can last longer.
        const auto got = co_await qCoro(this, &WcTestDapp::messageReceived, std::chrono::seconds(20));
        if (!got)
            throw StateError(QStringLiteral("The test dApp waited in vain."));
    }
}

// The topic must already have its key in m_symKeys. Arguments are taken by value because the
// coroutine can outlive the caller's strings while it is suspended.
QCoro::Task<> WcTestDapp::publish(QString topic, QByteArray plaintext, qint64 tag, qint64 ttl)
{
    co_await m_relay->call(QStringLiteral("irn_publish"),
                           wc::publishParams(topic, wc::sealType0(m_symKeys.value(topic), plaintext), {ttl, tag, true, {}}));
}

QCoro::Task<QString> WcTestDapp::connect(Json optionalNamespaces, Json requiredNamespaces)
{
    const SecureBytes key = crypto::randomBytes(32);
    m_pairingTopic = wc::topicOf(key);
    // Kept before the proposal goes out, so that the wallet's answer on the pairing topic can be
    // opened.
    m_symKeys.insert(m_pairingTopic, key);
    m_proposalId = m_ids.next(nowMs());
    // In whole seconds, five minutes ahead: 1700000000999 ms becomes 1700000000 s, plus 300 gives
    // 1700000300. The proposal and the link carry the same value.
    const qint64 expiry = nowMs() / 1000 + 300;
    Json params = Json::object();
    params["requiredNamespaces"] = requiredNamespaces;
    params["optionalNamespaces"] = optionalNamespaces;
    params["relays"] = Json::array({Json{{"protocol", "irn"}}});
    params["proposer"] = Json{{"publicKey", toStd(toHex(m_keys.publicKey))},
                              {"metadata",
                               {{"name", toStd(m_name)},
                                {"description", "A dApp of the tests"},
                                {"url", "https://dapp.example/app"},
                                {"icons", Json::array({"http://dapp.example/icon.png"})}}}};
    params["expiryTimestamp"] = expiry;
    params["pairingTopic"] = toStd(m_pairingTopic);
    params["id"] = m_proposalId;
    // Sealed here and not through publish(), because the proposal travels inside the
    // wc_proposeSession call.
    const QByteArray sealed =
        wc::sealType0(key, wc::peerRequest(m_proposalId, QStringLiteral("wc_sessionPropose"), params));
    co_await m_relay->call(QStringLiteral("wc_proposeSession"),
                           Json{{"pairingTopic", toStd(m_pairingTopic)},
                                {"sessionProposal", sealed.toStdString()},
                                {"ttl", 300},
                                {"correlationId", m_proposalId}});
    co_return wc::pairingUriText(m_pairingTopic, key, expiry);
}

QCoro::Task<Json> WcTestDapp::approval()
{
    // A message without an id yields null, which never equals the proposal's number.
    const Json answer = co_await waitFor([this](const Json &j) { return j.value("id", Json()) == m_proposalId; });
    if (answer.contains("error"))
        co_return answer["error"];
    const QByteArray responder = fromHex(fromStd(answer["result"]["responderPublicKey"].get<std::string>()));
    // The wallet derives the same key from its private key and our public key, so both sides
    // arrive at the same topic without sending either.
    const SecureBytes sessionKey = wc::deriveSymKey(m_keys.privateKey, responder);
    m_sessionTopic = wc::topicOf(sessionKey);
    // Must come before the subscription: the relay may push the waiting settlement at once, and
    // onDelivered() drops topics without a key.
    m_symKeys.insert(m_sessionTopic, sessionKey);
    co_await m_relay->call(QStringLiteral("irn_subscribe"), wc::subscribeParams(m_sessionTopic));
    const Json settle = co_await waitFor([this](const Json &j) {
        return j.value("method", Json()) == "wc_sessionSettle" && j["_topic"] == toStd(m_sessionTopic);
    });
    // The acknowledgement carries the id of the settlement it answers.
    co_await publish(m_sessionTopic, wc::peerResult(settle["id"], true), 1103, 300);
    co_return settle["params"];
}

QCoro::Task<qint64> WcTestDapp::sendRequest(QString chainId, QString method, Json params, qint64 expiryTimestamp)
{
    const qint64 id = m_ids.next(nowMs());
    Json request = Json{{"method", toStd(method)}, {"params", params}};
    // Zero stands for five minutes from now; another value is passed on as it is, even one in the
    // past.
    request["expiryTimestamp"] = expiryTimestamp ? expiryTimestamp : nowMs() / 1000 + 300;
    co_await publish(m_sessionTopic,
                     wc::peerRequest(id, QStringLiteral("wc_sessionRequest"),
                                     Json{{"request", request}, {"chainId", toStd(chainId)}}),
                     1108, 300);
    co_return id;
}

QCoro::Task<Json> WcTestDapp::answerTo(qint64 id)
{
    // Answers carry no method. Checking that keeps out a request of the wallet that happens to
    // have the same id.
    co_return co_await waitFor([id](const Json &j) { return !j.contains("method") && j.value("id", Json()) == id; });
}

QCoro::Task<Json> WcTestDapp::request(QString chainId, QString method, Json params, qint64 expiryTimestamp)
{
    const qint64 id = co_await sendRequest(chainId, method, params, expiryTimestamp);
    // An answer that arrives before this wait begins is not lost, as waitFor() also looks at
    // earlier messages.
    co_return co_await answerTo(id);
}

QCoro::Task<Json> WcTestDapp::ping()
{
    const qint64 id = m_ids.next(nowMs());
    co_await publish(m_sessionTopic, wc::peerRequest(id, QStringLiteral("wc_sessionPing"), Json::object()), 1114, 86400);
    co_return co_await answerTo(id);
}

// Ends once the relay has answered the publish, without waiting for the wallet. The session topic
// and its key are kept.
QCoro::Task<> WcTestDapp::disconnect()
{
    co_await publish(m_sessionTopic,
                     wc::peerRequest(m_ids.next(nowMs()), QStringLiteral("wc_sessionDelete"),
                                     Json{{"message", "User disconnected."}, {"code", 6000}}),
                     1112, 86400);
}

QCoro::Task<Json> WcTestDapp::waitForRequest(QString method)
{
    co_return co_await waitFor([method](const Json &j) { return j.value("method", Json()) == toStd(method); });
}

} // namespace qelt::testing
