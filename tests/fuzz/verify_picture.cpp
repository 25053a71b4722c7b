// Picture files given to the verify screen: any bytes are scanned for a code (the
// orientation tag applied) and a found text read as a stamp, giving a result or a
// problem, never a crash or a hang. A payload member of the wrong JSON type is the one
// error that may pass.
#include "core/errors.h"
#include "core/verify/qr_finder.h"
#include "core/verify/verify.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace qelt;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<PictureScan> scan = scanPicture(bytes);
    if (!scan)
        return 0;
    if (scan->width <= 0 || scan->height <= 0)
        std::abort();
    if (scan->tooLarge) {
        if (scan->found || qint64(scan->width) * scan->height <= kMaxPicturePixels)
            std::abort();
        return 0;
    }
    // The picture kept for reading its words is the upright picture, averaged down.
    if (scan->image.isNull() || std::max(scan->image.width(), scan->image.height()) > kOcrLongSide)
        std::abort();
    try {
        const StampResult stamp = readStamp(scan->found ? std::optional(scan->found->text) : std::nullopt);
        if (const auto *ok = std::get_if<StampOk>(&stamp))
            (void)checkPageText(ok->page, ok->page.text());
    } catch (const TypeError &) {
    }
    return 0;
}
