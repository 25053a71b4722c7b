// Sealed files read back from disk: any bytes may only fail with a FormatError, and what
// opens seals again to bytes that open to the same content.
#include "core/documents/sealed.h"
#include "core/errors.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QByteArray key(32, '\x2a');
    const QByteArray sealed(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const QByteArray plain = qelt::open(key, sealed);
        if (qelt::open(key, qelt::seal(key, plain)) != plain)
            std::abort();
    } catch (const qelt::FormatError &) {
    }
    // Everything sealed opens again.
    if (qelt::open(key, qelt::seal(key, sealed)) != sealed)
        std::abort();
    return 0;
}
