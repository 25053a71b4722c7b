/*
 * Links the wallet to dApps through a WalletConnect relay: RelayConnection carries JSON-RPC over a
 * WebSocket, and WalletConnectService runs pairings, sessions and signing requests on top of it.
 * Incoming frames pass from onText through the delivered signal to onDelivered, which decrypts
 * them with the key stored for their topic and hands them to the pairing or the session handler.
 * Outgoing answers wait in m_outbox until the relay accepts them, so they survive a lost
 * connection. m_keys decides what can be read or sent, and each pairing or session needs its entry
 * there. Nothing can be paired or approved before startService has set m_relay. Most work runs in
 * coroutines, which recheck a QPointer to their object after waiting because it may have been
 * deleted meanwhile.
 */
#include "wallet/walletconnect_service.h"

#include "build_config.h"
#include "core/bytes.h"
#include "core/crypto.h"
#include "core/keys.h"
#include "core/walletconnect/pairing_uri.h"
#include "core/walletconnect/relay_rpc.h"
#include "core/walletconnect/wc_crypto.h"
#include "platform/secure_store.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

#include "core/signal_wait.h"

namespace qelt {

namespace {

using namespace std::chrono_literals;
using wc::SessionRecord;

// These names are the storage format. Under a changed name the old value is no longer found, so
// load would create a new identity and come up without the stored keys, pairings and sessions.
const QString kIdentityKey = QStringLiteral("qelt.wc.identity");
const QString kKeysKey = QStringLiteral("qelt.wc.keys");
const QString kPairingsKey = QStringLiteral("qelt.wc.pairings");
const QString kSessionsKey = QStringLiteral("qelt.wc.sessions");
const QString kRelayKey = QStringLiteral("qelt.wc.relay");
const QString kProjectIdKey = QStringLiteral("qelt.wc.projectId");

// Serves twice in approve: as the filter for the methods an app asked for, and as the full list
// when none of those is supported.
const QStringList kSupportedMethods = {QStringLiteral("cosmos_getAccounts"), QStringLiteral("cosmos_signDirect"),
                                       QStringLiteral("cosmos_signAmino")};
// In seconds, since it is added to nowSeconds().
constexpr qint64 kPairingLifetime = 300;
constexpr int kSeenLimit = 2000;
// 4 MiB, or 4194304 bytes, applied to single frames and to whole messages alike.
constexpr quint64 kMaxRelayMessage = 4 * 1024 * 1024;

qint64 systemNowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Gives a null Json both for a missing entry and for text that does not parse; parsing runs with
// exceptions switched off. load tests is_object or is_array on the result, so either case reads as
// an empty store instead of stopping the start.
Json parseStored(const std::optional<QString> &text)
{
    if (!text)
        return Json();
    const Json j = Json::parse(text->toStdString(), nullptr, false);
    return j.is_discarded() ? Json() : j;
}

} // namespace

// ---- relay connection ----------------------------------------------------------------------

RelayConnection::RelayConnection(QUrl relayUrl, QString projectId, SecureBytes identitySeed, QObject *parent)
    : QObject(parent)
    , m_relayUrl(std::move(relayUrl))
    , m_projectId(std::move(projectId))
    , m_seed(std::move(identitySeed))
    , m_clientId(wc::didKeyOf(wc::ed25519PublicKey(m_seed)))
    , m_sub(toHex(toByteArray(crypto::randomBytes(32))))
    , m_socket(new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this))
    , m_reconnect(new QTimer(this))
{
    // A relay sends small JSON frames; anything far larger is refused before it is held.
    m_socket->setMaxAllowedIncomingFrameSize(kMaxRelayMessage);
    m_socket->setMaxAllowedIncomingMessageSize(kMaxRelayMessage);
    m_reconnect->setSingleShot(true);
    // The URL is built inside the handler, not once, so that each attempt carries a newly signed
    // token. m_wanted is tested again because it may have changed while the timer ran.
    connect(m_reconnect, &QTimer::timeout, this, [this] {
        if (m_wanted)
            m_socket->open(connectUrl());
    });
    connect(m_socket, &QWebSocket::connected, this, [this] {
        // Has to come before the sends below, since sendFrame drops whatever it gets while m_open
        // is false.
        m_open = true;
        m_backoff = 100ms;
        // Live topics first, then every call that is still unanswered, as it was.
        const QStringList topics = m_topics ? m_topics() : QStringList();
        // The id of this request is not entered in m_pending, so the relay's response to it finds
        // no call and is ignored.
        if (!topics.isEmpty())
            sendFrame(wc::relayRequest(wc::newRelayRequestId(QDateTime::currentMSecsSinceEpoch()),
                                       "irn_batchSubscribe", wc::batchSubscribeParams(topics)));
        // m_pendingOrder keeps the order in which the calls were made, which the lookup in
        // m_pending alone would not give. The frames go out with their old ids, so a late response
        // still finds its call.
        for (const QString &id : std::as_const(m_pendingOrder))
            if (const auto call = m_pending.value(id))
                sendFrame(call->frame);
        Q_EMIT opened();
    });
    connect(m_socket, &QWebSocket::disconnected, this, &RelayConnection::onClosed);
    connect(m_socket, &QWebSocket::textMessageReceived, this, &RelayConnection::onText);
}

RelayConnection::~RelayConnection()
{
    // Calls still waiting end with "WalletConnect has stopped." when this object's
    // destruction reaches QObject (see waitForSignal).
    m_wanted = false;
    // With m_wanted already false, a disconnected signal raised by the abort does not make
    // onClosed arm the reconnect timer.
    m_socket->abort();
}

// Signs the login token with the identity seed for the current time and puts it in the query next
// to the project id. Whatever query the configured relay URL had is replaced.
QUrl RelayConnection::connectUrl() const
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("auth"), wc::relayJwt(m_seed, m_sub, m_relayUrl.toString(), now, 86400));
    query.addQueryItem(QStringLiteral("projectId"), m_projectId);
    query.addQueryItem(QStringLiteral("ua"), QStringLiteral("wc-2/cpp-1.0.0/desktop/qelt"));
    query.addQueryItem(QStringLiteral("useOnCloseEvent"), QStringLiteral("true"));
    QUrl url = m_relayUrl;
    // The request line needs a path: "GET /?auth=… HTTP/1.1", never "GET ?auth=…".
    if (url.path().isEmpty())
        url.setPath(QStringLiteral("/"));
    url.setQuery(query);
    return url;
}

void RelayConnection::open()
{
    // Remembered even if nothing is opened now: onClosed and the reconnect timer keep trying for
    // as long as it is set.
    m_wanted = true;
    // An attempt under way or a retry already scheduled is left alone, so repeated calls neither
    // open twice nor cut the backoff short.
    if (m_socket->state() == QAbstractSocket::UnconnectedState && !m_reconnect->isActive())
        m_socket->open(connectUrl());
}

void RelayConnection::onClosed()
{
    const bool wasOpen = m_open;
    m_open = false;
    // Sent only when the connection had really been open, so a series of failed attempts does not
    // repeat it.
    if (wasOpen)
        Q_EMIT closed();
    if (!m_wanted)
        return;
    m_reconnect->start(m_backoff);
    // The wait doubles after each close: 100 ms, 200 ms, 400 ms and so on up to 25.6 s, then stays
    // at 30 s. A successful connection sets it back to 100 ms.
    m_backoff = std::min<std::chrono::milliseconds>(m_backoff * 2, 30s);
}

// Frames given while the socket is closed are dropped without an error. Calls lose nothing by
// this, since their frame stays in m_pending and is sent on the next connection.
void RelayConnection::sendFrame(const QByteArray &frame)
{
    if (m_open)
        m_socket->sendTextMessage(QString::fromUtf8(frame));
}

// Sorts each parsed frame into a response to one of our calls, a message for a topic, or a request
// from the relay. Text that does not parse is ignored and the connection stays up.
void RelayConnection::onText(const QString &text)
{
    QList<wc::RelayInbound> frames;
    try {
        frames = wc::parseRelayFrame(text.toUtf8());
    } catch (const FormatError &) {
        return;
    }
    // Slots run by the signals below may delete this object, so it is checked before each further
    // frame.
    const QPointer<RelayConnection> self(this);
    for (const wc::RelayInbound &in : std::as_const(frames)) {
        if (!self)
            return;
        switch (in.kind) {
        case wc::RelayInbound::Kind::response: {
            // The id may come back as a string or as a number. Dumping the number 17 gives "17",
            // the same text under which call() filed it.
            const QString id = in.id.is_string() ? fromStd(in.id.get<std::string>()) : fromStd(in.id.dump());
            // Taking the entry out means a second response with the same id finds nothing and is
            // skipped.
            const auto call = m_pending.take(id);
            if (!call)
                break;
            m_pendingOrder.removeOne(id);
            // The outcome is stored before the signal, because finished() may resume call() at
            // once and it reads these fields.
            call->done = true;
            call->result = in.result;
            call->error = in.error;
            Q_EMIT call->waiter->finished();
            break;
        }
        case wc::RelayInbound::Kind::subscription: {
            // Acknowledged before anything else, also when it cannot be read.
            sendFrame(wc::relayAck(in.id));
            // A message counts as seen by topic plus the hash of its content, so the same text on
            // two topics is delivered twice, while a repeat on one topic is acknowledged but not
            // delivered again.
            const QByteArray seenKey = in.topic.toLatin1() + crypto::sha256(in.message);
            if (m_seen.contains(seenKey))
                break;
            m_seen.insert(seenKey);
            m_seenOrder.append(seenKey);
            // Forgets the oldest entry once there are more than the limit: adding number 2001
            // removes number 1. Without this the set would grow for as long as the wallet runs.
            if (m_seenOrder.size() > kSeenLimit)
                m_seen.remove(m_seenOrder.takeFirst());
            Q_EMIT delivered(in.topic, in.message);
            break;
        }
        case wc::RelayInbound::Kind::request:
            // -32601 is the JSON-RPC code for an unknown method; the relay gets it for whatever it
            // asks of the wallet.
            sendFrame(wc::relayErrorReply(in.id, -32601, QStringLiteral("Method not found")));
            break;
        }
    }
}

// Files the request under a new id, sends it if the socket is open, and waits for onText to fill
// in the result. Throws RelayRpcError when the relay answers with an error, and StateError when no
// answer comes in time or this object goes away. Time spent offline counts toward the timeout.
QCoro::Task<Json> RelayConnection::call(QString method, Json params)
{
    const QPointer<RelayConnection> self(this);
    QString id;
    // Draws again until the id is free; a repeated id would overwrite another waiting call.
    do
        id = wc::newRelayRequestId(QDateTime::currentMSecsSinceEpoch());
    while (m_pending.contains(id));
    // Shared between m_pending and this coroutine, so the outcome stays readable after onText has
    // removed the entry from the map.
    auto pending = std::make_shared<PendingCall>();
    pending->frame = wc::relayRequest(id, method.toLatin1().constData(), std::move(params));
    m_pending.insert(id, pending);
    m_pendingOrder.append(id);
    sendFrame(pending->frame);

    const std::shared_ptr<RelayCallWaiter> waiter = pending->waiter;
    const SignalWait end = co_await waitForSignal(this, waiter.get(), &RelayCallWaiter::finished, m_callTimeout);
    if (end == SignalWait::gone || !self)
        throw StateError(QStringLiteral("WalletConnect has stopped."));
    // The done flag decides here, not how the wait ended. A call given up must also leave both
    // containers, or its frame would be sent again on each new connection.
    if (!pending->done) {
        m_pending.remove(id);
        m_pendingOrder.removeOne(id);
        throw StateError(QStringLiteral("The WalletConnect relay did not answer."));
    }
    if (pending->error)
        throw RelayRpcError(pending->error->code, pending->error->message);
    co_return pending->result;
}

// ---- service ---------------------------------------------------------------------------------

WalletConnectService::Settings WalletConnectService::defaultSettings()
{
    Settings s;
    s.relayUrl = QUrl(QStringLiteral(QELT_WALLETCONNECT_RELAY));
    // Lower case like the result of parseProjectId, so that saving the same id in capitals does
    // not look like a change and cause a restart.
    s.projectId = QStringLiteral(QELT_WALLETCONNECT_PROJECT_ID).toLower();
    s.metadata.name = QStringLiteral("Qelt Wallet");
    s.metadata.description =
        QStringLiteral("The wallet for Qelt on norvale, the blockchain network of Norvale.");
    s.metadata.url = QStringLiteral("https://%1").arg(QStringLiteral(QELT_HUB_HOST));
    s.metadata.icons = {QStringLiteral("https://%1:8443/wallet/icons/Icon-192.png").arg(QStringLiteral(QELT_HUB_HOST))};
    return s;
}

// Throws FormatError for text that is no usable relay address. A fragment is refused because
// WebSocket addresses may not have one.
QUrl WalletConnectService::parseRelayUrl(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("wss") && scheme != QLatin1String("ws")) || url.host().isEmpty() ||
        url.hasFragment())
        throw FormatError(QStringLiteral("A relay address starts with wss:// (or ws://) and names a host."));
    return url;
}

QString WalletConnectService::parseProjectId(const QString &text)
{
    static const QRegularExpression hex32(QStringLiteral("^[0-9a-fA-F]{32}$"));
    const QString id = text.trimmed();
    if (!hex32.match(id).hasMatch())
        throw FormatError(QStringLiteral("A project id is 32 hexadecimal digits."));
    return id.toLower();
}

QUrl WalletConnectService::relayUrl() const
{
    // An address set for this run wins over the stored one, and the stored one over the default
    // from the settings.
    return m_runRelay ? *m_runRelay : m_storedRelay.value_or(m_settings.relayUrl);
}

// An empty result means there is nothing for the user to set up. pair() uses the text as its error
// message when no relay came up.
QString WalletConnectService::setupHint() const
{
    if (projectId().isEmpty())
        return QStringLiteral("WalletConnect needs a project id: create one for free at cloud.walletconnect.com "
                              "and enter it under \"Project id\" below.");
    return {};
}

QCoro::Task<> WalletConnectService::loadSettings()
{
    if (!m_controller)
        co_return;
    // Both values are read before either member changes, so no other code sees one new setting
    // beside one old one.
    SecureStore &store = m_controller->storage();
    const QPointer<WalletConnectService> self(this);
    const std::optional<QString> relay = co_await store.read(kRelayKey);
    if (!self)
        co_return;
    const std::optional<QString> projectId = co_await store.read(kProjectIdKey);
    if (!self)
        co_return;
    // A stored value that does not read counts as none: the build's default applies.
    m_storedRelay.reset();
    m_storedProjectId.reset();
    // Each value has its own try block, so a broken relay address does not cost the user a good
    // project id.
    try {
        if (relay)
            m_storedRelay = parseRelayUrl(*relay);
    } catch (const FormatError &) {
    }
    try {
        if (projectId)
            m_storedProjectId = parseProjectId(*projectId);
    } catch (const FormatError &) {
    }
    Q_EMIT changed();
}

QCoro::Task<> WalletConnectService::saveRelaySetting(QString text)
{
    text = text.trimmed();
    // Parsed before anything is written: bad text throws and leaves the stored setting as it was.
    // Empty text means no own setting, so the stored entry is removed and the default applies
    // again.
    const std::optional<QUrl> value = text.isEmpty() ? std::nullopt : std::optional<QUrl>(parseRelayUrl(text));
    const QPointer<WalletConnectService> self(this);
    // Compares the address in effect, not the stored one. While an address for this run is set,
    // saving another one changes nothing in use and the connection is kept.
    const QUrl before = relayUrl();
    co_await storeSetting(kRelayKey, value ? std::optional<QString>(value->toString()) : std::nullopt);
    if (!self)
        co_return;
    m_storedRelay = value;
    Q_EMIT changed();
    if (relayUrl() != before)
        restartConnection();
}

QCoro::Task<> WalletConnectService::saveProjectIdSetting(QString text)
{
    text = text.trimmed();
    // Follows the same pattern as saveRelaySetting: empty text removes the setting, invalid text
    // throws before storage is touched, and only a change of the id in effect restarts the
    // connection.
    const std::optional<QString> value =
        text.isEmpty() ? std::nullopt : std::optional<QString>(parseProjectId(text));
    const QPointer<WalletConnectService> self(this);
    const QString before = projectId();
    co_await storeSetting(kProjectIdKey, value);
    if (!self)
        co_return;
    m_storedProjectId = value;
    Q_EMIT changed();
    if (projectId() != before)
        restartConnection();
}

QCoro::Task<> WalletConnectService::storeSetting(QString key, std::optional<QString> value)
{
    SecureStore &store = m_controller->storage();
    if (value)
        co_await store.write(key, *value);
    else
        co_await store.remove(key);
}

// Changes the source of links: the old one is disconnected, and links that arrived before this
// call are taken over from the new one. Passing null only ends the following.
void WalletConnectService::followLinks(DeepLinks *links)
{
    if (m_links)
        m_links->disconnect(this);
    m_links = links;
    if (!links)
        return;
    m_waitingLinks += links->takePending();
    connect(links, &DeepLinks::received, this, [this](const QString &link) {
        m_waitingLinks.append(link);
        pairWaitingLinks();
    });
    // A link can arrive before the wallet has a key, so each change of the controller tries the
    // waiting ones again. The unique connection keeps a second call of followLinks from doubling
    // this.
    if (m_controller)
        connect(m_controller, &WalletController::changed, this, &WalletConnectService::pairWaitingLinks,
                Qt::UniqueConnection);
    pairWaitingLinks();
}

void WalletConnectService::pairWaitingLinks()
{
    if (m_waitingLinks.isEmpty() || !m_controller || !m_controller->key())
        return;
    // The list is emptied before the loop because pair() runs at once up to its first wait;
    // signals sent in that time can lead back here and must not find the same links again.
    for (const QString &link : std::exchange(m_waitingLinks, {})) {
        // The coroutine takes its values as parameters, which are copied into its frame. Captures
        // would belong to the lambda object, which is gone once this statement ends while the
        // coroutine may still be waiting.
        [](QPointer<WalletConnectService> self, QString link) -> QCoro::Task<> {
            QString failure;
            try {
                co_await self->pair(link);
            } catch (...) {
                failure = describeError(std::current_exception(), QString());
            }
            if (self && !failure.isEmpty())
                Q_EMIT self->pairingFailed(failure);
        }(this, link);
    }
}

// Ends the current connection and starts again with the settings now in effect. During a start it
// only sets m_restartWanted: runStart then drops its new connection, and startService calls this
// again once m_starting is false.
void WalletConnectService::restartConnection()
{
    // A start on the way with the old settings is dropped when it ends, and started anew.
    if (m_starting)
        m_restartWanted = true;
    if (m_relay) {
        m_expiryTimer->stop();
        // Calls still on the old connection end with "WalletConnect has stopped."
        RelayConnection *old = std::exchange(m_relay, nullptr);
        // Cut off first, so that nothing the old connection signals on its way out reaches the
        // service. m_relay is already null by then, and code resumed by the ending calls sees no
        // relay.
        old->disconnect(this);
        delete old;
        Q_EMIT changed();
    }
    m_lastError.reset();
    start();
}

WalletConnectService::WalletConnectService(WalletController &controller, QObject *parent)
    : WalletConnectService(controller, defaultSettings(), parent)
{
}

WalletConnectService::WalletConnectService(WalletController &controller, Settings settings, QObject *parent)
    : QObject(parent)
    , m_controller(&controller)
    , m_settings(std::move(settings))
    , m_nowMs(systemNowMs)
    , m_expiryTimer(new QTimer(this))
{
    // Lets both types travel through queued signal connections, which need them known to Qt's
    // meta-type system.
    qRegisterMetaType<WcProposal>();
    qRegisterMetaType<WcRequest>();
    // Something can outlive its expiry by up to one interval before it is removed. Code to which
    // the exact time matters, such as sessions() and prepare(), compares the expiry itself.
    m_expiryTimer->setInterval(30s);
    connect(m_expiryTimer, &QTimer::timeout, this, &WalletConnectService::expireOld);
}

WalletConnectService::~WalletConnectService() = default;

// Without a chain id this gives just "cosmos:", which names no chain; whyUnsupported tests for the
// chain id before it relies on this.
QString WalletConnectService::caip2() const
{
    const auto chain = m_controller ? m_controller->chainId() : std::nullopt;
    return QStringLiteral("cosmos:") + chain.value_or(QString());
}

QString WalletConnectService::address() const
{
    return m_controller && m_controller->key() ? m_controller->key()->address() : QString();
}

// Lets a task run on with nobody waiting for it, and discards its error. QCoro tasks start at
// once, so everything a task does before its first wait is already done when this returns;
// expireOld and the message handlers rely on that. Where the error matters, await the task
// instead.
void WalletConnectService::detach(QCoro::Task<> task)
{
    [](QCoro::Task<> t) -> QCoro::Task<> {
        try {
            co_await t;
        } catch (...) {
        }
    }(std::move(task));
}

void WalletConnectService::start()
{
    // A start on the way is not joined: nothing here waits for it, and a waiter per
    // refresh would pile up while the relay does not answer.
    if (m_starting || m_relay)
        return;
    detach(startService());
}

// Starts the service, or waits for the start under way. Failures of the start are not thrown but
// kept in m_lastError, so callers have to look at m_relay afterwards to learn whether there is a
// connection.
QCoro::Task<> WalletConnectService::startService()
{
    if (m_relay)
        co_return;
    const QPointer<WalletConnectService> self(this);
    if (m_starting) {
        co_await waitForSignal(this, this, &WalletConnectService::startSettled);
        co_return;
    }
    // No wait lies between the test above and this line, so two starts cannot run side by side.
    m_starting = true;
    try {
        co_await runStart();
        if (!self)
            co_return;
        m_lastError.reset();
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        m_lastError = QStringLiteral("WalletConnect could not start: %1").arg(errorText(e));
    }
    // Cleared before the signals, so that code they wake finds the start finished and may begin
    // another.
    m_starting = false;
    Q_EMIT startSettled();
    Q_EMIT changed();
    // The flag is taken and cleared in one step; left set, it would make the next start throw its
    // connection away too.
    if (std::exchange(m_restartWanted, false))
        restartConnection();
}

// Reads settings, then stored state, and only then connects, because the connection needs the
// address, the project id and the identity seed. It can return without a relay and without an
// error, as when no project id is set.
QCoro::Task<> WalletConnectService::runStart()
{
    const QPointer<WalletConnectService> self(this);
    co_await loadSettings();
    if (!self)
        co_return;
    // Without a project id there is nothing to try; setupHint says what to do.
    if (projectId().isEmpty())
        co_return;
    co_await load();
    if (!self)
        co_return;
    auto *relay = new RelayConnection(relayUrl(), projectId(), m_identitySeed, this);
    // Asked on each new connection rather than copied once, so pairings and sessions added later
    // are subscribed again after a reconnect.
    relay->setTopics([this] { return liveTopics(); });
    connect(relay, &RelayConnection::delivered, this, &WalletConnectService::onDelivered);
    // Answers that did not get through go out again on every new connection.
    connect(relay, &RelayConnection::opened, this, &WalletConnectService::republishAnswers);
    relay->open();
    const SignalWait opened = co_await waitForSignal(this, relay, &RelayConnection::opened, m_settings.connectTimeout);
    if (!self)
        co_return;
    if (opened != SignalWait::signalled) {
        // Deleting it also ends its retries; as a child of the service it would otherwise go on
        // reconnecting unseen.
        delete relay;
        throw StateError(QStringLiteral("The WalletConnect relay could not be reached."));
    }
    // The relay or the project id changed meanwhile: this connection is not the one wanted.
    if (m_restartWanted) {
        delete relay;
        co_return;
    }
    // Set only after the first successful opening. From then on it stays set through
    // interruptions, so a non-null m_relay does not mean the socket is open at this moment.
    m_relay = relay;
    // Needs m_relay, through which the topics that expired while the wallet was off are
    // unsubscribed.
    expireOld();
    m_expiryTimer->start();
}

// Fills the identity seed, keys, pairings and sessions from storage. Entries that cannot be read
// are left out one by one, so one damaged record does not cost the others.
QCoro::Task<> WalletConnectService::load()
{
    SecureStore &store = m_controller->storage();
    const QPointer<WalletConnectService> self(this);
    std::optional<QString> seed = co_await store.read(kIdentityKey);
    if (!self)
        co_return;
    QByteArray seedBytes;
    try {
        seedBytes = seed ? fromHex(*seed) : QByteArray();
    } catch (const FormatError &) {
    }
    if (seed)
        secureWipe(*seed);
    // A missing seed, one that is not hex and one of another length are treated alike: a new seed
    // is made and stored at once. The relay client id is derived from it, so it has to stay the
    // same from one start to the next.
    if (seedBytes.size() == 32) {
        m_identitySeed = toSecure(seedBytes);
    } else {
        m_identitySeed = crypto::randomBytes(32);
        QString hex = toHex(toByteArray(m_identitySeed));
        co_await store.write(kIdentityKey, hex);
        secureWipe(hex);
        if (!self)
            co_return;
    }
    secureWipe(seedBytes);

    std::optional<QString> keysText = co_await store.read(kKeysKey);
    if (!self)
        co_return;
    const Json keys = parseStored(keysText);
    if (keysText)
        secureWipe(*keysText);
    const Json pairings = parseStored(co_await store.read(kPairingsKey));
    if (!self)
        co_return;
    const Json sessions = parseStored(co_await store.read(kSessionsKey));
    if (!self)
        co_return;

    // No wait follows from here on, so the three containers change together. Keys come first,
    // since a pairing or session is taken over only if its topic has a key.
    m_keys.clear();
    if (keys.is_object()) {
        for (auto it = keys.begin(); it != keys.end(); ++it) {
            if (!it.value().is_string())
                continue;
            try {
                QByteArray key = fromHex(fromStd(it.value().get<std::string>()));
                // Other lengths are skipped: 62 hex digits give 31 bytes, so that key is dropped
                // and with it the pairing or session of the same topic.
                if (key.size() == 32)
                    m_keys.insert(fromStd(it.key()), toSecure(key));
                secureWipe(key);
            } catch (const FormatError &) {
            }
        }
    }
    m_pairings.clear();
    if (pairings.is_object())
        for (auto it = pairings.begin(); it != pairings.end(); ++it)
            if (it.value().is_number_integer() && m_keys.contains(fromStd(it.key())))
                m_pairings.insert(fromStd(it.key()), it.value().get<qint64>());
    m_sessions.clear();
    if (sessions.is_array()) {
        for (const Json &s : sessions) {
            try {
                SessionRecord record = SessionRecord::fromJson(s);
                if (m_keys.contains(record.topic))
                    m_sessions.append(record);
            } catch (const FormatError &) {
            }
        }
    }
}

// Writes keys, pairings and sessions as they are at the moment of the call. All three are copied
// to JSON before the first wait, so changes made during the writes need a save of their own.
QCoro::Task<> WalletConnectService::save()
{
    Json keys = Json::object();
    for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it)
        keys[toStd(it.key())] = toStd(toHex(toByteArray(it.value())));
    Json pairings = Json::object();
    for (auto it = m_pairings.cbegin(); it != m_pairings.cend(); ++it)
        pairings[toStd(it.key())] = it.value();
    Json sessions = Json::array();
    for (const SessionRecord &s : std::as_const(m_sessions))
        sessions.push_back(s.toJson());

    SecureStore &store = m_controller->storage();
    const QPointer<WalletConnectService> self(this);
    QString keysText = QString::fromUtf8(compactJson(keys));
    // The JSON holds its own copies of the keys as hex text, and these are wiped as soon as the
    // text to be stored exists.
    for (auto &member : keys) {
        std::string &hex = member.get_ref<std::string &>();
        secureWipe(hex.data(), hex.size());
    }
    // Keys go first because load ignores a pairing or session without one. If the writes stop
    // after this one, what was just added is at worst a key that no record uses.
    co_await store.write(kKeysKey, keysText);
    secureWipe(keysText);
    if (!self)
        co_return;
    co_await store.write(kPairingsKey, QString::fromUtf8(compactJson(pairings)));
    if (!self)
        co_return;
    co_await store.write(kSessionsKey, QString::fromUtf8(compactJson(sessions)));
}

QStringList WalletConnectService::liveTopics() const
{
    QStringList topics = m_pairings.keys();
    for (const SessionRecord &s : m_sessions)
        topics.append(s.topic);
    return topics;
}

// The pointer leads into m_sessions and holds only until that list changes, so it must not be used
// after a wait. Null means there is no session with this topic.
const SessionRecord *WalletConnectService::session(const QString &topic) const
{
    for (const SessionRecord &s : m_sessions)
        if (s.topic == topic)
            return &s;
    return nullptr;
}

// Returns copies, and nothing at all while there is no relay. A session with expiry 1000 is no
// longer listed at second 1000, the same limit that expireOld uses.
QList<SessionRecord> WalletConnectService::sessions() const
{
    if (!m_relay)
        return {};
    QList<SessionRecord> out;
    const qint64 now = nowSeconds();
    for (const SessionRecord &s : m_sessions)
        if (s.expiry > now)
            out.append(s);
    return out;
}

// ---- pairing and proposals ---------------------------------------------------------------------

QCoro::Task<> WalletConnectService::pair(QString link)
{
    link = link.trimmed();
    if (!link.startsWith(QLatin1String("wc:")))
        throw FormatError(QStringLiteral("That is not a WalletConnect link (it starts with \"wc:\")."));
    // A link that is no pairing link says so before anything goes to the network.
    wc::PairingUri uri = wc::parsePairingUri(link, nowSeconds());
    const QPointer<WalletConnectService> self(this);
    co_await startService();
    if (!self)
        co_return;
    // The hint goes before the stored error, because a missing project id is something the user
    // can put right and a start without one leaves no error behind.
    if (!m_relay && !setupHint().isEmpty())
        throw StateError(setupHint());
    if (!m_relay)
        throw StateError(m_lastError.value_or(QStringLiteral("WalletConnect is not available.")));
    // The key goes in before the subscription: the relay pushes the stored proposal at once.
    m_keys.insert(uri.topic, uri.symKey);
    // Without an expiry in the link, a pairing made at second 1000 ends at 1300.
    m_pairings.insert(uri.topic, uri.expiryTimestamp.value_or(nowSeconds() + kPairingLifetime));
    co_await save();
    if (!self)
        co_return;
    // If this fails, the caller gets the error but the pairing stays: liveTopics includes it in
    // the next connection, and expireOld removes it when its time is up.
    co_await m_relay->call(QStringLiteral("irn_subscribe"), wc::subscribeParams(uri.topic));
}

// Returns the reason to show the user, or nothing if the proposal can be approved. Every chain the
// app requires has to be the wallet's own; if it requires none, the wallet's chain must at least
// be among the optional ones.
std::optional<QString> WalletConnectService::whyUnsupported(const WcProposal &proposal) const
{
    if (!m_controller || !m_controller->key() || !m_controller->chainId())
        return QStringLiteral("The wallet is not ready yet.");
    const QString chain = caip2();
    QStringList others;
    // For a wallet on cosmos:a, an app requiring cosmos:a and cosmos:b is refused with a message
    // naming cosmos:b once, however often it is listed.
    for (const QString &c : proposal.requiredChains())
        if (c != chain && !others.contains(c))
            others.append(c);
    if (!others.isEmpty())
        return QStringLiteral("The app requires %1. This wallet only supports %2 (norvale).")
            .arg(others.join(QStringLiteral(", ")), chain);
    if (!proposal.requiredChains().contains(chain) && !proposal.optionalChains().contains(chain))
        return QStringLiteral("The app does not support the norvale network (%1).").arg(chain);
    return std::nullopt;
}

// Checks the proposal, builds both messages, records the session, and then sends. If any step
// after the recording fails, the session is taken back and the error is passed on.
QCoro::Task<> WalletConnectService::approve(WcProposal proposal)
{
    if (!m_controller || !m_controller->key() || !m_controller->chainId())
        throw StateError(QStringLiteral("The wallet is not ready yet."));
    if (!m_relay)
        throw StateError(QStringLiteral("WalletConnect is not available."));
    // An expiry of 0 counts as none given.
    if (proposal.expiryTimestamp > 0 && nowSeconds() >= proposal.expiryTimestamp)
        throw StateError(QStringLiteral("This connection request has expired. Ask the app to connect again."));
    if (!m_keys.contains(proposal.pairingTopic))
        throw StateError(QStringLiteral("The pairing with this app has ended."));

    const QString chainId = *m_controller->chainId();
    const QString address = m_controller->key()->address();
    QStringList methods;
    const QStringList requested = proposal.requestedMethods();
    for (const QString &m : kSupportedMethods)
        if (requested.contains(m))
            methods.append(m);
    // An app asking for cosmos_signAmino and one unknown method gets only cosmos_signAmino. One
    // asking for unknown methods alone gets the full list instead of an empty one.
    if (methods.isEmpty())
        methods = kSupportedMethods;

    // Each session has a key pair of its own. The app reaches the same symmetric key from its
    // private key and our public one, and the session's topic follows from that key.
    const wc::KeyPair pair = wc::generateKeyPair();
    const SecureBytes symKey = wc::deriveSymKey(pair.privateKey, proposal.proposerPublicKey);
    SessionRecord s;
    s.topic = wc::topicOf(symKey);
    s.pairingTopic = proposal.pairingTopic;
    s.selfPublicKey = pair.publicKey;
    s.peerPublicKey = proposal.proposerPublicKey;
    s.peer = proposal.proposer;
    s.ns.chains = {QStringLiteral("cosmos:") + chainId};
    s.ns.accounts = {QStringLiteral("cosmos:%1:%2").arg(chainId, address)};
    s.ns.methods = methods;
    s.expiry = nowSeconds() + wc::kSessionLifetime;
    const qint64 settleId = m_ids.next(m_nowMs());

    // Sealed with the pairing key, which the app already has. It carries our public key, without
    // which the app could not derive the session key that seals the settle message below.
    const QByteArray response =
        wc::sealType0(m_keys.value(proposal.pairingTopic), wc::peerResult(proposal.id, wc::approveResult(pair.publicKey)));
    const QByteArray settle = wc::sealType0(
        symKey, wc::peerRequest(settleId, QStringLiteral("wc_sessionSettle"), wc::settleParams(s, m_settings.metadata)));

    // Recorded before anything is sent, because the app may answer while the calls below still
    // wait. onDelivered drops topics without a key, and onSessionMessage recognises the answer to
    // the settle only by its id in m_pendingSettles.
    m_keys.insert(s.topic, symKey);
    m_sessions.append(s);
    m_pendingSettles.insert(settleId, s.topic);
    const QPointer<WalletConnectService> self(this);
    // The cleanup has to wait for save(), and C++ does not allow co_await inside a catch block, so
    // the error is kept and thrown again after it.
    std::exception_ptr failure;
    try {
        co_await save();
        if (!self)
            co_return;
        co_await m_relay->call(QStringLiteral("irn_subscribe"), wc::subscribeParams(s.topic));
        if (!self)
            co_return;
        bool oneCall = true;
        try {
            co_await m_relay->call(QStringLiteral("wc_approveSession"),
                                   wc::approveSessionParams(s, response, settle, proposal.id));
        } catch (const RelayRpcError &e) {
            // Only "method not found" leads to the two single messages; with other errors the
            // approval fails.
            if (e.code() != -32601)
                throw;
            oneCall = false;
        }
        if (!self)
            co_return;
        if (!oneCall) {
            // Relays without the one-call approval get the two messages one by one.
            co_await m_relay->call(QStringLiteral("irn_publish"),
                                   wc::publishParams(proposal.pairingTopic, response,
                                                     {wc::tags::proposeApprove.ttl, wc::tags::proposeApprove.tag,
                                                      false, proposal.id}));
            if (!self)
                co_return;
            co_await m_relay->call(QStringLiteral("irn_publish"),
                                   wc::publishParams(s.topic, settle,
                                                     {wc::tags::settle.ttl, wc::tags::settle.tag, false, settleId}));
        }
        if (!self)
            co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        m_keys.remove(s.topic);
        m_sessions.removeIf([&](const SessionRecord &r) { return r.topic == s.topic; });
        m_pendingSettles.remove(settleId);
        co_await save();
        std::rethrow_exception(failure);
    }
    // The pairing gets a new term counted from now, after which expireOld removes it.
    m_pairings.insert(proposal.pairingTopic, nowSeconds() + kPairingLifetime);
    co_await save();
    if (!self)
        co_return;
    Q_EMIT changed();
}

QCoro::Task<> WalletConnectService::reject(WcProposal proposal, QString reason)
{
    if (!m_relay)
        throw StateError(QStringLiteral("WalletConnect is not available."));
    // The refusal is sent first because sealing it needs the pairing key that is removed below. If
    // sending throws, the pairing is left as it was.
    const QPointer<WalletConnectService> self(this);
    co_await publish(proposal.pairingTopic, wc::peerError(proposal.id, wc::codes::userRejected, reason),
                     wc::tags::proposeReject, false, proposal.id);
    if (!self)
        co_return;
    // The pairing served this proposal only: nothing more is read from it.
    if (m_pairings.remove(proposal.pairingTopic) > 0) {
        m_keys.remove(proposal.pairingTopic);
        unsubscribe(proposal.pairingTopic);
        co_await save();
    }
}

// ---- requests ------------------------------------------------------------------------------------

QCoro::Task<> WalletConnectService::dispatchRequest(wc::SessionRequest r)
{
    const SessionRecord *s = session(r.topic);
    if (!s)
        co_return;
    const auto correlation = r.id.get<qint64>();
    const std::optional<qint64> expiry = r.expiryTimestamp;
    // Fills in topic, id and expiry for each refusal. It only creates the task; the answer's
    // arguments are copied, so nothing refers to this lambda later.
    const auto refuse = [&](int code, const QString &message) {
        return answer(r.topic, wc::peerError(r.id, code, message), wc::tags::requestResponse, correlation, expiry);
    };
    if (r.expiryTimestamp && nowSeconds() >= *r.expiryTimestamp) {
        co_await refuse(wc::codes::requestExpired, QStringLiteral("Request expired."));
        co_return;
    }
    // Only what the session approved reaches the user.
    if (!s->ns.chains.contains(r.chainId)) {
        co_await refuse(wc::codes::unsupportedChains,
                        QStringLiteral("The request is for %1, not %2.").arg(r.chainId, caip2()));
        co_return;
    }
    if (!s->ns.methods.contains(r.method)) {
        co_await refuse(wc::codes::unsupportedMethods,
                        QStringLiteral("The wallet does not support \"%1\".").arg(r.method));
        co_return;
    }
    if (r.method == QLatin1String("cosmos_getAccounts")) {
        if (!m_controller || !m_controller->key())
            co_await refuse(wc::codes::userRejectedSign, QStringLiteral("The wallet is locked."));
        else
            co_await answer(r.topic, wc::peerResult(r.id, getAccountsResult(*m_controller->key())),
                            wc::tags::requestResponse, correlation, expiry);
        co_return;
    }
    // The session pointer from the top is still valid here, since each path with a wait has
    // returned before this line.
    Q_EMIT requestArrived(WcRequest{r, s->peer});
}

// Parses the request and returns the summary to show together with the action that signs. Both
// come from the same parsed object, and nothing is signed until the action is called. Whatever
// rules out signing is thrown as SignRequestException.
std::pair<WalletConnectService::SignAction, TxSummary> WalletConnectService::prepare(const WcRequest &event) const
{
    if (!m_controller || !m_controller->key())
        throw SignRequestException(QStringLiteral("The wallet is locked."));
    const wc::SessionRequest &r = event.request;
    if (r.expiryTimestamp && nowSeconds() >= *r.expiryTimestamp)
        throw SignRequestException(QStringLiteral("The request has expired."));
    if (r.chainId != caip2())
        throw SignRequestException(QStringLiteral("The request is for %1, not %2.").arg(r.chainId, caip2()));
    // With a key given twice, parsers may differ on which value counts, so the app and the wallet
    // could read two different documents from the same request.
    if (r.duplicateKeys)
        throw SignRequestException(unusualEncodingMessage());
    const WalletKey key = *m_controller->key();
    const std::optional<QString> chainId = m_controller->chainId();
    // The action signs with the key of now, and never after the request's expiry.
    const auto guarded = [nowMs = m_nowMs, expiry = r.expiryTimestamp](std::function<Json()> sign) -> SignAction {
        // The time is checked again when the action runs, because the user may take long to
        // decide. With an expiry of 1700, the clock at 1700000 ms gives 1700 and signing is
        // refused. Clock, expiry and request are copies, so the action does not depend on the
        // service.
        return [nowMs, expiry, sign] {
            if (expiry && nowMs() / 1000 >= *expiry)
                throw StateError(QStringLiteral("The request expired, so it was not signed."));
            return sign();
        };
    };
    if (r.method == QLatin1String("cosmos_signDirect")) {
        const SignDirectRequest direct = SignDirectRequest::parse(r.params, chainId, key);
        return {guarded([direct, key] { return direct.sign(key); }), direct.summarize()};
    }
    if (r.method == QLatin1String("cosmos_signAmino")) {
        const SignAminoRequest amino = SignAminoRequest::parse(r.params, chainId, key);
        return {guarded([amino, key] { return amino.sign(key); }), amino.summarize()};
    }
    throw SignRequestException(QStringLiteral("The wallet does not support \"%1\".").arg(r.method));
}

// Sends the signed result to the app. If the request expired in the meantime the result is
// discarded, the app is told so, and the caller gets an error.
QCoro::Task<> WalletConnectService::respond(WcRequest event, Json result)
{
    const wc::SessionRequest &r = event.request;
    const auto correlation = r.id.get<qint64>();
    if (r.expiryTimestamp && nowSeconds() >= *r.expiryTimestamp) {
        // No expiry is passed on here: the one of the request is already over, and with it no
        // later attempt would be made. Without it the answer may be repeated for tag.ttl seconds.
        co_await answer(r.topic, wc::peerError(r.id, wc::codes::requestExpired, QStringLiteral("Request expired.")),
                        wc::tags::requestResponse, correlation);
        throw StateError(QStringLiteral("The request expired, so it was not signed."));
    }
    co_await answer(r.topic, wc::peerResult(r.id, std::move(result)), wc::tags::requestResponse, correlation,
                    r.expiryTimestamp);
}

QCoro::Task<> WalletConnectService::rejectRequest(WcRequest event, QString message)
{
    const wc::SessionRequest &r = event.request;
    co_await answer(r.topic, wc::peerError(r.id, wc::codes::userRejectedSign, message), wc::tags::requestResponse,
                    r.id.get<qint64>(), r.expiryTimestamp);
}

QCoro::Task<> WalletConnectService::answer(QString topic, QByteArray plaintext, wc::PeerTag tag, qint64 correlationId,
                                           std::optional<qint64> expiry)
{
    if (!m_keys.contains(topic))
        throw StateError(QStringLiteral("This app is no longer connected."));
    // One entry per topic and request id, for example "ab12/17". A second answer to the same
    // request replaces the first.
    const QString key = topic + QLatin1Char('/') + QString::number(correlationId);
    m_outbox.insert(key, OutgoingAnswer{topic, plaintext, tag, correlationId,
                                        expiry.value_or(nowSeconds() + tag.ttl), false});
    co_await sendAnswer(key, true);
}

// Makes one attempt to deliver an answer from the outbox. An entry already removed or just being
// sent is skipped, so a reconnect during an attempt does not send it twice.
QCoro::Task<> WalletConnectService::sendAnswer(QString key, bool first)
{
    const auto it = m_outbox.find(key);
    if (it == m_outbox.end() || it->inFlight)
        co_return;
    // The first try goes out in any case (also the answer "Request expired."); later
    // ones only while the request lasts.
    if (!m_keys.contains(it->topic) || (!first && nowSeconds() >= it->expiresAt)) {
        m_outbox.erase(it);
        co_return;
    }
    it->inFlight = true;
    // A copy, because the outbox can change during the wait and the iterator would then no longer
    // be valid.
    const OutgoingAnswer out = *it;
    const QPointer<WalletConnectService> self(this);
    try {
        co_await publish(out.topic, out.plaintext, out.tag, false, out.correlationId);
    } catch (const RelayRpcError &) {
        // Refused: sending it again would not help.
        if (self)
            m_outbox.remove(key);
        throw;
    } catch (const StateError &) {
        // The relay did not take it in time or the connection went: it stays for the
        // next reconnection.
        if (self && m_outbox.contains(key))
            m_outbox[key].inFlight = false;
        // Ends without an error, so to the caller of answer() a postponed answer looks the same as
        // a sent one.
        co_return;
    }
    if (self)
        m_outbox.remove(key);
}

void WalletConnectService::republishAnswers()
{
    // Works on a copy of the keys, since sendAnswer can remove entries before it first waits.
    for (const QString &key : m_outbox.keys())
        detach(sendAnswer(key, false));
}

// Encrypts the text with the key of the topic and waits until the relay has taken it. That says
// nothing about whether the app has received it.
QCoro::Task<> WalletConnectService::publish(QString topic, QByteArray plaintext, wc::PeerTag tag, bool prompt,
                                            std::optional<qint64> correlationId)
{
    if (!m_relay)
        throw StateError(QStringLiteral("WalletConnect is not available."));
    if (!m_keys.contains(topic))
        throw StateError(QStringLiteral("This app is no longer connected."));
    const QByteArray message = wc::sealType0(m_keys.value(topic), plaintext);
    co_await m_relay->call(QStringLiteral("irn_publish"),
                           wc::publishParams(topic, message, {tag.ttl, tag.tag, prompt, correlationId}));
}

// ---- incoming messages --------------------------------------------------------------------------

void WalletConnectService::onDelivered(const QString &topic, const QByteArray &message)
{
    if (!m_keys.contains(topic))
        return;
    wc::PeerMessage peer;
    try {
        const wc::Envelope envelope = wc::parseEnvelope(message);
        if (envelope.type != 0)
            return;
        peer = wc::parsePeerMessage(wc::openEnvelope(envelope, m_keys.value(topic)));
    } catch (const FormatError &) {
        return;
    }
    if (m_pairings.contains(topic))
        onPairingMessage(topic, peer);
    else
        onSessionMessage(topic, peer);
}

// Handles the app's requests on a pairing topic. Responses are ignored, and so are proposals that
// are malformed or already expired.
void WalletConnectService::onPairingMessage(const QString &topic, const wc::PeerMessage &m)
{
    if (!m.isRequest())
        return;
    if (m.method == QLatin1String("wc_sessionPropose")) {
        try {
            const WcProposal proposal = wc::parseProposal(m, topic);
            if (proposal.expiryTimestamp > 0 && nowSeconds() >= proposal.expiryTimestamp)
                return;
            Q_EMIT proposalArrived(proposal);
        } catch (const FormatError &) {
        }
    } else if (m.method == QLatin1String("wc_pairingPing")) {
        detach(publish(topic, wc::peerResult(m.id, true), wc::tags::pairingPingResponse, false, std::nullopt));
    } else if (m.method == QLatin1String("wc_pairingDelete")) {
        // Both entries are removed before save(), which copies the containers as soon as it is
        // called.
        m_pairings.remove(topic);
        m_keys.remove(topic);
        unsubscribe(topic);
        detach(save());
    } else {
        // Unknown methods get an error reply, so the app need not wait for an answer in vain.
        detach(publish(topic, wc::peerError(m.id, wc::codes::unsupportedWcMethod,
                                            QStringLiteral("Unsupported wc_ method. %1").arg(m.method)),
                       wc::tags::unknownMethod, false, std::nullopt));
    }
}

void WalletConnectService::onSessionMessage(const QString &topic, const wc::PeerMessage &m)
{
    if (!session(topic))
        return;
    if (!m.isRequest()) {
        const qint64 id = m.id.get<qint64>();
        // The only responses of interest are those to a settle message from approve(); others,
        // such as the reply to a session delete, end here.
        if (!m_pendingSettles.contains(id))
            return;
        m_pendingSettles.remove(id);
        if (m.error) {
            // The app did not accept the session, so it is dropped, without the notice that is
            // shown when an app disconnects.
            detach(dropSession(topic, false));
            return;
        }
        for (SessionRecord &s : m_sessions)
            if (s.topic == topic)
                s.acknowledged = true;
        detach(save());
        return;
    }
    const qint64 correlation = m.id.get<qint64>();
    if (m.method == QLatin1String("wc_sessionRequest")) {
        try {
            detach(dispatchRequest(wc::parseSessionRequest(m, topic)));
        } catch (const FormatError &) {
        }
    } else if (m.method == QLatin1String("wc_sessionPing")) {
        detach(answer(topic, wc::peerResult(m.id, true), wc::tags::sessionPingResponse, correlation));
    } else if (m.method == QLatin1String("wc_sessionExtend")) {
        // The new term is counted from now and not added to the old one, so repeated requests do
        // not pile up time.
        for (SessionRecord &s : m_sessions)
            if (s.topic == topic)
                s.expiry = nowSeconds() + wc::kSessionLifetime;
        detach(save());
        detach(answer(topic, wc::peerResult(m.id, true), wc::tags::extendResponse, correlation));
        Q_EMIT changed();
    } else if (m.method == QLatin1String("wc_sessionDelete")) {
        detach(dropSession(topic, true));
    }
}

// Removes a session with everything that hangs on it, then unsubscribes and saves. The removal is
// finished before the first wait, so a detached call has taken effect when it returns. The topic
// is passed by value because the caller's string may belong to the record being removed.
QCoro::Task<> WalletConnectService::dropSession(QString topic, bool peerGone)
{
    if (!session(topic))
        co_return;
    m_sessions.removeIf([&](const SessionRecord &s) { return s.topic == topic; });
    m_keys.remove(topic);
    for (auto it = m_pendingSettles.begin(); it != m_pendingSettles.end();)
        it = it.value() == topic ? m_pendingSettles.erase(it) : std::next(it);
    // Answers still waiting for this topic could no longer be encrypted without its key.
    for (auto it = m_outbox.begin(); it != m_outbox.end();)
        it = it->topic == topic ? m_outbox.erase(it) : std::next(it);
    Q_EMIT changed();
    if (peerGone)
        Q_EMIT notice(QStringLiteral("A dApp disconnected."));
    const QPointer<WalletConnectService> self(this);
    unsubscribe(topic);
    co_await save();
}

// Tells the relay without waiting, and a failure has no effect here. With no relay there is
// nothing to do, as the next connection subscribes only to the topics that are left.
void WalletConnectService::unsubscribe(const QString &topic)
{
    if (!m_relay)
        return;
    // The subscription id is worked out from the topic and the client id, so the ids need not be
    // stored when subscribing.
    detach([](QPointer<RelayConnection> relay, QString t) -> QCoro::Task<> {
        if (relay)
            co_await relay->call(QStringLiteral("irn_unsubscribe"),
                                 wc::unsubscribeParams(t, wc::subscriptionId(t, relay->clientId())));
    }(m_relay, topic));
}

void WalletConnectService::expireOld()
{
    const qint64 now = nowSeconds();
    QStringList expired;
    for (const SessionRecord &s : std::as_const(m_sessions))
        if (s.expiry <= now)
            expired.append(s.topic);
    // The topics were collected first because dropSession takes the record out of m_sessions at
    // once, which would upset a loop over that list.
    for (const QString &t : std::as_const(expired))
        detach(dropSession(t, false));
    // Answers being sent are left alone; sendAnswer removes them itself or, if the attempt fails,
    // releases them for a later round.
    for (auto it = m_outbox.begin(); it != m_outbox.end();)
        it = it->expiresAt <= now && !it->inFlight ? m_outbox.erase(it) : std::next(it);
    bool pairingsGone = false;
    for (auto it = m_pairings.begin(); it != m_pairings.end();) {
        if (it.value() <= now) {
            m_keys.remove(it.key());
            unsubscribe(it.key());
            it = m_pairings.erase(it);
            pairingsGone = true;
        } else {
            ++it;
        }
    }
    // One save covers all the pairings removed above; expired sessions are saved by dropSession.
    if (pairingsGone)
        detach(save());
}

// ---- ending sessions -------------------------------------------------------------------------------

QCoro::Task<> WalletConnectService::disconnect(QString topic)
{
    const QPointer<WalletConnectService> self(this);
    std::exception_ptr failure;
    try {
        Json params = Json::object();
        params["message"] = "User disconnected.";
        params["code"] = wc::codes::userDisconnected;
        co_await publish(topic, wc::peerRequest(m_ids.next(m_nowMs()), QStringLiteral("wc_sessionDelete"), params),
                         wc::tags::sessionDelete, false, std::nullopt);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // The session ends here also when the dApp could not be told.
    co_await dropSession(topic, false);
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> WalletConnectService::disconnectAll()
{
    const QPointer<WalletConnectService> self(this);
    // A copy, because each disconnect takes its record out of m_sessions. An app that cannot be
    // told does not keep the remaining sessions from being ended.
    const QList<SessionRecord> all = m_sessions;
    for (const SessionRecord &s : all) {
        try {
            co_await disconnect(s.topic);
        } catch (...) {
        }
        if (!self)
            co_return;
    }
}

} // namespace qelt
