#include "client.h"

#include "amounts.h"
#include "errors.h"
#include "tx.h"
#include "json_fields.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>

#include <algorithm>
#include <coroutine>
#include <cstring>
#include <limits>

namespace qelt {

// One request in flight: what the reply's signal handlers learn, read by the
// coroutine that waits for it. Shared, so that the coroutine never needs the reply,
// the network manager or the client to still exist when it resumes.
struct CosmosClient::Exchange {
    enum class Abort { none, timeout, oversize, closed };

    QByteArray body;
    int status = 0; // 0: no HTTP status line was received
    QByteArray contentType;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
    Abort aborted = Abort::none;
    // Some bytes of the request body were handed to the connection.
    bool uploadStarted = false;
    bool finished = false;
    std::coroutine_handle<> waiter;

    // The reply as JSON, or the failure it amounts to.
    Json outcome() const;
};

namespace {

const QString kUnexpected = QStringLiteral("Unexpected response from the node (HTTP %1).");
const QString kClosedText = QStringLiteral("The connection to the node was closed.");
const QString kTimeoutText = QStringLiteral("The node did not answer in time.");

MalformedReply unexpectedReply(int status)
{
    return MalformedReply(kUnexpected.arg(status), status);
}

// A reply nested deeper or holding more values than any reply of the node does.
struct TooComplex {};

// Bodies up to this size are decoded at once; larger ones on the thread pool, so that the
// window never waits for them.
constexpr qsizetype kDecodeInlineBytes = 256 * 1024;

// A request body that can be read once and never again. Qt's HTTP layer re-sends a
// request by itself when the connection closes before the reply (even a POST, in Qt 6.4);
// it must rewind the body to do so, and with this body it cannot: the request then fails
// with ContentReSendError instead of reaching the node a second time.
class OneShotBody : public QIODevice {
public:
    OneShotBody(QByteArray data, QObject *parent) : QIODevice(parent), m_data(std::move(data))
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_data.size() - m_pos + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return m_pos >= m_data.size() && QIODevice::bytesAvailable() == 0; }
    qint64 size() const override { return m_data.size(); }
    // Said quietly: the layer above asks, and learns that the body cannot be sent again.
    bool reset() override { return false; }
    bool seek(qint64) override { return false; }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        const qint64 n = std::min<qint64>(max, m_data.size() - m_pos);
        if (n <= 0)
            return m_pos >= m_data.size() ? -1 : 0;
        std::memcpy(out, m_data.constData() + m_pos, std::size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_pos = 0;
};

using jsonfields::member;

// A member that the reply must hold as an object.
const Json &requiredObject(const Json &obj, const char *key)
{
    const Json *value = member(obj, key);
    if (!value || !value->is_object())
        throw unexpectedReply(200);
    return *value;
}

// An integer member written as a number or as decimal text; 0 when absent or null,
// none when present but unreadable.
std::optional<qint64> integerField(const Json &obj, const char *key)
{
    const Json *value = member(obj, key);
    if (!value)
        return 0;
    if (!value->is_string() && !value->is_number_integer())
        return std::nullopt;
    bool ok = false;
    const qint64 n = jsonText(obj, key).toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// An unsigned integer member written as text (or a number); 0 when absent or null.
BigInt unsignedField(const Json &obj, const char *key)
{
    const Json *value = member(obj, key);
    if (!value)
        return 0;
    const auto n = parseDecimal(jsonText(obj, key));
    if (!n)
        throw unexpectedReply(200);
    return *n;
}

// The text encoding named by the charset parameter of a content type.
std::optional<QStringConverter::Encoding> charsetOf(const QByteArray &contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray param = parts[i].trimmed();
        if (!param.toLower().startsWith("charset="))
            continue;
        QByteArray name = param.mid(8).trimmed();
        if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"'))
            name = name.mid(1, name.size() - 2);
        return QStringConverter::encodingForName(name.constData());
    }
    return std::nullopt;
}

// What has arrived, up to `limit` bytes. QIODevice::read(n) sizes its buffer to n first
// and keeps that capacity, so asking for the whole limit would pin the limit in memory
// for every reply, however small.
QByteArray readAtMost(QIODevice &device, qint64 limit)
{
    return device.read(std::min(device.bytesAvailable(), limit));
}

// Resumes a coroutine from the event loop, never from inside the signal handler (or
// the close() or destructor) that completed its exchange.
void resumeLater(std::coroutine_handle<> handle)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [handle] { handle.resume(); }, Qt::QueuedConnection);
    else
        handle.resume();
}

template<class E>
struct ExchangeDone {
    std::shared_ptr<E> exchange;
    bool await_ready() const noexcept { return exchange->finished; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { exchange->waiter = handle; }
    void await_resume() const noexcept {}
};

} // namespace

Json CosmosClient::Exchange::outcome() const
{
    switch (aborted) {
    case Abort::timeout:
        throw TimeoutError(kTimeoutText);
    case Abort::oversize:
        throw unexpectedReply(status);
    case Abort::closed:
        throw TransportError(kClosedText);
    case Abort::none:
        break;
    }
    // The transfer timeout of the request aborts it as cancelled.
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
        throw TimeoutError(kTimeoutText);
    // A connection that was never made took no byte of the request.
    if ((error == QNetworkReply::ConnectionRefusedError || error == QNetworkReply::HostNotFoundError)
        && !uploadStarted)
        throw ConnectFailed(errorString);
    // Connection and proxy errors: no usable reply, whatever arrived before.
    if (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
        throw TransportError(errorString);
    // The layer below wanted to send the request again and could not (see OneShotBody):
    // the first copy may have reached the node.
    if (error == QNetworkReply::ContentReSendError)
        throw TransportError(errorString);
    if (status == 0)
        throw TransportError(errorString.isEmpty() ? QStringLiteral("No HTTP reply from the node.") : errorString);
    return CosmosClient::decode(status, contentType, body);
}

CosmosClient::CosmosClient(const QString &endpoint, QObject *parent)
    : QObject(parent)
    , m_baseUrl(endpoint.trimmed())
    , m_nam(new QNetworkAccessManager(this))
{
    static const QRegularExpression trailingSlashes(QStringLiteral("/+$"));
    m_baseUrl.remove(trailingSlashes);
}

CosmosClient::~CosmosClient()
{
    close();
}

void CosmosClient::close()
{
    m_closed = true;
    // Aborting emits finished, whose handler removes the entry: iterate over a copy.
    const auto inFlight = m_inFlight;
    for (auto it = inFlight.cbegin(); it != inFlight.cend(); ++it) {
        if (it.value()->aborted == Exchange::Abort::none)
            it.value()->aborted = Exchange::Abort::closed;
        it.key()->abort();
    }
    m_inFlight.clear();
    if (m_nam) {
        m_nam->clearConnectionCache();
        m_nam->deleteLater();
        m_nam = nullptr;
    }
}

QString CosmosClient::notConfirmedText()
{
    return QStringLiteral("Sent, but not confirmed within 40s. It may still land; check your activity shortly.");
}

QString CosmosClient::cleanLog(const QString &log)
{
    static const QRegularExpression prefix(QStringLiteral("^failed to execute message; message index: [0-9]+: "));
    QString out = log;
    return out.remove(prefix);
}

Json CosmosClient::decode(int status, const QByteArray &contentType, const QByteArray &body)
{
    Json json = Json::object();
    if (!body.isEmpty()) {
        const auto encoding = charsetOf(contentType).value_or(QStringConverter::Utf8);
        std::string text;
        if (encoding == QStringConverter::Utf8) {
            text = body.toStdString();
        } else {
            QStringDecoder decoder(encoding);
            text = QString(decoder(body)).toStdString();
        }
        qsizetype values = 0;
        const Json::parser_callback_t bound = [&values](int depth, Json::parse_event_t event, Json &) {
            if (depth > kMaxReplyDepth)
                throw TooComplex{};
            if ((event == Json::parse_event_t::value || event == Json::parse_event_t::object_start
                 || event == Json::parse_event_t::array_start)
                && ++values > kMaxReplyValues)
                throw TooComplex{};
            return true;
        };
        try {
            json = Json::parse(text, bound, /*allow_exceptions=*/false);
        } catch (const Json::exception &) {
            json = Json(Json::value_t::discarded);
        } catch (const TooComplex &) {
            json = Json(Json::value_t::discarded);
        }
        if (json.is_discarded())
            throw unexpectedReply(status);
    }
    if (status == 200) {
        // Every reply of the node is an object; anything else is not its shape.
        if (!json.is_object())
            throw unexpectedReply(status);
        return json;
    }
    // The node's own words say what it refused; without them the reply may have come from
    // anything on the way (a proxy, a gateway) and says nothing of what the node did.
    if (const Json *m = member(json, "message"); m && (m->is_string() || m->is_number()))
        throw NodeRefusal(jsonText(json, "message"), status);
    throw ChainException(QStringLiteral("HTTP %1").arg(status), status);
}

std::shared_ptr<CosmosClient::Exchange> CosmosClient::send(const QUrl &url, const QByteArray *postBody)
{
    auto ex = std::make_shared<Exchange>();

    QNetworkRequest request(url);
    request.setTransferTimeout(int(m_timeout.count()));
    QNetworkReply *reply = nullptr;
    if (postBody) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        request.setHeader(QNetworkRequest::ContentLengthHeader, postBody->size());
        // Streamed from a body that cannot be rewound, so never sent twice.
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        auto *body = new OneShotBody(*postBody, nullptr);
        reply = m_nam->post(request, body);
        body->setParent(reply);
        connect(reply, &QNetworkReply::uploadProgress, reply, [ex](qint64 sent, qint64) {
            if (sent > 0)
                ex->uploadStarted = true;
        });
    } else {
        reply = m_nam->get(request);
    }
    m_inFlight.insert(reply, ex);

    const auto abortWith = [ex, reply](Exchange::Abort why) {
        if (ex->aborted == Exchange::Abort::none)
            ex->aborted = why;
        reply->abort();
    };

    // The transfer timeout above only bounds silence; this bounds the whole exchange.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [abortWith] { abortWith(Exchange::Abort::timeout); });
    deadline->start(m_timeout);

    connect(reply, &QNetworkReply::metaDataChanged, reply, [ex, reply, abortWith] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid())
            ex->status = status.toInt();
        bool ok = false;
        const qint64 length = reply->rawHeader("Content-Length").trimmed().toLongLong(&ok);
        if (ok && length > kMaxReplyBytes)
            abortWith(Exchange::Abort::oversize);
    });
    // Drain the reply as it comes so that nothing beyond the limit is ever held.
    connect(reply, &QIODevice::readyRead, reply, [ex, reply, abortWith] {
        if (ex->aborted != Exchange::Abort::none)
            return;
        ex->body += readAtMost(*reply, kMaxReplyBytes + 1 - ex->body.size());
        if (ex->body.size() > kMaxReplyBytes)
            abortWith(Exchange::Abort::oversize);
    });
    connect(reply, &QNetworkReply::finished, this, [this, ex, reply] {
        m_inFlight.remove(reply);
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid())
            ex->status = status.toInt();
        ex->contentType = reply->rawHeader("Content-Type");
        if (ex->aborted == Exchange::Abort::none) {
            ex->body += readAtMost(*reply, kMaxReplyBytes + 1 - ex->body.size());
            if (ex->body.size() > kMaxReplyBytes)
                ex->aborted = Exchange::Abort::oversize;
        }
        ex->error = reply->error();
        ex->errorString = reply->errorString();
        ex->finished = true;
        reply->deleteLater();
        if (ex->waiter)
            resumeLater(std::exchange(ex->waiter, nullptr));
    });
    return ex;
}

QCoro::Task<Json> CosmosClient::exchange(QUrl url, std::optional<QByteArray> postBody)
{
    if (m_closed || !m_nam)
        throw TransportError(kClosedText);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        throw TransportError(QStringLiteral("Not an HTTP address: %1").arg(url.toString()));

    std::shared_ptr<Exchange> ex = send(url, postBody ? &*postBody : nullptr);
    co_await ExchangeDone<Exchange>{ex};
    // Only the exchange is read from here on: the client may be gone.
    if (ex->body.size() <= kDecodeInlineBytes)
        co_return ex->outcome();
    co_return co_await decodeOffThread(ex);
}

QCoro::Task<Json> CosmosClient::decodeOffThread(std::shared_ptr<Exchange> ex)
{
    // Plain values in, plain values out: the pool's thread sees only the exchange's copy.
    struct Outcome {
        Json value;
        std::exception_ptr error;
    };
    auto promise = std::make_shared<QPromise<Outcome>>();
    QFuture<Outcome> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, ex] {
        Outcome out;
        try {
            out.value = ex->outcome();
        } catch (...) {
            out.error = std::current_exception();
        }
        promise->addResult(std::move(out));
        promise->finish();
    });
    Outcome out = co_await future;
    if (out.error)
        std::rethrow_exception(out.error);
    co_return std::move(out.value);
}

QString CosmosClient::pathSegment(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QCoro::Task<Json> CosmosClient::get(QString path, std::optional<QueryParams> query)
{
    QUrl url(m_baseUrl + path);
    if (query) {
        QString text;
        for (const auto &[key, value] : *query) {
            if (!text.isEmpty())
                text += QLatin1Char('&');
            text += QString::fromLatin1(QUrl::toPercentEncoding(key)) + QLatin1Char('=')
                  + QString::fromLatin1(QUrl::toPercentEncoding(value));
        }
        url.setQuery(text, QUrl::StrictMode);
    }
    return exchange(url, std::nullopt);
}

QCoro::Task<QString> CosmosClient::chainId()
{
    const Json reply = co_await get(QStringLiteral("/cosmos/base/tendermint/v1beta1/node_info"));
    const Json *network = member(requiredObject(reply, "default_node_info"), "network");
    if (!network || !network->is_string() || network->get_ref<const std::string &>().empty())
        throw unexpectedReply(200);
    co_return fromStd(network->get_ref<const std::string &>());
}

QCoro::Task<BigInt> CosmosClient::latestHeight()
{
    const Json reply = co_await get(QStringLiteral("/cosmos/base/tendermint/v1beta1/blocks/latest"));
    const Json &header = requiredObject(requiredObject(reply, "block"), "header");
    const auto height = parseDecimal(jsonText(header, "height"));
    if (!height)
        throw unexpectedReply(200);
    co_return *height;
}

QCoro::Task<std::optional<AccountInfo>> CosmosClient::account(QString address)
{
    Json reply;
    try {
        reply = co_await get(QStringLiteral("/cosmos/auth/v1beta1/accounts/") + pathSegment(address));
    } catch (const ChainException &e) {
        if (e.statusCode() == 404)
            co_return std::nullopt;
        throw;
    }
    const Json &outer = requiredObject(reply, "account");
    const Json *base = member(outer, "base_account");
    if (!base || !base->is_object()) {
        const Json *vesting = member(outer, "base_vesting_account");
        base = vesting ? member(*vesting, "base_account") : nullptr;
    }
    if (!base || !base->is_object())
        base = &outer;
    co_return AccountInfo{unsignedField(*base, "account_number"), unsignedField(*base, "sequence")};
}

QCoro::Task<QMap<QString, BigInt>> CosmosClient::balances(QString address)
{
    // The node pages its reply (sorted by denomination, so a wallet full of token spam
    // would push "qelm" off the first page): follow the next keys, up to a bound, so that a
    // node that keeps sending keys cannot hold the refresh forever.
    constexpr int kMaxPages = 40;
    QMap<QString, BigInt> out;
    QString pageKey;
    for (int page = 0; page < kMaxPages; ++page) {
        QueryParams query{{QStringLiteral("pagination.limit"), QStringLiteral("500")}};
        if (!pageKey.isEmpty())
            query.append({QStringLiteral("pagination.key"), pageKey});
        const Json reply = co_await get(QStringLiteral("/cosmos/bank/v1beta1/balances/") + pathSegment(address),
                                        query);
        // Balances the wallet cannot read are not taken as none: the reply is refused.
        const Json *list = member(reply, "balances");
        if (list && !list->is_array())
            throw unexpectedReply(200);
        if (list) {
            for (const Json &coin : *list) {
                const Json *denom = member(coin, "denom");
                const Json *amount = member(coin, "amount");
                if (!coin.is_object() || !denom || !denom->is_string() || !amount
                    || !(amount->is_string() || amount->is_number_integer()))
                    throw unexpectedReply(200);
                const std::optional<BigInt> value = parseDecimal(jsonText(coin, "amount"));
                if (!value)
                    throw unexpectedReply(200);
                out.insert(jsonText(coin, "denom"), *value);
            }
        }
        const Json *pagination = member(reply, "pagination");
        const QString next = pagination && pagination->is_object() ? jsonText(*pagination, "next_key") : QString();
        if (next.isEmpty() || next == pageKey)
            break;
        pageKey = next;
    }
    co_return out;
}

bool CosmosClient::mayBeOurEcho(qint64 code, const QString &codespace)
{
    // "tx already exists in cache" and "account sequence mismatch": what the node answers to
    // a second copy of a transaction it took, or to one whose sequence another took.
    return (codespace.isEmpty() || codespace == QLatin1String("sdk"))
        && (code == kCodeTxInMempoolCache || code == kCodeWrongSequence);
}

QCoro::Task<QString> CosmosClient::broadcast(QByteArray txBytes)
{
    const QString localHash = txHash(txBytes);
    const Json body = {
        {"tx_bytes", txBytes.toBase64().toStdString()},
        {"mode", "BROADCAST_MODE_SYNC"},
    };
    Json reply;
    try {
        reply = co_await exchange(QUrl(m_baseUrl + QStringLiteral("/cosmos/tx/v1beta1/txs")),
                                  QByteArray::fromStdString(body.dump()));
    } catch (const NodeRefusal &e) {
        // An error status, even with a message, may come from a gateway that passed the
        // transaction on before it failed: it says nothing certain of this transaction.
        throw ChainException(e.message(), e.statusCode());
    }
    const Json &response = requiredObject(reply, "tx_response");
    const auto code = integerField(response, "code");
    if (!code)
        throw unexpectedReply(200);
    const QString hash = jsonText(response, "txhash");
    if (*code != 0) {
        // An empty log would leave the user with an empty message: say the code instead.
        QString rawLog = jsonText(response, "raw_log");
        if (rawLog.isEmpty())
            rawLog = QStringLiteral("code %1").arg(*code);
        // Only the node's own check of this very transaction says for certain that it was
        // not taken.
        if ((!hash.isEmpty() && hash.compare(localHash, Qt::CaseInsensitive) != 0)
            || mayBeOurEcho(*code, jsonText(response, "codespace")))
            throw ChainException(cleanLog(rawLog));
        throw NodeRefusal(cleanLog(rawLog));
    }
    if (hash.isEmpty())
        throw unexpectedReply(200);
    co_return hash;
}

QCoro::Task<std::optional<TxResult>> CosmosClient::tx(QString hash)
{
    Json reply;
    try {
        reply = co_await get(QStringLiteral("/cosmos/tx/v1beta1/txs/") + pathSegment(hash));
    } catch (const ChainException &e) {
        if (e.statusCode() == 404 || e.message().contains(QLatin1String("not found")))
            co_return std::nullopt;
        throw;
    }
    const Json &response = requiredObject(reply, "tx_response");
    const auto code = integerField(response, "code");
    if (!code)
        throw unexpectedReply(200);
    co_return TxResult{*code, cleanLog(jsonText(response, "raw_log"))};
}

QCoro::Task<TxResult> CosmosClient::waitForTx(QString hash)
{
    const QPointer<CosmosClient> self(this);
    const auto interval = m_pollInterval;
    const qint64 window = m_confirmWindow.count();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < window) {
        // A timer of our own rather than QCoro::sleepFor: clang 14 cannot build the latter's
        // coroutine under the function sanitizer.
        QTimer pause;
        pause.setSingleShot(true);
        pause.start(interval);
        co_await &pause;
        // The transaction may be on its way whatever a look-up says: a gone client, a
        // timeout, a failed connection or an error reply only mean "not seen yet".
        if (!self)
            break;
        try {
            if (const std::optional<TxResult> result = co_await self->tx(hash))
                co_return *result;
        } catch (const std::exception &) {
        }
    }
    throw ChainException(notConfirmedText());
}

QCoro::Task<Json> CosmosClient::smartQuery(Json message)
{
    const std::string text = message.dump(-1, ' ', false, Json::error_handler_t::replace);
    const QByteArray query = QByteArray::fromStdString(text).toBase64(QByteArray::Base64UrlEncoding);
    const Json reply = co_await get(QStringLiteral("/cosmwasm/wasm/v1/contract/") + ChainConfig::escrowContract()
                                    + QStringLiteral("/smart/") + QString::fromLatin1(query));
    const Json *data = member(reply, "data");
    co_return data ? *data : Json();
}

QCoro::Task<Json> CosmosClient::searchTxs(QString condition)
{
    return get(QStringLiteral("/cosmos/tx/v1beta1/txs"),
               QueryParams{{QStringLiteral("query"), condition},
                           {QStringLiteral("limit"), QStringLiteral("30")},
                           {QStringLiteral("page"), QStringLiteral("1")},
                           {QStringLiteral("order_by"), QStringLiteral("ORDER_BY_DESC")}});
}

QCoro::Task<QList<TxRecord>> CosmosClient::history(QString address)
{
    const QString quoted = QLatin1Char('\'') + address + QLatin1Char('\'');
    // All four run at once; the two NFT searches are optional.
    QCoro::Task<Json> bySender = searchTxs(QStringLiteral("message.sender=") + quoted);
    QCoro::Task<Json> byRecipient = searchTxs(QStringLiteral("transfer.recipient=") + quoted);
    QCoro::Task<Json> nftReceived = searchTxs(QStringLiteral("nft_sent.recipient=") + quoted);
    QCoro::Task<Json> nftMinted = searchTxs(QStringLiteral("nft_minted.owner=") + quoted);

    QList<Json> replies;
    replies.append(co_await bySender);
    replies.append(co_await byRecipient);
    for (QCoro::Task<Json> *optional : {&nftReceived, &nftMinted}) {
        try {
            replies.append(co_await *optional);
        } catch (const QeltError &) {
            // A node without the NFT events still gives the bank history.
        }
    }

    QList<Json> lists;
    for (const Json &reply : replies) {
        if (const Json *responses = member(reply, "tx_responses")) {
            // A list of anything but transaction responses is not a history.
            if (!responses->is_array())
                throw unexpectedReply(200);
            for (const Json &response : *responses) {
                if (!response.is_object())
                    throw unexpectedReply(200);
            }
            lists.append(*responses);
        }
    }
    co_return mergeTxRecords(lists, address);
}

} // namespace qelt
