// Pasted or scanned verification codes: arbitrary text may only fail with a FormatError,
// and an accepted code whose details are all non-empty encodes and parses back unchanged.
#include "core/errors.h"
#include "core/identity.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace qelt;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const VerificationCode code = VerificationCode::parse(text);
        const IdentityDetails &d = code.details;
        if (d.salt().size() != 32)
            std::abort();
        if (!d.name().isEmpty() && !d.phone().isEmpty() && !d.nationalId().isEmpty()) {
            const VerificationCode again =
                VerificationCode::parse(VerificationCode::encode("did:norvale:" + code.address, d));
            if (again.address != code.address || !(again.details == d))
                std::abort();
        }
    } catch (const FormatError &) {
    }
    return 0;
}
