#pragma once

#include "bigint.h"
#include "json.h"

#include <QDateTime>
#include <QList>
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

    // One transaction response of the node, seen from the address `me`. Never throws:
    // members of the wrong type count as absent.
    static TxRecord fromJson(const Json &response, const QString &me);
};

// Sum of the "qelm" amounts of a coin list (not a list, or unparsable amounts, count 0).
BigInt sumDenom(const Json &coins);

// An integer of the chain written as decimal digits (a number is read as its decimal
// text); none for anything else. The chain's integers have at most 78 digits (256 bits),
// so longer texts are refused rather than converted at a cost that grows with their square.
std::optional<BigInt> parseChainInteger(const QString &text);

// The records of several lists of transaction responses (the "tx_responses" of the
// history searches, in search order), one per txhash (a later list's record replaces
// an earlier one), highest height first, at most 30.
QList<TxRecord> mergeTxRecords(const QList<Json> &responseLists, const QString &me);

} // namespace qelt
