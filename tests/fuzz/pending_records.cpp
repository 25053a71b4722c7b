// The stored file of transactions of unknown outcome: arbitrary text through its reader,
// which leaves out what it cannot read and may throw nothing. Every record it gives holds
// bytes whose hash is its own, and survives being written and read again.
#include "core/tx.h"
#include "wallet/pending_transactions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace qelt;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const PendingTx &tx : PendingTransactions::parse(bytes)) {
        if (tx.txBytes.isEmpty() || txHash(tx.txBytes) != tx.hash || tx.address.isEmpty())
            std::abort();
        const QList<PendingTx> again =
            PendingTransactions::parse(compactJson(Json{{"pending", Json::array({tx.toJson()})}}));
        if (again.size() != 1 || again.front().hash != tx.hash || again.front().sequence != tx.sequence)
            std::abort();
    }
    return 0;
}
