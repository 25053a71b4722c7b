#pragma once

// A dApp for tests of the wallet's WalletConnect side, built from the protocol pieces of
// core/walletconnect and the wallet's relay connection: it proposes a session, reads the
// approval and the settlement (and acknowledges it), sends requests and reads answers.

#include "core/json.h"
#include "core/secure.h"
#include "core/walletconnect/session_protocol.h"
#include "core/walletconnect/wc_crypto.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

namespace qelt {
class RelayConnection;
}

namespace qelt::testing {

class WcTestDapp : public QObject {
    Q_OBJECT
public:
    explicit WcTestDapp(const QUrl &relayUrl, QString name = QStringLiteral("Test dApp"), QObject *parent = nullptr);
    ~WcTestDapp() override;

    // Proposes a session with these namespaces; gives the pairing link.
    QCoro::Task<QString> connect(Json optionalNamespaces, Json requiredNamespaces = Json::object());
    // Waits for the answer to the proposal: the error object of a rejection, or the
    // settlement's params once the session is settled and acknowledged.
    QCoro::Task<Json> approval();
    // Sends a session request; gives the whole answer ({"result"} or {"error"}).
    QCoro::Task<Json> request(QString chainId, QString method, Json params, qint64 expiryTimestamp = 0);
    // Publishes a request and gives its id without waiting for the answer.
    QCoro::Task<qint64> sendRequest(QString chainId, QString method, Json params, qint64 expiryTimestamp = 0);
    // The answer to the request with this id.
    QCoro::Task<Json> answerTo(qint64 id);
    QCoro::Task<Json> ping();
    QCoro::Task<> disconnect();
    // Waits for a request of the wallet with this method on the session topic.
    QCoro::Task<Json> waitForRequest(QString method);

    QString sessionTopic() const { return m_sessionTopic; }
    // Every peer message received, decrypted, in order.
    const QList<Json> &received() const { return m_received; }

Q_SIGNALS:
    void messageReceived();

private:
    void onDelivered(const QString &topic, const QByteArray &message);
    QCoro::Task<Json> waitFor(std::function<bool(const Json &)> match);
    QCoro::Task<> publish(QString topic, QByteArray plaintext, qint64 tag, qint64 ttl);

    RelayConnection *m_relay;
    QString m_name;
    wc::KeyPair m_keys;
    QMap<QString, SecureBytes> m_symKeys;
    QString m_pairingTopic;
    QString m_sessionTopic;
    qint64 m_proposalId = 0;
    wc::PeerIdClock m_ids;
    QList<Json> m_received;
};

} // namespace qelt::testing
