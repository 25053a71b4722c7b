#pragma once

#include "bigint.h"
#include "history.h"
#include "json.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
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

using QueryParams = QList<std::pair<QString, QString>>;

// The wallet's only way to the network: a client of a node's REST interface.
class CosmosClient : public QObject {
    Q_OBJECT
public:
    explicit CosmosClient(const QString &endpoint, QObject *parent = nullptr);
    ~CosmosClient() override;

    const QString &baseUrl() const { return m_baseUrl; }
    void close();

    QCoro::Task<QString> chainId();
    QCoro::Task<BigInt> latestHeight();
    QCoro::Task<std::optional<AccountInfo>> account(QString address);
    QCoro::Task<QMap<QString, BigInt>> balances(QString address);
    QCoro::Task<QString> broadcast(QByteArray txBytes);
    QCoro::Task<std::optional<TxResult>> tx(QString hash);
    QCoro::Task<TxResult> waitForTx(QString hash);
    QCoro::Task<Json> smartQuery(Json message);
    QCoro::Task<QList<TxRecord>> history(QString address);

    // Removes one leading "failed to execute message; message index: N: ".
    static QString cleanLog(const QString &log);

    // Timing knobs; tests shorten them.
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    void setPollInterval(std::chrono::milliseconds interval) { m_pollInterval = interval; }
    void setConfirmWindow(std::chrono::milliseconds window) { m_confirmWindow = window; }

protected:
    QCoro::Task<Json> get(QString path, std::optional<QueryParams> query = std::nullopt);
    Json decode(QNetworkReply *reply, const QByteArray &body);

private:
    QString m_baseUrl;
    QNetworkAccessManager *m_nam = nullptr;
    std::chrono::milliseconds m_timeout{12000};
    std::chrono::milliseconds m_pollInterval{1200};
    std::chrono::milliseconds m_confirmWindow{40000};
};

} // namespace qelt
