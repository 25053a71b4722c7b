// Arbitrary bytes as pasted text: the decoder may only fail with a FormatError, and
// the address check never fails.
#include "core/bech32.h"
#include "core/errors.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Both readings a screen may meet: UTF-8 text and raw UTF-16 units.
    const QString texts[] = {
        QString::fromUtf8(bytes),
        QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2),
    };
    for (const QString &text : texts) {
        try {
            const qelt::Bech32Decoded decoded = qelt::bech32Decode(text);
            // A decoded payload re-encodes under the wallet's prefix and decodes back.
            if (decoded.prefix == QLatin1String(qelt::kAddressPrefix) && decoded.payload.size() <= 40) {
                const qelt::Bech32Decoded again = qelt::bech32Decode(qelt::bech32Encode(decoded.payload));
                if (again.payload != decoded.payload)
                    std::abort();
            }
        } catch (const qelt::FormatError &) {
        }
        const bool valid = qelt::isValidAddress(text);
        if (valid && text.trimmed().size() != 45 && text.trimmed().size() != 65)
            std::abort();
    }
    return 0;
}
