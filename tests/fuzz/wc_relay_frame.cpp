// Frames of the WalletConnect relay (single objects and batches) and pairing links.
#include "core/errors.h"
#include "core/walletconnect/pairing_uri.h"
#include "core/walletconnect/relay_rpc.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace qelt;
    using namespace qelt::wc;
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        for (const RelayInbound &in : parseRelayFrame(text)) {
            // Every answer keeps the id as it came.
            const Json ack = Json::parse(relayAck(in.id).toStdString());
            if (ack["id"] != in.id)
                __builtin_trap();
        }
    } catch (const FormatError &) {
    }
    try {
        const PairingUri uri = parsePairingUri(QString::fromUtf8(text), 1700000000);
        if (uri.symKey.size() != 32 || uri.topic.size() != 64)
            __builtin_trap();
    } catch (const FormatError &) {
    }
    return 0;
}
