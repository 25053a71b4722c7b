#pragma once

#include "bigint.h"
#include "history.h"
#include "identity.h" // identity and asset queries below
#include "assets.h"
#include "documents/attest.h" // attest queries below
#include "json.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;

namespace qelt {

struct AccountInfo {
    BigInt accountNumber;
    BigInt sequence;
};

struct TxResult {
    qint64 code = 0;
    QString log;
};

// Query parameters in the order they are sent.
using QueryParams = QList<std::pair<QString, QString>>;

// The wallet's only way to the network: a client of a node's REST interface.
//
// Every request is bounded by the timeout (12 s unless a test shortens it) and by
// kMaxReplyBytes. Failures reach the caller as:
//  - TimeoutError: no complete reply in time;
//  - TransportError: no connection (refused, name not resolved, TLS, the client closed);
//  - ChainException: whatever the node replied that is not a 200 with a JSON object;
//    NodeRefusal when the reply carries the node's own message.
//
// Queries of the feature modules are member functions that call get() with their
// path and parameters and read members of the returned object; they may live in the
// module's own source file.
class CosmosClient : public QObject {
    Q_OBJECT
public:
    // Replies whose body exceeds this are refused without being buffered further.
    static constexpr qint64 kMaxReplyBytes = 16 * 1024 * 1024;
    // Beyond its bytes a reply is bounded in nesting and in the number of values it holds
    // (the largest reply of the node, a page of 500 balances or 30 transactions with their
    // events, holds a few tens of thousands). A reply past either is malformed.
    static constexpr int kMaxReplyDepth = 64;
    static constexpr qsizetype kMaxReplyValues = 400'000;

    explicit CosmosClient(const QString &endpoint, QObject *parent = nullptr);
    ~CosmosClient() override;

    const QString &baseUrl() const { return m_baseUrl; }

    // Ends every connection. Requests still running fail with TransportError; so does
    // every request made afterwards.
    void close();
    bool isClosed() const { return m_closed; }

    QCoro::Task<QString> chainId();
    QCoro::Task<BigInt> latestHeight();
    // None when the node does not know the account (it has never received anything).
    QCoro::Task<std::optional<AccountInfo>> account(QString address);
    QCoro::Task<QMap<QString, BigInt>> balances(QString address);
    // Broadcasts in sync mode and gives the transaction hash. It fails with NodeRefusal
    // (the cleaned log) only when the node's own check refused this transaction (a non-zero
    // code), and with ConnectFailed only when no connection was ever made: in those cases
    // nothing was sent. Every other failure leaves open whether the node took it: an error
    // status (from the node or a gateway in front of it), a timeout, a lost connection, a
    // reply that says nothing, a refusal about another hash, and the two refusals that a
    // copy of a transaction already taken gets (mayBeOurEcho). The body is sent once: the
    // HTTP layer is kept from re-sending it by itself.
    QCoro::Task<QString> broadcast(QByteArray txBytes);
    // Codes of the node's refusals that may be the echo of a first copy it accepted.
    static constexpr qint64 kCodeTxInMempoolCache = 19;
    static constexpr qint64 kCodeWrongSequence = 32;
    static bool mayBeOurEcho(qint64 code, const QString &codespace);
    // None while the transaction is not found (not yet included).
    QCoro::Task<std::optional<TxResult>> tx(QString hash);
    // Polls tx() until it appears, whatever its code, or until the confirmation window
    // ends with ChainException(notConfirmedText()). A failed look-up counts as not found
    // yet, and so does a client closed or gone meanwhile: it never ends in another failure.
    QCoro::Task<TxResult> waitForTx(QString hash);
    // Query of the escrow contract; gives the reply's "data" member (null when absent).
    QCoro::Task<Json> smartQuery(Json message);
    // The account's recent transactions, newest first, at most 30.
    QCoro::Task<QList<TxRecord>> history(QString address);

    // ---- identity and assets module queries (identity_queries.cpp, assets_queries.cpp)
    QCoro::Task<IdentityInfo> identity(QString address);
    QCoro::Task<IdentityParams> identityParams();
    // None unless the node says "found": true.
    QCoro::Task<std::optional<Verifier>> verifier(QString address);
    QCoro::Task<QList<Verifier>> verifiers();
    QCoro::Task<AssetParams> assetParams();
    QCoro::Task<QStringList> tokenDenomsBy(QString creator);
    QCoro::Task<QList<NftClass>> classesBy(QString creator);
    QCoro::Task<NftClass> classById(QString id);
    QCoro::Task<QList<Nft>> nftsOwned(QString owner);
    QCoro::Task<TokenInfo> token(QString denom, std::optional<BigInt> balance = std::nullopt);
    // ---- end of identity and assets module queries

    // ---- attest module queries (documents/attest_queries.cpp)
    QCoro::Task<AttestationInfo> attestation(QString hash);
    QCoro::Task<AttestParams> attestParams();
    // A value of the node (an address, a hash, a denomination, a class id) as one
    // percent-encoded path segment, so that it cannot change the path or add a query.
    static QString pathSegment(const QString &value);

    // GET base URL + path (+ query): the reply as a JSON object.
    QCoro::Task<Json> get(QString path, std::optional<QueryParams> query = std::nullopt);

    // Turns a complete HTTP reply into its JSON object, or throws ChainException.
    // Pure: no network, usable on any bytes.
    static Json decode(int status, const QByteArray &contentType, const QByteArray &body);

    // Removes one leading "failed to execute message; message index: N: ".
    static QString cleanLog(const QString &log);

    // Timing knobs; tests shorten them.
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    void setPollInterval(std::chrono::milliseconds interval) { m_pollInterval = interval; }
    void setConfirmWindow(std::chrono::milliseconds window) { m_confirmWindow = window; }

    // The text of the failure after the confirmation window.
    static QString notConfirmedText();

private:
    struct Exchange;

    std::shared_ptr<Exchange> send(const QUrl &url, const QByteArray *postBody);
    QCoro::Task<Json> exchange(QUrl url, std::optional<QByteArray> postBody);
    static QCoro::Task<Json> decodeOffThread(std::shared_ptr<Exchange> ex);
    QCoro::Task<Json> searchTxs(QString condition);

    QString m_baseUrl;
    QNetworkAccessManager *m_nam = nullptr;
    bool m_closed = false;
    QHash<QNetworkReply *, std::shared_ptr<Exchange>> m_inFlight;
    std::chrono::milliseconds m_timeout{12000};
    std::chrono::milliseconds m_pollInterval{1200};
    std::chrono::milliseconds m_confirmWindow{40000};
};

} // namespace qelt
