// Pictures picked on the verifier screen: any bytes give a text or a FormatError, never a
// crash or a hang, and a found text goes on to the verification code's parser.
#include "elements/picture_code.h"

#include "core/errors.h"
#include "core/identity.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace qelt;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const QString text = qrTextInPicture(bytes);
        (void)VerificationCode::parse(text);
    } catch (const FormatError &) {
    }
    return 0;
}
