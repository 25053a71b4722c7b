#pragma once

#include "bigint.h"
#include "json.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace qelt {

class WalletKey;

// A message ready for a transaction.
struct EncodedMsg {
    QString typeUrl;
    QByteArray value;
    bool operator==(const EncodedMsg &) const = default;
};

// The serialised raw transaction to broadcast.
struct SignedTx {
    QByteArray txBytes;
};

using Funds = QList<std::pair<QString, BigInt>>;

QByteArray encodeCoin(const QString &denom, const BigInt &amount);
// A bank transfer of one coin.
EncodedMsg msgSend(const BigInt &amount, const QString &denom, const QString &from, const QString &to);
// A call of the escrow contract; funds are written sorted by denom.
EncodedMsg msgExecuteContract(const Json &msg, const QString &sender, const Funds &funds = {});

struct TxArgs {
    BigInt accountNumber;
    QString chainId;
    quint64 gasLimit = 200000;
    QString memo;
    QList<EncodedMsg> messages;
    BigInt sequence;
    // The last block height at which the network may include the transaction; past it
    // the node refuses it for good. 0: no limit (not written).
    BigInt timeoutHeight;
};

// How far past the latest height a transaction of the wallet stays valid: blocks come
// about every 6 seconds, so 100 blocks give a transaction about 10 minutes to land. After
// that its outcome is certain: included, or never to be.
inline constexpr quint64 kTimeoutBlocks = 100;

// Assembles, signs (direct mode) and serialises a transaction.
SignedTx buildTx(const TxArgs &args, const WalletKey &key);

// The hash by which the node knows a raw transaction: the upper-case hex of the SHA-256
// of its bytes. Known before the bytes leave the device.
QString txHash(const QByteArray &txBytes);

namespace detail {
QByteArray anyOf(const QString &typeUrl, const QByteArray &value);
}

} // namespace qelt
