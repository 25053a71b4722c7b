// Messages a later start of the program hands to the running one over the profile's
// local socket: the links in them, each read as a pairing link.
#include "core/errors.h"
#include "core/walletconnect/pairing_uri.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace qelt;
    using namespace qelt::wc;
    const QByteArray message(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList links = linksInHandover(message);
    if (links.size() > 16)
        __builtin_trap();
    for (const QString &link : links) {
        if (!link.startsWith(QLatin1String("wc:")) || link.size() > 4096)
            __builtin_trap();
        try {
            parsePairingUri(link, 1700000000);
        } catch (const FormatError &) {
        }
    }
    return 0;
}
