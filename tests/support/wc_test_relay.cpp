/*
 * Accepts WebSocket clients, keeps what they publish in a mailbox and pushes it to the topic's
 * subscribers other than the publisher. onFrame() answers each call and routes it; store() and
 * pushPending() both end in push(), which notes a delivery id for each frame sent. An
 * acknowledgement leads through that id back to the mailbox entry, so later subscriptions skip it.
 * Subscriptions and acknowledgements belong to the client id and not to the socket, so they
 * outlast a dropped connection. Mailbox entries are never removed, because deliveries refer to
 * them by index.
 */
#include "support/wc_test_relay.h"

#include "core/walletconnect/wc_crypto.h"

#include <QDateTime>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>

namespace qelt::testing {

namespace {

// The issuer of the auth token in the query of the upgrade request.
QString clientOf(const QUrl &url)
{
    const QString token = QUrlQuery(url).queryItemValue(QStringLiteral("auth"));
    const QStringList parts = token.split(QLatin1Char('.'));
    // A JWT has three parts split by dots, and the claims are in the middle one. An empty result
    // makes onConnection() turn the client away.
    if (parts.size() != 3)
        return {};
    const QByteArray payload =
        QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    // With exceptions off, bad JSON gives a discarded value, which the is_object() check below
    // refuses.
    const Json claims = Json::parse(payload.toStdString(), nullptr, false);
    if (!claims.is_object() || !claims.contains("iss") || !claims["iss"].is_string())
        return {};
    return fromStd(claims["iss"].get<std::string>());
}

Json answer(const Json &id, Json result)
{
    return Json{{"id", id}, {"jsonrpc", "2.0"}, {"result", std::move(result)}};
}

} // namespace

WcTestRelay::WcTestRelay(QObject *parent)
    : QObject(parent)
    , m_server(new QWebSocketServer(QStringLiteral("qelt-test-relay"), QWebSocketServer::NonSecureMode, this))
    , m_ping(new QTimer(this))
{
    // Port 0 lets the system choose a free port; url() reads the chosen one back from the server.
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QWebSocketServer::newConnection, this, &WcTestRelay::onConnection);
    m_ping->setInterval(10000);
    connect(m_ping, &QTimer::timeout, this, [this] {
        for (QWebSocket *s : m_sockets.keys())
            s->ping();
    });
    m_ping->start();
}

WcTestRelay::~WcTestRelay()
{
    for (QWebSocket *s : m_sockets.keys()) {
        // Detached first, because abort() can emit disconnected, whose handler would change
        // m_sockets and schedule the deletion a second time.
        s->disconnect(this);
        s->abort();
        s->deleteLater();
    }
}

QUrl WcTestRelay::url() const
{
    return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(m_server->serverPort()));
}

void WcTestRelay::dropAll()
{
    // keys() is a copy, so the disconnected handler may remove entries while the loop runs.
    // openSockets() falls only as each socket reports that it is disconnected.
    for (QWebSocket *s : m_sockets.keys())
        s->close();
}

// Gives the messages in the order they were stored, whether acknowledged or not.
QList<Json> WcTestRelay::publishedWithTag(qint64 tag) const
{
    QList<Json> out;
    for (const Stored &s : m_mailbox)
        if (s.tag == tag)
            out.append(Json{{"topic", toStd(s.topic)}, {"message", toStd(s.message)}, {"publisher", toStd(s.publisher)}});
    return out;
}

void WcTestRelay::onConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QWebSocket *socket = m_server->nextPendingConnection()) {
        const QString client = clientOf(socket->requestUrl());
        if (client.isEmpty()) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
            socket->deleteLater();
            continue;
        }
        m_sockets.insert(socket, client);
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString &text) { onFrame(socket, text); });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            // Only the socket is forgotten. The client's subscriptions stay, and a new socket with
            // the same issuer takes them up again.
            m_sockets.remove(socket);
            socket->deleteLater();
        });
    }
}

void WcTestRelay::send(QWebSocket *socket, const Json &frame)
{
    socket->sendTextMessage(fromStd(frame.dump()));
}

void WcTestRelay::subscribe(const QString &client, const QString &topic)
{
    // Topics form a set, so subscribing twice has no further effect.
    m_subscriptions[client].insert(topic);
}

void WcTestRelay::store(const QString &client, const QString &topic, const QString &message, qint64 tag)
{
    m_mailbox.append(Stored{topic, message, QDateTime::currentMSecsSinceEpoch(), tag, client, {}});
    const int index = int(m_mailbox.size()) - 1;
    // Without another subscriber the message just stays in the mailbox, until pushPending() finds
    // it for a client that subscribes later.
    for (auto it = m_subscriptions.cbegin(); it != m_subscriptions.cend(); ++it)
        if (it.key() != client && it.value().contains(topic))
            push(it.key(), index);
}

void WcTestRelay::pushPending(const QString &client, const QString &topic)
{
    for (int i = 0; i < m_mailbox.size(); ++i) {
        const Stored &s = m_mailbox[i];
        if (s.topic == topic && s.publisher != client && !s.acked.contains(client))
            push(client, i);
    }
}

// Sends one delivery, with its own id, to each open socket of the client. With no socket open
// nothing is sent or noted, and the message waits for the next subscription.
void WcTestRelay::push(const QString &client, int index)
{
    const Stored &s = m_mailbox[index];
    for (auto it = m_sockets.cbegin(); it != m_sockets.cend(); ++it) {
        if (it.value() != client)
            continue;
        // Incremented before use, so the first delivery has the id 1797000000000001.
        const qint64 id = ++m_nextDelivery;
        m_deliveries.insert(id, {client, index});
        Json data = Json{{"topic", toStd(s.topic)}, {"message", toStd(s.message)}, {"publishedAt", s.publishedAt},
                         {"tag", s.tag}};
        send(it.key(), Json{{"id", id},
                            {"jsonrpc", "2.0"},
                            {"method", "irn_subscription"},
                            {"params", {{"id", toStd(wc::subscriptionId(s.topic, client))}, {"data", data}}}});
    }
}

void WcTestRelay::onFrame(QWebSocket *socket, const QString &text)
{
    const QString client = m_sockets.value(socket);
    const Json frame = Json::parse(text.toStdString(), nullptr, false);
    // Logged before any check, so frames that fail to parse or are ignored also show up in log().
    m_log.append(Frame{client, frame});
    Q_EMIT frameReceived();
    if (!frame.is_object() || !frame.contains("id"))
        return;
    const Json id = frame["id"];
    if (!frame.contains("method")) {
        // An acknowledgement of a delivery.
        if (id.is_number_integer() && frame.value("result", Json()) == true) {
            // take() removes the id, so a second acknowledgement gets a default pair. Its client
            // is empty, which no accepted client is, and so it is ignored.
            const auto delivery = m_deliveries.take(id.get<qint64>());
            if (!delivery.first.isEmpty())
                m_mailbox[delivery.second].acked.insert(delivery.first);
        }
        return;
    }
    // A method that is not text becomes empty and ends in the "Method not found" answer.
    const std::string method = frame["method"].is_string() ? frame["method"].get<std::string>() : std::string();
    const Json params = frame.value("params", Json::object());
    // A parameter that is missing or not text reads as an empty string instead of throwing.
    const auto text_ = [&](const char *key) {
        return params.is_object() && params.contains(key) && params[key].is_string()
            ? fromStd(params[key].get<std::string>())
            : QString();
    };
    if (method == "irn_subscribe") {
        const QString topic = text_("topic");
        subscribe(client, topic);
        // The answer goes out before the waiting messages, so the client learns its subscription
        // id before deliveries that use it.
        send(socket, answer(id, toStd(wc::subscriptionId(topic, client))));
        pushPending(client, topic);
    } else if (method == "irn_batchSubscribe") {
        Json ids = Json::array();
        QStringList topics;
        for (const Json &t : params.value("topics", Json::array()))
            if (t.is_string()) {
                topics.append(fromStd(t.get<std::string>()));
                subscribe(client, topics.back());
                // Entries that are not text are skipped, so there may be fewer ids than topics
                // asked for.
                ids.push_back(toStd(wc::subscriptionId(topics.back(), client)));
            }
        send(socket, answer(id, ids));
        // Pushed only after the one answer for the whole batch.
        for (const QString &t : topics)
            pushPending(client, t);
    } else if (method == "irn_unsubscribe") {
        m_subscriptions[client].remove(text_("topic"));
        send(socket, answer(id, true));
    } else if (method == "irn_publish") {
        send(socket, answer(id, true));
        // A tag that is missing or not an integer counts as 0.
        const qint64 tag = params.value("tag", Json(0)).is_number_integer() ? params["tag"].get<qint64>() : 0;
        store(client, text_("topic"), text_("message"), tag);
        if (dropAfterPublishTag && *dropAfterPublishTag == tag) {
            // Cleared before the sockets close, so that the same publish repeated after a
            // reconnect goes through.
            dropAfterPublishTag.reset();
            dropAll();
        }
    } else if (method == "wc_proposeSession") {
        // Subscribes the proposer too, so the wallet's answer reaches it without a call of its
        // own.
        subscribe(client, text_("pairingTopic"));
        send(socket, answer(id, true));
        store(client, text_("pairingTopic"), text_("sessionProposal"), 1100);
    } else if (method == "wc_approveSession" && !legacyApproval) {
        // The approving client is subscribed to the session topic here, so later requests of the
        // dApp reach it.
        subscribe(client, text_("sessionTopic"));
        send(socket, answer(id, true));
        store(client, text_("pairingTopic"), text_("sessionProposalResponse"), 1101);
        // The dApp normally can't know the session topic until it has read the response stored
        // just above. The settlement then waits in the mailbox, and the dApp's irn_subscribe
        // brings it out through pushPending().
        store(client, text_("sessionTopic"), text_("sessionSettlementRequest"), 1102);
    } else {
        send(socket, Json{{"id", id}, {"jsonrpc", "2.0"}, {"error", {{"code", -32601}, {"message", "Method not found"}}}});
    }
}

} // namespace qelt::testing
