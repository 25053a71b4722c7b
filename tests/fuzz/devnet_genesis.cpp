// A genesis file as `qelt-devnet --genesis FILE` takes it: the JSON text, Genesis::fromJson,
// then the node's state built from it by every module's genesis. A bad file must end in a
// QeltError (the program prints it and exits); nothing else may escape.
#include "devnet/genesis.h"
#include "devnet/modules/default_modules.h"
#include "devnet/node.h"

#include "core/errors.h"

#include <QDateTime>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace qelt;
using namespace qelt::devnet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const Json json = Json::parse(data, data + size, nullptr, false);
    if (json.is_discarded())
        return 0;
    try {
        const Genesis genesis = Genesis::fromJson(json);
        const Node node(genesis, defaultModules(), QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
        if (node.chainId() != genesis.chainId || node.chainId().isEmpty())
            std::abort();
        // Every funded genesis account exists with its balances.
        for (const GenesisAccount &a : genesis.accounts) {
            if (!node.state().account(a.address))
                std::abort();
        }
        (void)genesis.toJson().dump();
    } catch (const QeltError &) {
    }
    return 0;
}
