// Picked Word files: any bytes may only fail with a FormatError, within the memory limit.
#include "core/documents/doc_import.h"
#include "core/errors.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    try {
        qelt::textFromDocx(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const qelt::FormatError &) {
    }
    qelt::joinWrappedLines(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
