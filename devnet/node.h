#pragma once

#include "chain_state.h"
#include "event.h"
#include "genesis.h"
#include "module.h"
#include "tx_decode.h"
#include "tx_query.h"

#include "core/json.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace qelt::devnet {

struct Block {
    qint64 height = 0;
    QDateTime time;
    QByteArray hash;
    QList<QByteArray> txs; // raw bytes, in order
};

// A transaction included in a block, with its response as the gateway shows it.
struct IncludedTx {
    QString hash;
    qint64 height = 0;
    int index = 0; // position in its block
    QList<Event> events;
    Json tx;       // {"body", "auth_info", "signatures"}
    Json response; // the tx_response object
};

// The node's logic without I/O: checks and queues transactions, makes blocks, indexes
// included transactions. Not thread-safe: the caller serialises every call.
class Node {
public:
    static constexpr quint64 feePerMsg = 250;
    static constexpr const char *feeDenom = "qelm";
    static constexpr const char *feeCollector = "fee_collector";

    Node(const Genesis &genesis, std::vector<std::unique_ptr<Module>> modules, const QDateTime &genesisTime);

    const QString &chainId() const { return m_state.chainId; }
    const ChainState &state() const { return m_state; }
    const Genesis &genesis() const { return m_genesis; }
    const Routes &routes() const { return m_routes; }

    // Runs the checks of a new transaction. When they pass, the fee is taken, the sequence
    // moves on and the transaction waits for the next block. Returns the tx_response of a
    // sync broadcast: code 0 and the hash, or the refusal.
    Json broadcast(const QByteArray &txBytes);
    // Makes the next block with every waiting transaction, in arrival order.
    const Block &makeBlock(const QDateTime &time);

    const Block &latestBlock() const { return m_blocks.back(); }
    const Block *block(qint64 height) const;
    qsizetype pendingCount() const { return m_pending.size(); }

    const IncludedTx *findTx(const QString &hash) const;
    // Included transactions that match, oldest first.
    QList<const IncludedTx *> searchTxs(const TxQuery &query) const;

    // {"@type", ...members} of a message, through the module that handles its type.
    Json messageJson(const AnyMsg &msg) const;
    const Module *moduleFor(const QString &typeUrl) const;

private:
    struct Pending {
        QString hash;
        QByteArray raw;
        DecodedTx tx;
        QString signer;
        QList<Event> anteEvents;
    };

    Pending check(const QByteArray &txBytes, const QString &hash);
    void include(const Pending &pending, const Block &block, int index);

    Genesis m_genesis;
    std::vector<std::unique_ptr<Module>> m_modules;
    Routes m_routes;
    ChainState m_state;
    QString m_feeCollector;
    std::vector<Block> m_blocks;
    QList<Pending> m_pending;
    std::vector<IncludedTx> m_txs;
    std::map<QString, std::size_t> m_txByHash;
};

// Reply helpers shared by the REST layer.
QString rfc3339(const QDateTime &time);
QString txHash(const QByteArray &txBytes);

} // namespace qelt::devnet
