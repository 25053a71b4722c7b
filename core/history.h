#pragma once

#include "amounts.h"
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
    QString denom = ChainConfig::native();
    QString nftLabel;
    // The first contract called ("" for none), the name of its execute message
    // ("create", "approve_release" ...), the escrow it concerns (from the message or the
    // contract's events, -1 when none) and, when the transaction settled that escrow,
    // its new status ("released" or "cancelled").
    QString contract;
    QString contractCall;
    qint64 escrowId = -1;
    QString escrowOutcome;

    bool isToken() const { return denom != QLatin1String(ChainConfig::nativeDenom); }
    // Every field counts: a record that changed in any way is a different record.
    bool operator==(const TxRecord &) const = default;

    // One transaction response of the node, seen from the address `me`. Never throws:
    // members of the wrong type count as absent.
    static TxRecord fromJson(const Json &response, const QString &me);
};

// Sum of the "qelm" amounts of a coin list (not a list, or unparsable amounts, count 0).
BigInt sumDenom(const Json &coins);

// The records of several lists of transaction responses (the "tx_responses" of the
// history searches, in search order), one per txhash (a later list's record replaces
// an earlier one), highest height first, at most 30.
QList<TxRecord> mergeTxRecords(const QList<Json> &responseLists, const QString &me);

} // namespace qelt
