// readProto over arbitrary bytes: it either returns fields whose bytes lie inside the
// input or fails with a FormatError; nothing else may escape.
#include "core/errors.h"
#include "core/proto.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void walk(QByteArrayView input, int depth)
{
    const qelt::ProtoFields fields = qelt::readProto(input);
    for (const qelt::ProtoField &f : fields) {
        if (f.varint.has_value() == f.bytes.has_value())
            std::abort();
        if (f.varint && (*f.varint < 0 || *f.varint >= (qelt::BigInt(1) << 70)))
            std::abort();
        if (f.bytes) {
            const char *begin = f.bytes->data();
            if (begin < input.data() || begin + f.bytes->size() > input.data() + input.size())
                std::abort();
        }
        (void)f.string();
        (void)fields.field(f.number);
        // Length-delimited fields are often sub-messages: read them too.
        if (f.bytes && depth < 4) {
            try {
                walk(*f.bytes, depth + 1);
            } catch (const qelt::FormatError &) {
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        walk(input, 0);
    } catch (const qelt::FormatError &) {
    }
    return 0;
}
