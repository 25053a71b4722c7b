// Scanned stamp payloads: any text may only fail with a FormatError or a TypeError, and an
// accepted page encodes to a stamp that decodes to the same page. Inputs that do not begin
// with the stamp's prefix are also tried as the JSON inside a stamp, so that the checks of
// the page are reached.
#include "core/documents/attest.h"
#include "core/errors.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QString stampAround(const std::uint8_t *data, std::size_t size, bool v2)
{
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&z, uLong(size))), '\0');
    z.next_in = const_cast<Bytef *>(data);
    z.avail_in = uInt(size);
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return QString::fromLatin1(v2 ? "norvale-doc:v2:" : "norvale-doc:v1:")
        + QString::fromLatin1(out.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

void tryStamp(const QString &stamp)
{
    using namespace qelt;
    try {
        const DocPage page = decodeQrPayload(stamp);
        if (page.page() < 1 || page.pages() < page.page() || !validDocType(page.docType()))
            std::abort();
        if (!(decodeQrPayload(encodeQrPayload(page)) == page))
            std::abort();
    } catch (const FormatError &) {
    } catch (const TypeError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    tryStamp(text);
    if (!qelt::isDocStamp(text))
        tryStamp(stampAround(data, size, size % 2 == 1));
    return 0;
}
