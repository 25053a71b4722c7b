// Smart queries of the devnet's escrow contract: arbitrary JSON through the contract's
// query, over a state that holds a few escrows. A bad query must end in a RestError;
// nothing else may escape, and every answer is an object.
#include "devnet/chain_state.h"
#include "devnet/module.h"
#include "devnet/modules/escrow.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace qelt;
using namespace qelt::devnet;

namespace {

const ChainState &state()
{
    static const ChainState s = [] {
        ChainState st;
        EscrowContractState &escrow = st.module<EscrowContractState>(QStringLiteral("wasm"));
        escrow.arbiter = QStringLiteral("cosmos1agelcc02gqt3tgcq5nrw8q7zkdrwrmwamdnafh");
        for (quint64 id = 1; id <= 5; ++id) {
            EscrowRecord e;
            e.id = id;
            e.sender = QStringLiteral("cosmos1nq2u0tapva440rdhhtv3pxsplug07f0pxf3a6z");
            e.receiver = QStringLiteral("cosmos1a5l8ymvjt6u5862hau6up94l0km02a97l8lfyz");
            e.denom = QStringLiteral("qelm");
            e.amount = 1000 * id;
            escrow.escrows[id] = e;
        }
        escrow.nextId = 6;
        return st;
    }();
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto *begin = reinterpret_cast<const char *>(data);
    const Json message = Json::parse(begin, begin + size, nullptr, false);
    if (message.is_discarded())
        return 0;
    try {
        const Json answer = EscrowContractModule::query(state(), message);
        if (!answer.is_object())
            std::abort();
        answer.dump();
    } catch (const RestError &) {
    }
    return 0;
}
