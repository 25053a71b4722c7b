// Escrow contract replies: arbitrary JSON through the escrow, list and configuration
// decoders. Each may only fail with a FormatError; nothing else may escape.
#include "core/errors.h"
#include "core/escrow/escrow.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace qelt;
    const auto *begin = reinterpret_cast<const char *>(data);
    const Json json = Json::parse(begin, begin + size, nullptr, false);
    if (json.is_discarded())
        return 0;
    const QString me = QStringLiteral("cosmos1me");
    try {
        for (const Escrow &e : escrowsFromReply(json)) {
            if (e.amount < 0)
                std::abort();
            e.settlesIfVoted(me, EscrowVote::release);
            e.counterparty(me);
        }
    } catch (const FormatError &) {
    }
    try {
        const Escrow e = Escrow::fromJson(json);
        if (e.createdAt && !e.createdAt->isValid())
            std::abort();
    } catch (const FormatError &) {
    }
    try {
        EscrowConfig::fromJson(json);
    } catch (const FormatError &) {
    }
    return 0;
}
