// Arbitrary bytes opened as a PDF: the page count, the first page's box, every page's
// text and the first page's lines with their boxes, and the signatures. Every failure
// must be one of the wallet's errors, never a crash, a hang or a leak.
#include "core/errors.h"
#include "core/pdf/pdf_engine.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray pdf(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        if (qelt::pdfjob::pageCount(pdf) > 0) {
            qelt::pdfjob::box(pdf, 0);
            qelt::pdfjob::pageLines(pdf, 0, 2.0);
        }
        qelt::pdfjob::pageTexts(pdf);
        qelt::pdfjob::signatures(pdf);
    } catch (const qelt::QeltError &) {
    }
    return 0;
}
