// WalletConnect messages as they come from the relay: an envelope (first byte 0: raw
// bytes framed, sealed and opened; otherwise the input is taken as base64 text), and the
// peer JSON-RPC inside it through every reader of the wallet.
#include "core/errors.h"
#include "core/walletconnect/session_protocol.h"
#include "core/walletconnect/wc_crypto.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace qelt;
    using namespace qelt::wc;
    if (size == 0)
        return 0;
    static const SecureBytes key(32, 7);
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    if (data[0] == 0) {
        // Sealed by us, opened back: the text comes out unchanged.
        const QByteArray sealed = sealType0(key, rest);
        if (openEnvelope(parseEnvelope(sealed), key) != rest)
            __builtin_trap();
    } else {
        try {
            const Envelope e = parseEnvelope(rest);
            if (e.type != 0 && e.type != 1)
                __builtin_trap();
            openEnvelope(e, key);
        } catch (const FormatError &) {
        }
    }

    // The plaintext of a peer message.
    try {
        const PeerMessage m = parsePeerMessage(rest);
        if (m.method == QLatin1String("wc_sessionPropose")) {
            const Proposal p = parseProposal(m, QStringLiteral("t"));
            p.requiredChains();
            p.requestedMethods();
        } else if (m.isRequest()) {
            parseSessionRequest(m, QStringLiteral("t"));
        }
        SessionRecord::fromJson(m.params);
    } catch (const FormatError &) {
    }
    return 0;
}
