// parseUnits over arbitrary text with 0 to 18 decimals (from the first byte): it never
// throws, and every value it gives survives formatUnits and a second parse unchanged.
#include "core/amounts.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int decimals = data[0] % 19;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const std::optional<qelt::BigInt> value = qelt::parseUnits(text, decimals);
    if (!value)
        return 0;
    if (*value < 0)
        std::abort();
    for (bool group : {false, true}) {
        const std::optional<qelt::BigInt> again = qelt::parseUnits(qelt::formatUnits(*value, decimals, group), decimals);
        if (again != value)
            std::abort();
    }
    return 0;
}
