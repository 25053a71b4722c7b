#pragma once

#include "bigint.h"
#include "json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace qelt {

enum class TxDirection { sent, received, self, other };

// One transaction seen from one account.
struct TxRecord {
    QString txhash;
    qint64 height = 0;
    std::optional<QDateTime> timestamp; // local time
    qint64 code = 0;
    QString rawLog;
    TxDirection direction = TxDirection::other;
    BigInt amount;
    QString counterparty;
    BigInt fee;
    QString memo;
    QString action;
    QString denom = QStringLiteral("qelm");
    QString nftLabel;

    bool isToken() const { return denom != QLatin1String("qelm"); }

    static TxRecord fromJson(const Json &response, const QString &me);
};

// Sum of the "qelm" amounts of a coin list (not a list, or unparsable amounts, count 0).
BigInt sumDenom(const Json &coins);

} // namespace qelt
