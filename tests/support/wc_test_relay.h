#pragma once

// A WalletConnect relay for tests, on 127.0.0.1 with a free port. It speaks the relay
// JSON-RPC that the wallet and the JavaScript SDK use: subscribe (single and batch),
// unsubscribe, publish, the one-call proposal and approval with their implicit
// subscriptions, deliveries that count only once acknowledged and are pushed again after
// a re-subscription, and a ping every 10 s. Clients are told apart by the issuer of
// their auth token. Every frame a client sends is logged.

#include "core/json.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QUrl>

#include <optional>

class QWebSocket;
class QWebSocketServer;
class QTimer;

namespace qelt::testing {

class WcTestRelay : public QObject {
    Q_OBJECT
public:
    explicit WcTestRelay(QObject *parent = nullptr);
    ~WcTestRelay() override;

    QUrl url() const;

    // Answers wc_approveSession with -32601, so the wallet uses the two publishes.
    bool legacyApproval = false;
    // Closes every socket once, right after a publish with this tag was stored.
    std::optional<qint64> dropAfterPublishTag;

    struct Frame {
        QString client;
        Json frame;
    };
    // Frames sent by clients, in arrival order.
    const QList<Frame> &log() const { return m_log; }
    // Published messages (also those of wc_proposeSession / wc_approveSession) with a tag.
    QList<Json> publishedWithTag(qint64 tag) const;
    int openSockets() const { return int(m_sockets.size()); }
    // Closes every client socket.
    void dropAll();

Q_SIGNALS:
    void frameReceived();

private:
    struct Stored {
        QString topic;
        QString message;
        qint64 publishedAt = 0;
        qint64 tag = 0;
        QString publisher;
        QSet<QString> acked;
    };

    void onConnection();
    void onFrame(QWebSocket *socket, const QString &text);
    void subscribe(const QString &client, const QString &topic);
    void store(const QString &client, const QString &topic, const QString &message, qint64 tag);
    void pushPending(const QString &client, const QString &topic);
    void push(const QString &client, int index);
    void send(QWebSocket *socket, const Json &frame);

    QWebSocketServer *m_server;
    QTimer *m_ping;
    QMap<QWebSocket *, QString> m_sockets; // socket -> client id
    QMap<QString, QSet<QString>> m_subscriptions; // client -> topics
    QList<Stored> m_mailbox;
    QMap<qint64, std::pair<QString, int>> m_deliveries; // delivery id -> (client, mailbox index)
    qint64 m_nextDelivery = 1797000000000000;
    QList<Frame> m_log;
};

} // namespace qelt::testing
