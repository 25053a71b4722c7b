// The search conditions of GET /cosmos/tx/v1beta1/txs ("query" and "events"): a text
// either parses into conditions the search can run, or fails with a FormatError.
#include "devnet/event.h"
#include "devnet/tx_query.h"

#include "core/errors.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace qelt;
using namespace qelt::devnet;

// Each run parses the input once, checks the shape of the parsed conditions and evaluates them
// against two fixed events. A FormatError is a normal end; an empty condition list, a blank event
// type or key, or an operator outside the six listed aborts the process, which the fuzzer reports
// as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    TxQuery query;
    try {
        query = TxQuery::parse(text);
    } catch (const FormatError &) {
        return 0;
    }
    if (query.conditions.isEmpty())
        std::abort();
    static const QStringList ops = {QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="),
                                    QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("CONTAINS")};
    for (const TxQuery::Condition &c : query.conditions) {
        if (c.eventType.isEmpty() || c.key.isEmpty() || !ops.contains(c.op))
            std::abort();
    }
    // Built on the first input that parses and then reused. The match result is dropped: only a
    // crash or an escaping exception counts.
    static const QList<Event> events = {
        Event(QStringLiteral("message"))
            .add(QStringLiteral("action"), QStringLiteral("/cosmos.bank.v1beta1.MsgSend"))
            .add(QStringLiteral("sender"), QStringLiteral("cosmos1qypqxpq9qcrsszg2pvxq6rs0zqg3yyc5lzv7xu")),
        Event(QStringLiteral("transfer")).add(QStringLiteral("amount"), QStringLiteral("250qelm")),
    };
    (void)query.matches(events, 7, QStringLiteral("AB12"));
    return 0;
}
