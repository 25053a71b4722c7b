#pragma once

// WalletConnectService: the wallet's side of WalletConnect v2. It keeps one connection to
// the relay, pairs with dApps from their "wc:" links, turns their session proposals and
// signing requests into signals for the screens, answers "cosmos_getAccounts" by itself,
// and carries out the user's decisions. Keys, pairings and sessions are kept in the
// secure store under "qelt.wc." and restored by start().

#include "core/errors.h"
#include "core/secure.h"
#include "core/walletconnect/cosmos_sign.h"
#include "core/walletconnect/session_protocol.h"
#include "platform/deep_links.h"
#include "wallet/wallet_controller.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTimer;
class QWebSocket;

namespace qelt {

// An error answer of the relay to one of the wallet's calls.
class RelayRpcError : public StateError {
public:
    RelayRpcError(qint64 code, const QString &message)
        : StateError(QStringLiteral("The WalletConnect relay refused: %1").arg(message)), m_code(code) {}
    qint64 code() const { return m_code; }

private:
    qint64 m_code;
};

// A session proposal waiting for the user.
using WcProposal = wc::Proposal;

// A signing request waiting for the user, with the metadata of its session's app (none
// when the topic belongs to no known session).
struct WcRequest {
    wc::SessionRequest request;
    std::optional<wc::AppMetadata> peer;
};

// Wakes the coroutine of one relay call. It belongs to the call, so a call still waiting
// when its connection goes is woken too.
class RelayCallWaiter : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void finished();
};

// The one connection to the relay: JSON-RPC calls answered by id, deliveries acknowledged
// at once and passed on once per (topic, message), and reconnection with back-off that
// re-subscribes every live topic and resends the calls still unanswered.
class RelayConnection : public QObject {
    Q_OBJECT
public:
    RelayConnection(QUrl relayUrl, QString projectId, SecureBytes identitySeed, QObject *parent = nullptr);
    ~RelayConnection() override;

    QString clientId() const { return m_clientId; }
    bool isOpen() const { return m_open; }
    // Opens the socket (and keeps reopening it after every loss).
    void open();
    // The topics re-subscribed after each reconnection.
    void setTopics(std::function<QStringList()> topics) { m_topics = std::move(topics); }

    // Sends a call and gives its result. RelayRpcError for an error answer; StateError
    // "The WalletConnect relay did not answer." when none came in time (the call is
    // resent after reconnections meanwhile).
    QCoro::Task<Json> call(QString method, Json params);

    void setCallTimeout(std::chrono::milliseconds t) { m_callTimeout = t; }

Q_SIGNALS:
    void opened();
    void closed();
    // A message delivered on a subscribed topic, already acknowledged.
    void delivered(const QString &topic, const QByteArray &message);

private:
    struct PendingCall {
        QByteArray frame;
        bool done = false;
        std::shared_ptr<RelayCallWaiter> waiter = std::make_shared<RelayCallWaiter>();
        Json result;
        std::optional<wc::RpcError> error;
    };

    QUrl connectUrl() const;
    void onText(const QString &text);
    void onClosed();
    void sendFrame(const QByteArray &frame);

    QUrl m_relayUrl;
    QString m_projectId;
    SecureBytes m_seed;
    QString m_clientId;
    QString m_sub;
    QWebSocket *m_socket = nullptr;
    QTimer *m_reconnect = nullptr;
    bool m_open = false;
    bool m_wanted = false;
    std::chrono::milliseconds m_backoff{100};
    std::chrono::milliseconds m_callTimeout{30000};
    std::function<QStringList()> m_topics;
    QMap<QString, std::shared_ptr<PendingCall>> m_pending;
    QList<QString> m_pendingOrder;
    // Deliveries already passed on, as (topic, sha256 of the message); oldest dropped first.
    QSet<QByteArray> m_seen;
    QList<QByteArray> m_seenOrder;
};

class WalletConnectService : public QObject, public WalletConnectHandle {
    Q_OBJECT
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY changed)
    Q_PROPERTY(bool started READ isStarted NOTIFY changed)
    Q_PROPERTY(QString relayUrl READ relayText NOTIFY changed)
    Q_PROPERTY(QString projectId READ projectId NOTIFY changed)
    Q_PROPERTY(QString setupHint READ setupHint NOTIFY changed)

public:
    // The sign action of a prepared request: gives the JSON result for the dApp.
    using SignAction = std::function<Json()>;

    // The build's choices; the relay and the project id can be changed in the settings.
    struct Settings {
        QUrl relayUrl;
        QString projectId;
        wc::AppMetadata metadata;
        // Seconds a start waits for the relay before it fails.
        std::chrono::milliseconds connectTimeout{10000};
    };
    // The build's settings (QELT_WALLETCONNECT_RELAY, QELT_WALLETCONNECT_PROJECT_ID), the
    // app's metadata.
    static Settings defaultSettings();
    // A relay address as typed: ws:// or wss:// with a host. FormatError otherwise.
    static QUrl parseRelayUrl(const QString &text);
    // A project id as typed: 32 hexadecimal digits, given in lower case. FormatError otherwise.
    static QString parseProjectId(const QString &text);

    explicit WalletConnectService(WalletController &controller, QObject *parent = nullptr);
    WalletConnectService(WalletController &controller, Settings settings, QObject *parent = nullptr);
    ~WalletConnectService() override;

    // ---- WalletConnectHandle ------------------------------------------------------------
    bool isStarted() const override { return m_relay != nullptr; }
    void start() override;
    QCoro::Task<> disconnectAll() override;

    // Restores the stored state and connects to the relay, once; concurrent callers share
    // the attempt. A failure sets lastError and is not passed on.
    QCoro::Task<> startService();
    // Pairs with a dApp from its link. FormatError for a link that is not one (see
    // parsePairingUri); StateError with lastError when the service cannot start.
    QCoro::Task<> pair(QString link);

    std::optional<QString> whyUnsupported(const WcProposal &proposal) const;
    QCoro::Task<> approve(WcProposal proposal);
    QCoro::Task<> reject(WcProposal proposal, QString reason);

    // Decodes a signing request for the confirmation sheet. SignRequestException with the
    // text for the dApp and the user.
    std::pair<SignAction, TxSummary> prepare(const WcRequest &request) const;
    // Sends the result; a request whose expiry has passed is answered as expired instead
    // and fails with StateError, so nothing is ever delivered late.
    QCoro::Task<> respond(WcRequest request, Json result);
    QCoro::Task<> rejectRequest(WcRequest request, QString message = QStringLiteral("User rejected the request"));

    // Active sessions, in the order they were made.
    QList<wc::SessionRecord> sessions() const;
    QCoro::Task<> disconnect(QString topic);

    QString caip2() const;
    // The wallet's address; "" while locked.
    QString address() const;
    const std::optional<QString> &lastError() const { return m_lastError; }
    QString lastErrorText() const { return m_lastError.value_or(QString()); }

    // The relay and project id in use: the one given for this run, else the stored
    // setting, else the build's.
    QUrl relayUrl() const;
    QString relayText() const { return relayUrl().toString(); }
    QString projectId() const { return m_storedProjectId.value_or(m_settings.projectId); }
    QUrl defaultRelayUrl() const { return m_settings.relayUrl; }
    QString defaultProjectId() const { return m_settings.projectId; }
    bool relayGivenForRun() const { return m_runRelay.has_value(); }
    // One sentence saying what is missing before WalletConnect can work; "" when nothing is.
    QString setupHint() const;
    // Reads the stored relay and project id.
    QCoro::Task<> loadSettings();
    // Stores a setting (validated as above; "" goes back to the build's default) and, when
    // what is in use changes, reconnects with it.
    QCoro::Task<> saveRelaySetting(QString text);
    QCoro::Task<> saveProjectIdSetting(QString text);
    // The relay for this run only (--walletconnect-relay), never stored; takes effect at
    // the next start. An empty URL gives the choice back to the settings.
    void setRelayUrl(const QUrl &url) { m_runRelay = url.isEmpty() ? std::nullopt : std::optional<QUrl>(url); }
    // Tests: the build's project id replaced.
    void setDefaultProjectId(const QString &id) { m_settings.projectId = id; }
    // Pairs every link that `links` hands over, those waiting now and later ones, each once
    // the wallet is unlocked; a failure is given out as pairingFailed.
    void followLinks(DeepLinks *links);

    // Tests: the clock in milliseconds since 1970.
    void setClock(std::function<qint64()> nowMs) { m_nowMs = std::move(nowMs); }
    RelayConnection *relay() const { return m_relay; }

Q_SIGNALS:
    // The set of sessions or the start-up state changed.
    void changed();
    void proposalArrived(const qelt::WcProposal &proposal);
    void requestArrived(const qelt::WcRequest &request);
    void notice(const QString &text);
    // A link handed over by the desktop could not be paired: the text for the user.
    void pairingFailed(const QString &text);
    // A start attempt ended (either way).
    void startSettled();

private:
    QCoro::Task<> runStart();
    // Drops the connection after a change of relay or project id and starts again.
    void restartConnection();
    // Writes a setting, or removes it for none.
    QCoro::Task<> storeSetting(QString key, std::optional<QString> value);
    void pairWaitingLinks();
    QCoro::Task<> load();
    QCoro::Task<> save();
    QCoro::Task<> publish(QString topic, QByteArray plaintext, wc::PeerTag tag, bool prompt,
                          std::optional<qint64> correlationId);
    void onDelivered(const QString &topic, const QByteArray &message);
    void onPairingMessage(const QString &topic, const wc::PeerMessage &message);
    void onSessionMessage(const QString &topic, const wc::PeerMessage &message);
    QCoro::Task<> dispatchRequest(wc::SessionRequest request);
    // Answers a request of the dApp. The answer is kept until the relay has taken it, or
    // until the request expires (`expiry`, else the tag's lifetime), and is sent again
    // after every reconnection; it fails only when the relay refuses it.
    QCoro::Task<> answer(QString topic, QByteArray plaintext, wc::PeerTag tag, qint64 correlationId,
                         std::optional<qint64> expiry = std::nullopt);
    QCoro::Task<> sendAnswer(QString key, bool first);
    void republishAnswers();
    QCoro::Task<> dropSession(QString topic, bool notifyPeerGone);
    void expireOld();
    // Tells the relay to stop delivering a topic; nobody waits for the answer.
    void unsubscribe(const QString &topic);
    qint64 nowSeconds() const { return m_nowMs() / 1000; }
    const wc::SessionRecord *session(const QString &topic) const;
    QStringList liveTopics() const;
    // Runs a task that nobody waits for; its failure is dropped (answers to the relay
    // that cannot be sent are repeated by the dApp or expire).
    void detach(QCoro::Task<> task);

    QPointer<WalletController> m_controller;
    Settings m_settings;
    std::optional<QUrl> m_runRelay;
    std::optional<QUrl> m_storedRelay;
    std::optional<QString> m_storedProjectId;
    QStringList m_waitingLinks;
    QPointer<DeepLinks> m_links;
    std::function<qint64()> m_nowMs;
    RelayConnection *m_relay = nullptr;
    bool m_starting = false;
    // The settings changed while a start was on its way.
    bool m_restartWanted = false;
    std::optional<QString> m_lastError;
    QTimer *m_expiryTimer = nullptr;

    SecureBytes m_identitySeed;
    QMap<QString, SecureBytes> m_keys;  // topic -> symmetric key
    QMap<QString, qint64> m_pairings;   // pairing topic -> expiry
    QList<wc::SessionRecord> m_sessions;
    QMap<qint64, QString> m_pendingSettles; // settle id -> session topic
    struct OutgoingAnswer {
        QString topic;
        QByteArray plaintext;
        wc::PeerTag tag;
        qint64 correlationId = 0;
        qint64 expiresAt = 0; // seconds
        bool inFlight = false;
    };
    // Answers the relay has not taken yet, by "topic/request id".
    QMap<QString, OutgoingAnswer> m_outbox;
    wc::PeerIdClock m_ids;
};

} // namespace qelt

Q_DECLARE_METATYPE(qelt::WcProposal)
Q_DECLARE_METATYPE(qelt::WcRequest)
